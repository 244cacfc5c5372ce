// A library preloaded into a test's process that plays another program taking a name at the
// worst moment: on the DBI_TAKE_AT-th move that must not replace anything (renameat2 with
// RENAME_NOREPLACE) onto the name DBI_TAKE_NAME, it first creates a file of that name holding
// DBI_TAKE_TEXT, then lets the move go on, which then finds the name taken. Without DBI_TAKE_NAME
// every move goes through untouched.
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

static int moves_onto_the_name;

static const char* last_name(const char* path) {
    const char* slash = strrchr(path, '/');
    return slash ? slash + 1 : path;
}

static void take_name(int folder, const char* path) {
    const char* text = getenv("DBI_TAKE_TEXT");
    if (!text)
        text = "taken meanwhile";
    const int file = openat(folder, path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (file < 0)
        return;
    const size_t size = strlen(text);
    if (write(file, text, size) != (ssize_t)size)
        fprintf(stderr, "name taker: the text of %s could not be written\n", path);
    close(file);
}

int renameat2(int old_folder, const char* old_path, int new_folder, const char* new_path,
              unsigned int flags) {
    const char* name = getenv("DBI_TAKE_NAME");
    const char* at = getenv("DBI_TAKE_AT");
    if (name && (flags & RENAME_NOREPLACE) && strcmp(last_name(new_path), name) == 0 &&
        ++moves_onto_the_name == (at ? atoi(at) : 1))
        take_name(new_folder, new_path);
    return (int)syscall(SYS_renameat2, old_folder, old_path, new_folder, new_path, flags);
}
