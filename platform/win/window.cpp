// Creating and destroying windows, the window tree, parent and owner.
#include <algorithm>
#include <cstring>

#include "win/wm.h"

namespace pm::win {

namespace {

// Class styles that PM copies into the style of every window of the class.
constexpr ULONG kClassWindowStyles =
    CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP | CS_SAVEBITS | CS_SYNCPAINT;

// DestroyAll holds this true while it tears down the trees. MoveFocusAway then skips choosing a
// successor, so no window is activated just before its own turn to be destroyed.
bool terminating = false;

// Style bit of a drop-down's list box (the list a combo box shows below itself).
constexpr ULONG kComboListStyle = 0x00004000UL;

// Pull-downs and drop-down lists are the host's popups.
bool IsPopup(const Window* w) {
    // The drop-down bit is tested only together with the list box class, because another class may
    // give the same style bit a different meaning.
    return w->className == ClassKey(WC_MENU) ||
           (w->className == ClassKey(WC_LISTBOX) && (w->style & kComboListStyle));
}

// A window manager keeps a window above its owner's and lists them together.
void TieHostToOwner(Window* w) {
    // The owner may be a child window, which has no host window of its own, so the tie goes to the
    // top-level window that contains it. An owner inside w itself is skipped, as a host window
    // cannot be transient for itself.
    Window* owner = TopOf(Find(w->owner));
    if (!w->top || !owner || owner == w || !owner->top || IsPopup(w)) return;
    driver::Current().SetTransientFor(w->top->host, owner->top->host);
}

}  // namespace

// A frame without an owner opened over another window (a dialog box made on
// the desktop while the main window is up) stays above that window under a
// window manager: the active window, else the topmost frame shown.
void TieToOpener(Window* w) {
    // A frame whose owner lies in a top-level window is left alone here, since TieHostToOwner
    // handles that tie.
    if (!w->top || TopOf(Find(w->owner)) || w->className != ClassKey(WC_FRAME)) return;
    State& s = S();
    Window* opener = Find(s.active);
    if (!opener || opener == w) {
        opener = nullptr;
        // The desktop's children are in z-order, so the first frame that passes the test is the
        // topmost one shown. Without a desktop the loop runs over an empty list.
        for (Window* c : s.desktop ? s.desktop->children : std::vector<Window*>{}) {
            if (c != w && c->top && c->top->hostShown && c->className == ClassKey(WC_FRAME)) {
                opener = c;
                break;
            }
        }
    }
    if (opener && opener != w) KeepHostAbove(w->hwnd, opener->hwnd);
}

namespace {

void CreateHost(Window* w) {
    // The TopLevel record is made even for a popup, with host still 0. A non-null top therefore
    // marks a top-level window but does not prove that a host window exists yet.
    w->top = std::make_unique<TopLevel>();
    // A pull-down or a drop-down list gets its host window when it is first
    // shown: most are never opened in a run, and each costs the host a window.
    if (!IsPopup(w)) CreateHostWindow(w);
}

}  // namespace

// Calling this again is harmless: it returns at once when the window is not top-level or already
// has its host window.
void CreateHostWindow(Window* w) {
    if (!w->top || w->top->host) return;
    State& s = S();
    driver::Driver& d = driver::Current();
    // PM measures y upwards from the bottom of the screen to the window's lower edge, the host
    // downwards to its upper edge. On a screen 768 high, y = 100 and cy = 200 give 768 - 300 =
    // 468. Sizes are raised to at least 1, because a frame may be created with no size at all.
    int x = w->x, y = s.screenCy - (w->y + w->cy), cx = std::max<LONG>(w->cx, 1),
        cy = std::max<LONG>(w->cy, 1);
    w->top->host = IsPopup(w) ? d.CreatePopup(x, y, cx, cy) : d.CreateWindow(x, y, cx, cy);
    TieHostToOwner(w);
}

namespace {

// Releasing the handle makes later Find calls fail, which is how callers notice that the window
// went. The record itself moves to the graveyard instead of being deleted, because functions
// further up the stack may still hold the pointer.
void Finalize(Window* w) {
    State& s = S();
    ForgetWindow(w);
    Unlink(w);
    // Children still listed here are already being destroyed further up the stack, for example
    // when a child's WM_DESTROY handler destroys its parent. Clearing their parent pointer makes
    // their own Unlink return early instead of reaching into this window.
    for (Window* c : w->children) c->parent = nullptr;
    w->children.clear();
    if (w->top) FreeTopLevel(w);
    ReleaseHandle(w);
    s.graveyard.emplace_back(w);
}

// The flag is set before any handler runs, so a WM_DESTROY handler that calls WinDestroyWindow on
// the same window gets TRUE back and does not start a second destruction.
void DestroyTree(Window* w) {
    w->destroying = true;
    if (w->top && w->top->icon) {
        HWND icon = w->top->icon;
        w->top->icon = NULLHANDLE;
        WinDestroyWindow(icon);
    }
    // The window hears of its destruction before its children do, so its handler can still reach
    // them.
    CallProc(w, WM_DESTROY, MPVOID, MPVOID);
    // Children, top first; a handler may already have destroyed some or made new ones.
    for (;;) {
        // The search starts afresh on each round, because destroying a child erases it from this
        // vector and its handlers may change the list further, which would invalidate a kept
        // iterator.
        auto it =
            std::find_if(w->children.begin(), w->children.end(), [](Window* c) { return !c->destroying; });
        if (it == w->children.end()) break;
        DestroyTree(*it);
    }
    Finalize(w);
}

}  // namespace

// Where the focus and activation go when a window that holds them is about to
// go or to be hidden.
void MoveFocusAway(Window* w) {
    State& s = S();
    Window* focus = Find(s.focus);
    if (focus && IsAncestor(w, focus) && !terminating) {
        Window* top = TopOf(w);
        // When only a part of a top-level window goes, the focus passes to the parent and the
        // activation stays where it is.
        if (top && top != w && w->parent) {
            FocusChange(w->parent->hwnd, 0, false);
        } else {
            // The active top-level window goes: its owner, else the next visible
            // top-level window of the same queue, becomes active.
            Window* next = nullptr;
            if (Window* owner = TopOf(Find(w->owner)); owner && owner != w && IsShown(owner)) next = owner;
            if (!next && s.desktop) {
                for (Window* c : s.desktop->children) {
                    // A popup is never activated: it closes when its window loses the focus.
                    if (c != w && IsShown(c) && c->queue == w->queue && !(c->style & WS_DISABLED) &&
                        !(c->style & WS_MINIMIZED) && !IsPopup(c)) {
                        next = c;
                        break;
                    }
                }
            }
            if (next) {
                WinSetActiveWindow(HWND_DESKTOP, next->hwnd);
            } else {
                FocusChange(NULLHANDLE, 0, false);
            }
        }
    }
    // Whatever the steps above did, the state must not go on naming a window inside w. This also
    // covers termination, when no successor is chosen.
    if (Window* active = Find(s.active); active && IsAncestor(w, active)) {
        s.active = NULLHANDLE;
        if (Window* f = Find(s.focus); f && IsAncestor(w, f)) s.focus = NULLHANDLE;
    }
}

namespace {

void CollectSubtree(Window* w, std::vector<Window*>* out) {
    out->push_back(w);
    for (Window* c : w->children) CollectSubtree(c, out);
}

}  // namespace

void Unlink(Window* w) {
    if (!w->parent) return;
    auto& siblings = w->parent->children;
    // The parent pointer is left as it was; LinkBehind overwrites it when the window moves, and a
    // second Unlink finds nothing to erase.
    siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
}

// The window must not be in a child list already, or it would be listed twice. With children A, B,
// C and behind = B the result is A, B, w, C. A handle that names no child of this parent puts the
// window on top, as HWND_TOP does.
void LinkBehind(Window* w, Window* parent, HWND behind) {
    w->parent = parent;
    auto& siblings = parent->children;
    if (behind == HWND_BOTTOM) {
        siblings.push_back(w);
        return;
    }
    if (behind != HWND_TOP) {
        Window* b = Find(behind);
        auto it = std::find(siblings.begin(), siblings.end(), b);
        if (b && it != siblings.end()) {
            siblings.insert(it + 1, w);
            return;
        }
    }
    siblings.insert(siblings.begin(), w);
}

void DestroyAll() {
    State& s = S();
    terminating = true;
    for (Window* root : {s.desktop.get(), s.object.get()}) {
        if (!root) continue;
        while (!root->children.empty()) {
            Window* c = root->children.front();
            // WinDestroyWindow returns at once for a window already being destroyed and leaves it
            // linked, so without this Unlink the loop would meet the same child for ever.
            if (c->destroying) {
                Unlink(c);
                continue;
            }
            WinDestroyWindow(c->hwnd);
        }
    }
    terminating = false;
    FreeGraveyard();
}

}  // namespace pm::win

using namespace pm::win;

// All checks on parent, owner, queue and class come before the allocation, so those failures leave
// nothing to undo. The window then gets its handle, its place in the tree and its host record
// before WM_CREATE, so the handler can already use it as a parent or query it.
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y,
                              LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id,
                              PVOID pCtlData, PVOID pPresParams) {
    State& s = S();
    Window* parent = Check(hwndParent);
    if (!parent) return NULLHANDLE;
    if (hwndOwner && !Check(hwndOwner)) return NULLHANDLE;
    Queue* q = T().queue;
    if (!q) {
        SetLastError(PMERR_NO_MSG_QUEUE);
        return NULLHANDLE;
    }
    auto it = s.classes.find(ClassKey(pszClass));
    if (it == s.classes.end()) {
        SetLastError(PMERR_CLASS_NOT_FOUND);
        return NULLHANDLE;
    }
    const ClassRec& cls = it->second;

    auto* w = new Window;
    w->className = cls.name;
    w->classStyle = cls.style;
    w->proc = cls.proc;
    w->style = flStyle | (cls.style & kClassWindowStyles);
    w->id = static_cast<USHORT>(id);
    w->owner = hwndOwner;
    w->x = x;
    w->y = y;
    w->cx = cx;
    w->cy = cy;
    w->words.assign(cls.cbWindowData, 0);
    w->queue = q;
    if (pszName) w->text = pszName;
    if (!AllocateHandle(w)) {
        delete w;
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    // The handle is kept apart from w because, once handlers run, only a lookup of the handle can
    // tell whether the window still exists.
    HWND hwnd = w->hwnd;
    LinkBehind(w, parent, hwndInsertBehind);
    if (IsTopLevel(w)) CreateHost(w);
    ApplyPresParams(w, pPresParams);

    CREATESTRUCT cs{};
    cs.pPresParams = pPresParams;
    cs.pCtlData = pCtlData;
    cs.id = id;
    cs.hwndInsertBehind = hwndInsertBehind;
    cs.hwndOwner = hwndOwner;
    cs.cy = cy;
    cs.cx = cx;
    cs.y = y;
    cs.x = x;
    cs.flStyle = w->style;
    cs.pszText = const_cast<PSZ>(pszName);
    cs.pszClass = const_cast<PSZ>(pszClass);
    cs.hwndParent = hwndParent;
    // The window may fail its creation (TRUE) or destroy itself on the way.
    if (CallProc(w, WM_CREATE, MPFROMP(pCtlData), MPFROMP(&cs))) {
        if (Find(hwnd)) WinDestroyWindow(hwnd);
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    // The lookup is repeated after each message sent, since any handler may destroy the window; w
    // is not to be read again until the handle is found.
    if (!Find(hwnd)) return NULLHANDLE;
    // The old size is given as 0, 0. A window created without a size, such as the frame from
    // WinCreateStdWindow, gets no WM_SIZE here.
    if (cx || cy) CallProc(w, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
    if (!Find(hwnd)) return NULLHANDLE;
    if (w->classStyle & CS_MOVENOTIFY) CallProc(w, WM_MOVE, MPVOID, MPVOID);
    if (!Find(hwnd)) return NULLHANDLE;
    if (w->style & WS_VISIBLE) {
        InvalidateWindow(w, nullptr, true);
        if (w->top) {
            HostPlace(w);
            TieToOpener(w);
            ShowHost(w);
        }
    }
    return hwnd;
}

HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags, PCSZ pszClientClass,
                                 PCSZ pszTitle, ULONG styleClient, HMODULE hmod, ULONG idResources,
                                 PHWND phwndClient) {
    if (phwndClient) *phwndClient = NULLHANDLE;
    FRAMECDATA fcd{};
    fcd.cb = sizeof fcd;
    fcd.flCreateFlags = pflCreateFlags ? *pflCreateFlags : 0;
    fcd.hmodResources = static_cast<USHORT>(hmod);
    fcd.idResources = static_cast<USHORT>(idResources);
    // The frame is made hidden and without a size. WS_VISIBLE is held back until the client exists
    // and the frame has been updated, so the half-built window is never shown.
    HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle, flStyle & ~WS_VISIBLE, 0, 0, 0, 0,
                                 NULLHANDLE, HWND_TOP, idResources, &fcd, nullptr);
    if (!frame) return NULLHANDLE;
    // A built-in class arrives as a WC_ value, not as text.
    bool builtinClient = pszClientClass && (reinterpret_cast<uintptr_t>(pszClientClass) >> 16) == 0xffff;
    // The built-in test must come first: such a value, for example 0xFFFF0003, is no address, and
    // reading a character through it would fault.
    if (pszClientClass && (builtinClient || *pszClientClass)) {
        HWND client = WinCreateWindow(frame, pszClientClass, nullptr, styleClient | WS_VISIBLE, 0, 0, 0, 0,
                                      frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
        if (!client) {
            WinDestroyWindow(frame);
            return NULLHANDLE;
        }
        if (phwndClient) *phwndClient = client;
    }
    if (fcd.flCreateFlags & FCF_SHELLPOSITION) {
        // A cascade of sensible sizes instead of the shell's placement.
        static int cascade = 0;
        State& s = S();
        // On a 1024 by 768 screen the size is 682 by 512. The first window has x = 32 and its top
        // at 736, so y = 224; the second has x = 56 and y = 200. The ninth starts again at the
        // first place.
        LONG cx = s.screenCx * 2 / 3, cy = s.screenCy * 2 / 3;
        LONG x = 32 + 24 * (cascade % 8), top = s.screenCy - 32 - 24 * (cascade % 8);
        ++cascade;
        WinSetWindowPos(frame, HWND_TOP, x, top - cy, cx, cy, SWP_MOVE | SWP_SIZE | SWP_ZORDER);
    }
    WinSendMsg(frame, WM_UPDATEFRAME, MPFROMLONG(fcd.flCreateFlags), MPVOID);
    if (flStyle & WS_VISIBLE)
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    return frame;
}

BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
    State& s = S();
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    if (w == s.desktop.get() || w == s.object.get()) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    if (w->destroying) return TRUE;

    // Windows owned by one of these go first, as PM destroys what a window owns.
    std::vector<Window*> subtree;
    CollectSubtree(w, &subtree);
    std::vector<HWND> owned;
    // Only windows outside the subtree are gathered, since those inside go with the tree, such as
    // a client owned by its own frame. Handles are kept instead of pointers, because destroying
    // one window may take others on the list with it.
    for (const Slot& slot : s.slots) {
        Window* o = slot.window;
        if (!o || o->destroying || o->dead || !o->owner) continue;
        Window* owner = Find(o->owner);
        if (!owner) continue;
        if (std::find(subtree.begin(), subtree.end(), owner) != subtree.end() &&
            std::find(subtree.begin(), subtree.end(), o) == subtree.end())
            owned.push_back(o->hwnd);
    }
    for (HWND h : owned) {
        if (Find(h)) WinDestroyWindow(h);
    }
    // The handlers of the owned windows may have destroyed this one meanwhile; that counts as
    // success. The same check follows the focus change below.
    if (!Find(hwnd) || w->destroying) return TRUE;

    // The host window goes out of sight before another one takes the
    // keyboard: a window manager hands its focus on when a window disappears.
    if (w->top && w->top->hostShown) {
        HideHost(w);
    }
    MoveFocusAway(w);
    HandHostFocusBack(w);
    if (!Find(hwnd) || w->destroying) return TRUE;
    // Only a child window leaves a hole in its parent's pixels. A top-level window has a host
    // window of its own.
    if ((w->style & WS_VISIBLE) && !w->top && w->parent && IsShown(w->parent))
        InvalidateUncovered(w->parent, RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy});
    DestroyTree(w);
    FreeGraveyard();
    return TRUE;
}

BOOL APIENTRY WinIsWindow(HAB, HWND hwnd) {
    return Find(hwnd) ? TRUE : FALSE;
}

BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent) {
    Window* w = Check(hwnd);
    Window* p = Find(hwndParent);
    if (!w) return FALSE;
    if (!p) {
        SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    // IsAncestor counts the window itself, so a window passes as its own child here.
    return IsAncestor(p, w) ? TRUE : FALSE;
}

HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id) {
    Window* p = Check(hwndParent);
    if (!p) return NULLHANDLE;
    for (Window* c : p->children) {
        // Only direct children are searched, topmost first, so the upper one wins when two share
        // an id. Ids are compared in 16 bits: 0x10005 finds the child with id 5.
        if (c->id == static_cast<USHORT>(id) && !c->dead) return c->hwnd;
    }
    return NULLHANDLE;
}

HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd) {
    Window* w = Check(hwnd);
    if (!w) return NULLHANDLE;
    auto sibling = [&](int delta) -> HWND {
        if (!w->parent) return NULLHANDLE;
        auto& sib = w->parent->children;
        auto it = std::find(sib.begin(), sib.end(), w);
        if (it == sib.end()) return NULLHANDLE;
        // The index is signed so that the step before the first sibling gives -1 and fails the
        // range test, instead of wrapping round.
        long i = (it - sib.begin()) + delta;
        return i >= 0 && i < static_cast<long>(sib.size()) ? sib[static_cast<std::size_t>(i)]->hwnd
                                                           : NULLHANDLE;
    };
    switch (cmd) {
        case QW_NEXT:
            return sibling(1);
        case QW_PREV:
            return sibling(-1);
        case QW_TOP:
            return w->children.empty() ? NULLHANDLE : w->children.front()->hwnd;
        case QW_BOTTOM:
            return w->children.empty() ? NULLHANDLE : w->children.back()->hwnd;
        case QW_OWNER:
            return Find(w->owner) ? w->owner : NULLHANDLE;
        case QW_PARENT:
            return w->parent ? w->parent->hwnd : NULLHANDLE;
        case QW_NEXTTOP:
        case QW_PREVTOP: {
            Window* top = TopOf(w);
            if (!top) return NULLHANDLE;
            // The lambda holds w by reference, so this assignment makes it step among the siblings
            // of the top-level window.
            w = top;
            return sibling(cmd == QW_NEXTTOP ? 1 : -1);
        }
        case QW_FRAMEOWNER: {
            // The owner, taken up to the window's own level of the tree.
            Window* o = Find(w->owner);
            while (o && o->parent != w->parent) o = o->parent;
            return o ? o->hwnd : NULLHANDLE;
        }
        default:
            SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
            return NULLHANDLE;
    }
}

BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw) {
    State& s = S();
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    Window* np = Check(hwndNewParent);
    if (!np) return FALSE;
    // A new parent inside the window's own subtree would close the tree into a ring, and walks up
    // the parents would never end.
    if (w == s.desktop.get() || w == s.object.get() || IsAncestor(w, np)) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    if (np == w->parent) return TRUE;
    bool wasShown = IsShown(w);
    Window* oldParent = w->parent;
    if (wasShown && oldParent && !w->top && fRedraw)
        InvalidateUncovered(oldParent, RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy});
    Unlink(w);
    LinkBehind(w, np, HWND_TOP);
    bool top = IsTopLevel(w);
    // Only a change of level touches the host window: leaving the top level gives it up, reaching
    // the top level makes one. A move between two parents below the top level needs neither.
    if (w->top && !top) {
        if (Window* f = Find(s.active); f == w) s.active = NULLHANDLE;
        FreePaintsOf(w);
        FreeTopLevel(w);
    } else if (!w->top && top) {
        CreateHost(w);
        if (w->style & WS_VISIBLE) {
            ShowHost(w);
        }
    }
    if (IsShown(w)) InvalidateWindow(w, nullptr, true);
    return TRUE;
}

namespace pm::win {

// The tie exists on the host only. The owner field stays unchanged, so WinQueryWindow does not
// report the lower window as owner, and destroying that window does not take this one along.
void KeepHostAbove(HWND hwndTop, HWND hwndBelow) {
    Window* w = Find(hwndTop);
    Window* below = TopOf(Find(hwndBelow));
    if (!w || !w->top || !below || below == w || !below->top || IsPopup(w)) return;
    driver::Current().SetTransientFor(w->top->host, below->top->host);
}

}  // namespace pm::win

BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
    Window* w = Check(hwnd);
    if (!w) return FALSE;
    if (hwndNewOwner && !Check(hwndNewOwner)) return FALSE;
    w->owner = hwndNewOwner;
    TieHostToOwner(w);
    return TRUE;
}

HENUM APIENTRY WinBeginEnumWindows(HWND hwnd) {
    Window* w = Check(hwnd);
    if (!w) return NULLHANDLE;
    State& s = S();
    // The list is a snapshot of handles: windows created later do not appear, and changes of
    // z-order do not disturb the enumeration.
    std::vector<HWND> list;
    for (Window* c : w->children) list.push_back(c->hwnd);
    HENUM h = s.nextEnum++;
    std::reverse(list.begin(), list.end());  // taken from the back: top first
    s.enums[h] = std::move(list);
    return h;
}

HWND APIENTRY WinGetNextWindow(HENUM henum) {
    auto& enums = S().enums;
    auto it = enums.find(henum);
    if (it == enums.end()) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return NULLHANDLE;
    }
    // Children A, B, C are stored as C, B, A, so taking from the back yields A first. Handles of
    // windows destroyed since the snapshot are skipped. An exhausted list returns NULLHANDLE
    // without an error and stays in the map until WinEndEnumWindows.
    while (!it->second.empty()) {
        HWND h = it->second.back();
        it->second.pop_back();
        if (Find(h)) return h;
    }
    return NULLHANDLE;
}

BOOL APIENTRY WinEndEnumWindows(HENUM henum) {
    if (!S().enums.erase(henum)) {
        SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    return TRUE;
}
