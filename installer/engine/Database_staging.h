// Installing one database so that a failure leaves its folder as it was.
//
// The archive is unpacked into a hidden staging folder of this run inside the database folder
// (one file system, so every later step is a rename that needs no space), then its files are
// put in place one by one: a file already standing at a name is first moved into a hidden backup
// folder of this run, and every step is written down. A failure undoes the steps in reverse: the
// new files go, the old ones come back, folders made for the new files go when left empty. Files
// the archive does not name are never touched, and no folder is ever swapped or deleted whole, as
// the database folders may hold the user's own files.
//
// Before the first step, the whole plan (every folder to make, every file to add or replace) is
// saved in the backup folder. A run killed while it puts files in place leaves its backup folder
// with that plan, and the next run that installs into the folder undoes the killed run's steps
// from it before anything else, so the folder holds the old database whole again. A plan names
// the very backup folder its run made for it (by its inode), so one found in any other folder of
// that name (copied, or unpacked there by an older installer from a crafted archive) is never
// followed. A file at a name is taken for one the run put there only when it bears the new file's
// inode with its birth and write times and size, on the device it was staged on (a file the user
// saves after a kill may be given the inode number the run's file had): any other file there is
// someone's and stays, and a step whose file is someone's now leaves its backup, old file within,
// set aside for the user. As a file may be saved at a name between a check and a move, what a
// step moved is checked again where it went, and what proves someone's goes back: an old file
// moved into the backup must be the one checked, and the undo removes a file of the run only
// once it has moved it aside and found it the run's own there.
//
// A run holds a lock on its staging and backup folders for its life, so another run starting
// meanwhile knows them for a live run's and leaves them; only those of ended runs are cleared.
// While it puts its files in place, and until it ends, it also holds the lock on the database
// folder: runs may unpack side by side, but only one at a time changes the folder, and one that
// finds the folder taken stops without moving anything. (A folder replaced whole takes the new
// copy in one step and needs no such lock.)
//
// Names are matched against what stands in the folder whatever their case, as the platform does,
// and a read-only file keeps its content (the unpacking into the folder itself always did so).
#pragma once

#include "platform/win/FolderHandle.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TDatabaseStaging {
public:
    // `folder`: the database folder, a native path that exists (followed as given; every folder
    // below it is reached from its handle and never through a link). With `replaceWhole` the
    // folder holds nothing but an earlier copy of the database: the new copy is unpacked beside
    // it and takes its place whole in one step, so files the new copy no longer carries do not
    // linger, and the old copy is removed only then.
    explicit TDatabaseStaging(std::string folder, bool replaceWhole = false);
    // Removes this run's staging and backup folders (after a success or an undone failure).
    virtual ~TDatabaseStaging();
    TDatabaseStaging(const TDatabaseStaging&) = delete;
    TDatabaseStaging& operator=(const TDatabaseStaging&) = delete;

    // Removes the staging folders an earlier, ended run left in the folder and undoes what a run
    // killed while putting files in place had done (the folders of runs still going stay), then
    // makes this run's staging folder; false with errno set when it cannot be made.
    bool Prepare();
    // Whether `name` (one folder or file name) is of the kind a run gives its staging, backup and
    // set-aside folders, whatever its case. A database never carries such a name: one planted in
    // a database folder could be taken for an ended run's folder.
    static bool IsWorkingName(const std::string& name);

    // Where the archive is to be unpacked (with a trailing '/').
    std::string StagingFolder() const { return rootPath_ + "/" + stagingName_ + "/"; }

    // Puts every staged file in place; on failure undoes every step and answers false, with the
    // file concerned and the errno in FailedPath and Error. A link standing where a folder of the
    // database is expected fails it with ELOOP. When another run is putting its files into the
    // folder, nothing is moved and the answer is false with AnotherRunAtWork set; when its plan
    // would be larger than PlanLimit, nothing is moved and the answer is false with
    // PlanTooLarge set (Error EFBIG, FailedPath the database folder). A run is finished, and
    // true answered, only once nothing of it is left that a start would follow: when its plan
    // can be neither removed nor moved out of a start's way, its steps are undone and it fails
    // at the plan.
    bool Commit();
    bool AnotherRunAtWork() const { return anotherRunAtWork_; }
    bool PlanTooLarge() const { return planTooLarge_; }
    // Whether the run failed at its end, as its plan (FailedPath) could be neither removed nor
    // moved out of a start's way.
    bool PlanLeft() const { return planLeft_; }
    // The most bytes a run writes as its plan and a start reads of one: 16 MiB. One limit serves
    // both, so every plan a run writes is read whole by the next start.
    static uint64_t PlanLimit();
    // For tests: `bytes` in place of 16 MiB for every later run and start of the process (0
    // gives 16 MiB again).
    static void LimitPlansTo(uint64_t bytes);
    const std::string& FailedPath() const { return failedPath_; }
    int Error() const { return error_; }
    // Leftover backup folders Prepare set aside, as their plan was damaged or named a step that
    // what is on disk does not bear out, or as they still held files once their plan was
    // followed: their new paths, in the database folder, or beside it when it is replaced whole.
    // What their plan could put back is back first (nothing, when the plan was damaged). No run
    // reads them again.
    const std::vector<std::string>& SetAside() const { return setAside_; }

    // A backup folder that still holds files once a run's steps were undone, and where it is.
    struct TKept {
        // Its path: set aside under a name no run reads again, or (`setAside` off) the run's
        // own backup folder, left with its plan, so the next run into the folder puts its files
        // back. Empty when nothing is kept.
        std::string folder;
        bool setAside = false;
        // Whether every step of the run could be undone (a kept folder then holds only files
        // its plan does not name).
        bool followed = true;
        // The files it holds (its plan aside), relative to it: a file of the database is kept
        // at the path it has in the database folder.
        std::vector<std::string> files;
    };
    // What the undo of a failed Commit did: every earlier file is back when it keeps no folder
    // (none is left in the backup); a kept folder names the files it holds.
    const TKept& Undone() const { return undone_; }
    // The ended runs whose plans Prepare followed, in the order met: each with the folder that
    // keeps what could not be cleared, or with none (`folder` empty) when the run was undone to
    // its end and nothing of it is left.
    const std::vector<TKept>& KeptByEndedRuns() const { return keptByEndedRuns_; }

protected:
    // Called after each step of Commit is taken and written down; lets a test end the process
    // between two steps.
    virtual void OnStepTaken() {}
    // Called within a step, once what stands at `target` (relative to the database folder) was
    // found to be the file the step moves and before it is moved: when the old file goes into
    // the backup, and when the undo takes the run's own file away. Lets a test save a file
    // there at that very moment.
    virtual void OnFileChecked(const std::string& target) { (void)target; }

private:
    // What a file keeps from its making to its removal, whatever it is renamed to, and what a
    // file made later at the same inode number does not share: its birth time (0 where the file
    // system keeps none), the time its content was last written (both in nanoseconds) and its
    // size; and the device it reports, which on a file system of layers is its layer's, not
    // its folder's (0 in a plan's stamp: the database folder's).
    struct TFileStamp {
        uint64_t born = 0;
        uint64_t written = 0;
        uint64_t size = 0;
        uint64_t device = 0;
        bool operator==(const TFileStamp&) const = default;
    };
    // One step of putting the database in place, as the plan saves it and as the run's journal
    // keeps it once taken. Paths are relative: `target` to the database folder, `item` (the
    // archive's name of the file) to the staging and the backup folder.
    struct TStep {
        char kind = 0;
        std::string target;
        std::string item;
        uint64_t placed = 0;   // the new file's inode, as staged
        uint64_t replaced = 0; // the inode of the file it replaces
        // The device that file reports; 0: the database folder's.
        uint64_t replacedDevice = 0;
        // What tells the new file from one given its inode number after it is gone: absent
        // from the plans of earlier versions, whose files are then never taken for the run's.
        std::optional<TFileStamp> placedStamp;
        // The stamp of the file it replaces as the plan saw it, which that file must still bear
        // when the step is taken (kept by the run only, not in the plan).
        std::optional<TFileStamp> replacedStamp;
    };
    // What stands at a place of the plan once its step is taken: a new file's inode and stamp,
    // or a folder (inode 0).
    struct TPlaced {
        uint64_t inode = 0;
        std::optional<TFileStamp> stamp;
    };
    enum class TUndo { Done, Refused };
    // The folder below `base` that the previous step worked in, kept open for the next one: the
    // steps go folder by folder, so most find theirs open instead of opening it name by name.
    // Every folder on the way is checked to still stand at its name, so one swapped for a link
    // or moved away meanwhile is met as the opening would meet it. Made afresh for each pass over
    // the steps, as a folder missing in one may be made in the next.
    class TFolderCache {
    public:
        explicit TFolderCache(const win::FolderHandle& base) : base_(base) {}
        // The folder `relative` below the base; when it could not be opened, an invalid handle
        // with errno as the opening left it.
        const win::FolderHandle& Below(const std::string& relative);

    private:
        const win::FolderHandle& base_;
        // The names on the way to the folder held, and the folder of each.
        std::vector<std::string> names_;
        std::vector<win::FolderHandle> chain_;
        win::FolderHandle missing_;
        // The folder that could not be opened last, and why: the files of a folder the run is
        // yet to make ask for it one after another.
        std::string missingRelative_;
        int missingError_ = 0;
    };
    bool Plan(const std::vector<std::pair<std::string, bool>>& entries);
    bool SavePlan();
    bool Take(const TStep& step, TFolderCache& targets, TFolderCache& staged);
    TUndo UndoStep(const TStep& step, const win::FolderHandle& backup);
    // Takes the new file of `step` away from `leaf` in `parent`: it is moved into `backup` and
    // removed only once it proves the run's own there, so a file saved at the name meanwhile is
    // never removed; such a file is put back, or kept in the backup when the name was taken
    // again. Whether the name now holds nothing of the run's and nothing of anyone's went.
    bool TakeBack(const TStep& step, const win::FolderHandle& parent, const std::string& leaf,
                  const win::FolderHandle& backup);
    // Whether the file `name` in `parent`, whose facts are `found`, is provably the one `step`
    // put there: the same inode on the device the new file had when it was staged, with the
    // stamp it had then.
    bool IsPlaced(const TStep& step, const win::FolderHandle& parent, const std::string& name,
                  const win::EntryFacts& found) const;
    // The device a plan's `recorded` device number stands for.
    uint64_t DeviceOf(uint64_t recorded) const;
    // Undoes a killed run's steps from the plan in its backup folder `name`.
    TUndo UndoKilledRun(const std::string& name);
    // The inode and stamp of the entry `name` in `folder`, a file or a link (which is not
    // followed); false, with errno set, when there is none or it is a folder.
    static bool StampOf(const win::FolderHandle& folder, const std::string& name, uint64_t& inode,
                        TFileStamp& stamp);
    // The plan's fields for the new file of `step` and for the file it replaces, and back: the
    // new file's inode and stamp apart by ':', its device last only when it is not the database
    // folder's, or the inode alone as earlier versions wrote it; the replaced file's inode, and
    // its device after a ':' likewise.
    std::string PlacedField(const TStep& step) const;
    std::string ReplacedField(const TStep& step) const;
    static bool ReadPlaced(std::string_view field, TStep& step);
    static bool ReadReplaced(std::string_view field, TStep& step);
    // The record of the plan `text` that starts at `at`, which it moves past; false when it is
    // not one a run writes.
    static bool ReadStep(const std::string& text, size_t& at, TStep& step);
    // Whether the plan `text` opens with the record that binds it to `backup`, the folder `name`
    // it was found in; `at` is moved past that record.
    static bool ReadOwner(const std::string& text, size_t& at, const std::string& name,
                          const win::FolderHandle& backup);
    // Moves the backup folder `name` under a name no run reads again; its new path, or "".
    std::string SetAsideBackup(const std::string& name);
    // The relative path in the database folder that `relative` names, matched whatever its case
    // as win::ResolvePath matches it; each folder is listed once per commit.
    std::string Resolve(const std::string& relative);
    // Notes a name this run puts into a folder.
    void Added(const std::string& target);
    bool Fail(const std::string& relative, int error);
    // Leaves nothing of the finished run that a start would follow; false (the run failed at its
    // plan) when the plan can be neither removed nor moved out of a start's way.
    bool Finish();
    void Undo();
    bool ReplaceWhole();

    std::string folder_;
    bool replaceWhole_ = false;
    // The folder the staging and backup folders are made in: the database folder, or its parent
    // when it is replaced whole; the database folder's name in it.
    std::string rootPath_;
    std::string leaf_;
    win::FolderHandle root_;
    std::string stagingName_;
    win::FolderHandle staging_;
    std::string backupName_;
    win::FolderHandle backup_;
    std::vector<TStep> plan_;
    std::vector<TStep> journal_;
    // Per resolved folder: its entries' folded names, each with the least of the names that fold
    // to it; the resolved path of every folder of the archive; every place the plan puts
    // something, with what stands there once its step is taken.
    std::map<std::string, std::map<std::u16string, std::string>> listings_;
    std::map<std::string, std::string> resolvedFolders_;
    std::map<std::string, TPlaced> plannedFiles_;
    std::vector<std::string> setAside_;
    TKept undone_;
    std::vector<TKept> keptByEndedRuns_;
    std::string failedPath_;
    int error_ = 0;
    bool anotherRunAtWork_ = false;
    bool planTooLarge_ = false;
    bool planLeft_ = false;
};
