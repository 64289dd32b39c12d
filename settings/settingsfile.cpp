/* Reading and writing QUILPOST.INI. The file keeps its format to the byte:
   line 1 "%8i%8i  %s" (x, y, option marker), line 2 the reminder, then one
   envelope type entry a line; CR LF written, CR LF, LF or CR read. */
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
BOOL SettingsListChanged = FALSE;

namespace {

/* What this program last read from the file or wrote to it, to tell a
   change made by another program. */
typedef struct _FILESEEN {
    FILESTAMP stamp; /* taken before the read, or after the write */
    BOOL exists;
    size_t length;
    unsigned long long hash;
} FILESEEN;

FILESEEN Remembered;
CHAR RememberedReminder[REMINDER_ROOM] = "";
BOOL ReminderRemembered = FALSE;

}  // namespace

void ResetSettingsState(void) {
    SavedPosition.x = -1;
    SavedPosition.y = -1;
    SettingsDirty = FALSE;
    SettingsFileKept = FALSE;
    SettingsListChanged = FALSE;
    memset(&Remembered, 0, sizeof Remembered);
    ReminderRemembered = FALSE;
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

/* The next line without its line end (CR LF, LF or CR), terminated in
   place; NULL at the end of the file. */
char* NextLine(LINEREADER* reader) {
    if (reader->position >= reader->length) return NULL;
    char* line = reader->data + reader->position;
    size_t rest = reader->length - reader->position;
    size_t lineLength = 0;
    while (lineLength < rest && line[lineLength] != '\n' && line[lineLength] != '\r') lineLength++;
    size_t lineEnd = 0;
    if (lineLength < rest)
        lineEnd = line[lineLength] == '\r' && lineLength + 1 < rest && line[lineLength + 1] == '\n' ? 2 : 1;
    reader->position += lineLength + lineEnd;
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

unsigned long long ContentsHash(const char* data, size_t length) {
    unsigned long long hash = 14695981039346656037ULL;
    for (size_t i = 0; i < length; i++) hash = (hash ^ (unsigned char)data[i]) * 1099511628211ULL;
    return hash;
}

FILESEEN SeenOf(const FILESTAMP* stamp, const char* data, size_t length, BOOL exists) {
    FILESEEN seen = {*stamp, exists, length, ContentsHash(data, length)};
    return seen;
}

/* Before its lines are cut apart: the reader holds the file as it is. */
void RememberFile(const FILESTAMP* stamp, const LINEREADER* reader) {
    Remembered = SeenOf(stamp, reader->data, reader->length, reader->data != NULL);
}

/* TRUE when the file on disk is the one last read or written: the same
   stamp, or else the same contents. The contents are read only when the
   stamp differs; `disk` then holds them. */
BOOL IsRememberedFile(LINEREADER* disk) {
    memset(disk, 0, sizeof *disk);
    FILESTAMP stamp;
    QueryFileStamp(SETTINGS_FILE, &stamp);
    if (SameFileStamp(&stamp, &Remembered.stamp)) return TRUE;
    /* A file that cannot be read is left to the write, which keeps it. */
    if (ReadWholeFile(disk) == READ_REFUSED) return TRUE;
    FILESEEN now = SeenOf(&stamp, disk->data, disk->length, disk->data != NULL);
    BOOL same =
        now.exists == Remembered.exists && now.length == Remembered.length && now.hash == Remembered.hash;
    if (same) Remembered.stamp = stamp;
    return same;
}

void RememberReminder(const char* reminder) {
    snprintf(RememberedReminder, sizeof RememberedReminder, "%s", reminder);
    ReminderRemembered = TRUE;
}

/* The reminder to write: this window's, unless it is still the one last
   read or written and the file on disk holds another; FALSE when that
   one could not be kept whole. */
BOOL AppendReminder(SETTINGSWRITER* writer, LINEREADER* disk) {
    CHAR reminder[REMINDER_ROOM] = "";
    WinQueryWindowText(WinWindowFromID(hwndMainClient, IDC_REMINDER), sizeof reminder, reminder);
    const char* theirs = disk ? NextLine(disk) : NULL;
    BOOL edited = !ReminderRemembered || strcmp(reminder, RememberedReminder) != 0;
    BOOL takeTheirs = theirs && !edited;
    AppendLine(writer, takeTheirs ? theirs : reminder);
    return !takeTheirs || strlen(theirs) <= REMINDER_LIMIT;
}

/* The envelope types to write: this window's, or the file's own lines;
   FALSE when one of those could not be kept whole. */
BOOL AppendEnvelopeTypes(SETTINGSWRITER* writer, LINEREADER* disk) {
    if (disk) {
        BOOL whole = TRUE;
        for (char* line; (line = NextLine(disk)) != NULL;) {
            if (strlen(line) > ENVTYPE_ENTRY_MAX) whole = FALSE;
            if (*line) AppendLine(writer, line);
        }
        return whole && !disk->heldNul && !disk->lossy;
    }
    HWND hwndBox = EnvelopeTypeBox();
    USHORT count = SHORT1FROMMR(WinSendMsg(hwndBox, LM_QUERYITEMCOUNT, 0, 0));
    for (USHORT index = 0; index < count; index++) {
        CHAR entry[ENVTYPE_ENTRY_ROOM] = "";
        WinSendMsg(hwndBox, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof entry), MPFROMP(entry));
        AppendLine(writer, entry);
    }
    return TRUE;
}

/* Writes line 1 from this window; the reminder and the list from this
   window, or with `disk` (the file as another program saved it) the
   file's own list, and its reminder unless this window's was edited. */
void WriteSettings(LINEREADER* disk) {
    const char* marker = "--";
    if (QueryCheck(IDC_AUTOMINIMIZE)) marker = "AI";
    if (QueryCheck(IDC_AUTOCLOSE)) marker = "AC";

    SETTINGSWRITER writer;
    BeginSettingsText(&writer);
    char line1[64];
    snprintf(line1, sizeof line1, "%8i%8i  %s", (int)SavedPosition.x, (int)SavedPosition.y, marker);
    AppendLine(&writer, line1);
    if (disk) NextLine(disk);
    BOOL whole = AppendReminder(&writer, disk);
    if (!AppendEnvelopeTypes(&writer, disk) || !whole) {
        /* The other program's file holds lines this one cannot keep
           whole: it is left as it is, and shown as far as it can be. */
        free(writer.text);
        LoadSettings();
        SettingsDirty = FALSE;
        return;
    }
    /* The record first: a file in another code page than 850 is never
       there without it. A folder that takes no record takes no file. */
    APIRET error = NO_ERROR;
    COMMITRESULT record = KeepCodePageRecord(&error);
    if (record != COMMIT_WRITTEN) {
        free(writer.text);
        if (record == COMMIT_FAILED) {
            ShowMessageDetail(IDS_SAVEFAILED, SaveFailureReason(error));
            return;
        }
        SettingsDirty = FALSE;
        return;
    }

    FILESTAMP none;
    memset(&none, 0, sizeof none);
    FILESEEN written = SeenOf(&none, writer.text ? writer.text : "", writer.length, TRUE);
    /* A file that may not be written is left as it is, silently. A write
       that was tried and failed is said, and the changes stay marked. */
    COMMITRESULT result = CommitSettingsText(&writer, SETTINGS_FILE, &error);
    if (result == COMMIT_FAILED) {
        ShowMessageDetail(IDS_SAVEFAILED, SaveFailureReason(error));
        return;
    }
    if (result == COMMIT_WRITTEN) {
        Remembered = written;
        QueryFileStamp(SETTINGS_FILE, &Remembered.stamp);
        /* The window shows the list it wrote. */
        if (disk) LoadSettings();
        CHAR reminder[REMINDER_ROOM] = "";
        WinQueryWindowText(WinWindowFromID(hwndMainClient, IDC_REMINDER), sizeof reminder, reminder);
        RememberReminder(reminder);
        SettingsListChanged = FALSE;
    }
    SettingsDirty = FALSE;
}

}  // namespace

BOOL LoadSettings(void) {
    LINEREADER reader;
    FILESTAMP stamp;
    QueryFileStamp(SETTINGS_FILE, &stamp);
    READRESULT read = ReadWholeFile(&reader);
    /* A file that is there but cannot be read whole (no right to read it,
       not a regular file, larger than the program can hold) is never
       written over; nor is one whose lines could not be kept whole. */
    SettingsFileKept = read == READ_REFUSED;
    if (read != READ_REFUSED) RememberFile(&stamp, &reader);
    if (read != READ_WHOLE) return FALSE;
    BOOL complete = FALSE;
    BOOL whole = TRUE;
    char* line1 = NextLine(&reader);
    if (line1) {
        ApplyFirstLine(line1);
        char* line2 = NextLine(&reader);
        if (line2) {
            if (strlen(line2) > REMINDER_LIMIT) whole = FALSE;
            WinSetWindowText(WinWindowFromID(hwndMainClient, IDC_REMINDER), line2);
            RememberReminder(line2);
            whole = LoadEnvelopeTypes(&reader) && whole;
            WinSendMsg(EnvelopeTypeBox(), LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
            WinSendMsg(EnvelopeTypeBox(), CBM_HILITE, MPFROMSHORT(TRUE), 0);
            SettingsListChanged = FALSE;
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
    LINEREADER disk;
    if (IsRememberedFile(&disk)) {
        free(disk.data);
        WriteSettings(NULL);
        return;
    }
    /* Another program (another QUILPOST) saved the file since this one
       read or wrote it: its list is never reverted silently. */
    if (!SettingsListChanged) {
        WriteSettings(&disk);
    } else if (ShowMessage(IDS_FILECHANGED) == MBID_YES) {
        WriteSettings(NULL);
    } else {
        LoadSettings();
        SettingsDirty = FALSE;
    }
    free(disk.data);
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
