// The static control (WC_STATIC): texts, group boxes, icons, bitmaps, rectangles and frames.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "controls/stdctl.h"
#include "gpi/gpi_internal.h"
#include "gpi/look.h"
#include "win/wm_internal.h"

namespace pm::controls {

namespace {

// Implements a display-only control whose low style bits select, through a table, how it paints
// and which colour role it uses. Creation attaches a Static object to window word 0 and, for image
// kinds, may load a picture named by the window text; SM_SETHANDLE can replace that picture later.
// Painting looks the kind up again and branches to the text, group box, image, rectangle or frame
// code. ownsHandle records whether the control must free its picture.
constexpr ULONG kKindMask = 0x000f;
constexpr ULONG kAlignMask = DT_LEFT | DT_CENTER | DT_RIGHT | DT_TOP | DT_VCENTER | DT_BOTTOM;

enum class Painter { Text, GroupBox, Icon, SysIcon, Bitmap, Rect, Frame };
enum class Role { None, Foreground, Background, Halftone };

struct KindInfo {
    ULONG kind;
    Painter painter;
    Role role;  // the colour of a rectangle or frame
};

// The SS_TEXT row must stay first, because Info falls back to it for a kind not listed here.
const KindInfo kKinds[] = {
    {SS_TEXT, Painter::Text, Role::None},
    {SS_GROUPBOX, Painter::GroupBox, Role::None},
    {SS_ICON, Painter::Icon, Role::None},
    {SS_SYSICON, Painter::SysIcon, Role::None},
    {SS_BITMAP, Painter::Bitmap, Role::None},
    {SS_FGNDRECT, Painter::Rect, Role::Foreground},
    {SS_HALFTONERECT, Painter::Rect, Role::Halftone},
    {SS_BKGNDRECT, Painter::Rect, Role::Background},
    {SS_FGNDFRAME, Painter::Frame, Role::Foreground},
    {SS_HALFTONEFRAME, Painter::Frame, Role::Halftone},
    {SS_BKGNDFRAME, Painter::Frame, Role::Background},
};

struct Static {
    HWND hwnd = NULLHANDLE;
    std::string text;
    // May come from the text's resource id, from the system pointers or from the sender of
    // SM_SETHANDLE; only the first is freed here.
    LHANDLE handle = NULLHANDLE;  // HBITMAP or HPOINTER
    bool ownsHandle = false;      // loaded from the text's resource id: freed with the control
};

Static* Get(HWND hwnd) {
    return static_cast<Static*>(WinQueryWindowPtr(hwnd, 0));
}
ULONG Style(const Static* s) {
    return WindowStyle(s->hwnd);
}
void Invalidate(const Static* s) {
    WinInvalidateRect(s->hwnd, nullptr, FALSE);
}

// Reads the window style on each call, so s->hwnd must already be set and the window must still
// exist.
const KindInfo& Info(const Static* s) {
    for (const KindInfo& k : kKinds) {
        if ((Style(s) & kKindMask) == k.kind) return k;
    }
    return kKinds[0];
}

// "#123" or 0xFF followed by the 16-bit id names a resource.
bool ResourceId(const std::string& text, ULONG* id) {
    // The low byte comes first: FF 2C 01 gives 0x012C = 300. The unsigned casts keep bytes of 0x80
    // and above from turning negative.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xFF) {
        *id = static_cast<unsigned char>(text[1]) | (static_cast<unsigned char>(text[2]) << 8);
        return true;
    }
    // Needs a digit right after the "#", so "#abc" is no id; strtoul stops at the first non-digit,
    // so "#12ab" gives 12.
    if (text.size() >= 2 && text[0] == '#' && text[1] >= '0' && text[1] <= '9') {
        *id = static_cast<ULONG>(std::strtoul(text.c_str() + 1, nullptr, 10));
        return true;
    }
    return false;
}

// Frees the picture only if the control loaded it, with the call that matches its kind; a handle
// from outside is just forgotten. Clearing both fields makes a second call harmless.
void ReleaseHandle(Static* s) {
    if (s->ownsHandle && s->handle) {
        if (Info(s).painter == Painter::Bitmap) {
            GpiDeleteBitmap(s->handle);
        } else if (Info(s).painter == Painter::Icon) {
            WinDestroyPointer(s->handle);
        }
    }
    s->handle = NULLHANDLE;
    s->ownsHandle = false;
}

// False means there is no picture to draw or size to. Icons report the system icon size, not a
// size read from the handle.
bool ImageSize(const Static* s, LONG* cx, LONG* cy) {
    switch (Info(s).painter) {
        case Painter::Bitmap: {
            BITMAPINFOHEADER bih = {};
            bih.cbFix = sizeof bih;
            if (!s->handle || !GpiQueryBitmapParameters(s->handle, &bih)) return false;
            *cx = bih.cx;
            *cy = bih.cy;
            return true;
        }
        case Painter::Icon:
        case Painter::SysIcon:
            *cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
            *cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
            return s->handle != NULLHANDLE;
        default:
            return false;
    }
}

void AutoSize(Static* s) {
    LONG cx = 0, cy = 0;
    if (!(Style(s) & SS_AUTOSIZE) || !ImageSize(s, &cx, &cy)) return;
    // Only SWP_SIZE is given, so the zero coordinates are ignored and the control keeps its
    // lower-left corner.
    WinSetWindowPos(s->hwnd, NULLHANDLE, 0, 0, cx, cy, SWP_SIZE | SWP_NOADJUST);
}

// Does nothing for text, group box, rectangle and frame kinds, so a label reading "#5" remains
// plain text.
void LoadImageFromText(Static* s) {
    ULONG id = 0;
    if (!ResourceId(s->text, &id)) return;
    switch (Info(s).painter) {
        case Painter::Bitmap: {
            HPS hps = WinGetPS(s->hwnd);
            s->handle = GpiLoadBitmap(hps, NULLHANDLE, id, 0, 0);
            if (hps) WinReleasePS(hps);
            s->ownsHandle = s->handle != NULLHANDLE;
            break;
        }
        case Painter::Icon:
            s->handle = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, id);
            s->ownsHandle = s->handle != NULLHANDLE;
            break;
        case Painter::SysIcon:
            // Passing FALSE asks for the shared system pointer, not a copy, so ownsHandle stays
            // false and it is not destroyed with the control.
            s->handle = WinQuerySysPointer(HWND_DESKTOP, static_cast<LONG>(id), FALSE);
            break;
        default:
            break;
    }
}

LONG Background(const Static* s) {
    return PresColor(s->hwnd, PP_BACKGROUNDCOLOR, PP_BACKGROUNDCOLORINDEX, SYSCLR_DIALOGBACKGROUND, true);
}
LONG Foreground(const Static* s) {
    return PresColor(s->hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWSTATICTEXT, true);
}

// Foreground rectangles and frames fall back to the window frame colour, while text falls back to
// the static text colour. Halftone is a fixed system colour that presentation parameters do not
// change.
LONG RoleColor(const Static* s, Role role) {
    switch (role) {
        case Role::Foreground:
            return PresColor(s->hwnd, PP_FOREGROUNDCOLOR, PP_FOREGROUNDCOLORINDEX, SYSCLR_WINDOWFRAME, true);
        case Role::Background:
            return Background(s);
        case Role::Halftone:
            return SYSCLR_BUTTONDARK;
        case Role::None:
            break;
    }
    return Foreground(s);
}

void PaintText(Static* s, HPS hps, const RECTL& rcl) {
    bool disabled = Style(s) & WS_DISABLED;
    ULONG flags = (Style(s) & kAlignMask) | DT_MNEMONIC;
    // Without DT_WORDBREAK one DrawLabel call gets all the alignment flags; wrapped text has to be
    // placed line by line below.
    if (!(Style(s) & DT_WORDBREAK)) {
        look::DrawLabel(hps, rcl, s->text.c_str(), flags, Foreground(s), disabled);
        return;
    }
    LONG ascent = 0, descent = 0;
    gpi::FontExtents(hps, &ascent, &descent);
    // Kept at 1 or more so that each line still gets a strip of some height if the font reports no
    // extents.
    LONG lineHeight = std::max<LONG>(ascent + descent, 1);
    std::vector<std::string> lines = gpi::WrapLines(hps, s->text, rcl.xRight - rcl.xLeft);
    LONG block = lineHeight * static_cast<LONG>(lines.size());
    // Space left over by the lines: three lines of 20 in a height of 100 leave 40, so DT_VCENTER
    // starts 20 below the top and DT_BOTTOM 40 below. Negative when the text is too tall; centring
    // then lets it overhang equally at top and bottom.
    LONG room = (rcl.yTop - rcl.yBottom) - block;
    LONG top = rcl.yTop;
    if (Style(s) & DT_VCENTER) top -= room / 2;
    if (Style(s) & DT_BOTTOM) top -= room;
    for (const std::string& line : lines) {
        RECTL lr = {rcl.xLeft, top - lineHeight, rcl.xRight, top};
        // Only the horizontal flags are passed on, as the vertical alignment has already been
        // applied to the whole block.
        look::DrawLabel(hps, lr, line.c_str(), (flags & (DT_CENTER | DT_RIGHT)) | DT_VCENTER | DT_MNEMONIC,
                        Foreground(s), disabled);
        top -= lineHeight;
    }
}

void PaintImage(Static* s, HPS hps, const RECTL& rcl) {
    // Filled before the size check, so a control without a picture still shows its background.
    WinFillRect(hps, &rcl, Background(s));
    LONG cx = 0, cy = 0;
    if (!ImageSize(s, &cx, &cy)) return;
    // Centred in the control.
    LONG x = rcl.xLeft + (rcl.xRight - rcl.xLeft - cx) / 2;
    // A picture larger than the control gets a negative offset and overhangs on both sides.
    LONG y = rcl.yBottom + (rcl.yTop - rcl.yBottom - cy) / 2;
    if (Info(s).painter == Painter::Bitmap) {
        POINTL ptl = {x, y};
        WinDrawBitmap(hps, s->handle, nullptr, &ptl, 0, 0, DBM_NORMAL);
    } else {
        WinDrawPointer(hps, x, y, s->handle, DP_NORMAL);
    }
}

void PaintFrame(HPS hps, const RECTL& rcl, LONG color) {
    // Four strips one pixel thick. WinFillRect leaves out the right and top edges of a rectangle,
    // hence the +1 and -1.
    RECTL edges[] = {
        {rcl.xLeft, rcl.yBottom, rcl.xRight, rcl.yBottom + 1},
        {rcl.xLeft, rcl.yTop - 1, rcl.xRight, rcl.yTop},
        {rcl.xLeft, rcl.yBottom, rcl.xLeft + 1, rcl.yTop},
        {rcl.xRight - 1, rcl.yBottom, rcl.xRight, rcl.yTop},
    };
    for (const RECTL& e : edges) WinFillRect(hps, &e, color);
}

MRESULT Static_Paint(Static* s) {
    RECTL update;
    HPS hps = WinBeginPaint(s->hwnd, NULLHANDLE, &update);
    if (!hps) return 0;
    RECTL rcl;
    WinQueryWindowRect(s->hwnd, &rcl);
    const KindInfo& info = Info(s);
    switch (info.painter) {
        case Painter::Text:
            WinFillRect(hps, &rcl, Background(s));
            PaintText(s, hps, rcl);
            break;
        case Painter::GroupBox:
            look::DrawGroupBox(hps, rcl, s->text.c_str(), Foreground(s), Background(s));
            break;
        case Painter::Icon:
        case Painter::SysIcon:
        case Painter::Bitmap:
            PaintImage(s, hps, rcl);
            break;
        case Painter::Rect:
            WinFillRect(hps, &rcl, RoleColor(s, info.role));
            break;
        case Painter::Frame:
            PaintFrame(hps, rcl, RoleColor(s, info.role));
            break;
    }
    WinEndPaint(hps);
    return 0;
}

MRESULT Static_Create(HWND hwnd, MPARAM mp2) {
    auto* s = new (std::nothrow) Static;
    if (!s) return MRFROMLONG(TRUE);  // creation fails
    // Must come before Info and LoadImageFromText, which reach the window through this field.
    s->hwnd = hwnd;
    const auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
    if (cs && cs->pszText) s->text = cs->pszText;
    WinSetWindowPtr(hwnd, 0, s);
    // A group box frames the controls below it in the z-order without covering them.
    if (Info(s).painter == Painter::GroupBox) pm::win::SetProp(hwnd, pm::win::Prop::Transparent, 1);
    LoadImageFromText(s);
    return MRFROMLONG(FALSE);
}

MRESULT Static_Destroy(Static* s) {
    // Has to run while s and its window still exist, because choosing the right delete call reads
    // the window style.
    ReleaseHandle(s);
    WinSetWindowPtr(s->hwnd, 0, nullptr);
    delete s;
    return 0;
}

MRESULT Static_SetHandle(Static* s, MPARAM mp1) {
    // Also resets ownsHandle, so the new picture stays the sender's to free.
    ReleaseHandle(s);
    s->handle = LONGFROMMP(mp1);
    AutoSize(s);
    Invalidate(s);
    return MRFROMLONG(s->handle);
}

// Limited to the kinds that display their text; for a picture it may be a resource id, where a "~"
// means nothing.
bool TakesMnemonic(const Static* s) {
    Painter p = Info(s).painter;
    return p == Painter::Text || p == Painter::GroupBox;
}

}  // namespace

MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Static* s = Get(hwnd);
    // No object is attached before WM_CREATE or after WM_DESTROY; messages at those times get
    // default handling.
    if (!s) {
        if (msg == WM_CREATE) return Static_Create(hwnd, mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    switch (msg) {
        case WM_DESTROY:
            return Static_Destroy(s);
        case WM_PAINT:
            return Static_Paint(s);
        case SM_SETHANDLE:
            return Static_SetHandle(s, mp1);
        case SM_QUERYHANDLE:
            return MRFROMLONG(s->handle);
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_STATIC);
        case WM_MATCHMNEMONIC:
            return MRFROMLONG(TakesMnemonic(s) && MatchesMnemonic(s->text, SHORT1FROMMP(mp1)));
        // Lets mouse input pass through to the window beneath.
        case WM_HITTEST:
            return MRFROMLONG(HT_TRANSPARENT);
        case WM_SETWINDOWPARAMS:
            if (!SetTextParam(static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)), &s->text)) return MRFROMLONG(FALSE);
            Invalidate(s);
            return MRFROMLONG(TRUE);
        case WM_QUERYWINDOWPARAMS:
            QueryTextParams(static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)), s->text);
            return MRFROMLONG(TRUE);
        case WM_SIZE:
        case WM_ENABLE:
        case WM_PRESPARAMCHANGED:
            Invalidate(s);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::controls
