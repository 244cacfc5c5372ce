// A library preloaded into a test's own child process that plays a file system of layers on
// different devices: every entry that is not a folder reports a device of its own layer, not its
// folder's, as files of such a file system do. The layer follows from the inode number (odd or
// even), so a file keeps its device whatever it is renamed to, and files of one folder report
// two devices.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

static void* Next(const char* name) {
    void* call = dlsym(RTLD_NEXT, name);
    if (!call)
        abort();
    return call;
}

static dev_t LayerOf(dev_t device, unsigned long long inode) {
    return makedev(major(device), minor(device) + 2 + 2 * (unsigned)(inode & 1));
}

#define REAL(name)                                                                                 \
    static __typeof__(&name) real = NULL;                                                          \
    if (!real)                                                                                     \
    real = (__typeof__(&name))Next(#name)

#define LAYERED(info)                                                                              \
    do {                                                                                           \
        if (!S_ISDIR((info)->st_mode))                                                             \
            (info)->st_dev = LayerOf((info)->st_dev, (info)->st_ino);                              \
    } while (0)

int fstatat(int folder, const char* path, struct stat* info, int flags) {
    REAL(fstatat);
    const int result = real(folder, path, info, flags);
    if (result == 0)
        LAYERED(info);
    return result;
}

int fstatat64(int folder, const char* path, struct stat64* info, int flags) {
    REAL(fstatat64);
    const int result = real(folder, path, info, flags);
    if (result == 0)
        LAYERED(info);
    return result;
}

int lstat(const char* path, struct stat* info) {
    REAL(lstat);
    const int result = real(path, info);
    if (result == 0)
        LAYERED(info);
    return result;
}

int lstat64(const char* path, struct stat64* info) {
    REAL(lstat64);
    const int result = real(path, info);
    if (result == 0)
        LAYERED(info);
    return result;
}

int stat(const char* path, struct stat* info) {
    REAL(stat);
    const int result = real(path, info);
    if (result == 0)
        LAYERED(info);
    return result;
}

int stat64(const char* path, struct stat64* info) {
    REAL(stat64);
    const int result = real(path, info);
    if (result == 0)
        LAYERED(info);
    return result;
}

int statx(int folder, const char* path, int flags, unsigned int mask, struct statx* info) {
    REAL(statx);
    const int result = real(folder, path, flags, mask, info);
    if (result == 0 && !S_ISDIR(info->stx_mode)) {
        const dev_t layer =
            LayerOf(makedev(info->stx_dev_major, info->stx_dev_minor), info->stx_ino);
        info->stx_dev_major = major(layer);
        info->stx_dev_minor = minor(layer);
    }
    return result;
}
