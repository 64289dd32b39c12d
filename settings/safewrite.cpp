/* Whole-or-nothing writing of the settings file. The file's mode, owner
   and links are this system's own notions, read with stat; an HFILE is the
   file's descriptor here, so the new file takes them through it. */
#include "settings/safewrite.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

void QueryFileStamp(PCSZ fileName, FILESTAMP* stamp) {
    struct stat st;
    memset(stamp, 0, sizeof *stamp);
    if (stat(fileName, &st) != 0) return;
    stamp->exists = TRUE;
    stamp->device = st.st_dev;
    stamp->inode = st.st_ino;
    stamp->size = (unsigned long long)st.st_size;
    stamp->written = (long long)st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
}

BOOL SameFileStamp(const FILESTAMP* a, const FILESTAMP* b) {
    return a->exists == b->exists && a->device == b->device && a->inode == b->inode && a->size == b->size &&
           a->written == b->written;
}

void BeginSettingsText(SETTINGSWRITER* writer) {
    memset(writer, 0, sizeof *writer);
}

void AppendSettingsText(SETTINGSWRITER* writer, const char* text) {
    ULONG add = (ULONG)strlen(text);
    if (writer->failed) return;
    if (writer->length + add + 1 > writer->room) {
        ULONG room = writer->room ? writer->room : 1024;
        while (room < writer->length + add + 1) room *= 2;
        char* grown = (char*)realloc(writer->text, room);
        if (!grown) {
            writer->failed = TRUE;
            return;
        }
        writer->text = grown;
        writer->room = room;
    }
    memcpy(writer->text + writer->length, text, add + 1);
    writer->length += add;
}

namespace {

#define NAME_TRIES 16
#define SUFFIX_DIGITS 16
#define LEFTOVER_AGE_SECONDS 60

/* The file to replace: the settings file, or the target of its link. */
void TargetName(PCSZ fileName, char* target, ULONG room) {
    if (DosQueryPathInfo(fileName, FIL_QUERYFULLNAME, target, room) != NO_ERROR) {
        snprintf(target, room, "%s", fileName);
    }
}

BOOL IsReadOnly(PCSZ target) {
    FILESTATUS3 info;
    return DosQueryPathInfo(target, FIL_STANDARD, &info, sizeof info) == NO_ERROR &&
           (info.attrFile & FILE_READONLY);
}

APIRET WriteText(HFILE file, const char* text, ULONG length) {
    ULONG written = 0;
    if (length == 0) return NO_ERROR;
    APIRET rc = DosWrite(file, text, length, &written);
    if (rc == NO_ERROR && written != length) rc = ERROR_WRITE_FAULT;
    return rc;
}

/* Closes the file; the first error of the write or the close. */
APIRET Finish(HFILE file, APIRET rc) {
    APIRET closed = DosClose(file);
    return rc != NO_ERROR ? rc : closed;
}

void RandomSuffix(char* suffix, size_t room) {
    unsigned long long value = 0;
    if (getrandom(&value, sizeof value, GRND_NONBLOCK) != (ssize_t)sizeof value) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        value ^= ((unsigned long long)now.tv_nsec << 20) ^ (unsigned long long)now.tv_sec ^
                 ((unsigned long long)getpid() << 40) ^ (unsigned long long)(uintptr_t)suffix;
    }
    snprintf(suffix, room, "%0*llx", SUFFIX_DIGITS, value);
}

/* The name of a new file of this writer for the file `base`: base, a dot,
   the random suffix, ".tmp". */
BOOL IsTemporaryName(const char* name, const char* base) {
    size_t baseLength = strlen(base);
    if (strncmp(name, base, baseLength) != 0 || name[baseLength] != '.') return FALSE;
    const char* suffix = name + baseLength + 1;
    for (int i = 0; i < SUFFIX_DIGITS; i++)
        if (!strchr("0123456789abcdef", suffix[i]) || !suffix[i]) return FALSE;
    return strcmp(suffix + SUFFIX_DIGITS, ".tmp") == 0;
}

/* New files that a save killed on its way left beside the target: this
   user's own, of the target's name pattern, and old enough that no save
   still writes them. */
void RemoveLeftovers(PCSZ target) {
    char folder[CCHMAXPATH];
    snprintf(folder, sizeof folder, "%s", target);
    char* slash = strrchr(folder, '/');
    const char* base = slash ? slash + 1 : target;
    if (slash) *(slash == folder ? slash + 1 : slash) = '\0';
    DIR* dir = opendir(slash ? folder : ".");
    if (!dir) return;
    time_t oldest = time(NULL) - LEFTOVER_AGE_SECONDS;
    for (struct dirent* entry; (entry = readdir(dir)) != NULL;) {
        if (!IsTemporaryName(entry->d_name, base)) continue;
        struct stat st;
        if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == geteuid() && st.st_mtime < oldest)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

/* The mode a new file gets from the process's file mode mask. */
mode_t NewFileMode(void) {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

/* A new file beside the target, made by this call alone (an existing name,
   a planted file or link among them, is never opened), readable by its
   owner alone until it has its final mode. */
APIRET CreateTemporary(PCSZ target, char* temporary, size_t room, HFILE* file) {
    APIRET rc = ERROR_OPEN_FAILED;
    for (int attempt = 0; attempt < NAME_TRIES; attempt++) {
        char suffix[24];
        RandomSuffix(suffix, sizeof suffix);
        snprintf(temporary, room, "%s.%s.tmp", target, suffix);
        ULONG action = 0;
        rc = DosOpen(temporary, file, &action, 0, FILE_NORMAL,
                     OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                     OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, NULL);
        /* A name that is taken is passed over for another one. */
        if (rc != ERROR_OPEN_FAILED) return rc;
    }
    return rc;
}

/* The new file takes the old one's owner and mode; FALSE when the owner
   cannot be kept, so replacing the file would give it away. */
BOOL TakeOwnerAndMode(HFILE file, const struct stat* old) {
    int fd = (int)file;
    if ((old->st_uid != geteuid() || old->st_gid != getegid()) && fchown(fd, old->st_uid, old->st_gid) != 0)
        return FALSE;
    return fchmod(fd, old->st_mode & 07777) == 0;
}

typedef enum _REPLACEMENT { REPLACED, REPLACE_FAILED, WRITE_IN_PLACE } REPLACEMENT;

/* The atomic path: a new file, flushed, renamed over the target. */
REPLACEMENT ReplaceFile(PCSZ target, const struct stat* old, const char* text, ULONG length, APIRET* error) {
    char temporary[CCHMAXPATH + 48];
    HFILE file = NULLHANDLE;
    *error = CreateTemporary(target, temporary, sizeof temporary, &file);
    if (*error != NO_ERROR) return old ? WRITE_IN_PLACE : REPLACE_FAILED;
    if (old && !TakeOwnerAndMode(file, old)) {
        DosClose(file);
        DosDelete(temporary);
        return WRITE_IN_PLACE;
    }
    if (!old) fchmod((int)file, NewFileMode());
    *error = WriteText(file, text, length);
    /* The data reaches the disk before the rename can. */
    if (*error == NO_ERROR) *error = DosResetBuffer(file);
    *error = Finish(file, *error);
    BOOL written = *error == NO_ERROR;
    if (written) *error = DosMove(temporary, target);
    if (*error == NO_ERROR) return REPLACED;
    DosDelete(temporary);
    /* A file that cannot be renamed over (one mounted on its own) may
       still take its new contents in place. */
    return written && old ? WRITE_IN_PLACE : REPLACE_FAILED;
}

/* The same file rewritten: room first, then the text, then the old tail
   cut off. A full disk fails at the first step, with the old text whole. */
APIRET RewriteInPlace(PCSZ target, const char* text, ULONG length) {
    HFILE file = NULLHANDLE;
    ULONG action = 0;
    APIRET rc =
        DosOpen(target, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, NULL);
    if (rc != NO_ERROR) return rc;
    FILESTATUS3 info;
    rc = DosQueryFileInfo(file, FIL_STANDARD, &info, sizeof info);
    if (rc == NO_ERROR && length > info.cbFile) rc = DosSetFileSize(file, length);
    if (rc == NO_ERROR) rc = WriteText(file, text, length);
    if (rc == NO_ERROR && length < info.cbFile) rc = DosSetFileSize(file, length);
    if (rc == NO_ERROR) rc = DosResetBuffer(file);
    return Finish(file, rc);
}

COMMITRESULT Commit(PCSZ fileName, const char* text, ULONG length, APIRET* error) {
    char target[CCHMAXPATH];
    TargetName(fileName, target, sizeof target);
    struct stat old;
    BOOL exists = stat(target, &old) == 0;
    if (!exists && errno != ENOENT) return COMMIT_NOT_ALLOWED;
    if (exists && (!S_ISREG(old.st_mode) || IsReadOnly(target))) return COMMIT_NOT_ALLOWED;

    RemoveLeftovers(target);
    REPLACEMENT replaced = WRITE_IN_PLACE;
    if (!exists || old.st_nlink == 1)
        replaced = ReplaceFile(target, exists ? &old : NULL, text, length, error);
    if (replaced == WRITE_IN_PLACE)
        *error = RewriteInPlace(target, text, length);
    else if (replaced == REPLACED)
        *error = NO_ERROR;
    return *error == NO_ERROR ? COMMIT_WRITTEN : COMMIT_FAILED;
}

}  // namespace

COMMITRESULT CommitFileContents(PCSZ fileName, const char* data, ULONG length, APIRET* error) {
    *error = NO_ERROR;
    return Commit(fileName, data, length, error);
}

COMMITRESULT CommitSettingsText(SETTINGSWRITER* writer, PCSZ fileName, APIRET* error) {
    COMMITRESULT result = COMMIT_FAILED;
    *error = ERROR_NOT_ENOUGH_MEMORY;
    if (!writer->failed)
        result = CommitFileContents(fileName, writer->text ? writer->text : "", writer->length, error);
    free(writer->text);
    memset(writer, 0, sizeof *writer);
    return result;
}
