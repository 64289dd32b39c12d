/* The New Envelope Type dialog: the template library makes a template from
   what the dialog asks; Create writes it beside QUILPOST.INI under a name
   no other file has and adds it as an envelope type. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>

#include "common/catalogue.h"
#include "common/context.h"
#include "common/dialog.h"
#include "common/globals.h"
#include "common/help.h"
#include "mainwindow/mainwindow.h"
#include "print/print.h"
#include "settings/envtypes.h"
#include "tools/quilpost-template/library.h"
#include "ui/toolkit.h"

namespace {

constexpr double kMmPerInch = 25.4;
#define FIELD_ROOM 64
/* "C5-postscript-99.BIN": the numbers tried before giving up. */
#define MAX_FILE_NUMBER 9999

HWND Control(USHORT id) {
    return WinWindowFromID(hwndNewEnvClient, id);
}

std::string FieldText(USHORT id) {
    CHAR text[FIELD_ROOM] = "";
    WinQueryWindowText(Control(id), sizeof text, text);
    return text;
}

void SetFieldText(USHORT id, double value) {
    CHAR text[32];
    snprintf(text, sizeof text, "%.3f", value);
    /* 229.000 shows as 229, 4.500 as 4.5. */
    char* end = text + strlen(text);
    while (end > text && end[-1] == '0') *--end = '\0';
    if (end > text && end[-1] == '.') *--end = '\0';
    WinSetWindowText(Control(id), text);
}

BOOL Checked(USHORT id) {
    return SHORT1FROMMR(WinSendMsg(Control(id), BM_QUERYCHECK, 0, 0)) != 0;
}

void Check(USHORT id) {
    WinSendMsg(Control(id), BM_SETCHECK, MPFROMSHORT(1), 0);
}

/* The list holds the library's sizes, then "Custom size". */
SHORT SelectedSize(void) {
    return (SHORT)SHORT1FROMMR(
        WinSendMsg(Control(IDC_NEWENVSIZE), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
}
BOOL CustomSizeChosen(void) {
    SHORT index = SelectedSize();
    return index < 0 || (size_t)index >= qt::EnvelopeSizes().size();
}

/* The size as the library reads it: a PWG name, or "WxHmm" / "WxHin". */
std::string SizeText(void) {
    if (!CustomSizeChosen()) return qt::EnvelopeSizes()[(size_t)SelectedSize()].pwgName;
    return FieldText(IDC_NEWENVWIDTH) + "x" + FieldText(IDC_NEWENVHEIGHT) +
           (Checked(IDC_NEWENVINCHES) ? "in" : "mm");
}

void FillSizeList(void) {
    HWND hwndList = Control(IDC_NEWENVSIZE);
    for (const qt::EnvelopeSize& size : qt::EnvelopeSizes()) {
        CHAR item[96];
        snprintf(item, sizeof item, "%s (%s)", size.label.c_str(), size.pwgName.c_str());
        WinSendMsg(hwndList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
    }
    WinSendMsg(hwndList, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("Custom size"));
}

/* A listed size shows its sides in the chosen unit and cannot be edited;
   a custom size keeps what was typed. */
void ShowChosenSize(void) {
    BOOL custom = CustomSizeChosen();
    WinEnableWindow(Control(IDC_NEWENVWIDTH), custom);
    WinEnableWindow(Control(IDC_NEWENVHEIGHT), custom);
    if (custom) return;
    const qt::EnvelopeSize& size = qt::EnvelopeSizes()[(size_t)SelectedSize()];
    double unit = Checked(IDC_NEWENVINCHES) ? kMmPerInch : 1;
    SetFieldText(IDC_NEWENVWIDTH, size.width / unit);
    SetFieldText(IDC_NEWENVHEIGHT, size.height / unit);
}

void ShowDefaultPosition(void) {
    double x = 0, y = 0;
    if (!qt::DefaultAddressPosition(SizeText(), &x, &y)) return;
    SetFieldText(IDC_NEWENVADDRX, x);
    SetFieldText(IDC_NEWENVADDRY, y);
}

qt::EnvelopeRequest ReadRequest(void) {
    qt::EnvelopeRequest request;
    request.size = SizeText();
    request.pcl = Checked(IDC_NEWENVPCL);
    request.longEdgeFirst = Checked(IDC_NEWENVLONG);
    for (USHORT line = 0; line < NEWENV_SENDER_LINES; line++)
        request.sender.push_back(FieldText((USHORT)(IDC_NEWENVSENDER1 + line)));
    request.addressX = FieldText(IDC_NEWENVADDRX);
    request.addressY = FieldText(IDC_NEWENVADDRY);
    request.fontSize = FieldText(IDC_NEWENVFONTSIZE);
    request.offsetX = FieldText(IDC_NEWENVOFFSETX);
    request.offsetY = FieldText(IDC_NEWENVOFFSETY);
    return request;
}

/* The template (or calibration page) the dialog describes; FALSE when the
   user has been told why there is none. */
BOOL MakeTemplate(BOOL calibration, std::string* data) {
    std::string error;
    if (qt::MakeEnvelopeTemplate(ReadRequest(), calibration, data, &error)) return TRUE;
    ShowMessageDetail(IDS_NEWENVREFUSED, error.c_str());
    return FALSE;
}

/* Writes the template into a file of its own, "NAME.BIN", else
   "NAME-2.BIN" and so on: a file that exists is never opened for writing.
   *fileName gets the name used; FALSE with *error set when the folder takes
   no file. */
BOOL WriteNewFile(const std::string& base, const std::string& data, std::string* fileName, APIRET* error) {
    for (int number = 1; number <= MAX_FILE_NUMBER; number++) {
        *fileName = base + (number == 1 ? "" : "-" + std::to_string(number)) + ".BIN";
        HFILE file = NULLHANDLE;
        ULONG action = 0;
        *error = DosOpen(fileName->c_str(), &file, &action, 0, FILE_NORMAL,
                         OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                         OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, NULL);
        if (*error != NO_ERROR && action == FILE_EXISTED) continue;
        if (*error != NO_ERROR) return FALSE;
        ULONG written = 0;
        *error = DosWrite(file, data.data(), (ULONG)data.size(), &written);
        if (*error == NO_ERROR && written != data.size()) *error = ERROR_DISK_FULL;
        if (*error == NO_ERROR) *error = DosResetBuffer(file);
        DosClose(file);
        if (*error == NO_ERROR) return TRUE;
        /* A part of a template is no template. */
        DosDelete(fileName->c_str());
        return FALSE;
    }
    *error = ERROR_OPEN_FAILED;
    return FALSE;
}

/* "/home/ann/letters/DL-postscript.BIN: the folder does not allow writing (error 5)." */
std::string ErrorText(const std::string& fileName, APIRET error) {
    CHAR folder[CCHMAXPATH] = "";
    std::string where = fileName;
    if (DosQueryPathInfo(".", FIL_QUERYFULLNAME, folder, sizeof folder) == NO_ERROR)
        where = std::string(folder) + "/" + fileName;
    const char* why = error == ERROR_ACCESS_DENIED ? "the folder does not allow writing"
                      : error == ERROR_DISK_FULL   ? "the disk is full"
                                                   : "the file system refused it";
    return where + ": " + why + " (error " + std::to_string(error) + ").";
}

void NewEnv_Size(PWINDOWCONTEXT pwc) {
    if (pwc->usNotifyCode != CBN_LBSELECT) return;
    ShowChosenSize();
    ShowDefaultPosition();
}

/* The sides of a custom size change with the unit; a listed size is shown again. */
void NewEnv_Unit(PWINDOWCONTEXT pwc) {
    if (pwc->usNotifyCode != BN_CLICKED) return;
    BOOL inches = pwc->usCmdId == IDC_NEWENVINCHES;
    if (CustomSizeChosen()) {
        double factor = inches ? 1 / kMmPerInch : kMmPerInch;
        for (USHORT id : {IDC_NEWENVWIDTH, IDC_NEWENVHEIGHT}) {
            std::string text = FieldText(id);
            char* end = NULL;
            double value = strtod(text.c_str(), &end);
            if (!text.empty() && end && *end == '\0') SetFieldText(id, value * factor);
        }
    }
    ShowChosenSize();
}

void NewEnv_Calibrate(PWINDOWCONTEXT) {
    std::string data;
    if (!MakeTemplate(TRUE, &data)) return;
    HPOINTER before = WinQueryPointer(HWND_DESKTOP);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    BOOL printed = PrintMemoryTemplate(data.data(), (ULONG)data.size());
    WinSetPointer(HWND_DESKTOP, before);
    if (printed) ShowMessage(IDS_CALIBRATIONSENT);
}

void NewEnv_Preview(PWINDOWCONTEXT) {
    std::string data;
    if (!MakeTemplate(FALSE, &data)) return;
    std::string title = "Preview - " + qt::TemplateBaseName(ReadRequest()) + ".BIN";
    PreviewTemplate(data.data(), (ULONG)data.size(), title.c_str());
}

void NewEnv_Create(PWINDOWCONTEXT) {
    std::string data;
    if (!MakeTemplate(FALSE, &data)) return;
    std::string errors = qt::TemplateErrors(data);
    if (!errors.empty()) {
        ShowMessageDetail(IDS_NEWENVCHECKFAILED, errors.c_str());
        return;
    }
    std::string fileName;
    APIRET error = NO_ERROR;
    if (!WriteNewFile(qt::TemplateBaseName(ReadRequest()), data, &fileName, &error)) {
        ShowMessageDetail(IDS_NEWENVNOTWRITTEN, ErrorText(fileName, error).c_str());
        return;
    }
    CHAR path[CCHMAXPATH] = "";
    if (DosQueryPathInfo(fileName.c_str(), FIL_QUERYFULLNAME, path, sizeof path) != NO_ERROR)
        snprintf(path, sizeof path, "%s", fileName.c_str());
    std::string name = fileName.substr(0, fileName.size() - 4);
    /* A template no type names would only be in the way. */
    if (!AddEnvelopeTypeEntry(name.c_str(), path)) {
        DosDelete(fileName.c_str());
        return;
    }
    EndModal(hwndNewEnvFrame, 0);
}

void NewEnv_Cancel(PWINDOWCONTEXT) {
    EndModal(hwndNewEnvFrame, 0);
}
void NewEnv_Help(PWINDOWCONTEXT) {
    ShowPanelHelp(IDH_NEWENV, hwndNewEnvFrame);
}

void NewEnv_InitDlg(PWINDOWCONTEXT) {
    FillSizeList();
    Check(IDC_NEWENVMM);
    Check(IDC_NEWENVPOSTSCRIPT);
    Check(IDC_NEWENVSHORT);
    WinSetWindowText(Control(IDC_NEWENVFONTSIZE), "11");
    WinSetWindowText(Control(IDC_NEWENVOFFSETX), "0");
    WinSetWindowText(Control(IDC_NEWENVOFFSETY), "0");
    /* Selecting the first size fills its sides and the address position. */
    WinSendMsg(Control(IDC_NEWENVSIZE), LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    ShowChosenSize();
    ShowDefaultPosition();
}

void NewEnv_Destroy(PWINDOWCONTEXT pwc) {
    pwc->mresult = 0;
}

const COMMANDENTRY kCommands[] = {
    {IDC_NEWENVSIZE, 0xFFFF, NewEnv_Size},
    {IDC_NEWENVMM, CODES_BUTTON, NewEnv_Unit},
    {IDC_NEWENVINCHES, CODES_BUTTON, NewEnv_Unit},
    {IDC_NEWENVCALIBRATE, CODES_BUTTON, NewEnv_Calibrate},
    {IDC_NEWENVPREVIEW, CODES_BUTTON, NewEnv_Preview},
    {IDC_NEWENVCREATE, CODES_BUTTON, NewEnv_Create},
    {IDC_NEWENVCANCEL, CODES_BUTTON, NewEnv_Cancel},
    {DID_CANCEL, CODES_BUTTON, NewEnv_Cancel}, /* Esc, Alt+F4, the system menu's Close */
    {IDC_NEWENVHELP, CODES_BUTTON, NewEnv_Help},
};

const WINDOWCLASSSPEC kClass = {
    &hwndNewEnvFrame, &hwndNewEnvClient,
    kCommands,        sizeof kCommands / sizeof kCommands[0],
    NewEnv_InitDlg,   NULL,
    NewEnv_Destroy,   FALSE,
};

const DIALOGSPEC kDialog = {"NewEnv", FNWPNEWENV, IDW_NEWENV, &hwndNewEnvFrame, &hwndNewEnvClient};

}  // namespace

MRESULT EXPENTRY FNWPNEWENV(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return ContextWindowProc(hwnd, msg, mp1, mp2, &kClass);
}

USHORT RunNewEnvDialog(PVOID pCreateParams) {
    return RunDialog(&kDialog, pCreateParams);
}
