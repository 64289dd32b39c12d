// The help viewer's frame and client: the text pane above a row of buttons
// (Previous, Search, Print, Index, Contents), the history that Previous and
// Esc walk back, and the pages the viewer makes itself: the index, which
// typing narrows, the contents and the search.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "help/helpwindow.h"

namespace pm::help {
namespace {

// Layout gives the strip under the text pane this height plus a gap above and below: 28 + 2 * 6 =
// 40.
constexpr LONG kButtonCy = 28;
constexpr LONG kButtonCx = 86;
constexpr LONG kGap = 6;

// One step of the history. The scroll and selected values are brought up to date by SavePosition
// when another page is pushed, so for the page on show the text pane holds the current ones.
struct Page {
    int id = 0;  // a panel's res, or kIndexPage, kContentsPage, kSearchPage
    std::string filter;
    SHORT scroll = 0;
    SHORT selected = -1;
};

// State of one help window, made by Window_Create and deleted on WM_DESTROY. The library is
// borrowed and must outlive the window.
struct Viewer {
    const Library* lib = nullptr;
    HWND frame = NULLHANDLE;
    HWND text = NULLHANDLE;
    // The last entry is the page on show. Close empties the list, and ShowCurrent, Typing and
    // Previous work on its last entry.
    std::vector<Page> history;
};

Page PageAt(int id) {
    Page page;
    page.id = id;
    return page;
}

// Null until Window_Create has stored the pointer and again after WM_DESTROY has cleared it, so
// callers test the result.
Viewer* ViewerOf(HWND client) {
    return static_cast<Viewer*>(WinQueryWindowPtr(client, 0));
}
Viewer* ViewerOfFrame(HWND frame) {
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    return client ? ViewerOf(client) : nullptr;
}

// Works byte by byte; the cast to unsigned char is needed because tolower is undefined for
// negative char values, which bytes above 0x7F give.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// rfind with position 0 can match nowhere but at the start, so the rest of a long text is not
// searched: "Printing" starts with "pr", "Reprint" does not.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return Lower(text).rfind(Lower(prefix), 0) == 0;
}

Block Para(const std::string& text, unsigned emphasis = kPlain) {
    Block b;
    b.spans.push_back({text, emphasis, kNoLink});
    return b;
}

Block LinkItem(const std::string& text, int target, int depth) {
    Block b;
    b.kind = BlockKind::ListItem;
    b.compact = true;
    b.depth = depth;
    b.spans.push_back({text, kPlain, target});
    return b;
}

// Built anew for every letter typed. An entry "copying" under the parent "Files" reads "Files,
// copying", so "files, c" keeps it and "copy" drops it.
Panel IndexPage(const Library& lib, const std::string& filter) {
    Panel p;
    p.title = "Index";
    p.blocks.push_back(
        Para(filter.empty() ? "Type the first letters of a topic to narrow the list."
                            : "Entries that begin with \"" + filter + "\" (Backspace takes a letter back):"));
    std::size_t shown = 0;
    for (const IndexEntry& e : lib.index) {
        // An entry is listed as "parent, text" and is narrowed by how it reads.
        std::string line = e.parent.empty() ? e.text : e.parent + ", " + e.text;
        if (!filter.empty() && !StartsWith(line, filter)) continue;
        p.blocks.push_back(LinkItem(line, e.panel, 1));
        shown++;
    }
    if (shown == 0) p.blocks.push_back(Para("No entry begins with \"" + filter + "\".", kItalic));
    // LinkItem makes compact blocks; the first one after the heading paragraph gets its space
    // back, to stand apart from it.
    if (p.blocks.size() > 1) p.blocks[1].compact = false;
    return p;
}

Panel ContentsPage(const Library& lib) {
    Panel p;
    p.title = "Contents";
    // Panels numbered zero and below belong to the help window itself and are left out. The level
    // becomes the indentation, raised to 1 when it is lower.
    for (const Panel& panel : lib.panels)
        if (panel.res > 0) p.blocks.push_back(LinkItem(panel.title, panel.res, std::max(1, panel.level)));
    if (!p.blocks.empty()) p.blocks[0].compact = false;
    return p;
}

// The words must already be in lower case, as just the panel's side is lowered here. Each block is
// searched by itself, so a phrase that runs from one block into the next is not found.
bool PanelContains(const Panel& panel, const std::string& lowerWords) {
    if (Lower(panel.title).find(lowerWords) != std::string::npos) return true;
    for (const Block& b : panel.blocks)
        if (Lower(b.Text()).find(lowerWords) != std::string::npos) return true;
    return false;
}

Panel SearchPage(const Library& lib, const std::string& words) {
    Panel p;
    p.title = "Search";
    if (words.empty()) {
        p.blocks.push_back(Para("Type a word or phrase: every topic that contains it is listed here."));
        return p;
    }
    p.blocks.push_back(Para("Topics that contain \"" + words + "\":", kBold));
    std::string lower = Lower(words);
    for (const Panel& panel : lib.panels)
        if (panel.res > 0 && PanelContains(panel, lower))
            p.blocks.push_back(LinkItem(panel.title, panel.res, 1));
    // A size of 1 means that the heading is still alone, so no topic matched.
    if (p.blocks.size() == 1) p.blocks.push_back(Para("No topic contains \"" + words + "\".", kItalic));
    return p;
}

// Must run while the page being left is still last in the history; after a push the old position
// would be stored in the new page.
void SavePosition(Viewer* v) {
    if (v->history.empty()) return;
    MRESULT pos = WinSendMsg(v->text, HTM_QUERYPOSITION, 0, 0);
    v->history.back().scroll = SHORT(SHORT1FROMMR(pos));
    // The cast to SHORT turns 0xFFFF back into -1, which stands for no selected link.
    v->history.back().selected = SHORT(SHORT2FROMMR(pos));
}

// PM_HELP_TRACE names a file that gets a line per page shown (its panel
// number, or "index", "contents", "search"), for looking into help from
// outside the program.
void Trace(int page) {
    const char* path = std::getenv("PM_HELP_TRACE");
    if (!path || !*path) return;
    // Opened for appending and closed again on every call, so the line is in the file as soon as
    // the page is shown. A file that cannot be opened is passed over.
    if (FILE* f = std::fopen(path, "a")) {
        if (page == kIndexPage)
            std::fputs("index\n", f);
        else if (page == kContentsPage)
            std::fputs("contents\n", f);
        else if (page == kSearchPage)
            std::fputs("search\n", f);
        else
            std::fprintf(f, "%d\n", page);
        std::fclose(f);
    }
}

// Needs a history that is not empty. It finds or builds the panel of the last entry and hands it
// to the text pane with the position kept for it.
void ShowCurrent(Viewer* v) {
    const Page& page = v->history.back();
    Trace(page.id);
    Panel generated;
    const Panel* panel = nullptr;
    if (page.id == kIndexPage)
        generated = IndexPage(*v->lib, page.filter);
    else if (page.id == kContentsPage)
        generated = ContentsPage(*v->lib);
    else if (page.id == kSearchPage)
        generated = SearchPage(*v->lib, page.filter);
    else
        panel = v->lib->Find(page.id);
    // Also reached when the library has no panel of that number: generated is then still empty and
    // a blank page is shown.
    if (!panel) panel = &generated;
    // The panel may be a local variable. That works because WinSendMsg returns after the message
    // is handled and the pane copies the panel.
    WinSendMsg(v->text, HTM_SETPANEL, MPFROMP(panel), MPFROM2SHORT(page.scroll, page.selected));
    WinEnableWindow(WinWindowFromID(WinWindowFromID(v->frame, FID_CLIENT), kIdPrevious),
                    v->history.size() > 1);
}

void BringUp(Viewer* v) {
    if (!WinIsWindowVisible(v->frame)) WinShowWindow(v->frame, TRUE);
    WinSetActiveWindow(HWND_DESKTOP, v->frame);
    WinSetFocus(HWND_DESKTOP, v->text);
}

void Push(Viewer* v, Page page) {
    // A viewer that was closed starts a fresh history.
    if (!WinIsWindowVisible(v->frame)) v->history.clear();
    // Comes after the clearing above, so a reopened viewer has nothing to save, and before the
    // push below, so the position goes to the page being left.
    SavePosition(v);
    // Asking again for the panel shown does not add it twice.
    if (!v->history.empty() && v->history.back().id == page.id && page.id > kSearchPage) {
        // The index (-100000) and the contents (-100001) lie above kSearchPage (-100002) and take
        // this branch too; an index asked for again keeps its typed letters.
        v->history.back().scroll = 0;
    } else {
        v->history.push_back(std::move(page));
    }
    ShowCurrent(v);
    BringUp(v);
}

// Hides the frame but does not destroy it, so the next request can reuse it. With the history
// empty, Window_Char ignores keys.
void Close(Viewer* v) {
    WinShowWindow(v->frame, FALSE);
    v->history.clear();
}

// On the first page there is nothing to go back to, so Esc closes the viewer although the Previous
// button is disabled there.
void Previous(Viewer* v) {
    if (v->history.size() <= 1) {
        Close(v);
        return;
    }
    v->history.pop_back();
    // The index comes back whole, the letters typed into it before forgotten.
    if (Page& back = v->history.back(); back.id == kIndexPage && !back.filter.empty()) {
        // The saved scroll offset and selection belong to the narrowed list and would point at
        // other entries in the whole one.
        back.filter.clear();
        back.scroll = 0;
        back.selected = -1;
    }
    ShowCurrent(v);
    WinSetFocus(HWND_DESKTOP, v->text);
}

// True means that the key was used up, even when it changed nothing. The caller makes sure that
// the history is not empty.
bool Typing(Viewer* v, USHORT fs, USHORT ch, USHORT vk) {
    Page& page = v->history.back();
    if (page.id != kIndexPage && page.id != kSearchPage) return false;
    if ((fs & KC_VIRTUALKEY) && vk == VK_BACKSPACE) {
        if (!page.filter.empty()) page.filter.pop_back();
    } else if ((fs & KC_CHAR) && !(fs & (KC_CTRL | KC_ALT)) && ch >= ' ' && ch != 0x7F) {
        // At 60 bytes a further letter is swallowed and the filter stays as it is.
        if (page.filter.size() >= 60) return true;
        if (page.filter.empty() && ch == ' ') return true;
        page.filter += static_cast<char>(ch);
    } else {
        return false;
    }
    // The list is about to change, so the old position is void: the view goes to the top and the
    // first link is selected, or none once the filter is empty.
    page.scroll = 0;
    page.selected = page.filter.empty() ? -1 : 0;
    ShowCurrent(v);
    return true;
}

// The action bar, as a menu template of the resource format.
class MenuTemplate {
public:
    MenuTemplate& Item(USHORT id, const char* text) {
        Header(MIS_TEXT, id);
        Text(text);
        return *this;
    }
    MenuTemplate& Separator() {
        Header(MIS_SEPARATOR, 0);
        return *this;
    }
    // Copies the submenu's finished template behind the item's text, so the submenu must be
    // complete before this call; items added to it later would not appear.
    MenuTemplate& Submenu(USHORT id, const char* text, const MenuTemplate& sub) {
        Header(MIS_TEXT | MIS_SUBMENU, id);
        Text(text);
        std::vector<unsigned char> b = sub.Bytes();
        items_.insert(items_.end(), b.begin(), b.end());
        return *this;
    }
    // Puts an 8-byte header before the items. One text item "Go" takes 6 bytes of header and 3 of
    // text with its NUL, so the first word is 8 + 9 = 17.
    std::vector<unsigned char> Bytes() const {
        std::vector<unsigned char> out;
        // Low byte first, the order in which the template stores its words.
        auto word = [&](unsigned w) {
            out.push_back(static_cast<unsigned char>(w & 0xFF));
            out.push_back(static_cast<unsigned char>(w >> 8));
        };
        word(static_cast<unsigned>(8 + items_.size()));
        word(0);
        word(850);
        word(static_cast<unsigned>(count_));
        out.insert(out.end(), items_.begin(), items_.end());
        return out;
    }

private:
    void Header(unsigned style, USHORT id) {
        for (unsigned w : {style, 0u, unsigned(id)}) {
            items_.push_back(static_cast<unsigned char>(w & 0xFF));
            items_.push_back(static_cast<unsigned char>(w >> 8));
        }
        // Counts the items of this level; those of a submenu are counted in the template embedded
        // for it.
        count_++;
    }
    void Text(const char* text) { items_.insert(items_.end(), text, text + std::strlen(text) + 1); }
    std::vector<unsigned char> items_;
    int count_ = 0;
};

// The submenus are filled before the bar copies them. The ids are those of the buttons, so Command
// serves both. Text after a tab is a label; Window_Char acts on Esc and the Ctrl keys.
void AddActionBar(HWND frame) {
    MenuTemplate services, options, help;
    services.Item(kIdSearch, "~Search...\tCtrl+S")
        .Item(kIdPrint, "~Print\tCtrl+P")
        .Separator()
        .Item(kIdClose, "~Close help\tAlt+F4");
    options.Item(kIdPrevious, "~Previous\tEsc")
        .Item(kIdIndex, "~Index\tCtrl+I")
        .Item(kIdContents, "~Contents\tCtrl+C");
    help.Item(kIdUsingHelp, "~Using help").Item(kIdKeysHelp, "~Keys of the help window");
    MenuTemplate bar;
    bar.Submenu(1, "~Services", services).Submenu(2, "~Options", options).Submenu(3, "~Help", help);
    std::vector<unsigned char> bytes = bar.Bytes();
    WinCreateMenu(frame, bytes.data());
}

void Command(Viewer* v, USHORT id) {
    switch (id) {
        case kIdClose:
            Close(v);
            return;
        case kIdUsingHelp:
            Push(v, PageAt(0));
            return;
        case kIdKeysHelp:
            Push(v, PageAt(-1));
            return;
        case kIdPrevious:
            Previous(v);
            return;
        case kIdSearch:
            Push(v, PageAt(kSearchPage));
            return;
        case kIdIndex:
            Push(v, PageAt(kIndexPage));
            return;
        case kIdContents:
            Push(v, PageAt(kContentsPage));
            return;
        case kIdPrint: {
            const Page& page = v->history.back();
            Panel generated;
            // Null for the index, contents and search pages, which are then built again with the
            // filter on show, so the paper matches the window.
            const Panel* panel = v->lib->Find(page.id);
            if (!panel) {
                generated = page.id == kContentsPage ? ContentsPage(*v->lib)
                            : page.id == kSearchPage ? SearchPage(*v->lib, page.filter)
                                                     : IndexPage(*v->lib, page.filter);
                panel = &generated;
            }
            std::string error;
            CHAR title[128] = "";
            WinQueryWindowText(v->frame, sizeof title, title);
            if (!PrintPanel(*panel, title, &error))
                WinMessageBox(HWND_DESKTOP, v->frame, error.c_str(), "Help Print Error", 0,
                              MB_OK | MB_ERROR | MB_MOVEABLE);
            WinSetFocus(HWND_DESKTOP, v->text);
            return;
        }
        default:
            return;
    }
}

MRESULT Window_Char(Viewer* v, MPARAM mp1, MPARAM mp2) {
    USHORT fs = CHARMSG_FS(mp1);
    // Key releases are dropped, so one keystroke acts once, and an empty history is turned away
    // before code that reads its last entry.
    if (fs & KC_KEYUP || v->history.empty()) return MRFROMLONG(FALSE);
    USHORT vk = (fs & KC_VIRTUALKEY) ? CHARMSG_VKEY(mp2) : 0;
    USHORT ch = CHARMSG_CHR(mp2);
    if (vk == VK_ESC && !(fs & (KC_CTRL | KC_ALT | KC_SHIFT))) {
        Previous(v);
        return MRFROMLONG(TRUE);
    }
    // Tested before Typing, which refuses keys with Ctrl. Lowering the character makes
    // Ctrl+Shift+S the same as Ctrl+S.
    if ((fs & KC_CTRL) && !(fs & KC_ALT)) {
        char c = static_cast<char>(std::tolower(ch & 0xFF));
        USHORT cmd = c == 's'   ? kIdSearch
                     : c == 'p' ? kIdPrint
                     : c == 'i' ? kIdIndex
                     : c == 'c' ? kIdContents
                                : 0;
        if (cmd) {
            Command(v, cmd);
            return MRFROMLONG(TRUE);
        }
    }
    if (Typing(v, fs, ch, vk)) return MRFROMLONG(TRUE);
    return MRFROMLONG(FALSE);
}

// Window coordinates start at the bottom left, so the buttons stand at y = 6. Their left edges are
// 6, 98, 190, 282 and 374.
void Layout(HWND client, Viewer* v) {
    RECTL r;
    WinQueryWindowRect(client, &r);
    LONG x = kGap;
    for (USHORT id : {kIdPrevious, kIdSearch, kIdPrint, kIdIndex, kIdContents}) {
        WinSetWindowPos(WinWindowFromID(client, id), HWND_TOP, x, kGap, kButtonCx, kButtonCy,
                        SWP_MOVE | SWP_SIZE);
        x += kButtonCx + kGap;
    }
    // In a client 300 high the text pane starts at 40 and is 260 high; in one lower than 40 its
    // height is held at 0 instead of going negative.
    LONG bottom = kButtonCy + 2 * kGap;
    WinSetWindowPos(v->text, HWND_TOP, 0, bottom, r.xRight, std::max(LONG(0), r.yTop - bottom),
                    SWP_MOVE | SWP_SIZE);
}

MRESULT Window_Create(HWND client) {
    Viewer* v = new Viewer;
    WinSetWindowPtr(client, 0, v);
    // The size of 10 by 10 is a placeholder until WM_SIZE runs Layout. The client is the owner, so
    // link notifications come to it as WM_CONTROL.
    v->text = WinCreateWindow(client, kHelpTextClass, "", WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10, client,
                              HWND_TOP, kIdText, nullptr, nullptr);
    const struct {
        USHORT id;
        const char* text;
    } buttons[] = {{kIdPrevious, "~Previous"},
                   {kIdSearch, "~Search..."},
                   {kIdPrint, "P~rint"},
                   {kIdIndex, "~Index"},
                   {kIdContents, "~Contents"}};
    for (const auto& b : buttons)
        WinCreateWindow(client, WC_BUTTON, b.text,
                        WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_NOPOINTERFOCUS, 0, 0, kButtonCx,
                        kButtonCy, client, HWND_TOP, b.id, nullptr, nullptr);
    return 0;
}

MRESULT Window_Paint(HWND client) {
    RECTL r;
    HPS hps = WinBeginPaint(client, NULLHANDLE, &r);
    WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
    WinEndPaint(hps);
    return 0;
}

}  // namespace

MRESULT EXPENTRY HelpWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Handled before the pointer is looked up, since this message creates the Viewer. Messages
    // that arrive without one go to the default procedure.
    if (msg == WM_CREATE) return Window_Create(hwnd);
    Viewer* v = ViewerOf(hwnd);
    if (!v) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            delete v;
            WinSetWindowPtr(hwnd, 0, nullptr);
            return 0;
        case WM_SIZE:
            Layout(hwnd, v);
            return 0;
        case WM_PAINT:
            return Window_Paint(hwnd);
        case WM_COMMAND:
            Command(v, SHORT1FROMMP(mp1));
            return 0;
        case WM_CONTROL:
            // The panel number travels as an unsigned 32-bit value; the cast to int brings back
            // the negative numbers of the help window's own panels.
            if (SHORT1FROMMP(mp1) == kIdText && SHORT2FROMMP(mp1) == HTN_LINK)
                Push(v, PageAt(int(LONGFROMMP(mp2))));
            return 0;
        case WM_CHAR:
            return Window_Char(v, mp1, mp2);
        case WM_CLOSE:
            Close(v);
            return 0;
        case WM_SETFOCUS:
            // A non-zero low half of mp2 means that the client is gaining the focus, which it
            // passes to the text pane.
            if (SHORT1FROMMP(mp2)) WinSetFocus(HWND_DESKTOP, v->text);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The frame is made without WS_VISIBLE and stays hidden until the first page is pushed. The 8
// bytes of window data hold the pointer to the Viewer.
HWND CreateHelpViewer(HAB hab, const Library* lib, const std::string& title) {
    WinRegisterClass(hab, kHelpWindowClass, HelpWindowProc, CS_SIZEREDRAW | CS_CLIPCHILDREN, 8);
    WinRegisterClass(hab, kHelpTextClass, HelpTextProc, CS_PARENTCLIP, 8);
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kHelpWindowClass, title.c_str(), 0, NULLHANDLE,
                                    0, &client);
    if (!frame || !client) {
        if (frame) WinDestroyWindow(frame);
        return NULLHANDLE;
    }
    // The Viewer was made during WinCreateStdWindow, when the client got WM_CREATE. The library
    // must be set before a page is pushed, as ShowCurrent reads it.
    Viewer* v = ViewerOf(client);
    v->lib = lib;
    v->frame = frame;
    AddActionBar(frame);
    LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
         cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // On a screen of 1024 by 768 the frame is 600 by 560 at x = 1024 - 600 - 24 = 400 and y = (768
    // - 560) / 2 = 104.
    LONG cx = std::min(LONG(600), cxScreen - 40), cy = std::min(LONG(560), cyScreen - 60);
    WinSetWindowPos(frame, HWND_TOP, std::max(LONG(0), cxScreen - cx - 24),
                    std::max(LONG(0), (cyScreen - cy) / 2), cx, cy, SWP_MOVE | SWP_SIZE);
    return frame;
}

void ViewerShowPanel(HWND frame, int res) {
    if (Viewer* v = ViewerOfFrame(frame)) Push(v, PageAt(res));
}

void ViewerShowIndex(HWND frame) {
    if (Viewer* v = ViewerOfFrame(frame)) Push(v, PageAt(kIndexPage));
}

void ViewerShowContents(HWND frame) {
    if (Viewer* v = ViewerOfFrame(frame)) Push(v, PageAt(kContentsPage));
}

int ViewerCurrentPage(HWND frame) {
    Viewer* v = ViewerOfFrame(frame);
    return v && !v->history.empty() && WinIsWindowVisible(frame) ? v->history.back().id : 0;
}

std::string ViewerFilter(HWND frame) {
    Viewer* v = ViewerOfFrame(frame);
    return v && !v->history.empty() ? v->history.back().filter : std::string();
}

}  // namespace pm::help
