/* Reading and writing QUILPOST.INI. The file keeps its format to the byte:
   line 1 "%8i%8i  %s" (x, y, option marker), line 2 the reminder, then one
   envelope type entry a line; CR LF written, CR LF or LF read. */
#include "settings/settingsfile.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "common/catalogue.h"
#include "common/globals.h"
#include "settings/codepagerecord.h"
#include "settings/envtypes.h"
#include "settings/safewrite.h"

SAVEDPOSITION SavedPosition = {-1, -1};
BOOL SettingsDirty = FALSE;
BOOL SettingsFileKept = FALSE;

void ResetSettingsState(void) {
    SavedPosition.x = -1;
    SavedPosition.y = -1;
    SettingsDirty = FALSE;
    SettingsFileKept = FALSE;
}

namespace {

/* The largest file the program can hold whole: line 1 (two numbers of up
   to 11 characters, two blanks, the marker), the reminder in its room, and
   the most envelope types a list holds, each at its longest, every line
   with its CR LF. Every file the program writes is within it. */
#define LINE1_MAX 26
#define ENVTYPE_LIST_MAX 65532UL
#define SETTINGS_MAX_BYTES \
    ((LINE1_MAX + 2) + (REMINDER_ROOM - 1 + 2) + ENVTYPE_LIST_MAX * (ENVTYPE_ENTRY_MAX + 2))
#define READ_PIECE 65536UL

/* A whole file in memory, read line by line. */
typedef struct _LINEREADER {
    char* data;
    size_t length;
    size_t position;
    BOOL heldNul; /* a line held a NUL byte */
    BOOL lossy;   /* a line held a character the process code page lacks */
} LINEREADER;

typedef enum _READRESULT { READ_WHOLE, READ_MISSING, READ_REFUSED } READRESULT;

/* Reads up to one byte more than a file the program can hold, so a larger
   one, or one that grows without end, is refused. */
READRESULT ReadOpenFile(HFILE file, LINEREADER* reader) {
    size_t room = 0;
    for (;;) {
        if (reader->length + READ_PIECE > room) {
            room = reader->length + READ_PIECE;
            char* grown = (char*)realloc(reader->data, room + 1);
            if (!grown) return READ_REFUSED;
            reader->data = grown;
        }
        ULONG got = 0;
        if (DosRead(file, reader->data + reader->length, READ_PIECE, &got) != NO_ERROR) return READ_REFUSED;
        reader->length += got;
        if (reader->length > SETTINGS_MAX_BYTES) return READ_REFUSED;
        if (got == 0) return READ_WHOLE;
    }
}

READRESULT ReadWholeFile(LINEREADER* reader) {
    memset(reader, 0, sizeof *reader);
    HFILE file = NULLHANDLE;
    ULONG action = 0;
    APIRET rc = DosOpen(SETTINGS_FILE, &file, &action, 0, FILE_NORMAL,
                        OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, NULL);
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) return READ_MISSING;
    if (rc != NO_ERROR) return READ_REFUSED;
    READRESULT result = ReadOpenFile(file, reader);
    DosClose(file);
    if (result != READ_WHOLE) {
        free(reader->data);
        memset(reader, 0, sizeof *reader);
    }
    return result;
}

/* The next line without its line end (CR LF or LF), terminated in place;
   NULL at the end of the file. */
char* NextLine(LINEREADER* reader) {
    if (reader->position >= reader->length) return NULL;
    char* line = reader->data + reader->position;
    char* lf = (char*)memchr(line, '\n', reader->length - reader->position);
    size_t lineLength = lf ? (size_t)(lf - line) : reader->length - reader->position;
    reader->position += lineLength + (lf ? 1 : 0);
    if (lf && lineLength > 0 && line[lineLength - 1] == '\r') lineLength--;
    if (memchr(line, '\0', lineLength)) reader->heldNul = TRUE;
    line[lineLength] = '\0';
    if (!LineFromSettingsCodePage(line)) reader->lossy = TRUE;
    return line;
}

/* The integer value of a run of columns: blanks, a sign, digits. */
LONG ColumnsValue(const char* line, size_t first, size_t count) {
    size_t length = strlen(line);
    if (first >= length) return 0;
    size_t end = first + count < length ? first + count : length;
    size_t i = first;
    while (i < end && line[i] == ' ') i++;
    LONG sign = 1;
    if (i < end && (line[i] == '+' || line[i] == '-')) sign = line[i++] == '-' ? -1 : 1;
    LONG value = 0;
    while (i < end && line[i] >= '0' && line[i] <= '9') value = value * 10 + (line[i++] - '0');
    return sign * value;
}

void SetCheck(USHORT id, BOOL on) {
    WinSendDlgItemMsg(hwndMainClient, id, BM_SETCHECK, MPFROMSHORT(on), 0);
}
BOOL QueryCheck(USHORT id) {
    return SHORT1FROMMR(WinSendDlgItemMsg(hwndMainClient, id, BM_QUERYCHECK, 0, 0)) != 0;
}
HWND EnvelopeTypeBox(void) {
    return WinWindowFromID(hwndMainClient, IDC_ENVTYPE);
}

void ApplyFirstLine(const char* line) {
    SetCheck(IDC_AUTOMINIMIZE, strstr(line, "AI") != NULL);
    SetCheck(IDC_AUTOCLOSE, strstr(line, "AC") != NULL);
    SavedPosition.x = ColumnsValue(line, 0, 8);
    SavedPosition.y = ColumnsValue(line, 9, 7);
}

/* FALSE when an entry could not be kept whole: longer than an entry's
   room, or more than the list holds. */
BOOL LoadEnvelopeTypes(LINEREADER* reader) {
    HWND hwndBox = EnvelopeTypeBox();
    BOOL whole = TRUE;
    WinSendMsg(hwndBox, LM_DELETEALL, 0, 0);
    for (char* line; (line = NextLine(reader)) != NULL;) {
        if (!*line) continue;
        if (strlen(line) > ENVTYPE_ENTRY_MAX) whole = FALSE;
        SHORT index = SHORT1FROMMR(WinSendMsg(hwndBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line)));
        if (index == LIT_MEMERROR || index == LIT_ERROR) whole = FALSE;
    }
    return whole;
}

BOOL FileIsMissing(void) {
    HFILE file = NULLHANDLE;
    ULONG action = 0;
    APIRET rc = DosOpen(SETTINGS_FILE, &file, &action, 0, FILE_NORMAL,
                        OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, NULL);
    if (rc == NO_ERROR) DosClose(file);
    return rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND;
}

/* Why a save failed, for the second line of its message. */
PCSZ SaveFailureReason(APIRET rc) {
    switch (rc) {
        case ERROR_DISK_FULL:
            return "The disk is full.";
        case ERROR_ACCESS_DENIED:
            return "The folder or the file may not be written.";
        case ERROR_NOT_ENOUGH_MEMORY:
            return "There is not enough memory.";
        default:
            return "The file could not be written.";
    }
}

BOOL IsInsideScreen(LONG x, LONG y) {
    return x >= 0 && y >= 0 && x < WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) &&
           y < WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
}

void AppendLine(SETTINGSWRITER* writer, const char* text) {
    char inFile[ENVTYPE_ENTRY_ROOM];
    LineToSettingsCodePage(text, inFile, sizeof inFile);
    AppendSettingsText(writer, inFile);
    AppendSettingsText(writer, "\r\n");
}

}  // namespace

BOOL LoadSettings(void) {
    LINEREADER reader;
    READRESULT read = ReadWholeFile(&reader);
    /* A file that is there but cannot be read whole (no right to read it,
       not a regular file, larger than the program can hold) is never
       written over; nor is one whose lines could not be kept whole. */
    SettingsFileKept = read == READ_REFUSED;
    if (read != READ_WHOLE) return FALSE;
    BOOL complete = FALSE;
    BOOL whole = TRUE;
    char* line1 = NextLine(&reader);
    if (line1) {
        ApplyFirstLine(line1);
        char* line2 = NextLine(&reader);
        if (line2) {
            WinSetWindowText(WinWindowFromID(hwndMainClient, IDC_REMINDER), line2);
            whole = LoadEnvelopeTypes(&reader);
            WinSendMsg(EnvelopeTypeBox(), LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
            WinSendMsg(EnvelopeTypeBox(), CBM_HILITE, MPFROMSHORT(TRUE), 0);
            complete = TRUE;
        }
    }
    if (!whole || reader.heldNul || reader.lossy) SettingsFileKept = TRUE;
    free(reader.data);
    return complete;
}

void SaveSettings(void) {
    if (SettingsFileKept) {
        SettingsDirty = FALSE;
        return;
    }
    const char* marker = "--";
    if (QueryCheck(IDC_AUTOMINIMIZE)) marker = "AI";
    if (QueryCheck(IDC_AUTOCLOSE)) marker = "AC";

    /* The record first: a file in another code page than 850 is never
       there without it. */
    APIRET error = KeepCodePageRecord();
    if (error != NO_ERROR) {
        ShowMessageDetail(IDS_SAVEFAILED, SaveFailureReason(error));
        return;
    }
    SETTINGSWRITER writer;
    BeginSettingsText(&writer);
    char line1[64];
    snprintf(line1, sizeof line1, "%8i%8i  %s", (int)SavedPosition.x, (int)SavedPosition.y, marker);
    AppendLine(&writer, line1);

    CHAR reminder[REMINDER_ROOM] = "";
    WinQueryWindowText(WinWindowFromID(hwndMainClient, IDC_REMINDER), sizeof reminder, reminder);
    AppendLine(&writer, reminder);

    HWND hwndBox = EnvelopeTypeBox();
    USHORT count = SHORT1FROMMR(WinSendMsg(hwndBox, LM_QUERYITEMCOUNT, 0, 0));
    for (USHORT index = 0; index < count; index++) {
        CHAR entry[ENVTYPE_ENTRY_ROOM] = "";
        WinSendMsg(hwndBox, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof entry), MPFROMP(entry));
        AppendLine(&writer, entry);
    }
    /* A file that may not be written is left as it is, silently. A write
       that was tried and failed is said, and the changes stay marked. */
    if (CommitSettingsText(&writer, SETTINGS_FILE, &error) == COMMIT_FAILED) {
        ShowMessageDetail(IDS_SAVEFAILED, SaveFailureReason(error));
        return;
    }
    SettingsDirty = FALSE;
}

BOOL LoadSettingsAtStart(void) {
    if (FileIsMissing()) {
        USHORT answer = ShowMessage(IDS_INIMISSING);
        if (answer == MBID_NO) {
            WinPostMsg(hwndMainClient, WM_QUIT, 0, 0);
            return FALSE;
        }
        if (answer == MBID_YES) {
            SaveSettings();
            return FALSE;
        }
    }
    if (!LoadSettings()) return FALSE;
    if (IsInsideScreen(SavedPosition.x, SavedPosition.y))
        WinSetWindowPos(hwndMainFrame, HWND_TOP, SavedPosition.x, SavedPosition.y, 0, 0, SWP_MOVE);
    return TRUE;
}

void SaveSettingsOnExit(void) {
    if (SettingsDirty && ShowMessage(IDS_SAVEONEXIT) != MBID_YES) LoadSettings();
    SWP swp;
    if (WinQueryWindowPos(hwndMainFrame, &swp)) {
        SavedPosition.x = swp.x;
        SavedPosition.y = swp.y;
    }
    SaveSettings();
}
