// Helpers shared by the standard controls.
#include "controls/stdctl.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "gpi/gpi_internal.h"

namespace pm::controls {

// Gives controls common plumbing: messages to their owner, colours from presentation parameters,
// mnemonic matching, text exchange through WNDPARAMS and clipboard text. The functions keep no
// state between calls, and those that talk to the owner return 0 or FALSE when there is none.
MRESULT NotifyOwner(HWND hwnd, USHORT code) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (!owner) return 0;
    return WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(ControlId(hwnd), code), MPFROMHWND(hwnd));
}

MRESULT PassCharToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (!owner) return MRFROMLONG(FALSE);
    return WinSendMsg(owner, WM_CHAR, mp1, mp2);
}

LONG PresColor(HWND hwnd, ULONG idRgb, ULONG idIndex, LONG fallback, bool inherit) {
    ULONG found = 0;
    LONG value = 0;
    ULONG cb =
        WinQueryPresParam(hwnd, idRgb, idIndex, &found, sizeof value, &value, inherit ? 0 : QPF_NOINHERIT);
    // The fallback also covers a value that is missing or shorter than a LONG.
    if (cb < sizeof value || (found != idRgb && found != idIndex)) return fallback;
    // An RGB value must be converted for drawing, while an index is returned as it is.
    if (found == idRgb) return gpi::RgbColor(static_cast<ULONG>(value));
    return value;
}

// Only the first tilde counts, and case is ignored: "E~xit" matches both x and X. A tilde at the
// very end marks nothing.
bool MatchesMnemonic(const std::string& text, USHORT ch) {
    std::size_t tilde = text.find('~');
    if (tilde == std::string::npos || tilde + 1 >= text.size() || ch == 0 || ch > 0xFF) return false;
    unsigned char letter = static_cast<unsigned char>(text[tilde + 1]);
    return std::toupper(letter) == std::toupper(static_cast<unsigned char>(ch));
}

bool SetTextParam(const WNDPARAMS* wp, std::string* text) {
    if (!wp || !(wp->fsStatus & WPM_TEXT)) return false;
    if (!wp->pszText) {
        text->clear();
    } else {
        // A cchText of 0 means the text runs to its terminator; otherwise it is an upper limit.
        std::size_t len = wp->cchText ? strnlen(wp->pszText, wp->cchText) : std::strlen(wp->pszText);
        text->assign(wp->pszText, len);
    }
    return true;
}

void QueryTextParams(WNDPARAMS* wp, const std::string& text) {
    if (!wp) return;
    if (wp->fsStatus & WPM_TEXT) {
        ULONG copied = 0;
        if (wp->pszText && wp->cchText > 0) {
            // One byte is kept for the terminator: "Hello" with cchText 4 copies "Hel" and reports
            // 3.
            copied = static_cast<ULONG>(std::min<std::size_t>(text.size(), wp->cchText - 1));
            std::memcpy(wp->pszText, text.data(), copied);
            wp->pszText[copied] = '\0';
        }
        wp->cchText = copied;
    } else if (wp->fsStatus & WPM_CCHTEXT) {
        // Reports the length without the terminator, so a buffer for the whole text needs one byte
        // more.
        wp->cchText = static_cast<ULONG>(text.size());
    }
}

bool ReadClipboardText(HWND hwnd, std::string* text) {
    HAB hab = WinQueryAnchorBlock(hwnd);
    if (!WinOpenClipbrd(hab)) return false;
    const char* data = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT));
    bool ok = data != nullptr;
    // Copied before the clipboard is closed, because the data belongs to the clipboard.
    if (ok) text->assign(data);
    WinCloseClipbrd(hab);
    return ok;
}

bool WriteClipboardText(HWND hwnd, const std::string& text) {
    HAB hab = WinQueryAnchorBlock(hwnd);
    if (!WinOpenClipbrd(hab)) return false;
    WinEmptyClipbrd(hab);
    // The platform's clipboard copies the text; the caller keeps its memory.
    bool ok = WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>(text.c_str()), CF_TEXT, CFI_POINTER);
    WinCloseClipbrd(hab);
    return ok;
}

}  // namespace pm::controls
