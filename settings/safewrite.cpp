/* Whole-or-nothing writing of the settings file. */
#include "settings/safewrite.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

void BeginSettingsText(SETTINGSWRITER *writer) { memset(writer, 0, sizeof *writer); }

void AppendSettingsText(SETTINGSWRITER *writer, const char *text) {
    ULONG add = (ULONG)strlen(text);
    if (writer->failed) return;
    if (writer->length + add + 1 > writer->room) {
        ULONG room = writer->room ? writer->room : 1024;
        while (room < writer->length + add + 1) room *= 2;
        char *grown = (char *)realloc(writer->text, room);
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

/* The file to replace: the settings file, or the target of its link. */
void TargetName(PCSZ fileName, char *target, ULONG room) {
    if (DosQueryPathInfo(fileName, FIL_QUERYFULLNAME, target, room) != NO_ERROR) {
        strncpy(target, fileName, room - 1);
        target[room - 1] = '\0';
    }
}

BOOL MayNotBeWritten(PCSZ target) {
    FILESTATUS3 info;
    return DosQueryPathInfo(target, FIL_STANDARD, &info, sizeof info) == NO_ERROR &&
           (info.attrFile & FILE_READONLY);
}

BOOL WriteAll(PCSZ name, const char *text, ULONG length, ULONG openFlags) {
    HFILE file = NULLHANDLE;
    ULONG action = 0;
    if (DosOpen(name, &file, &action, 0, FILE_NORMAL, openFlags,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, NULL) != NO_ERROR)
        return FALSE;
    ULONG written = 0;
    BOOL ok = length == 0 || (DosWrite(file, text, length, &written) == NO_ERROR && written == length);
    if (DosClose(file) != NO_ERROR) ok = FALSE;
    return ok;
}

}  // namespace

BOOL CommitSettingsText(SETTINGSWRITER *writer, PCSZ fileName) {
    BOOL replaced = FALSE;
    char target[CCHMAXPATH + 16];
    TargetName(fileName, target, CCHMAXPATH);
    if (!writer->failed && !MayNotBeWritten(target)) {
        char temporary[sizeof target + 32];
        static ULONG serial;
        PTIB ptib = NULL;
        PPIB ppib = NULL;
        DosGetInfoBlocks(&ptib, &ppib);
        snprintf(temporary, sizeof temporary, "%s.%lu-%lu.tmp", target, ppib ? (unsigned long)ppib->pib_ulpid : 0UL,
                 (unsigned long)++serial);
        const char *text = writer->text ? writer->text : "";
        if (WriteAll(temporary, text, writer->length, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS)) {
            replaced = DosMove(temporary, target) == NO_ERROR;
        }
        if (!replaced) DosDelete(temporary);
    }
    free(writer->text);
    memset(writer, 0, sizeof *writer);
    return replaced;
}
