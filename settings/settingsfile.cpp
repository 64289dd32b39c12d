/* Reading and writing QUILPOST.INI. The file keeps its format to the byte:
   line 1 "%8i%8i  %s" (x, y, option marker), line 2 the reminder, then one
   envelope type entry a line; CR LF written, CR LF or LF read. */
#include "settings/settingsfile.h"

#include "app/quilpost.h"
#include "mainwindow/address.h"
#include "print/print.h"
#include "settings/envtypes.h"
#include "settings/safewrite.h"
#include "ui/catalogue.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

SAVEDPOSITION SavedPosition = {-1, -1};
BOOL SettingsDirty = FALSE;

void ResetSettingsState(void) {
    SavedPosition.x = -1;
    SavedPosition.y = -1;
    SettingsDirty = FALSE;
}

namespace {

/* A whole file in memory, read line by line. */
typedef struct _LINEREADER {
    char *data;
    size_t length;
    size_t position;
} LINEREADER;

BOOL ReadWholeFile(LINEREADER *reader) {
    memset(reader, 0, sizeof *reader);
    FILE *file = fopen(SETTINGS_FILE, "rb");
    if (!file) return FALSE;
    size_t room = 4096;
    reader->data = (char *)malloc(room);
    size_t got;
    while (reader->data && (got = fread(reader->data + reader->length, 1, room - reader->length, file)) > 0) {
        reader->length += got;
        if (reader->length == room) {
            room *= 2;
            char *grown = (char *)realloc(reader->data, room);
            if (!grown) free(reader->data);
            reader->data = grown;
        }
    }
    fclose(file);
    return reader->data != NULL;
}

/* The next line without its line end (CR LF or LF), terminated in place;
   NULL at the end of the file. */
char *NextLine(LINEREADER *reader) {
    if (reader->position >= reader->length) return NULL;
    char *line = reader->data + reader->position;
    char *lf = (char *)memchr(line, '\n', reader->length - reader->position);
    size_t lineLength = lf ? (size_t)(lf - line) : reader->length - reader->position;
    reader->position += lineLength + (lf ? 1 : 0);
    if (lf && lineLength > 0 && line[lineLength - 1] == '\r') lineLength--;
    line[lineLength] = '\0';
    return line;
}

/* The integer value of a run of columns: blanks, a sign, digits. */
LONG ColumnsValue(const char *line, size_t first, size_t count) {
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

void SetCheck(USHORT id, BOOL on) { WinSendDlgItemMsg(hwndMainClient, id, BM_SETCHECK, MPFROMSHORT(on), 0); }
BOOL QueryCheck(USHORT id) { return SHORT1FROMMR(WinSendDlgItemMsg(hwndMainClient, id, BM_QUERYCHECK, 0, 0)) != 0; }
HWND EnvelopeTypeBox(void) { return WinWindowFromID(hwndMainClient, IDC_ENVTYPE); }

void ApplyFirstLine(const char *line) {
    SetCheck(IDC_AUTOMINIMIZE, strstr(line, "AI") != NULL);
    SetCheck(IDC_AUTOCLOSE, strstr(line, "AC") != NULL);
    SavedPosition.x = ColumnsValue(line, 0, 8);
    SavedPosition.y = ColumnsValue(line, 9, 7);
}

void LoadEnvelopeTypes(LINEREADER *reader) {
    HWND hwndBox = EnvelopeTypeBox();
    WinSendMsg(hwndBox, LM_DELETEALL, 0, 0);
    for (char *line; (line = NextLine(reader)) != NULL;) {
        if (*line) WinSendMsg(hwndBox, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(line));
    }
}

BOOL CanOpenForReading(void) {
    FILE *file = fopen(SETTINGS_FILE, "rb");
    if (!file) return FALSE;
    fclose(file);
    return TRUE;
}

BOOL IsInsideScreen(LONG x, LONG y) {
    return x >= 0 && y >= 0 && x < WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) &&
           y < WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
}

BOOL FirstArgumentHasSwitch(void) { return ArgCount > 1 && ArgVector[1] && strstr(ArgVector[1], "/C") != NULL; }

void AppendLine(SETTINGSWRITER *writer, const char *text) {
    AppendSettingsText(writer, text);
    AppendSettingsText(writer, "\r\n");
}

}  // namespace

BOOL LoadSettings(void) {
    LINEREADER reader;
    if (!ReadWholeFile(&reader)) return FALSE;
    BOOL complete = FALSE;
    char *line1 = NextLine(&reader);
    if (line1) {
        ApplyFirstLine(line1);
        char *line2 = NextLine(&reader);
        if (line2) {
            WinSetWindowText(WinWindowFromID(hwndMainClient, IDC_REMINDER), line2);
            LoadEnvelopeTypes(&reader);
            WinSendMsg(EnvelopeTypeBox(), LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
            WinSendMsg(EnvelopeTypeBox(), CBM_HILITE, MPFROMSHORT(TRUE), 0);
            complete = TRUE;
        }
    }
    free(reader.data);
    return complete;
}

void SaveSettings(void) {
    const char *marker = "--";
    if (QueryCheck(IDC_AUTOMINIMIZE)) marker = "AI";
    if (QueryCheck(IDC_AUTOCLOSE)) marker = "AC";

    SETTINGSWRITER writer;
    BeginSettingsText(&writer);
    char line1[64];
    snprintf(line1, sizeof line1, "%8i%8i  %s", (int)SavedPosition.x, (int)SavedPosition.y, marker);
    AppendLine(&writer, line1);

    CHAR reminder[REMINDER_ROOM] = "";
    WinQueryWindowText(WinWindowFromID(hwndMainClient, IDC_REMINDER), sizeof reminder, reminder);
    AppendLine(&writer, reminder);

    HWND hwndBox = EnvelopeTypeBox();
    SHORT count = SHORT1FROMMR(WinSendMsg(hwndBox, LM_QUERYITEMCOUNT, 0, 0));
    for (SHORT index = 0; index < count; index++) {
        CHAR entry[ENVTYPE_ENTRY_ROOM] = "";
        WinSendMsg(hwndBox, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof entry), MPFROMP(entry));
        AppendLine(&writer, entry);
    }
    /* A file that may not be written is left as it is, and so is the old
       file when the new one cannot be written whole. */
    CommitSettingsText(&writer, SETTINGS_FILE);
    SettingsDirty = FALSE;
}

void LoadSettingsAtStart(void) {
    if (!CanOpenForReading()) {
        USHORT answer = ShowMessage(IDS_INIMISSING);
        if (answer == MBID_NO) {
            WinPostMsg(hwndMainClient, WM_QUIT, 0, 0);
            return;
        }
        if (answer == MBID_YES) {
            SaveSettings();
            return;
        }
    }
    if (!LoadSettings()) return;
    if (IsInsideScreen(SavedPosition.x, SavedPosition.y))
        WinSetWindowPos(hwndMainFrame, HWND_TOP, SavedPosition.x, SavedPosition.y, 0, 0, SWP_MOVE);
    if (FirstArgumentHasSwitch()) {
        GetClipboardText();
        PrintEnvelope();
    }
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
