// The combo box (WC_COMBOBOX): an entry field, a button with a down arrow and
// a list box. In the drop-down styles the list is a top-level popup window of
// its own that drops below the field; a press outside it closes it.
#include <algorithm>
#include <new>
#include <string>

#include "controls/stdctl.h"
#include "gpi/gpi_internal.h"
#include "gpi/look.h"

namespace pm::controls {

MRESULT EXPENTRY EntryFieldWndProc(HWND, ULONG, MPARAM, MPARAM);

namespace {

constexpr USHORT kListId = 0x029A;
constexpr USHORT kFieldId = 0x029B;
constexpr LONG kBorder = 2;
constexpr LONG kFieldPadding = 4;  // above and below the text
constexpr LONG kDefaultDropRows = 6;

enum class Kind { Simple, DropDown, DropDownList };

struct KindInfo {
    ULONG style;
    Kind kind;
    bool popup;       // the list drops down in a window of its own
    bool readOnly;    // the field only shows the selected item
    bool comboFocus;  // the combo box keeps the focus itself (else its field has it)
};

const KindInfo kKinds[] = {
    {CBS_DROPDOWNLIST, Kind::DropDownList, true, true, true},
    {CBS_DROPDOWN, Kind::DropDown, true, false, false},
    {CBS_SIMPLE, Kind::Simple, false, false, false},
};

struct ComboBox {
    HWND hwnd = NULLHANDLE;
    HWND field = NULLHANDLE;
    HWND list = NULLHANDLE;
    const KindInfo* info = &kKinds[0];
    LONG dropHeight = 0;
    bool dropped = false;
    SHORT savedSelection = LIT_NONE;  // restored by Esc
    std::size_t fieldLimit = 32;      // of an editable field; an item chosen from the list may raise it
    bool hilite = false;              // CBM_HILITE
    bool pressFromCombo = false;      // the list was dropped by a press that may end on an item
    bool choosing = false;            // a press went down inside the dropped list
};

ComboBox* Get(HWND hwnd) {
    return static_cast<ComboBox*>(WinQueryWindowPtr(hwnd, 0));
}
bool Alive(ComboBox* cb, HWND hwnd) {
    return WinIsWindow(NULLHANDLE, hwnd) && Get(hwnd) == cb;
}
ULONG Style(const ComboBox* cb) {
    return WindowStyle(cb->hwnd);
}
bool Disabled(const ComboBox* cb) {
    return Style(cb) & WS_DISABLED;
}

const KindInfo& InfoFor(ULONG style) {
    for (const KindInfo& k : kKinds) {
        if (style & k.style) return k;
    }
    return kKinds[2];
}

bool Notify(ComboBox* cb, USHORT code) {
    HWND hwnd = cb->hwnd;
    NotifyOwner(hwnd, code);
    return Alive(cb, hwnd);
}

LONG FieldHeight(HWND hwnd) {
    HPS hps = WinGetPS(hwnd);
    LONG ascent = 13, descent = 4;
    gpi::FontExtents(hps, &ascent, &descent);
    if (hps) WinReleasePS(hps);
    return ascent + descent + 2 * (kBorder + kFieldPadding);
}

RECTL ButtonRect(const ComboBox* cb) {
    RECTL rcl;
    WinQueryWindowRect(cb->hwnd, &rcl);
    LONG h = FieldHeight(cb->hwnd);
    RECTL r = {rcl.xRight - kBorder - look::ScrollBarWidth(), rcl.yTop - h + kBorder, rcl.xRight - kBorder,
               rcl.yTop - kBorder};
    if (!cb->info->popup) r.xLeft = r.xRight;
    return r;
}

void UpdateFieldLook(ComboBox* cb) {
    bool look = cb->hilite || (cb->info->comboFocus && HasFocus(cb->hwnd));
    WinSendMsg(cb->field, kEmSetHiliteLook, MPFROMLONG(look), 0);
}

// The field shows the selected item, all of it highlighted.
bool SyncField(ComboBox* cb, bool clearWithoutSelection) {
    SHORT sel = SHORT1FROMMR(WinSendMsg(cb->list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    std::string text;
    if (sel != LIT_NONE) {
        LONG len = static_cast<SHORT>(
            SHORT1FROMMR(WinSendMsg(cb->list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(sel), 0)));
        if (len > 0) {
            text.resize(static_cast<std::size_t>(len) + 1);
            WinSendMsg(cb->list, LM_QUERYITEMTEXT, MPFROM2SHORT(sel, len + 1), MPFROMP(text.data()));
            text.resize(static_cast<std::size_t>(len));
        }
    } else if (!clearWithoutSelection) {
        return true;
    }
    LONG current = WinQueryWindowTextLength(cb->field);
    std::string now(static_cast<std::size_t>(current) + 1, '\0');
    WinQueryWindowText(cb->field, current + 1, now.data());
    now.resize(static_cast<std::size_t>(current));
    HWND hwnd = cb->hwnd;
    if (now != text) {
        // An item longer than the field's limit is shown whole.
        if (!cb->info->readOnly && text.size() > cb->fieldLimit) {
            cb->fieldLimit = std::min<std::size_t>(text.size(), 32767);
            WinSendMsg(cb->field, EM_SETTEXTLIMIT, MPFROMSHORT(cb->fieldLimit), 0);
        }
        WinSetWindowText(cb->field, text.c_str());
        if (!Alive(cb, hwnd)) return false;
    }
    // Anchor at the end, caret at the start: the field shows the item's beginning.
    WinSendMsg(cb->field, EM_SETSEL, MPFROM2SHORT(text.size(), 0), 0);
    return Alive(cb, hwnd);
}

void CloseList(ComboBox* cb) {
    if (!cb->dropped) return;
    cb->dropped = false;
    cb->pressFromCombo = cb->choosing = false;
    if (WinQueryCapture(HWND_DESKTOP) == cb->hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    WinShowWindow(cb->list, FALSE);
    WinInvalidateRect(cb->hwnd, nullptr, FALSE);
}

void DropList(ComboBox* cb) {
    if (cb->dropped || !cb->info->popup || Disabled(cb)) return;
    SWP swp;
    WinQueryWindowPos(cb->hwnd, &swp);
    POINTL ptl = {0, 0};
    WinMapWindowPoints(cb->hwnd, HWND_DESKTOP, &ptl, 1);
    LONG height =
        cb->dropHeight > 0 ? cb->dropHeight : kDefaultDropRows * (FieldHeight(cb->hwnd) - 2 * kBorder);
    LONG y = ptl.y - height;
    if (y < 0) y = ptl.y + swp.cy;  // no room below: above the field
    cb->savedSelection = SHORT1FROMMR(WinSendMsg(cb->list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    cb->dropped = true;
    WinSetWindowPos(cb->list, HWND_TOP, ptl.x, y, swp.cx, height,
                    SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
    if (cb->savedSelection != LIT_NONE)
        WinSendMsg(cb->list, LM_SETTOPINDEX, MPFROMSHORT(cb->savedSelection), 0);
    WinSetCapture(HWND_DESKTOP, cb->hwnd);
    WinInvalidateRect(cb->hwnd, nullptr, FALSE);
    Notify(cb, CBN_SHOWLIST);
}

void ShowList(ComboBox* cb, bool show) {
    if (show) {
        DropList(cb);
    } else {
        CloseList(cb);
    }
}

void FocusCombo(ComboBox* cb) {
    HWND target = cb->info->comboFocus ? cb->hwnd : cb->field;
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    if (focus != target) WinSetFocus(HWND_DESKTOP, target);
}

// A press on the field of a drop-down list or on the button: the list drops or closes.
MRESULT ComboBox_Press(ComboBox* cb) {
    HWND hwnd = cb->hwnd;
    if (Disabled(cb)) return MRFROMLONG(TRUE);
    FocusCombo(cb);
    if (!Alive(cb, hwnd)) return MRFROMLONG(TRUE);
    if (cb->dropped) {
        CloseList(cb);
        return MRFROMLONG(TRUE);
    }
    DropList(cb);
    if (Alive(cb, hwnd) && cb->dropped) cb->pressFromCombo = true;
    return MRFROMLONG(TRUE);
}

// A choice in the dropped list: it closes, and the owner hears CBN_ENTER.
void Choose(ComboBox* cb) {
    CloseList(cb);
    Notify(cb, CBN_ENTER);
}

// While the list is dropped the combo box has the mouse captured (so that a
// press on the list does not activate the list's own window); it hands the
// pointer on to the list in the list's coordinates.
MRESULT ToList(ComboBox* cb, ULONG msg, MPARAM mp1, MPARAM mp2, bool* inside) {
    POINTL ptl = {MouseX(mp1), MouseY(mp1)};
    WinMapWindowPoints(cb->hwnd, cb->list, &ptl, 1);
    RECTL rcl;
    WinQueryWindowRect(cb->list, &rcl);
    *inside = WinPtInRect(NULLHANDLE, &rcl, &ptl);
    return WinSendMsg(cb->list, msg, MPFROM2SHORT(static_cast<SHORT>(ptl.x), static_cast<SHORT>(ptl.y)), mp2);
}

bool OverList(ComboBox* cb, MPARAM mp1) {
    POINTL ptl = {MouseX(mp1), MouseY(mp1)};
    WinMapWindowPoints(cb->hwnd, cb->list, &ptl, 1);
    RECTL rcl;
    WinQueryWindowRect(cb->list, &rcl);
    return WinPtInRect(NULLHANDLE, &rcl, &ptl);
}

MRESULT ComboBox_DroppedMouse(ComboBox* cb, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND hwnd = cb->hwnd;
    bool inside = OverList(cb, mp1);
    switch (msg) {
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            // A press outside the list closes it; on the field or button too, as a toggle.
            if (!inside) {
                CloseList(cb);
                return MRFROMLONG(TRUE);
            }
            cb->choosing = true;
            cb->pressFromCombo = false;
            ToList(cb, WM_BUTTON1DOWN, mp1, mp2, &inside);
            return MRFROMLONG(TRUE);
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
            if (!inside) CloseList(cb);
            return MRFROMLONG(TRUE);
        case WM_MOUSEMOVE:
            // Dragged down from the combo box into the list: the item under the pointer follows.
            if (cb->pressFromCombo && inside) {
                cb->pressFromCombo = false;
                cb->choosing = true;
                ToList(cb, WM_BUTTON1DOWN, mp1, mp2, &inside);
            } else if (cb->choosing) {
                ToList(cb, WM_MOUSEMOVE, mp1, mp2, &inside);
            }
            return MRFROMLONG(TRUE);
        case WM_BUTTON1UP: {
            bool choose = (cb->choosing || cb->pressFromCombo) && inside;
            if (cb->choosing) ToList(cb, WM_BUTTON1UP, mp1, mp2, &inside);
            if (!Alive(cb, hwnd)) return MRFROMLONG(TRUE);
            cb->pressFromCombo = cb->choosing = false;
            if (choose) Choose(cb);
            return MRFROMLONG(TRUE);
        }
        default:
            return MRFROMLONG(TRUE);
    }
}

// The field of a drop-down list only shows the selection: a press on it drops the list.
MRESULT EXPENTRY ComboFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // The field outlives its combo box's state while both are destroyed.
    ComboBox* cb = Get(WinQueryWindow(hwnd, QW_PARENT));
    PFNWP original = EntryFieldWndProc;
    if (!cb) return original(hwnd, msg, mp1, mp2);
    if (cb->info->readOnly && (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK)) return ComboBox_Press(cb);
    if (cb->info->readOnly && (msg == WM_BUTTON1UP || msg == WM_MOUSEMOVE))
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return original(hwnd, msg, mp1, mp2);
}

void Layout(ComboBox* cb) {
    RECTL rcl;
    WinQueryWindowRect(cb->hwnd, &rcl);
    LONG h = FieldHeight(cb->hwnd);
    RECTL button = ButtonRect(cb);
    LONG fieldRight = cb->info->popup ? button.xLeft : rcl.xRight - kBorder;
    WinSetWindowPos(cb->field, NULLHANDLE, kBorder, rcl.yTop - h + kBorder,
                    std::max<LONG>(fieldRight - kBorder, 0), h - 2 * kBorder, SWP_MOVE | SWP_SIZE);
    if (!cb->info->popup) {
        WinSetWindowPos(cb->list, NULLHANDLE, 0, 0, rcl.xRight, std::max<LONG>(rcl.yTop - h, 0),
                        SWP_MOVE | SWP_SIZE | SWP_SHOW);
    }
}

// The template's height includes the dropped list: the closed combo box is the
// field's height at the top of that rectangle.
MRESULT ComboBox_Size(ComboBox* cb) {
    RECTL rcl;
    WinQueryWindowRect(cb->hwnd, &rcl);
    LONG h = FieldHeight(cb->hwnd);
    if (cb->info->popup && rcl.yTop > h) {
        SWP swp;
        WinQueryWindowPos(cb->hwnd, &swp);
        cb->dropHeight = rcl.yTop - h;
        // Sized while hidden, so that what it scrolls to is what it will show.
        WinSetWindowPos(cb->list, NULLHANDLE, 0, 0, rcl.xRight, cb->dropHeight, SWP_SIZE);
        WinSetWindowPos(cb->hwnd, NULLHANDLE, swp.x, swp.y + swp.cy - h, swp.cx, h,
                        SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
        return 0;
    }
    Layout(cb);
    WinInvalidateRect(cb->hwnd, nullptr, TRUE);
    return 0;
}

MRESULT ComboBox_Create(HWND hwnd, MPARAM mp2) {
    auto* cb = new (std::nothrow) ComboBox;
    if (!cb) return MRFROMLONG(TRUE);
    cb->hwnd = hwnd;
    const auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
    ULONG style = cs ? cs->flStyle : WindowStyle(hwnd);
    cb->info = &InfoFor(style);
    WinSetWindowPtr(hwnd, 0, cb);
    ENTRYFDATA efd = {sizeof efd, static_cast<USHORT>(cb->info->readOnly ? 32767 : 32), 0, 0};
    ULONG fieldStyle = WS_VISIBLE | ES_AUTOSCROLL | (cb->info->readOnly ? ES_READONLY : 0);
    cb->field = WinCreateWindow(hwnd, WC_ENTRYFIELD, cs && cs->pszText ? cs->pszText : "", fieldStyle, 0, 0,
                                0, 0, hwnd, HWND_TOP, kFieldId, &efd, nullptr);
    if (!cb->field) return MRFROMLONG(TRUE);
    LONG white = SYSCLR_ENTRYFIELD;
    WinSetPresParam(cb->field, PP_BACKGROUNDCOLORINDEX, sizeof white, &white);
    WinSubclassWindow(cb->field, ComboFieldProc);
    if (cb->info->popup) {
        cb->list = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", kLsComboPopup, 0, 0, 0, 0, hwnd, HWND_TOP,
                                   kListId, nullptr, nullptr);
    } else {
        cb->list = WinCreateWindow(hwnd, WC_LISTBOX, "", WS_VISIBLE | kLsComboPopup, 0, 0, 0, 0, hwnd,
                                   HWND_TOP, kListId, nullptr, nullptr);
    }
    if (!cb->list) return MRFROMLONG(TRUE);
    return MRFROMLONG(FALSE);
}

MRESULT ComboBox_Destroy(ComboBox* cb) {
    // The popup list is not a child: it goes with the combo box.
    HWND list = cb->list;
    if (list && cb->info->popup) {
        CloseList(cb);
        WinDestroyWindow(list);
    }
    WinSetWindowPtr(cb->hwnd, 0, nullptr);
    delete cb;
    return 0;
}

MRESULT ComboBox_Paint(ComboBox* cb) {
    RECTL update;
    HPS hps = WinBeginPaint(cb->hwnd, NULLHANDLE, &update);
    if (!hps) return 0;
    RECTL rcl;
    WinQueryWindowRect(cb->hwnd, &rcl);
    RECTL frame = {0, rcl.yTop - FieldHeight(cb->hwnd), rcl.xRight, rcl.yTop};
    look::DrawSunkenField(hps, frame, SYSCLR_ENTRYFIELD);
    if (cb->info->popup) {
        unsigned state = look::kNormal;
        if (cb->dropped) state |= look::kPressed;
        if (Disabled(cb)) state |= look::kDisabled;
        look::DrawGlyphButton(hps, ButtonRect(cb), look::Glyph::Down, state);
    }
    WinEndPaint(hps);
    return 0;
}

bool IsNavigation(USHORT fs, USHORT vk) {
    if (!(fs & KC_VIRTUALKEY) || (fs & (KC_ALT | KC_CTRL))) return false;
    switch (vk) {
        case VK_UP:
        case VK_DOWN:
        case VK_PAGEUP:
        case VK_PAGEDOWN:
        case VK_HOME:
        case VK_END:
            return true;
        default:
            return false;
    }
}

bool IsLetter(USHORT fs, USHORT ch) {
    return (fs & KC_CHAR) && !(fs & (KC_VIRTUALKEY | KC_CTRL | KC_ALT)) && ch > 0x20 && ch <= 0xFF &&
           ch != 0x7F;
}

MRESULT ComboBox_Char(ComboBox* cb, MPARAM mp1, MPARAM mp2) {
    HWND hwnd = cb->hwnd;
    USHORT fs = CHARMSG_FS(mp1), vk = CHARMSG_VKEY(mp2), ch = CHARMSG_CHR(mp2);
    bool up = fs & KC_KEYUP;
    bool virt = fs & KC_VIRTUALKEY;
    if (Disabled(cb)) return PassCharToOwner(hwnd, mp1, mp2);
    bool toggle =
        virt && cb->info->popup &&
        (((fs & KC_ALT) && vk == VK_DOWN) || (vk == VK_F4 && !(fs & (KC_ALT | KC_CTRL | KC_SHIFT))));
    if (toggle) {
        if (!up) ShowList(cb, !cb->dropped);
        return MRFROMLONG(TRUE);
    }
    bool navigation = IsNavigation(fs, vk);
    // Home and End belong to an editable field while the list is closed.
    if (navigation && !cb->dropped && !cb->info->readOnly && (vk == VK_HOME || vk == VK_END))
        navigation = false;
    if (navigation || (cb->info->readOnly && IsLetter(fs, ch))) {
        WinSendMsg(cb->list, WM_CHAR, mp1, mp2);
        return MRFROMLONG(TRUE);
    }
    if (cb->dropped && virt && vk == VK_ESC) {
        if (!up) {
            SHORT saved = cb->savedSelection;
            CloseList(cb);
            if (saved == LIT_NONE) {
                WinSendMsg(cb->list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), 0);
            } else {
                WinSendMsg(cb->list, LM_SELECTITEM, MPFROMSHORT(saved), MPFROMSHORT(TRUE));
            }
        }
        return MRFROMLONG(TRUE);
    }
    if (cb->dropped && virt && (vk == VK_ENTER || vk == VK_NEWLINE)) {
        if (!up) Choose(cb);
        return MRFROMLONG(TRUE);
    }
    if (cb->dropped && virt && (vk == VK_TAB || vk == VK_BACKTAB)) CloseList(cb);
    return PassCharToOwner(hwnd, mp1, mp2);
}

// A host that gives its keyboard to the popup list's own window (a window
// manager focusing a newly shown window) must not close the list: the focus
// goes back to the combo box.
bool FocusToList(ComboBox* cb, HWND to) {
    if (!cb->dropped || to != cb->list) return false;
    WinSetFocus(HWND_DESKTOP, cb->info->comboFocus ? cb->hwnd : cb->field);
    return true;
}

MRESULT ComboBox_Control(ComboBox* cb, MPARAM mp1) {
    USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
    HWND hwnd = cb->hwnd;
    if (id == kFieldId) {
        switch (code) {
            case EN_CHANGE:
                Notify(cb, CBN_EFCHANGE);
                break;
            case EN_SCROLL:
                Notify(cb, CBN_EFSCROLL);
                break;
            case EN_KILLFOCUS: {
                HWND focus = WinQueryFocus(HWND_DESKTOP);
                if (!FocusToList(cb, focus) && focus != hwnd) CloseList(cb);
                break;
            }
            default:
                break;
        }
        return 0;
    }
    if (id == kListId) {
        switch (code) {
            case LN_SELECT:
                if (!SyncField(cb, cb->info->readOnly) || !Alive(cb, hwnd)) return 0;
                Notify(cb, CBN_LBSELECT);
                break;
            case LN_SCROLL:
                Notify(cb, CBN_LBSCROLL);
                break;
            case LN_ENTER:
                Choose(cb);
                break;
            default:
                break;
        }
    }
    return 0;
}

MRESULT ComboBox_SetFocus(ComboBox* cb, MPARAM mp1, MPARAM mp2) {
    bool gaining = SHORT1FROMMP(mp2);
    if (!gaining && FocusToList(cb, HWNDFROMMP(mp1))) return 0;
    if (gaining && !cb->info->comboFocus) {
        WinSetFocus(HWND_DESKTOP, cb->field);
        return 0;
    }
    if (!gaining) CloseList(cb);
    UpdateFieldLook(cb);
    WinInvalidateRect(cb->hwnd, nullptr, TRUE);
    return 0;
}

// EM_CLEAR of a drop-down list: the field is read-only to typing, not to its combo box.
MRESULT ComboBox_Clear(ComboBox* cb) {
    if (!cb->info->readOnly) return WinSendMsg(cb->field, EM_CLEAR, 0, 0);
    MRESULT sel = WinSendMsg(cb->field, EM_QUERYSEL, 0, 0);
    USHORT from = SHORT1FROMMR(sel), to = SHORT2FROMMR(sel);
    if (from >= to) return MRFROMLONG(FALSE);
    LONG len = WinQueryWindowTextLength(cb->field);
    std::string text(static_cast<std::size_t>(len) + 1, '\0');
    WinQueryWindowText(cb->field, len + 1, text.data());
    text.resize(static_cast<std::size_t>(len));
    if (from > text.size()) return MRFROMLONG(FALSE);
    text.erase(from, std::min<std::size_t>(to, text.size()) - from);
    WinSetWindowText(cb->field, text.c_str());
    return MRFROMLONG(TRUE);
}

// List messages go to the list; the field follows what they change. An
// inserted item changes neither the selection nor the selected item's text,
// so filling the list never touches the field.
MRESULT ComboBox_ListMessage(ComboBox* cb, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND hwnd = cb->hwnd;
    MRESULT r = WinSendMsg(cb->list, msg, mp1, mp2);
    if (!Alive(cb, hwnd)) return r;
    switch (msg) {
        case LM_DELETEITEM:
        case LM_DELETEALL:
        case LM_SETITEMTEXT:
            SyncField(cb, cb->info->readOnly);
            break;
        case LM_SELECTITEM:
            // Selecting the item that is already selected changes nothing in
            // the list (no LN_SELECT), but the field must show it again.
            if (SHORT1FROMMP(mp2)) SyncField(cb, cb->info->readOnly);
            break;
        default:
            break;
    }
    return r;
}

MRESULT ComboBox_Message(ComboBox* cb, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) return ComboBox_ListMessage(cb, msg, mp1, mp2);
    if (msg == EM_CLEAR) return ComboBox_Clear(cb);
    if (msg == EM_SETTEXTLIMIT && !cb->info->readOnly) cb->fieldLimit = SHORT1FROMMP(mp1);
    if (msg >= EM_QUERYCHANGED && msg <= EM_SETINSERTMODE) return WinSendMsg(cb->field, msg, mp1, mp2);
    switch (msg) {
        case CBM_SHOWLIST:
            ShowList(cb, SHORT1FROMMP(mp1));
            return MRFROMLONG(TRUE);
        case CBM_ISLISTSHOWING:
            return MRFROMLONG(cb->dropped || !cb->info->popup);
        case CBM_HILITE: {
            bool was = cb->hilite;
            cb->hilite = SHORT1FROMMP(mp1);
            if (cb->hilite) WinSendMsg(cb->field, EM_SETSEL, MPFROM2SHORT(32767, 0), 0);
            UpdateFieldLook(cb);
            return MRFROMLONG(was);
        }
        case WM_SETWINDOWPARAMS:
        case WM_QUERYWINDOWPARAMS:
            return WinSendMsg(cb->field, msg, mp1, mp2);
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_ENTRYFIELD);
        case WM_CONTROL:
            return ComboBox_Control(cb, mp1);
        case WM_ENABLE:
            WinEnableWindow(cb->field, SHORT1FROMMP(mp1));
            WinEnableWindow(cb->list, SHORT1FROMMP(mp1));
            if (!SHORT1FROMMP(mp1)) CloseList(cb);
            WinInvalidateRect(cb->hwnd, nullptr, TRUE);
            return 0;
        default:
            return WinDefWindowProc(cb->hwnd, msg, mp1, mp2);
    }
}

bool InButton(const ComboBox* cb, MPARAM mp1) {
    RECTL r = ButtonRect(cb);
    POINTL ptl = {MouseX(mp1), MouseY(mp1)};
    return WinPtInRect(NULLHANDLE, &r, &ptl);
}

}  // namespace

MRESULT EXPENTRY ComboBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    ComboBox* cb = Get(hwnd);
    if (!cb) {
        if (msg == WM_CREATE) return ComboBox_Create(hwnd, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    if (cb->dropped && ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST)))
        return ComboBox_DroppedMouse(cb, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            return ComboBox_Destroy(cb);
        case WM_PAINT:
            return ComboBox_Paint(cb);
        case WM_SIZE:
            return ComboBox_Size(cb);
        case WM_CHAR:
            return ComboBox_Char(cb, mp1, mp2);
        case WM_SETFOCUS:
            return ComboBox_SetFocus(cb, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK:
            if (!InButton(cb, mp1) && !cb->info->readOnly) return MRFROMLONG(TRUE);
            return ComboBox_Press(cb);
        case WM_BUTTON1UP:
            return MRFROMLONG(TRUE);
        default:
            return ComboBox_Message(cb, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
