/* Writing the settings file whole or not at all. */
#ifndef QUILPOST_SAFEWRITE_H
#define QUILPOST_SAFEWRITE_H
#include "os2.h"

typedef struct _SETTINGSWRITER {
    char* text;
    ULONG length;
    ULONG room;
    BOOL failed; /* out of memory while the text was built */
} SETTINGSWRITER;

typedef enum _COMMITRESULT {
    COMMIT_WRITTEN,     /* the file holds the new text, on the disk */
    COMMIT_NOT_ALLOWED, /* a file that may not be written: left as it was */
    COMMIT_FAILED       /* the write was tried and failed; *error says why */
} COMMITRESULT;

/* Which file a name leads to and when it was last written: two stamps
   that differ mean that the file was replaced or written meanwhile. */
typedef struct _FILESTAMP {
    BOOL exists;
    unsigned long long device;
    unsigned long long inode;
    unsigned long long size;
    long long written; /* nanoseconds */
} FILESTAMP;

void QueryFileStamp(PCSZ fileName, FILESTAMP* stamp);
BOOL SameFileStamp(const FILESTAMP* a, const FILESTAMP* b);

void BeginSettingsText(SETTINGSWRITER* writer);
void AppendSettingsText(SETTINGSWRITER* writer, const char* text);
/* Puts the text into the file (the target of the name when it is a link).
   The new contents go to a new file beside it, created under a name no one
   can guess, flushed, given the old file's mode and owner, and renamed over
   the old one. Where that would change more than the contents (the folder
   takes no new file, the file has other links, or its owner cannot be
   kept) the file is rewritten in place, after the room for the new
   contents has been taken, so a full disk fails before the old contents
   are touched. A read-only file and anything but a regular file are left
   alone. New files of saves killed on their way (this user's, of the
   file's name pattern, older than a minute) are removed. Releases the
   text. */
COMMITRESULT CommitSettingsText(SETTINGSWRITER* writer, PCSZ fileName, APIRET* error);
/* The same for any file's whole contents, bytes of any value. */
COMMITRESULT CommitFileContents(PCSZ fileName, const char* data, ULONG length, APIRET* error);

#endif
