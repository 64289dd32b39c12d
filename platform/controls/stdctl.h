// What the standard controls (entry field, button, static, list box, combo
// box) share: notifications to the owner, colours from presentation
// parameters, mnemonics, window text parameters and the clipboard.
#pragma once

#include <string>

#include "os2.h"

namespace pm::controls {

// Private messages and styles between the standard controls.
// The entry field draws its whole text highlighted, as a combo box shows its
// focus and CBM_HILITE (mp1 TRUE/FALSE).
constexpr ULONG kEmSetHiliteLook = 0x0f80;
// Which end of an entry field's selection is the anchor and which the caret
// (EM_QUERYSEL gives only the lower and the upper end): (anchor, caret).
constexpr ULONG kEmQueryAnchorCaret = 0x0f81;
// A list box that is part of a combo box: a press takes neither the focus nor the capture.
constexpr ULONG kLsComboPopup = 0x00004000UL;

inline USHORT ControlId(HWND hwnd) {
    return WinQueryWindowUShort(hwnd, QWS_ID);
}
inline ULONG WindowStyle(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}
inline bool HasFocus(HWND hwnd) {
    return WinQueryFocus(HWND_DESKTOP) == hwnd;
}

// WM_CONTROL to the owner: mp1 = (id, code), mp2 = the control.
MRESULT NotifyOwner(HWND hwnd, USHORT code);
// A key the control does not use goes on to its owner; the owner's answer is the result.
MRESULT PassCharToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2);

// A colour from the window's presentation parameters (an RGB value or a colour
// index), or fallback when it has neither. inherit: also ask its parents.
LONG PresColor(HWND hwnd, ULONG idRgb, ULONG idIndex, LONG fallback, bool inherit);

// Does ch match the letter after the first "~" of text (case-insensitive)?
bool MatchesMnemonic(const std::string& text, USHORT ch);

// WM_SETWINDOWPARAMS / WM_QUERYWINDOWPARAMS for a control that keeps its own
// text. SetTextParam returns false when the parameters carry no text.
bool SetTextParam(const WNDPARAMS* wp, std::string* text);
void QueryTextParams(WNDPARAMS* wp, const std::string& text);

// The clipboard's CF_TEXT (false when it holds none), and setting it.
bool ReadClipboardText(HWND hwnd, std::string* text);
bool WriteClipboardText(HWND hwnd, const std::string& text);

// Pointer position in a mouse message (window coordinates, signed).
inline LONG MouseX(MPARAM mp1) {
    return static_cast<SHORT>(SHORT1FROMMP(mp1));
}
inline LONG MouseY(MPARAM mp1) {
    return static_cast<SHORT>(SHORT2FROMMP(mp1));
}

}  // namespace pm::controls
