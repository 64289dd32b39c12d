// The help manager: help instances, their help tables, the HM_ requests,
// F1 turned into help for whatever has the focus, and the notifications a
// program answers. A help instance is an object window; its viewer is an
// ordinary frame of the platform, made hidden when the queue first waits
// (so the first F1 only lays out and draws its panel), or else the first
// time a panel is shown.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>

#include "controls/frame_internal.h"
#include "help/help_testing.h"
#include "help/helpwindow.h"
#include "help/library.h"
#include "res/load.h"
#include "win/wm_internal.h"

namespace pm::help {
namespace {

const char kInstanceClass[] = "PM_HelpInstance";
const char kMessageBoxClient[] = "PM_MessageBoxClient";
// F1 as a request to the instance, handled where the key was read.
constexpr ULONG kHelpRequest = WM_USER + 0x710;
// The viewer made ahead, once the program is on the screen and waits.
constexpr ULONG kPrepareViewer = WM_USER + 0x711;

struct Row {
    std::map<USHORT, USHORT> subtable;  // control, menu or window id -> panel
    // 0 means that no panel is set for the window as a whole.
    USHORT extPanel = 0;
};

struct Instance {
    HAB hab = NULLHANDLE;
    std::string title;
    // The library is read and parsed when the instance is made, once: the
    // first F1 only lays out its panel (Lib() parses a library not read yet).
    std::string libText, libPath;
    bool libLoaded = false;
    Library lib;
    std::map<USHORT, Row> table;
    HWND active = NULLHANDLE;  // the program window help was last asked for
    HWND viewer = NULLHANDLE;
};

// Keyed by the object window's handle, and the sole owner of the instances. Destroying one removes
// its entry, so looking a handle up here tells whether it is still alive.
std::map<HWND, std::unique_ptr<Instance>> instances;
bool failNextAllocation = false;
bool refuseNextInstance = false;
int invalidDestroys = 0;

// The pointer is borrowed and ends with the instance. A message sent to the program can destroy
// the instance, so code that sends one looks the handle up again before going on.
Instance* Find(HWND hwnd) {
    auto it = instances.find(hwnd);
    return it == instances.end() ? nullptr : it->second.get();
}

// Built-in panels go below zero: panel 0 is the first of them.
void AddBuiltinPanels(Library* lib) {
    Library builtin;
    std::string error;
    // If the built-in text can't be parsed, lib is left as it was.
    if (!ParseLibrary(BuiltinLibraryText(), "builtin", &builtin, &error)) return;
    for (Panel& p : builtin.panels) {
        // Local number 1 becomes 0 and 2 becomes -1. Links and index entries must go through the
        // same formula, or they would lead to the program's panels.
        p.res = -p.res + 1;
        for (Block& b : p.blocks)
            for (Span& s : b.spans)
                if (s.link != kNoLink) s.link = -s.link + 1;
        lib->panels.push_back(std::move(p));
    }
    for (IndexEntry& e : builtin.index) {
        e.panel = -e.panel + 1;
        lib->index.push_back(std::move(e));
    }
    std::stable_sort(lib->index.begin(), lib->index.end(), [](const IndexEntry& a, const IndexEntry& b) {
        auto key = [](const IndexEntry& e) {
            // The separator sorts below any printable character, so an entry's subentries follow
            // it directly: "files", then "files" with "open" under it, then "files and folders".
            std::string k = e.parent.empty() ? e.text : e.parent + "\x01" + e.text;
            for (char& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return k;
        };
        return key(a) < key(b);
    });
}

Library& Lib(Instance* inst) {
    if (!inst->libLoaded) {
        // Set before parsing, so a library that fails is reported once and not tried again. The
        // built-in panels are added in either case.
        inst->libLoaded = true;
        std::string error;
        if (!ParseLibrary(inst->libText, inst->libPath, &inst->lib, &error))
            std::fprintf(stderr, "help: %s\n", error.c_str());
        AddBuiltinPanels(&inst->lib);
        // Swapping with a temporary gives the text's memory back, as the parsed panels replace it
        // from here on.
        std::string().swap(inst->libText);
    }
    return inst->lib;
}

// Copying makes the words readable whatever the alignment of data. An odd last byte is dropped.
std::vector<USHORT> Words(const void* data, ULONG size) {
    std::vector<USHORT> words(size / 2);
    std::memcpy(words.data(), data, words.size() * 2);
    return words;
}

void ReadSubtable(const std::vector<USHORT>& w, Row* row) {
    // The first word is the number of words in each entry. Below 2 there is no room for an id and
    // a panel, and a step of 0 would never end the loop.
    if (w.empty() || w[0] < 2) return;
    std::size_t step = w[0];
    // With the words 2, 10, 100, 11, 110, 0 the row maps 10 to 100 and 11 to 110. The bound also
    // ends a table that lacks its closing 0, and a repeated id keeps its last panel.
    for (std::size_t i = 1; i + 1 < w.size(); i += step) {
        if (w[i] == 0) break;
        row->subtable[w[i]] = w[i + 1];
    }
}

// The help table of a resource module (phtHelpTable 0xFFFF0000 | id) or of
// memory (a HELPTABLE array ended by an idAppWindow of 0).
bool LoadHelpTable(const HELPINIT& init, Instance* inst) {
    std::uintptr_t value = reinterpret_cast<std::uintptr_t>(init.phtHelpTable);
    if (!value) return false;
    // The second test matters where pointers have 64 bits: an address whose lower half happens to
    // start with 0xFFFF must not be read as a resource id.
    if ((value & 0xFFFF0000UL) == 0xFFFF0000UL && value <= 0xFFFFFFFFUL) {
        ULONG size = 0;
        PVOID data = pm::res::LoadResource(init.hmodHelpTableModule, RT_HELPTABLE, value & 0xFFFF, &size);
        if (!data) return false;
        std::vector<USHORT> rows = Words(data, size);
        // Each row is three words: the window id, the id of its subtable and its extended help
        // panel.
        for (std::size_t i = 0; i + 2 < rows.size() && rows[i] != 0; i += 3) {
            Row row;
            row.extPanel = rows[i + 2];
            ULONG subSize = 0;
            // A row whose subtable can't be loaded is still kept, so the extended help of its
            // window works.
            if (PVOID sub =
                    pm::res::LoadResource(init.hmodHelpTableModule, RT_HELPSUBTABLE, rows[i + 1], &subSize))
                ReadSubtable(Words(sub, subSize), &row);
            inst->table[rows[i]] = std::move(row);
        }
        return true;
    }
    for (const HELPTABLE* t = init.phtHelpTable; t->idAppWindow != 0; ++t) {
        Row row;
        row.extPanel = t->idExtPanel;
        if (const USHORT* sub = t->phstHelpSubTable) {
            USHORT step = sub[0];
            // A table in memory carries no length, so only its closing 0 ends this loop.
            for (const USHORT* item = sub + 1; step >= 2 && item[0] != 0; item += step)
                row.subtable[item[0]] = item[1];
        }
        inst->table[t->idAppWindow] = std::move(row);
    }
    return true;
}

// The window a notification goes to: a frame's client, else the window.
HWND NotifyTarget(HWND frame) {
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    return client ? client : frame;
}

// A missing or destroyed window counts as an answer of 0. The message runs the program's own code
// before this returns.
MRESULT Notify(HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!frame || !WinIsWindow(NULLHANDLE, frame)) return 0;
    return WinSendMsg(NotifyTarget(frame), msg, mp1, mp2);
}

// The program window a request without a window of its own is about.
HWND ActiveWindow(HWND hwnd, Instance* inst) {
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    // The viewer is associated with this instance as well, so without the test against it the help
    // window would be taken for the program's window. If another program's window is active, the
    // last known one is kept.
    if (active && active != inst->viewer && WinQueryHelpInstance(active) == hwnd) inst->active = active;
    if (inst->active && !WinIsWindow(NULLHANDLE, inst->active)) inst->active = NULLHANDLE;
    return inst->active;
}

void PrepareViewer(HWND hwnd, Instance* inst) {
    if (inst->viewer) return;
    inst->viewer = CreateHelpViewer(inst->hab, &Lib(inst), inst->title);
    if (inst->viewer) WinAssociateHelpInstance(hwnd, inst->viewer);
}

ULONG ShowPage(HWND hwnd, Instance* inst, int page) {
    if (failNextAllocation) {
        failNextAllocation = false;
        Notify(ActiveWindow(hwnd, inst), HM_ERROR, MPFROMLONG(HMERR_NO_MEMORY), 0);
        return HMERR_NO_MEMORY;
    }
    Library& lib = Lib(inst);
    if (page > 0 && !lib.Find(page)) return HMERR_PANEL_NOT_FOUND;
    PrepareViewer(hwnd, inst);
    if (!inst->viewer) {
        Notify(ActiveWindow(hwnd, inst), HM_ERROR, MPFROMLONG(HMERR_NO_MEMORY), 0);
        return HMERR_NO_MEMORY;
    }
    if (page == kIndexPage)
        ViewerShowIndex(inst->viewer);
    else if (page == kContentsPage)
        ViewerShowContents(inst->viewer);
    else
        ViewerShowPanel(inst->viewer, page);
    return 0;
}

ULONG DisplayHelp(HWND hwnd, Instance* inst, MPARAM mp1, MPARAM mp2) {
    if (SHORT1FROMMP(mp2) != HM_RESOURCEID) return HMERR_PANEL_NOT_FOUND;
    int panel = SHORT1FROMMP(mp1);
    return ShowPage(hwnd, inst, panel == 0 ? 0 : panel);
}

ULONG ExtHelp(HWND hwnd, Instance* inst, HWND frame) {
    if (!frame) return HMERR_NO_FRAME_WND_IN_CHAIN;
    auto row = inst->table.find(WinQueryWindowUShort(frame, QWS_ID));
    // Without an extended panel the program is told and may act itself; the request counts as
    // handled, hence the 0.
    if (row == inst->table.end() || row->second.extPanel == 0) {
        Notify(frame, HM_EXT_HELP_UNDEFINED, 0, 0);
        return 0;
    }
    ULONG rc = ShowPage(hwnd, inst, row->second.extPanel);
    if (rc && rc != HMERR_NO_MEMORY && Find(hwnd)) Notify(frame, HM_ERROR, MPFROMLONG(rc), 0);
    return rc;
}

ULONG KeysHelp(HWND hwnd, Instance* inst) {
    HWND frame = ActiveWindow(hwnd, inst);
    if (!frame) return HMERR_NO_FRAME_WND_IN_CHAIN;
    USHORT panel = SHORT1FROMMR(Notify(frame, HM_QUERY_KEYS_HELP, 0, 0));
    // The program may have destroyed the instance while it answered, and inst would then point to
    // freed memory.
    if (!Find(hwnd)) return HMERR_HELP_INST_CALLED_INVALID;
    if (panel == 0) return HMERR_PANEL_NOT_FOUND;
    return ShowPage(hwnd, inst, panel);
}

// The frame whose help table row serves a window: the window itself, or
// the nearest owner with a row (a dialog's message box, say).
HWND RowFrame(Instance* inst, HWND frame) {
    for (HWND w = frame; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_OWNER))
        if (inst->table.count(WinQueryWindowUShort(w, QWS_ID))) return w;
    return NULLHANDLE;
}

bool IsMessageBox(HWND frame) {
    CHAR name[32] = "";
    HWND client = WinWindowFromID(frame, FID_CLIENT);
    return client && WinQueryClassName(client, sizeof name, name) > 0 &&
           std::string_view(name) == kMessageBoxClient;
}

// Help for a control, a menu item or a window of a program frame.
// F1 led to a panel that the library lacks: the help manager says so
// itself, as the program hears only an HM_ERROR that it may ignore.
void NoSuchPanel(Instance* inst, HWND owner, int panel) {
    std::string name = inst->libPath.substr(inst->libPath.find_last_of('/') + 1);
    std::string text = "There is no help for this item: the help library " + name + " has no panel " +
                       std::to_string(panel) + ".";
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), inst->title.c_str(), 0,
                  MB_OK | MB_INFORMATION | MB_MOVEABLE);
}

void HelpFor(HWND hwnd, Instance* inst, HWND frame, USHORT id, SHORT context) {
    // F1 in the help window itself: how to use help.
    if (frame && frame == inst->viewer) {
        ShowPage(hwnd, inst, 0);
        return;
    }
    HWND rowFrame = RowFrame(inst, frame);
    if (!rowFrame) return;
    inst->active = rowFrame;
    USHORT frameId = WinQueryWindowUShort(rowFrame, QWS_ID);
    const Row& row = inst->table[frameId];
    bool windowItself =
        context != HLPM_MENU && (id == frameId || id == FID_CLIENT || id == 0 || IsMessageBox(frame));
    if (windowItself) {
        ExtHelp(hwnd, inst, rowFrame);
        return;
    }
    auto item = row.subtable.find(id);
    if (item == row.subtable.end()) {
        Notify(rowFrame, HM_HELPSUBITEM_NOT_FOUND, MPFROMSHORT(context), MPFROM2SHORT(id, 0));
        return;
    }
    ULONG rc = ShowPage(hwnd, inst, item->second);
    if (rc == HMERR_PANEL_NOT_FOUND) NoSuchPanel(inst, rowFrame, item->second);
    if (rc && rc != HMERR_NO_MEMORY && Find(hwnd)) Notify(rowFrame, HM_ERROR, MPFROMLONG(rc), 0);
}

// F1: help for the focus of a window with a help instance (its own or its
// owner's). Without one the key is left alone.
BOOL HelpKey(HWND hwndFrame, USHORT id, SHORT context, PQMSG pqmsg) {
    HWND instance = NULLHANDLE;
    // WinQueryHelpInstance climbs the parents and this loop climbs the owners, so a dialog without
    // an instance uses that of the window that owns it.
    for (HWND w = hwndFrame; w && w != HWND_DESKTOP && !instance; w = WinQueryWindow(w, QW_OWNER))
        instance = WinQueryHelpInstance(w);
    // Also turns down an association that has outlived its instance.
    if (!Find(instance)) return FALSE;
    MPARAM mp1 = MPFROM2SHORT(id, context);
    if (pqmsg) {
        // The key message is rewritten in place, so whoever dispatches it delivers the help
        // request instead. Without a message to rewrite, the request is posted. Dispatch unpacks
        // both forms in the same way.
        pqmsg->hwnd = instance;
        pqmsg->msg = kHelpRequest;
        pqmsg->mp1 = mp1;
        pqmsg->mp2 = MPFROMHWND(hwndFrame);
        return TRUE;
    }
    return WinPostMsg(instance, kHelpRequest, mp1, MPFROMHWND(hwndFrame));
}

MRESULT Dispatch(HWND hwnd, Instance* inst, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case kHelpRequest:
            HelpFor(hwnd, inst, HWNDFROMMP(mp2), SHORT1FROMMP(mp1), SHORT(SHORT2FROMMP(mp1)));
            return 0;
        case HM_DISPLAY_HELP:
            ActiveWindow(hwnd, inst);
            return MRFROMLONG(DisplayHelp(hwnd, inst, mp1, mp2));
        case HM_HELP_INDEX:
            ActiveWindow(hwnd, inst);
            return MRFROMLONG(Lib(inst).index.empty() ? HMERR_INDEX_NOT_FOUND
                                                      : ShowPage(hwnd, inst, kIndexPage));
        case HM_HELP_CONTENTS:
            ActiveWindow(hwnd, inst);
            return MRFROMLONG(ShowPage(hwnd, inst, kContentsPage));
        case HM_EXT_HELP:
            return MRFROMLONG(ExtHelp(hwnd, inst, ActiveWindow(hwnd, inst)));
        case HM_KEYS_HELP:
            return MRFROMLONG(KeysHelp(hwnd, inst));
        case HM_DISMISS_WINDOW:
            if (inst->viewer && WinIsWindowVisible(inst->viewer))
                WinSendMsg(WinWindowFromID(inst->viewer, FID_CLIENT), WM_CLOSE, 0, 0);
            return 0;
        case kPrepareViewer:
            PrepareViewer(hwnd, inst);
            return 0;
        case HM_SET_ACTIVE_WINDOW:
            inst->active = HWNDFROMMP(mp1);
            return MRFROMLONG(TRUE);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT EXPENTRY HelpInstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Instance* inst = Find(hwnd);
    // The window gets messages before its entry is made and after it is erased; those take the
    // default path.
    if (!inst || msg < HM_MSG_BASE) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return Dispatch(hwnd, inst, msg, mp1, mp2);
}

ULONG LoadLibraryFor(const HELPINIT& init, Instance* inst) {
    if (!init.pszHelpLibraryName || !*init.pszHelpLibraryName) return HMERR_OPEN_LIB_FILE;
    std::string path = FindLibrary(init.pszHelpLibraryName);
    if (path.empty()) {
        std::fprintf(stderr, "help: %s is not in any of the help folders\n", init.pszHelpLibraryName);
        return HMERR_OPEN_LIB_FILE;
    }
    std::string error;
    ULONG rc = ReadLibraryText(path, &inst->libText, &error);
    if (!rc && !ParseLibrary(inst->libText, path, &inst->lib, &error)) rc = HMERR_INVALID_LIB_FILE;
    if (!rc) {
        AddBuiltinPanels(&inst->lib);
        inst->libLoaded = true;
        std::string().swap(inst->libText);
    }
    if (rc) std::fprintf(stderr, "help: %s\n", error.c_str());
    inst->libPath = path;
    return rc;
}

}  // namespace

namespace testing {
void FailNextAllocation() {
    failNextAllocation = true;
}
void RefuseNextInstance() {
    refuseNextInstance = true;
}
int InvalidDestroys() {
    return invalidDestroys;
}
void ResetCounts() {
    invalidDestroys = 0;
}
HWND ViewerOf(HWND instance) {
    Instance* inst = Find(instance);
    return inst ? inst->viewer : NULLHANDLE;
}
}  // namespace testing

}  // namespace pm::help

using namespace pm::help;

HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
    if (!phinit) return NULLHANDLE;
    if (refuseNextInstance) {
        refuseNextInstance = false;
        return NULLHANDLE;
    }
    pm::controls::SetHelpKeyRoute(HelpKey);
    WinRegisterClass(hab, kInstanceClass, HelpInstanceProc, 0, 0);
    auto inst = std::make_unique<Instance>();
    inst->hab = hab;
    inst->title = phinit->pszHelpWindowTitle ? phinit->pszHelpWindowTitle : "Help";
    HWND hwnd =
        WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0, NULL, NULL);
    if (!hwnd) {
        phinit->ulReturnCode = HMERR_NO_MEMORY;
        return NULLHANDLE;
    }
    ULONG rc = LoadHelpTable(*phinit, inst.get()) ? 0 : HMERR_HELPTABLE_UNDEFINE;
    if (!rc) rc = LoadLibraryFor(*phinit, inst.get());
    phinit->ulReturnCode = rc;
    if (!rc) pm::win::PostWhenIdle(hwnd, pm::help::kPrepareViewer, 0, 0);
    instances[hwnd] = std::move(inst);
    return hwnd;
}

BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance) {
    auto it = instances.find(hwndHelpInstance);
    if (it == instances.end()) {
        invalidDestroys++;
        return FALSE;
    }
    // The entry goes first, so messages sent during the destruction find no instance. The local
    // pointer keeps the library alive until the viewer that was given its address is gone.
    std::unique_ptr<Instance> inst = std::move(it->second);
    instances.erase(it);
    if (inst->viewer && WinIsWindow(NULLHANDLE, inst->viewer)) WinDestroyWindow(inst->viewer);
    return WinDestroyWindow(hwndHelpInstance);
}

BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
    if (!hwndApp) return FALSE;
    // NULLHANDLE is accepted and removes the association.
    if (hwndHelpInstance && !Find(hwndHelpInstance)) return FALSE;
    pm::win::SetProp(hwndApp, pm::win::Prop::HelpInstance, hwndHelpInstance);
    return TRUE;
}

HWND APIENTRY WinQueryHelpInstance(HWND hwndApp) {
    // The nearest association wins, so a child window can have help of its own within a frame that
    // has another.
    for (HWND hwnd = hwndApp; hwnd && hwnd != HWND_DESKTOP; hwnd = WinQueryWindow(hwnd, QW_PARENT)) {
        HWND instance = static_cast<HWND>(pm::win::GetProp(hwnd, pm::win::Prop::HelpInstance));
        if (instance) return instance;
    }
    return NULLHANDLE;
}
