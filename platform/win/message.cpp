// Sending messages and the default window procedure.
#include <cstring>

#include "win/wm.h"

namespace {

using namespace pm::win;

// Hands a message on to the owner; owner chains are followed only this deep,
// so that a cycle of owners cannot recurse forever.
constexpr int kMaxForward = 64;
thread_local int forwardDepth = 0;

MRESULT ToWindow(HWND to, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!to || to == HWND_DESKTOP || to == HWND_OBJECT || forwardDepth >= kMaxForward)
        return MRFROMLONG(FALSE);
    ++forwardDepth;
    MRESULT r = WinSendMsg(to, msg, mp1, mp2);
    --forwardDepth;
    return r;
}

// The owner a message travels up to: never one in another top-level window,
// so that keys and commands of a message box do not reach the window that
// owns the box.
HWND OwnerOf(Window* w) {
    Window* owner = Find(w->owner);
    if (!owner || IsTopLevel(w) || TopOf(owner) != TopOf(w)) return NULLHANDLE;
    return owner->hwnd;
}

MRESULT SetParams(Window* w, const WNDPARAMS* p) {
    if (!p) return MRFROMLONG(FALSE);
    if (p->fsStatus & WPM_TEXT) {
        const char* text = p->pszText ? p->pszText : "";
        w->text.assign(text, strnlen(text, p->cchText));
    }
    return MRFROMLONG(TRUE);
}

MRESULT QueryParams(Window* w, WNDPARAMS* p) {
    if (!p) return MRFROMLONG(FALSE);
    if (p->fsStatus & WPM_CCHTEXT) {
        p->cchText = static_cast<ULONG>(w->text.size());
    } else if (p->fsStatus & WPM_TEXT) {
        // cchText is the room of pszText; the text is cut to fit and ends with a NUL.
        ULONG room = p->cchText;
        ULONG n = 0;
        if (room > 0 && p->pszText) {
            n = std::min<ULONG>(room - 1, static_cast<ULONG>(w->text.size()));
            std::memcpy(p->pszText, w->text.data(), n);
            p->pszText[n] = '\0';
        }
        p->cchText = n;
    }
    if (p->fsStatus & WPM_CBPRESPARAMS) p->cbPresParams = 0;
    if (p->fsStatus & WPM_CBCTLDATA) p->cbCtlData = 0;
    return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Check(hwnd);
    if (!w) return nullptr;
    if (w->queue && w->queue->thread != std::this_thread::get_id()) {
        // Window procedures run on their queue's thread only.
        SetLastError(PMERR_CALL_FROM_WRONG_THREAD);
        return nullptr;
    }
    return CallProc(w, msg, mp1, mp2);
}

MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) return nullptr;
    return WinSendMsg(item, msg, mp1, mp2);
}

MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Check(hwnd);
    if (!w) return nullptr;
    switch (msg) {
        case WM_CLOSE:
            WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
            return nullptr;
        case WM_SETWINDOWPARAMS:
            return SetParams(w, static_cast<const WNDPARAMS*>(mp1));
        case WM_QUERYWINDOWPARAMS:
            return QueryParams(w, static_cast<WNDPARAMS*>(mp1));
        case WM_PAINT: {
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
            if (hps) WinEndPaint(hps);
            return nullptr;
        }
        case WM_ERASEBACKGROUND:
        case WM_QUERYDLGCODE:
        case WM_MATCHMNEMONIC:
            return MRFROMLONG(FALSE);
        case WM_HITTEST:
            return MRFROMLONG((w->style & WS_DISABLED) ? HT_ERROR : HT_NORMAL);
        case WM_CONTROLPOINTER:
            return mp2;
        // Keys that nobody used, commands and notifications travel up the owner chain.
        case WM_CHAR:
        case WM_COMMAND:
        case WM_HELP:
        case WM_CONTROL:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            return ToWindow(OwnerOf(w), msg, mp1, mp2);
        case WM_SYSCOMMAND: {
            HWND to = OwnerOf(w);
            // A client without an owner hands system commands to its frame.
            if (!to && w->id == FID_CLIENT && w->parent) to = w->parent->hwnd;
            // A window with nobody to ask still closes when told to.
            if (!to && SHORT1FROMMP(mp1) == SC_CLOSE) return WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
            return ToWindow(to, msg, mp1, mp2);
        }
        case WM_TRANSLATEACCEL:
            // The frame that holds the accelerator table is up the parent chain.
            return ToWindow(w->parent ? w->parent->hwnd : NULLHANDLE, msg, mp1, mp2);
        case WM_BUTTON1DOWN:
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
            if (IsTopLevel(w) && S().active != hwnd && !(w->style & WS_DISABLED))
                WinSetActiveWindow(HWND_DESKTOP, hwnd);
            return MRFROMLONG(FALSE);
        case WM_MOUSEMOVE:
            WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
            return MRFROMLONG(TRUE);
        default:
            return nullptr;
    }
}

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText) {
    if (!Check(hwnd)) return FALSE;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.pszText = const_cast<PSZ>(pszText ? pszText : "");
    wp.cchText = static_cast<ULONG>(std::strlen(wp.pszText));
    return LONGFROMMR(WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(&wp), MPVOID)) ? TRUE : FALSE;
}

LONG APIENTRY WinQueryWindowTextLength(HWND hwnd) {
    if (!Check(hwnd)) return 0;
    WNDPARAMS wp{};
    wp.fsStatus = WPM_CCHTEXT;
    if (!LONGFROMMR(WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID))) return 0;
    return static_cast<LONG>(wp.cchText);
}

LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
    if (!Check(hwnd)) return 0;
    if (!pchBuffer || cchBufferMax <= 0) return 0;
    // Asked into a buffer of the window's own length, so that a window that
    // fills the whole room it is given never writes past the caller's buffer.
    LONG len = WinQueryWindowTextLength(hwnd);
    std::string text(static_cast<std::size_t>(len) + 1, '\0');
    WNDPARAMS wp{};
    wp.fsStatus = WPM_TEXT;
    wp.cchText = static_cast<ULONG>(len) + 1;
    wp.pszText = text.data();
    LONG got = 0;
    if (LONGFROMMR(WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(&wp), MPVOID)))
        got = static_cast<LONG>(strnlen(text.data(), static_cast<std::size_t>(len) + 1));
    LONG n = std::min<LONG>(got, cchBufferMax - 1);
    std::memcpy(pchBuffer, text.data(), static_cast<std::size_t>(n));
    pchBuffer[n] = '\0';
    return n;
}

BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) return FALSE;
    return WinSetWindowText(item, pszText);
}

ULONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) {
        if (pszText && lMaxText > 0) pszText[0] = '\0';
        return 0;
    }
    return static_cast<ULONG>(WinQueryWindowText(item, lMaxText, pszText));
}
