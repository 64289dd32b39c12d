/* Writing the settings file whole or not at all. */
#ifndef QUILPOST_SAFEWRITE_H
#define QUILPOST_SAFEWRITE_H
#include "os2.h"

typedef struct _SETTINGSWRITER {
    char *text;
    ULONG length;
    ULONG room;
    BOOL failed; /* out of memory while the text was built */
} SETTINGSWRITER;

void BeginSettingsText(SETTINGSWRITER *writer);
void AppendSettingsText(SETTINGSWRITER *writer, const char *text);
/* Writes the text to a new file beside the settings file (beside its
   target when it is a link) and moves it over the old one, so a failed
   write leaves the old file whole. A file that may not be written is left
   untouched. Releases the text. TRUE when the file was replaced. */
BOOL CommitSettingsText(SETTINGSWRITER *writer, PCSZ fileName);

#endif
