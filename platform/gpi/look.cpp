// The painter of every built-in control.
#include "gpi/look.h"

namespace pm::look {
void DrawBevel(HPS, const RECTL&, bool, int) {}
void DrawSunkenField(HPS, const RECTL&, LONG) {}
void DrawFocusRect(HPS, const RECTL&) {}
void DrawFrameBorder(HPS, const RECTL&, bool, bool) {}
int FrameBorderWidth(bool sizeBorder) { return sizeBorder ? 4 : 3; }
LONG DrawLabel(HPS, const RECTL&, const char*, ULONG, LONG, bool) { return 0; }
void DrawPushButton(HPS, const RECTL&, const char*, unsigned, LONG) {}
void DrawCheckBox(HPS, const RECTL&, const char*, unsigned, LONG) {}
void DrawRadioButton(HPS, const RECTL&, const char*, unsigned, LONG) {}
void DrawGroupBox(HPS, const RECTL&, const char*, LONG, LONG) {}
void DrawTitleBar(HPS, const RECTL&, const char*, unsigned) {}
void DrawGlyphButton(HPS, const RECTL&, Glyph, unsigned) {}
void DrawScrollTrack(HPS, const RECTL&) {}
void DrawScrollThumb(HPS, const RECTL&, unsigned) {}
void DrawMenuBarItem(HPS, const RECTL&, const char*, unsigned) {}
void DrawMenuItem(HPS, const RECTL&, const char*, unsigned) {}
void DrawMenuSeparator(HPS, const RECTL&) {}
void DrawMenuFrame(HPS, const RECTL&) {}
void DrawListItem(HPS, const RECTL&, const char*, LONG, unsigned) {}
void DrawBoxIcon(HPS, const RECTL&, BoxIcon) {}
int TitleBarHeight() { return 22; }
int MenuBarHeight() { return 22; }
int ScrollBarWidth() { return 16; }
int MenuItemHeight() { return 22; }
}  // namespace pm::look
