// An open folder, and the changes made from it by name: a name is always one entry of this
// folder, and a path below it is opened one folder at a time without ever going through a link,
// so a folder swapped for a link meanwhile cannot carry a change anywhere else.
//
// Failures answer false (or an invalid handle) and leave errno set to the reason; a link met
// where a folder is expected gives ELOOP.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace win {

// What a try at a folder's lock found.
enum class FolderLock {
    Taken, // it was free: this handle holds it now
    Held,  // another handle holds it (errno EWOULDBLOCK)
    // The file system could not answer (no locks there, ENOLCK; errno kept): nothing tells a
    // held folder from a free one, so neither may be assumed.
    CannotTell,
};

// What stands at a name, the name itself and never what a link points to.
struct EntryFacts {
    bool exists = false;
    bool folder = false;
    bool link = false;
    bool regular = false;
    bool readOnly = false; // no write permission for the owner
    uint64_t device = 0;
    uint64_t inode = 0;
    uint32_t owner = 0;
    bool mine = false; // owned by this process's user
};

class FolderHandle {
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle&& other) noexcept;
    FolderHandle& operator=(FolderHandle&& other) noexcept;
    FolderHandle(const FolderHandle&) = delete;
    FolderHandle& operator=(const FolderHandle&) = delete;

    // The folder at `path`, a native path followed as given (it is the caller's choice).
    static FolderHandle Open(const std::string& path);

    bool Valid() const { return fd_ >= 0; }
    int Native() const { return fd_; }
    const EntryFacts& Facts() const { return facts_; }

    // The folder `relative` ("a/b", "" for this folder itself) below this one; with `create`
    // missing folders are made on the way. "." and ".." are refused (EINVAL).
    FolderHandle OpenBelow(const std::string& relative, bool create = false) const;

    EntryFacts FactsOf(const std::string& name) const;
    // The names in the folder, "." and ".." left out.
    std::vector<std::string> Names() const;

    bool MakeFolder(const std::string& name) const;
    // A folder only this process's user may enter.
    bool MakePrivateFolder(const std::string& name) const;
    // The bytes of the regular file `name` (opened without following a link and without waiting,
    // so a pipe or a device at the name is refused, not opened to wait). False, with errno set,
    // when it is no regular file (EINVAL), holds more than `limit` bytes (EFBIG, unread) or
    // cannot be read.
    bool ReadRegularFile(const std::string& name, uint64_t limit, std::string& bytes) const;
    bool RemoveFile(const std::string& name) const;
    // Only an empty folder goes; a link is not a folder.
    bool RemoveEmptyFolder(const std::string& name) const;
    // The folder `name` with everything in it; links inside are removed, never followed.
    bool RemoveTree(const std::string& name) const;
    // Moves the entry `name` to `toName` in the folder `to`; never replaces what stands there.
    bool Move(const std::string& name, const FolderHandle& to, const std::string& toName) const;
    // Moves the entry `name` to `toName` in this folder, replacing in one step what stands there;
    // a link at either name is moved or replaced itself, never followed.
    bool MoveOver(const std::string& name, const std::string& toName) const;

    // A new empty file `name`, open for reading and writing: made only where nothing stands, so
    // a link at the name (which is never followed) gives EEXIST. Answers the open file's handle,
    // or -1 with errno set.
    int CreateNewFile(const std::string& name) const;
    // A new file without a name in this folder, open for reading and writing; nothing else sees
    // it until NameFile gives it one, and it goes when closed before. -1 with errno set; a file
    // system without such files answers EOPNOTSUPP, EISDIR or EINVAL.
    int CreateUnnamedFile() const;
    // Gives the open file `file` (one from CreateUnnamedFile) the name `name` in this folder;
    // never replaces what stands there, a link included (EEXIST).
    bool NameFile(int file, const std::string& name) const;

    // Swaps the entries `name` here and `otherName` in `other` in one step; both must exist.
    bool Exchange(const std::string& name, const FolderHandle& other,
                  const std::string& otherName) const;

    // Takes the lock on this folder without waiting; it is held until this handle and every
    // copy made of it (OpenBelow("")) are closed, and goes with the process. Held, with errno
    // EWOULDBLOCK, when another handle holds it; CannotTell, with the system's errno, when the
    // file system does not answer (one that keeps no locks).
    FolderLock TryLock() const;

private:
    explicit FolderHandle(int fd);

    int fd_ = -1;
    EntryFacts facts_;
};

// For tests of what cannot be told: every later TryLock fails with `error` as a file system whose
// locks fail would (ENOLCK); 0 gives the system's answers again.
void FailFolderLocksWith(int error);

} // namespace win
