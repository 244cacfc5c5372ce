// Makes one file-system call of the process fail on purpose, so a test can walk a failure
// through every step of a run without filling a disk at the right moment.
//
// FailingCalls.c defines the calls below in the program it is linked into, in front of the C
// library's: each counts itself by kind and answers as the C library would, except the one armed
// to fail, which does nothing and answers -1 with the error set. Calls the C library makes inside
// itself (stdio's writes) are neither counted nor failed.
//   write   write, pwrite, pwrite64, writev (to regular files only)
//   fsync   fsync, fdatasync
//   rename  rename, renameat, renameat2
//   link    link, linkat
//   unlink  unlink, unlinkat (folders removed through unlinkat included), rmdir
//   create  open, openat when they may make a file (O_CREAT or O_TMPFILE)
//   mkdir   mkdir, mkdirat
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum DbiCallKind {
    kDbiWrite,
    kDbiFsync,
    kDbiRename,
    kDbiLink,
    kDbiUnlink,
    kDbiCreate,
    kDbiMkdir,
    kDbiCallKinds
};

// The kind's name as above.
const char* DbiCallKindName(int kind);
// Counts every kind from 0 again and arms the failure: the `at`-th call of `kind` from now (from
// 1) fails with `error`, and with `onward` every later one too, as on a disk that stays full.
// With `partial`, the failing write first writes half of its bytes (at least one) and answers
// that count, as a write does that fills the disk; the next call fails only with `onward`.
// A kind of -1 or an `at` of 0 fails nothing.
void DbiFailCall(int kind, unsigned long at, int error, int onward, int partial);
// The same for the calls of several kinds counted together, as a disk that turns read-only
// refuses every change from one on: `kinds` holds the bit 1 << kind of each (0 fails nothing).
void DbiFailCalls(unsigned kinds, unsigned long at, int error, int onward);
// The calls of the kind since the last arming (or the start).
unsigned long DbiCallCount(int kind);

#ifdef __cplusplus
}
#endif
