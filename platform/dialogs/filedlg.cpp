// WinFileDlg: the standard Open dialog. A file name field, the folder it
// looks in, a list of folders and a list of the files that match the
// pattern, a list of places to jump to; OK and Cancel. Modal on the caller's thread: its loop hands every
// message to the message-filter hook (MSGF_DIALOGBOX) first, as PM's dialog
// boxes do, so a program can hold its own windows off meanwhile.
#include <fnmatch.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "dialogs/places.h"
#include "os2.h"

namespace {

namespace fs = std::filesystem;

// Builds a frame window whose client holds the controls, runs a message loop until an answer is
// set, and writes the answer into the caller's FILEDLG. One FileDialog on the stack of WinFileDlg
// carries the state; the client's window pointer leads the window procedure to it. Folder and
// pattern drive what is shown: code that changes either calls Refresh, which fills the lists and
// the name field anew. Keys, buttons and list notifications end in Accept, ChangeFolder or Finish.
// Finish only sets a flag, so the windows live until the loop has returned.
const char kClass[] = "PM_FileDialog";
// The ids run on from 260 in this order. The two push buttons are not among them: they use DID_OK
// and DID_CANCEL, which WM_COMMAND then brings back.
enum : USHORT {
    kIdName = 260,
    kIdNameLabel,
    kIdFolderLabel,
    kIdFolder,
    kIdFoldersLabel,
    kIdFolders,
    kIdFilesLabel,
    kIdFiles,
    kIdPlacesLabel,
    kIdPlaces,
};

// The client's size in dialog units.
const LONG kClientCx = 232, kClientCy = 174;

// Lives only as long as the WinFileDlg call, so the client must not keep its pointer beyond that.
struct FileDialog {
    PFILEDLG fild = nullptr;
    HWND frame = NULLHANDLE;
    HWND client = NULLHANDLE;
    // The folder the lists show. After StartFolder only ChangeFolder sets it, once the new one is
    // known to be a folder.
    std::string folder;
    std::string pattern = "*";
    // In the order of the combo box: item i of the list is places[i].
    std::vector<pm::dialogs::Place> places;
    LONG cxChar = 8, cyChar = 16;  // a dialog unit is a quarter and an eighth of these
    // Ends RunLoop; set by Finish together with the result.
    bool done = false;
};

// The dialog being built: its client takes it at WM_CREATE, before any paint.
thread_local FileDialog* building = nullptr;

// Null until WM_CREATE has stored the pointer, and again once WinFileDlg has cleared it.
FileDialog* DialogOf(HWND hwnd) {
    return static_cast<FileDialog*>(WinQueryWindowPtr(hwnd, 0));
}
HWND Child(FileDialog* d, USHORT id) {
    return WinWindowFromID(d->client, id);
}

// Decides in Accept whether the typed text is a filter or a name.
bool HasWildcard(const std::string& text) {
    return text.find_first_of("*?") != std::string::npos;
}

// File names match as on OS/2: without regard to case. Patterns joined by
// ";" ("*.csv;*.vcf") match a name that any of them matches.
bool MatchesPattern(const std::string& pattern, const std::string& name) {
    // The bound includes the size, and each round steps past the ";". For "*.csv;*.vcf" (11
    // characters) the parts are 0 to 5 and 6 to 11, then at is 12 and the loop ends. Empty parts
    // are skipped, so an empty pattern matches nothing.
    for (std::size_t at = 0; at <= pattern.size();) {
        std::size_t end = pattern.find(';', at);
        if (end == std::string::npos) end = pattern.size();
        if (end > at && fnmatch(pattern.substr(at, end - at).c_str(), name.c_str(), FNM_CASEFOLD) == 0)
            return true;
        at = end + 1;
    }
    return false;
}

// The sorted names of either the folders or the files in a folder. The pattern applies to files
// only, so every folder without a leading dot stays reachable whatever the filter. A folder that
// can't be opened yields no entries.
std::vector<std::string> Entries(const std::string& folder, bool folders, const std::string& pattern) {
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::string name = entry.path().filename().string();
        if (name.empty() || name[0] == '.') continue;
        std::error_code statError;
        // An entry whose state can't be read gives false here and is listed as a file.
        bool isFolder = entry.is_directory(statError);
        if (isFolder != folders) continue;
        if (!folders && !MatchesPattern(pattern, name)) continue;
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    // Inserted after the sort to stay on top, as a name such as "!a" would sort before it. The
    // root needs its own test because its parent path is the root itself, not empty.
    if (folders && fs::path(folder).has_parent_path() && folder != "/") names.insert(names.begin(), "..");
    return names;
}

void FillList(HWND list, const std::vector<std::string>& names) {
    WinSendMsg(list, LM_DELETEALL, 0, 0);
    for (const std::string& name : names)
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name.c_str()));
}

// The width in pixels; 0 when the query fails, which FittedPath takes as fitting.
LONG TextWidth(HPS hps, const std::string& text) {
    POINTL box[TXTBOX_COUNT];
    if (!GpiQueryTextBox(hps, static_cast<LONG>(text.size()), text.data(), TXTBOX_COUNT, box)) return 0;
    return box[TXTBOX_CONCAT].x;
}

// A path as wide as the field at most: when it does not fit, its end, after
// "..." (the end names the folder the lists show).
std::string FittedPath(HWND field, const std::string& path) {
    RECTL rcl;
    WinQueryWindowRect(field, &rcl);
    LONG room = rcl.xRight - rcl.xLeft;
    HPS hps = WinGetPS(field);
    std::string shown = path;
    if (TextWidth(hps, shown) > room) {
        std::size_t cut = 0;
        // Drops one more character from the front each round: "/home/a" is tried as "...home/a",
        // then "...ome/a". When nothing fits, it stops with the bare "..." once the path is used
        // up.
        do {
            ++cut;
            // Whole UTF-8 characters only.
            while (cut < path.size() && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) ++cut;
            shown = "..." + path.substr(cut);
        } while (cut < path.size() && TextWidth(hps, shown) > room);
    }
    WinReleasePS(hps);
    return shown;
}

// Brings the controls in line with folder and pattern, so both must be set before the call. The
// name field gets the pattern back, which replaces whatever was typed there. The places list is
// left alone.
void Refresh(FileDialog* d) {
    WinSetWindowText(Child(d, kIdFolder), FittedPath(Child(d, kIdFolder), d->folder).c_str());
    FillList(Child(d, kIdFolders), Entries(d->folder, true, d->pattern));
    FillList(Child(d, kIdFiles), Entries(d->folder, false, d->pattern));
    WinSetWindowText(Child(d, kIdName), d->pattern.c_str());
}

// Makes a name absolute against the current folder and removes "." and ".." by text alone, without
// looking at the disk. With folder "/home/a", ".." gives "/home/", with a slash at the end.
std::string Resolve(const FileDialog* d, const std::string& name) {
    fs::path path = fs::path(name).is_absolute() ? fs::path(name) : fs::path(d->folder) / name;
    return path.lexically_normal().string();
}

void ChangeFolder(FileDialog* d, const std::string& folder) {
    std::string target = Resolve(d, folder);
    // Drops the slash Resolve may leave, so that the folder compares equal to a place's path and
    // joins evenly; the root "/" keeps its only one.
    if (target.size() > 1 && target.back() == '/') target.pop_back();
    std::error_code error;
    // On failure the dialog keeps its folder and its lists as they were.
    if (!fs::is_directory(target, error)) {
        WinAlarm(HWND_DESKTOP, WA_WARNING);
        return;
    }
    d->folder = target;
    Refresh(d);
}

// Called from inside the window procedure, so it destroys nothing; WinFileDlg does that after the
// loop.
void Finish(FileDialog* d, LONG result) {
    d->fild->lReturn = result;
    d->done = true;
}

// OK: a pattern filters the list, a folder is entered, a file is chosen.
void Accept(FileDialog* d) {
    CHAR text[CCHMAXPATH] = "";
    WinQueryWindowText(Child(d, kIdName), sizeof text, text);
    std::string name = text;
    if (name.empty()) return;
    std::error_code error;
    if (HasWildcard(name)) {
        fs::path path(name);
        if (path.has_parent_path()) ChangeFolder(d, path.parent_path().string());
        d->pattern = path.filename().string();
        Refresh(d);
        return;
    }
    std::string full = Resolve(d, name);
    if (fs::is_directory(full, error)) {
        ChangeFolder(d, full);
        return;
    }
    // The length must stay below CCHMAXPATH to leave room for the closing zero of the copy that
    // follows. Whether the file exists is not tested; that is left to the caller.
    if (full.size() >= CCHMAXPATH) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        return;
    }
    std::strcpy(d->fild->szFullFile, full.c_str());
    Finish(d, DID_OK);
}

std::string SelectedText(HWND list) {
    // The cast to SHORT matters: the macro yields an unsigned value, and LIT_NONE is negative. An
    // empty result means that nothing is selected.
    SHORT index = (SHORT)SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (index == LIT_NONE) return "";
    CHAR text[CCHMAXPATH] = "";
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text), MPFROMP(text));
    return text;
}

void PlaceChosen(FileDialog* d) {
    HWND combo = Child(d, kIdPlaces);
    SHORT index = (SHORT)SHORT1FROMMR(WinSendMsg(combo, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (index < 0 || index >= static_cast<SHORT>(d->places.size())) return;
    // Choosing the folder already shown does nothing; a Refresh would put the pattern over a name
    // being typed.
    if (d->places[index].folder != d->folder) ChangeFolder(d, d->places[index].folder);
}

void ListNotification(FileDialog* d, USHORT id, USHORT code) {
    if (id == kIdPlaces) {
        if (code == CBN_LBSELECT || code == CBN_ENTER) PlaceChosen(d);
        return;
    }
    std::string item = SelectedText(Child(d, id));
    if (item.empty()) return;
    if (id == kIdFiles && code == LN_SELECT) WinSetWindowText(Child(d, kIdName), item.c_str());
    // Accept reads the name field, not the list, so it counts on an earlier LN_SELECT having put
    // the name there.
    if (id == kIdFiles && code == LN_ENTER) Accept(d);
    if (id == kIdFolders && code == LN_ENTER) ChangeFolder(d, item);
}

// Alt and a label's mnemonic: the focus goes to the control after the label.
bool LabelMnemonic(FileDialog* d, USHORT ch) {
    // Walks the children from the top, which is the order CreateControls made them in. The tab
    // stop that follows a label is therefore the control it names.
    for (HWND child = WinQueryWindow(d->client, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
        if (!LONGFROMMR(WinSendMsg(child, WM_MATCHMNEMONIC, MPFROMSHORT(ch), 0))) continue;
        HWND next = WinEnumDlgItem(d->client, child, EDI_NEXTTABITEM);
        if (next) WinSetFocus(HWND_DESKTOP, next);
        return true;
    }
    return false;
}

// Tab, Backtab, Enter, Esc and mnemonics, for the keys the controls pass on.
MRESULT DialogKey(FileDialog* d, MPARAM mp1, MPARAM mp2) {
    // Hides the namespace alias fs within this function.
    USHORT fs = SHORT1FROMMP(mp1);
    if (fs & KC_KEYUP) return (MRESULT)FALSE;
    // Comes before the test for virtual keys, since a letter arrives as a character. Ctrl with Alt
    // is left out.
    if ((fs & KC_CHAR) && (fs & KC_ALT) && !(fs & KC_CTRL))
        return MRFROMLONG(LabelMnemonic(d, SHORT1FROMMP(mp2)) ? TRUE : FALSE);
    if (!(fs & KC_VIRTUALKEY)) return (MRESULT)FALSE;
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    switch (SHORT2FROMMP(mp2)) {
        case VK_TAB:
        case VK_BACKTAB: {
            ULONG code = SHORT2FROMMP(mp2) == VK_TAB ? EDI_NEXTTABITEM : EDI_PREVTABITEM;
            HWND next = WinEnumDlgItem(d->client, focus, code);
            if (next) WinSetFocus(HWND_DESKTOP, next);
            return (MRESULT)TRUE;
        }
        case VK_NEWLINE:
        case VK_ENTER:
            Accept(d);
            return (MRESULT)TRUE;
        case VK_ESC:
            Finish(d, DID_CANCEL);
            return (MRESULT)TRUE;
        default:
            return (MRESULT)FALSE;
    }
}

MRESULT EXPENTRY FileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // WM_CREATE arrives while WinCreateStdWindow still runs, when building is the only way to the
    // dialog.
    if (msg == WM_CREATE && building) {
        WinSetWindowPtr(hwnd, 0, building);
        return 0;
    }
    FileDialog* d = DialogOf(hwnd);
    if (!d) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_PAINT: {
            RECTL update;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
            WinFillRect(hps, &update, SYSCLR_DIALOGBACKGROUND);
            WinEndPaint(hps);
            return 0;
        }
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == DID_OK) Accept(d);
            if (SHORT1FROMMP(mp1) == DID_CANCEL) Finish(d, DID_CANCEL);
            return 0;
        case WM_CONTROL:
            ListNotification(d, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
            return 0;
        case WM_CHAR:
            return DialogKey(d, mp1, mp2);
        case WM_CLOSE:
            // Closing counts as Cancel, and the window stays until the loop has ended.
            Finish(d, DID_CANCEL);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Creates one child of the client from dialog units. The size is the difference of the converted
// edges, so edges at the same unit meet at the same pixel: with cxChar 6, x 119 and cx 107 run
// from 178 to 339, 161 wide, where converting 107 alone gives 160. HWND_BOTTOM puts each control
// behind the earlier ones, which makes the creation order the tab order.
HWND Control(FileDialog* d, PSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, USHORT id,
             PVOID ctlData = nullptr) {
    auto px = [d](LONG units) { return units * d->cxChar / 4; };
    auto py = [d](LONG units) { return units * d->cyChar / 8; };
    return WinCreateWindow(d->client, cls, text, style | WS_VISIBLE, px(x), py(y), px(x + cx) - px(x),
                           py(y + cy) - py(y), d->client, HWND_BOTTOM, id, ctlData, nullptr);
}

// Positions and sizes in dialog units, like every other dialog's.
void CreateControls(FileDialog* d) {
    // One less than CCHMAXPATH, so that the text and its closing zero fit the buffer in Accept.
    ENTRYFDATA efd = {sizeof(ENTRYFDATA), CCHMAXPATH - 1, 0, 0};
    Control(d, WC_STATIC, "Open ~filename:", SS_TEXT | DT_LEFT | DT_BOTTOM, 6, 160, 110, 8, kIdNameLabel);
    Control(d, WC_ENTRYFIELD, "", ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP | WS_GROUP, 6, 146, 220, 12, kIdName,
            &efd);
    Control(d, WC_STATIC, "Folder:", SS_TEXT | DT_LEFT | DT_VCENTER, 6, 134, 30, 8, kIdFolderLabel);
    Control(d, WC_STATIC, "", SS_TEXT | DT_LEFT | DT_VCENTER, 38, 134, 188, 8, kIdFolder);
    Control(d, WC_STATIC, "~Places:", SS_TEXT | DT_LEFT | DT_VCENTER, 6, 120, 30, 8, kIdPlacesLabel);
    // The height holds the dropped list.
    Control(d, WC_COMBOBOX, "", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 38, 66, 188, 66, kIdPlaces);
    Control(d, WC_STATIC, "F~olders:", SS_TEXT | DT_LEFT | DT_BOTTOM, 6, 106, 100, 8, kIdFoldersLabel);
    Control(d, WC_LISTBOX, "", LS_HORZSCROLL | WS_TABSTOP | WS_GROUP, 6, 28, 107, 76, kIdFolders);
    Control(d, WC_STATIC, "F~iles:", SS_TEXT | DT_LEFT | DT_BOTTOM, 119, 106, 100, 8, kIdFilesLabel);
    Control(d, WC_LISTBOX, "", LS_HORZSCROLL | WS_TABSTOP | WS_GROUP, 119, 28, 107, 76, kIdFiles);
    Control(d, WC_BUTTON, "OK", BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP, 6, 6, 46, 16, DID_OK);
    Control(d, WC_BUTTON, "Cancel", BS_PUSHBUTTON | WS_TABSTOP, 58, 6, 46, 16, DID_CANCEL);
}

void FillPlaces(FileDialog* d) {
    d->places = pm::dialogs::FilePlaces();
    HWND combo = Child(d, kIdPlaces);
    SHORT current = LIT_NONE;
    for (std::size_t i = 0; i < d->places.size(); ++i) {
        WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(d->places[i].label.c_str()));
        // The first place with exactly this path wins; without one, nothing is selected.
        if (current == LIT_NONE && d->places[i].folder == d->folder) current = static_cast<SHORT>(i);
    }
    // Shows where the dialog starts; no folder change follows, as it is there.
    if (current != LIT_NONE) WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(current), MPFROMSHORT(TRUE));
}

void MeasureDialogUnits(FileDialog* d) {
    HPS hps = WinGetScreenPS(HWND_DESKTOP);
    FONTMETRICS fm = {};
    if (GpiQueryFontMetrics(hps, sizeof fm, &fm)) {
        // Rounds the width up to an even number and the height up to a multiple of 4: 7 becomes 8,
        // 17 becomes 20. If the query fails, the defaults 8 and 16 stay.
        d->cxChar = std::max<LONG>((fm.lAveCharWidth + 1) & ~1L, 2);
        d->cyChar = std::max<LONG>((fm.lMaxBaselineExt + 3) & ~3L, 4);
    }
    WinReleasePS(hps);
}

void StartFolder(FileDialog* d) {
    std::error_code error;
    fs::path given(d->fild->szFullFile);
    d->folder = fs::current_path(error).string();
    if (given.has_parent_path()) d->folder = Resolve(d, given.parent_path().string());
    if (!given.filename().empty()) d->pattern = given.filename().string();
}

// Sizes the frame around the client, so the dialog units must be measured first. With the defaults
// the client is 232 * 8 / 4 = 464 by 174 * 16 / 8 = 348 pixels.
void Place(FileDialog* d, HWND hwndParent) {
    RECTL frame = {0, 0, kClientCx * d->cxChar / 4, kClientCy * d->cyChar / 8};
    WinCalcFrameRect(d->frame, &frame, FALSE);
    LONG width = frame.xRight - frame.xLeft, height = frame.yTop - frame.yBottom;
    LONG x = d->fild->x, y = d->fild->y;
    if (d->fild->fl & FDS_CENTER) {
        RECTL parent = {0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                        WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
        if (hwndParent && hwndParent != HWND_DESKTOP) WinQueryWindowRect(hwndParent, &parent);
        x = (parent.xRight - parent.xLeft - width) / 2;
        y = (parent.yTop - parent.yBottom - height) / 2;
    }
    WinSetWindowPos(d->frame, HWND_TOP, x, y, width, height, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
}

// Creates everything while the frame is still hidden. The order counts: units before Place and
// CreateControls, the controls before FillPlaces, and Refresh last, since it measures the folder
// field and fills the lists.
bool Build(FileDialog* d, HWND hwndParent, HWND hwndOwner) {
    HAB hab = WinQueryAnchorBlock(HWND_DESKTOP);
    WinRegisterClass(hab, kClass, FileDialogProc, CS_SIZEREDRAW, sizeof(void*));
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    building = d;
    d->frame =
        WinCreateStdWindow(hwndParent ? hwndParent : HWND_DESKTOP, 0, &flags, kClass,
                           d->fild->pszTitle ? d->fild->pszTitle : "Open", 0, NULLHANDLE, 0, &d->client);
    // Needed only during creation; left set, it would tie a later window of this class to this
    // dialog.
    building = nullptr;
    if (!d->frame || !d->client) {
        if (d->frame) WinDestroyWindow(d->frame);
        return false;
    }
    WinSetOwner(d->frame, hwndOwner);
    MeasureDialogUnits(d);
    Place(d, hwndParent);
    CreateControls(d);
    if (d->fild->pszOKButton) WinSetWindowText(WinWindowFromID(d->client, DID_OK), d->fild->pszOKButton);
    FillPlaces(d);
    Refresh(d);
    return true;
}

// The dialog's own loop. A WM_QUIT taken here ends the dialog as Cancel and
// is posted again, so the loop it interrupted still sees it.
void RunLoop(FileDialog* d) {
    HAB hab = WinQueryAnchorBlock(d->frame);
    QMSG qmsg;
    while (!d->done) {
        if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
            Finish(d, DID_CANCEL);
            WinPostMsg(qmsg.hwnd, WM_QUIT, qmsg.mp1, qmsg.mp2);
            break;
        }
        // A message the hook has taken must not be dispatched as well.
        if (WinCallMsgFilter(hab, &qmsg, MSGF_DIALOGBOX)) continue;
        WinDispatchMsg(hab, &qmsg);
    }
}

}  // namespace

HWND APIENTRY WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
    if (!pfild) return NULLHANDLE;
    // Stands unless Finish replaces it, so a failed Build reports an error.
    pfild->lReturn = DID_ERROR;
    FileDialog d;
    d.fild = pfild;
    StartFolder(&d);
    if (!Build(&d, hwndParent, hwndOwner)) return NULLHANDLE;
    HWND hwndOwnerFrame = hwndOwner && hwndOwner != HWND_DESKTOP ? hwndOwner : NULLHANDLE;
    if (hwndOwnerFrame) WinEnableWindow(hwndOwnerFrame, FALSE);
    // Without SWP_MOVE and SWP_SIZE the zeros are ignored, and the frame keeps what Place gave it.
    WinSetWindowPos(d.frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, Child(&d, kIdName));
    RunLoop(&d);
    if (hwndOwnerFrame) WinEnableWindow(hwndOwnerFrame, TRUE);
    HWND result = d.frame;
    // Messages sent during the destruction then go to the default procedure and no longer reach d.
    WinSetWindowPtr(d.client, 0, nullptr);
    WinDestroyWindow(d.frame);
    // The handle only signals OK, as its window is gone by now; Cancel gives NULLHANDLE, with
    // lReturn telling it from an error.
    return pfild->lReturn == DID_OK ? result : NULLHANDLE;
}
