// A preloaded library that makes one file-system call of a program fail on purpose, so a test
// can walk a failure through every step of a run without filling a disk at the right moment.
//
// Calls are counted by kind, from the start of the process:
//   write   write, pwrite, pwrite64, writev (to regular files only)
//   fsync   fsync, fdatasync
//   rename  rename, renameat, renameat2
//   link    link, linkat
//   unlink  unlink, unlinkat (folders removed through unlinkat included)
// Set by the environment:
//   DBI_FAIL_CALL   the kind to fail
//   DBI_FAIL_AT     which call of that kind fails, from 1
//   DBI_FAIL_ERRNO  the error it fails with: ENOSPC, EIO or EEXIST (or a number); EIO when unset
//   DBI_FAIL_ONWARD "1": that call and every later one of its kind fail, as on a disk that stays
//                   full; else only that one
//   DBI_FAIL_COUNTS a file that gets, when the process ends, one line "<kind> <count>" per kind
// A failed call does nothing and answers -1 with the error set. Child processes inherit the
// settings and count their own calls.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

enum Kind { kWrite, kFsync, kRename, kLink, kUnlink, kKinds };
static const char* const kKindNames[kKinds] = {"write", "fsync", "rename", "link", "unlink"};

static unsigned long counts[kKinds];
static int failKind = -1;
static unsigned long failAt = 0;
static int failErrno = EIO;
static int failOnward = 0;

__attribute__((constructor)) static void ReadSettings(void) {
    const char* kind = getenv("DBI_FAIL_CALL");
    const char* at = getenv("DBI_FAIL_AT");
    const char* error = getenv("DBI_FAIL_ERRNO");
    const char* onward = getenv("DBI_FAIL_ONWARD");
    for (int k = 0; kind && k < kKinds; ++k)
        if (strcmp(kind, kKindNames[k]) == 0)
            failKind = k;
    if (at)
        failAt = strtoul(at, NULL, 10);
    if (error) {
        if (strcmp(error, "ENOSPC") == 0)
            failErrno = ENOSPC;
        else if (strcmp(error, "EIO") == 0)
            failErrno = EIO;
        else if (strcmp(error, "EEXIST") == 0)
            failErrno = EEXIST;
        else if (atoi(error) > 0)
            failErrno = atoi(error);
    }
    failOnward = onward && strcmp(onward, "1") == 0;
}

__attribute__((destructor)) static void WriteCounts(void) {
    const char* path = getenv("DBI_FAIL_COUNTS");
    if (!path)
        return;
    // The counts are written with calls this library does not count.
    FILE* file = fopen(path, "w");
    if (!file)
        return;
    for (int k = 0; k < kKinds; ++k)
        fprintf(file, "%s %lu\n", kKindNames[k], __atomic_load_n(&counts[k], __ATOMIC_RELAXED));
    fclose(file);
}

// Counts a call of the kind; nonzero when it is to fail, with errno set.
static int Fails(enum Kind kind) {
    const unsigned long n = __atomic_add_fetch(&counts[kind], 1, __ATOMIC_RELAXED);
    if ((int)kind != failKind || failAt == 0 || n < failAt || (n > failAt && !failOnward))
        return 0;
    errno = failErrno;
    return 1;
}

static int IsRegularFile(int fd) {
    struct stat info;
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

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

ssize_t write(int fd, const void* buffer, size_t size) {
    REAL(write);
    if (IsRegularFile(fd) && Fails(kWrite))
        return -1;
    return real(fd, buffer, size);
}

ssize_t pwrite(int fd, const void* buffer, size_t size, off_t at) {
    REAL(pwrite);
    if (IsRegularFile(fd) && Fails(kWrite))
        return -1;
    return real(fd, buffer, size, at);
}

ssize_t pwrite64(int fd, const void* buffer, size_t size, off64_t at) {
    REAL(pwrite64);
    if (IsRegularFile(fd) && Fails(kWrite))
        return -1;
    return real(fd, buffer, size, at);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    REAL(writev);
    if (IsRegularFile(fd) && Fails(kWrite))
        return -1;
    return real(fd, parts, count);
}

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

int unlinkat(int folder, const char* path, int flags) {
    REAL(unlinkat);
    return Fails(kUnlink) ? -1 : real(folder, path, flags);
}
