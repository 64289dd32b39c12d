/* The code page record beside QUILPOST.INI, and the choice of the process
   code page at start. */
#include "settings/codepagerecord.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/globals.h"
#include "settings/settingsfile.h"

#define FOLDER_DEFAULT_CP 850UL

ULONG SettingsCodePage = FOLDER_DEFAULT_CP;

namespace {

BOOL RecordKnown = TRUE; /* the record names a code page this program can use */
LONG RecordRead = 0;     /* what the record held at start, or was written since */

BOOL FileExists(PCSZ name) {
    FILESTATUS3 status;
    return DosQueryPathInfo(name, FIL_STANDARD, &status, sizeof status) == NO_ERROR;
}

/* The number in the record; 0 when there is no record, -1 when it holds
   no number. */
LONG ReadRecord(void) {
    HFILE file = NULLHANDLE;
    ULONG action = 0;
    if (DosOpen(CODEPAGE_RECORD_FILE, &file, &action, 0, FILE_NORMAL,
                OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, NULL) != NO_ERROR)
        return FileExists(CODEPAGE_RECORD_FILE) ? -1 : 0;
    char text[16] = "";
    ULONG got = 0;
    APIRET rc = DosRead(file, text, sizeof text - 1, &got);
    DosClose(file);
    if (rc != NO_ERROR) return -1;
    text[got] = '\0';
    char* end = NULL;
    long value = strtol(text, &end, 10);
    if (end == text || value <= 0 || value > 65535 || (*end && strspn(end, "\r\n") != strlen(end))) return -1;
    return value;
}

ULONG ProcessCodePage(void) {
    ULONG cp[1] = {FOLDER_DEFAULT_CP};
    ULONG got = 0;
    DosQueryCp(sizeof cp, cp, &got);
    return cp[0];
}

PCSZ LocaleName(void) {
    static const char* const names[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (PCSZ name : names) {
        PCSZ value = getenv(name);
        if (value && *value) return value;
    }
    return "";
}

}  // namespace

void ResetCodePageRecord(void) {
    SettingsCodePage = FOLDER_DEFAULT_CP;
    RecordKnown = TRUE;
    RecordRead = 0;
}

ULONG LocaleCodePage(PCSZ locale) {
    static const char* const centralEuropean[] = {"pl", "cs", "sk", "hu", "sl", "hr", "ro"};
    static const char* const cyrillic[] = {"ru", "uk", "bg", "sr"};
    char language[8] = "";
    size_t length = strcspn(locale, "_.@");
    if (length >= sizeof language) return FOLDER_DEFAULT_CP;
    memcpy(language, locale, length);
    language[length] = '\0';
    for (const char* l : centralEuropean)
        if (strcmp(language, l) == 0) return 852;
    for (const char* l : cyrillic)
        if (strcmp(language, l) == 0) return strstr(locale, "@latin") ? 852 : 866;
    return FOLDER_DEFAULT_CP;
}

/* Whether the process can use the code page; the process code page is left as it was. */
static BOOL CodePageUsable(ULONG cp) {
    ULONG before = ProcessCodePage();
    BOOL usable = DosSetProcessCp(cp) == NO_ERROR;
    DosSetProcessCp(before);
    return usable;
}

void ChooseCodePageAtStart(void) {
    PCSZ fixed = getenv("PM_CODEPAGE");
    LONG record = ReadRecord();
    RecordRead = record;
    BOOL hasFile = FileExists(SETTINGS_FILE);
    RecordKnown = TRUE;
    ULONG folder = 0; /* 0: a new folder, whose code page is still open */
    if (record > 0 && CodePageUsable((ULONG)record)) {
        folder = (ULONG)record;
    } else if (hasFile) {
        folder = FOLDER_DEFAULT_CP;
        if (record != 0) {
            fprintf(stderr,
                    "quilpost: %s names no code page this program knows; %s is read as %lu and kept\n",
                    CODEPAGE_RECORD_FILE, SETTINGS_FILE, FOLDER_DEFAULT_CP);
            RecordKnown = FALSE;
        }
    }
    if (!fixed || !*fixed) {
        ULONG wanted = folder ? folder : LocaleCodePage(LocaleName());
        if (DosSetProcessCp(wanted) != NO_ERROR) DosSetProcessCp(FOLDER_DEFAULT_CP);
    }
    SettingsCodePage = folder ? folder : ProcessCodePage();
}

BOOL LineFromSettingsCodePage(char* line) {
    if (!RecordKnown) return FALSE;
    if (SettingsCodePage == ProcessCodePage()) return TRUE;
    return WinCpTranslateString(hab, SettingsCodePage, line, 0, (ULONG)strlen(line) + 1, line);
}

void LineToSettingsCodePage(PCSZ text, char* out, ULONG room) {
    if (SettingsCodePage == ProcessCodePage()) {
        snprintf(out, room, "%s", text);
        return;
    }
    WinCpTranslateString(hab, 0, text, SettingsCodePage, room, out);
}

COMMITRESULT KeepCodePageRecord(APIRET* error) {
    LONG record = RecordRead;
    if (record == (LONG)SettingsCodePage || (record == 0 && SettingsCodePage == FOLDER_DEFAULT_CP))
        return COMMIT_WRITTEN;
    if (!RecordKnown)
        return COMMIT_NOT_ALLOWED; /* the settings file is kept as it is, and so is its record */
    char text[16];
    snprintf(text, sizeof text, "%lu\r\n", (unsigned long)SettingsCodePage);
    SETTINGSWRITER writer;
    BeginSettingsText(&writer);
    AppendSettingsText(&writer, text);
    COMMITRESULT result = CommitSettingsText(&writer, CODEPAGE_RECORD_FILE, error);
    if (result == COMMIT_WRITTEN) RecordRead = (LONG)SettingsCodePage;
    return result;
}
