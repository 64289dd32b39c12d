// WC_FRAME: system commands, accelerators and the keys the frame itself
// answers (F1, Alt+letter, F10, Alt+Space).
#include "controls/frame_parts.h"
#include "res/accel.h"
#include "win/wm_internal.h"

namespace pm::controls::frame {

namespace {

void DropSystemMenu(HWND hwnd) {
    if (HWND sys = Control(hwnd, FID_SYSMENU))
        WinSendMsg(sys, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0);
}

MRESULT Frame_SysCommand(HWND hwnd, MPARAM mp1) {
    switch (SHORT1FROMMP(mp1)) {
        case SC_CLOSE: {
            HWND client = Control(hwnd, FID_CLIENT);
            WinSendMsg(client ? client : hwnd, WM_CLOSE, 0, 0);
            break;
        }
        case SC_MINIMIZE:
            WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
            break;
        case SC_RESTORE:
            WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
            break;
        case SC_MOVE:
            StartKeyboardTrack(hwnd, TF_MOVE);
            break;
        case SC_SIZE:
            if (WinQueryWindowULong(hwnd, QWL_STYLE) & FS_SIZEBORDER)
                StartKeyboardTrack(hwnd, TF_RIGHT | TF_BOTTOM);
            break;
        case SC_SYSMENU:
            DropSystemMenu(hwnd);
            break;
        case SC_APPMENU:
            if (HWND menu = Control(hwnd, FID_MENU))
                WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE), 0);
            else
                DropSystemMenu(hwnd);
            break;
        default:
            break;
    }
    if (HWND minmax = Control(hwnd, FID_MINMAX)) WinInvalidateRect(minmax, nullptr, FALSE);
    return 0;
}

void Rewrite(PQMSG q, HWND hwnd, ULONG msg, USHORT cmd) {
    q->hwnd = hwnd;
    q->msg = msg;
    q->mp1 = MPFROMSHORT(cmd);
    q->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE);
}

}  // namespace

// Accelerators: the frame's own table and the queue's first, then F1 (help
// for the window with the focus), Alt+letter (the menu item with that
// mnemonic), then the system's table (Alt+F4, F10, Alt+Space, ...).
MRESULT Frame_TranslateAccel(HWND hwnd, PQMSG q) {
    FrameData* d = Data(hwnd);
    if (!q || q->msg != WM_CHAR || InMenuMode() || d->track != Track::None) return MRFROMLONG(FALSE);
    USHORT fs = CHARMSG_FS(q->mp1);
    bool keyUp = fs & KC_KEYUP;
    USHORT vk = (fs & KC_VIRTUALKEY) ? CHARMSG_VKEY(q->mp2) : 0;
    USHORT mods = fs & (KC_SHIFT | KC_CTRL | KC_ALT);
    USHORT ch = CHARMSG_CHR(q->mp2);
    HAB hab = WinQueryAnchorBlock(hwnd);
    // The frame's own table, then the one set for the whole queue.
    for (HWND owner : {hwnd, HWND(NULLHANDLE)}) {
        if (HACCEL haccel = WinQueryAccelTable(hab, owner)) {
            if (WinTranslateAccel(hab, hwnd, haccel, q)) return MRFROMLONG(TRUE);
        }
    }
    if (!keyUp && vk == VK_F1 && !mods) {
        HWND focus = WinQueryFocus(HWND_DESKTOP);
        // A combo box answers for its entry field.
        HWND parent = focus ? WinQueryWindow(focus, QW_PARENT) : NULLHANDLE;
        if (parent && pm::win::IsOfClass(parent, WC_COMBOBOX)) focus = parent;
        USHORT id = focus ? WinQueryWindowUShort(focus, QWS_ID) : 0;
        return MRFROMLONG(RouteHelpKey(hwnd, id, HLPM_WINDOW, q));
    }
    if (!keyUp && mods == KC_ALT && ch > ' ' && ch < 0x80) {
        HWND menu = Control(hwnd, FID_MENU);
        // The menu opens from the message loop, not from inside the translation.
        if (menu && MenuHasMnemonic(menu, static_cast<char>(ch))) {
            q->hwnd = hwnd;
            q->msg = WM_SYSCOMMAND;
            q->mp1 = MPFROMSHORT(SC_APPMENU);
            q->mp2 = MPFROM2SHORT(CMDSRC_ACCELERATOR, ch);
            return MRFROMLONG(TRUE);
        }
    }
    if (HACCEL sys = pm::res::SystemAccelTable()) {
        if (WinTranslateAccel(hab, hwnd, sys, q)) return MRFROMLONG(TRUE);
    }
    if (keyUp) return MRFROMLONG(FALSE);
    if (vk == VK_F10 && !mods) {
        Rewrite(q, hwnd, WM_SYSCOMMAND, SC_APPMENU);
        return MRFROMLONG(TRUE);
    }
    if ((vk == VK_SPACE && mods == KC_ALT) || (vk == VK_ESC && mods == KC_SHIFT)) {
        Rewrite(q, hwnd, WM_SYSCOMMAND, SC_SYSMENU);
        return MRFROMLONG(TRUE);
    }
    return MRFROMLONG(FALSE);
}

MRESULT Frame_Char(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    FrameData* d = Data(hwnd);
    USHORT fs = CHARMSG_FS(mp1);
    USHORT vk = (fs & KC_VIRTUALKEY) ? CHARMSG_VKEY(mp2) : 0;
    if (d->track == Track::Keyboard) {
        if (!(fs & KC_KEYUP)) TrackKey(hwnd, d, vk);
        return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

MRESULT Frame_SysCommandMsg(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    // Alt+letter arrives as SC_APPMENU with the letter beside the source.
    if (SHORT1FROMMP(mp1) == SC_APPMENU && SHORT1FROMMP(mp2) == CMDSRC_ACCELERATOR && SHORT2FROMMP(mp2) > 1) {
        HWND menu = Control(hwnd, FID_MENU);
        if (menu) StartMenuByMnemonic(menu, static_cast<char>(SHORT2FROMMP(mp2)));
        return 0;
    }
    return Frame_SysCommand(hwnd, mp1);
}

}  // namespace pm::controls::frame
