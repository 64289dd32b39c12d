// The look of the platform: one painter for every built-in control, drawn
// from a state. Controls say what state they are in; this module decides how
// that looks, with one colour scheme (the SYSCLR_ values) and one font. The
// look is a light Warp-style desktop: pale grey faces, white and dark-grey
// bevels one or two pixels wide, dark blue active title bars.
//
// Rectangles are in the PS's window coordinates (PM: origin lower left,
// right and top exclusive). Texts are in the process code page and may hold
// a "~" before their mnemonic letter, which is drawn underlined.
#pragma once

#include "os2.h"

namespace pm::look {

enum State : unsigned {
    kNormal = 0,
    kPressed = 1u << 0,  // held down by mouse or space
    kFocused = 1u << 1,  // has the keyboard focus
    kDisabled = 1u << 2,
    kDefault = 1u << 3,  // default push button emphasis
    kChecked = 1u << 4,
    kActive = 1u << 5,  // title bar of the active window
    kHot = 1u << 6,     // highlighted menu item
};

// Bevels and frames.
void DrawBevel(HPS hps, const RECTL& rcl, bool raised, int width = 1);
void DrawSunkenField(HPS hps, const RECTL& rcl, LONG fillColor);  // entry field / list box well
void DrawFocusRect(HPS hps, const RECTL& rcl);                    // dotted
void DrawFrameBorder(HPS hps, const RECTL& rcl, bool sizeBorder, bool active);
int FrameBorderWidth(bool sizeBorder);

// Text with "~" mnemonics and DT_ alignment flags; returns the width drawn.
LONG DrawLabel(HPS hps, const RECTL& rcl, const char* text, ULONG dtFlags, LONG fgColor, bool disabled);

// Controls.
void DrawPushButton(HPS hps, const RECTL& rcl, const char* text, unsigned state, LONG faceColor);
void DrawCheckBox(HPS hps, const RECTL& rcl, const char* text, unsigned state, LONG backColor);
void DrawRadioButton(HPS hps, const RECTL& rcl, const char* text, unsigned state, LONG backColor);
void DrawGroupBox(HPS hps, const RECTL& rcl, const char* text, LONG fgColor, LONG backColor);
void DrawTitleBar(HPS hps, const RECTL& rcl, const char* text, unsigned state);
enum class Glyph { Up, Down, Left, Right, Minimize, Maximize, Restore, SysMenu, Close };
void DrawGlyphButton(HPS hps, const RECTL& rcl, Glyph glyph, unsigned state);
void DrawScrollTrack(HPS hps, const RECTL& rcl);
void DrawScrollThumb(HPS hps, const RECTL& rcl, unsigned state);
void DrawMenuBarItem(HPS hps, const RECTL& rcl, const char* text, unsigned state);
void DrawMenuItem(HPS hps, const RECTL& rcl, const char* text,
                  unsigned state);                                 // "\t" right-aligns the key text
void DrawCascadeArrow(HPS hps, const RECTL& rcl, unsigned state);  // the arrow of an item with a submenu
void DrawMenuSeparator(HPS hps, const RECTL& rcl);
void DrawMenuFrame(HPS hps, const RECTL& rcl);  // the raised frame of a pull-down
// A selected item has kChecked (or kHot); kFocused marks the list's cursor.
void DrawListItem(HPS hps, const RECTL& rcl, const char* text, LONG xOffset, unsigned state);
enum class BoxIcon { None, Question, Warning, Information, Error };
void DrawBoxIcon(HPS hps, const RECTL& rcl, BoxIcon icon);

// Metrics every control shares (pixels).
int TitleBarHeight();
int MenuBarHeight();
int ScrollBarWidth();
int MenuItemHeight();

}  // namespace pm::look
