// Failing file-system calls on purpose: see FailingCalls.h.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

#include "FailingCalls.h"

enum Kind {
    kCreate = kDbiCreate,
    kMkdir = kDbiMkdir,
    kWrite = kDbiWrite,
    kFsync = kDbiFsync,
    kRename = kDbiRename,
    kLink = kDbiLink,
    kUnlink = kDbiUnlink,
    kKinds = kDbiCallKinds
};
static const char* const kKindNames[kKinds] = {"write",  "fsync",  "rename", "link",
                                               "unlink", "create", "mkdir"};

static unsigned long counts[kKinds];
// The calls of the kinds armed, counted together.
static unsigned long armedCount;
static unsigned failKinds = 0;
static unsigned long failAt = 0;
static int failErrno = EIO;
static int failOnward = 0;
static int failPartial = 0;

const char* DbiCallKindName(int kind) {
    return kind >= 0 && kind < kKinds ? kKindNames[kind] : "";
}

// Counts are zeroed before the new arming is stored, so DbiCallCount and the armed tally start
// again from the moment of arming. failPartial is cleared here, and only DbiFailCall sets it
// afterwards.
void DbiFailCalls(unsigned kinds, unsigned long at, int error, int onward) {
    for (int k = 0; k < kKinds; ++k)
        __atomic_store_n(&counts[k], 0, __ATOMIC_RELAXED);
    __atomic_store_n(&armedCount, 0, __ATOMIC_RELAXED);
    failKinds = kinds;
    failAt = at;
    failErrno = error;
    failOnward = onward;
    failPartial = 0;
}

// An out-of-range kind gives an empty mask, so nothing fails; kind 2 (rename) gives mask 4.
// failPartial must be set after DbiFailCalls, which clears it.
void DbiFailCall(int kind, unsigned long at, int error, int onward, int partial) {
    DbiFailCalls(kind >= 0 && kind < kKinds ? 1u << kind : 0u, at, error, onward);
    failPartial = partial;
}

unsigned long DbiCallCount(int kind) {
    return kind >= 0 && kind < kKinds ? __atomic_load_n(&counts[kind], __ATOMIC_RELAXED) : 0;
}

// Counts a call of the kind; nonzero when it is to fail, with errno set: 2 when it is the write
// that is to write part of its bytes.
static int Fails(enum Kind kind) {
    // Every intercepted call is counted under its kind, armed or not, so DbiCallCount also reports
    // the kinds that are not armed.
    __atomic_add_fetch(&counts[kind], 1, __ATOMIC_RELAXED);
    if ((failKinds & (1u << kind)) == 0 || failAt == 0)
        return 0;
    // armedCount is shared by all armed kinds, so with several kinds the position is counted
    // across them together. With failAt 3 and no onward, armed calls 1 and 2 pass, call 3 fails
    // and calls 4 onward pass; with onward, call 3 and every later armed call fail.
    const unsigned long n = __atomic_add_fetch(&armedCount, 1, __ATOMIC_RELAXED);
    if (n < failAt || (n > failAt && !failOnward))
        return 0;
    errno = failErrno;
    // Only the call at exactly failAt can be partial; later onward calls answer 1 and fail whole.
    return n == failAt && failPartial ? 2 : 1;
}

// What a write the failure reached answers: -1, or, for the one that writes part of its bytes,
// what writing that part answered.
#define FAILED_WRITE(fails, size, write_part) ((fails) == 2 && (size) > 0 ? (write_part) : -1)

// Writes to pipes, sockets or terminals are neither counted nor failed, so test output is
// untouched. The fstat call itself is not intercepted.
static int IsRegularFile(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

// Without the next definition there is nothing to forward the call to, so the process stops.
static void* Next(const char* name) {
    void* call = dlsym(RTLD_NEXT, name);
    if (!call)
        abort();
    return call;
}

// The C library's own function of the name, found once.
#define REAL(name)                                                                                 \
    static __typeof__(&name) real = NULL;                                                          \
    if (!real)                                                                                     \
    real = (__typeof__(&name))Next(#name)

// FAILED_WRITE expands to a conditional, so real runs only for the partial case. A size of 5
// writes (5+1)/2 = 3 bytes and answers what that returned; a size of 1 writes 1 byte. A size of 0
// answers -1 without writing.
ssize_t write(int fd, const void* buffer, size_t size) {
    REAL(write);
    const int fails = IsRegularFile(fd) ? Fails(kWrite) : 0;
    if (fails)
        return FAILED_WRITE(fails, size, real(fd, buffer, (size + 1) / 2));
    return real(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t at) {
    REAL(pwrite);
    const int fails = IsRegularFile(fd) ? Fails(kWrite) : 0;
    if (fails)
        return FAILED_WRITE(fails, size, real(fd, buffer, (size + 1) / 2, at));
    return real(fd, buffer, size, at);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t at) {
    REAL(pwrite64);
    const int fails = IsRegularFile(fd) ? Fails(kWrite) : 0;
    if (fails)
        return FAILED_WRITE(fails, size, real(fd, buffer, (size + 1) / 2, at));
    return real(fd, buffer, size, at);
}

// writev never writes part of its bytes: a partial arming still makes it answer -1.
ssize_t writev(int fd, const struct iovec* parts, int count) {
    REAL(writev);
    if (IsRegularFile(fd) && Fails(kWrite))
        return -1;
    return real(fd, parts, count);
}

// Unlike writes, syncs are counted on any descriptor.
int fsync(int fd) {
    REAL(fsync);
    return Fails(kFsync) ? -1 : real(fd);
}

int fdatasync(int fd) {
    REAL(fdatasync);
    return Fails(kFsync) ? -1 : real(fd);
}

int rename(const char* from, const char* to) {
    REAL(rename);
    return Fails(kRename) ? -1 : real(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    REAL(renameat);
    return Fails(kRename) ? -1 : real(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    REAL(renameat2);
    return Fails(kRename) ? -1 : real(fromFolder, from, toFolder, to, flags);
}

int link(const char* from, const char* to) {
    REAL(link);
    return Fails(kLink) ? -1 : real(from, to);
}

int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    REAL(linkat);
    return Fails(kLink) ? -1 : real(fromFolder, from, toFolder, to, flags);
}

int unlink(const char* path) {
    REAL(unlink);
    return Fails(kUnlink) ? -1 : real(path);
}

// Removing a folder counts as an unlink.
int rmdir(const char* path) {
    REAL(rmdir);
    return Fails(kUnlink) ? -1 : real(path);
}

int unlinkat(int folder, const char* path, int flags) {
    REAL(unlinkat);
    return Fails(kUnlink) ? -1 : real(folder, path, flags);
}

// Whether an opening with these flags may make a file.
static int MayCreate(int flags) {
    // O_TMPFILE shares bits with O_DIRECTORY, so all of its bits must be present; a plain
    // directory open must not count as a creation.
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// The mode argument of an opening that may make a file.
#define MODE_ARGUMENT(flags, mode)                                                                 \
    do {                                                                                           \
        if (MayCreate(flags)) {                                                                    \
            va_list rest;                                                                          \
            va_start(rest, flags);                                                                 \
            mode = va_arg(rest, mode_t);                                                           \
            va_end(rest);                                                                          \
        }                                                                                          \
    } while (0)

// The mode is read only when the flags may create a file, since only then does the caller pass a
// third argument; otherwise 0 is forwarded. Opens that cannot create a file are neither counted
// nor failed.
int open(const char* path, int flags, ...) {
    REAL(open);
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    return MayCreate(flags) && Fails(kCreate) ? -1 : real(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    REAL(open64);
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    return MayCreate(flags) && Fails(kCreate) ? -1 : real(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
    REAL(openat);
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    return MayCreate(flags) && Fails(kCreate) ? -1 : real(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
    REAL(openat64);
    mode_t mode = 0;
    MODE_ARGUMENT(flags, mode);
    return MayCreate(flags) && Fails(kCreate) ? -1 : real(folder, path, flags, mode);
}

// A failed mkdir creates nothing and leaves errno as armed.
int mkdir(const char* path, mode_t mode) {
    REAL(mkdir);
    return Fails(kMkdir) ? -1 : real(path, mode);
}

int mkdirat(int folder, const char* path, mode_t mode) {
    REAL(mkdirat);
    return Fails(kMkdir) ? -1 : real(folder, path, mode);
}
