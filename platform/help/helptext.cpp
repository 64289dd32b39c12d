// The help viewer's text pane: one panel laid out to the pane's width, a
// vertical scroll bar, the keys that scroll, and links chosen with Tab,
// Shift+Tab, Enter or a click. Keys it does not use go to its owner.
#include <algorithm>
#include <cmath>

#include "gpi/gpi_internal.h"
#include "help/helplayout.h"
#include "help/helpwindow.h"

namespace pm::help {
namespace {

// Blank border in pixels on all four sides of the text. The layout knows nothing of it, so code
// that turns layout coordinates into pane coordinates adds it, and code that goes the other way
// takes it off.
constexpr LONG kMargin = 14;
constexpr LONG kScrollWidth = 16;
constexpr USHORT kIdScroll = 1;

// State of one pane, kept behind its window pointer. The layout depends on the panel, the width
// and the selected link, so a change to one of them must be followed by Relayout.
struct TextPane {
    Panel panel;
    PanelLayout layout;
    bool laidOut = false;
    double width = 0;
    // Pixels of content above the view, upper margin included; ScrollTo and UpdateScrollBar hold
    // it between 0 and MaxScroll.
    LONG scroll = 0;
    // Index into layout.Links(), or -1 when no link is selected.
    int selected = -1;
    HWND scrollBar = NULLHANDLE;
};

// Null until Text_Create has stored the pane and again after Text_Destroy, which HelpTextProc
// checks for.
TextPane* Pane(HWND hwnd) {
    return static_cast<TextPane*>(WinQueryWindowPtr(hwnd, 0));
}

// The pane without the scroll bar's strip at the right. A pane narrower than the strip gives an
// empty rectangle, not one turned inside out.
RECTL Inner(HWND hwnd) {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    r.xRight = std::max(r.xLeft, r.xRight - kScrollWidth);
    return r;
}

LONG ViewHeight(HWND hwnd) {
    RECTL r = Inner(hwnd);
    return r.yTop - r.yBottom;
}

void Relayout(HWND hwnd, TextPane* p) {
    RECTL r = Inner(hwnd);
    p->width = double(r.xRight - r.xLeft - 2 * kMargin);
    p->layout.Build(pm::gpi::ScreenContext(), p->panel, p->width, p->selected);
    p->laidOut = true;
}

// A layout 500.3 high makes 501 + 28 = 529 of content; in a view of 400 it scrolls by at most 129.
// Content that fits gives 0.
LONG MaxScroll(HWND hwnd, TextPane* p) {
    LONG content = LONG(std::ceil(p->layout.Height())) + 2 * kMargin;
    return std::max(LONG(0), content - ViewHeight(hwnd));
}

// Run after a change of layout, size or position. The clamp comes first because a shorter layout
// or a taller view may have left the old position past the end.
void UpdateScrollBar(HWND hwnd, TextPane* p) {
    LONG max = MaxScroll(hwnd, p);
    p->scroll = std::clamp(p->scroll, LONG(0), max);
    WinSendMsg(p->scrollBar, SBM_SETSCROLLBAR, MPFROMSHORT(SHORT(p->scroll)), MPFROM2SHORT(0, SHORT(max)));
    // The thumb is the view against the whole content: with a view of 400 and a maximum of 129,
    // 400 parts of 529.
    WinSendMsg(p->scrollBar, SBM_SETTHUMBSIZE,
               MPFROM2SHORT(SHORT(ViewHeight(hwnd)), SHORT(max + ViewHeight(hwnd))), 0);
    WinEnableWindow(p->scrollBar, max > 0);
}

void ScrollTo(HWND hwnd, TextPane* p, LONG to) {
    LONG before = p->scroll;
    p->scroll = std::clamp(to, LONG(0), MaxScroll(hwnd, p));
    // At either end the clamp gives the old position back, and the pane is not painted again for
    // nothing.
    if (p->scroll == before) return;
    UpdateScrollBar(hwnd, p);
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// The selected link brought into view.
void Reveal(HWND hwnd, TextPane* p) {
    if (p->selected < 0 || p->selected >= int(p->layout.Links().size())) return;
    const LayoutLink& l = p->layout.Links()[std::size_t(p->selected)];
    LONG top = LONG(l.top) + kMargin, bottom = LONG(std::ceil(l.bottom)) + kMargin;
    LONG view = ViewHeight(hwnd);
    // A margin's room is left beyond the link. With a view of 400 scrolled to 200, a link whose
    // top is at 114 scrolls to 100; scrolled to 100, one whose bottom is at 614 scrolls to 228.
    if (top < p->scroll)
        ScrollTo(hwnd, p, top - kMargin);
    else if (bottom > p->scroll + view)
        ScrollTo(hwnd, p, bottom - view + kMargin);
}

void Select(HWND hwnd, TextPane* p, int link) {
    if (link == p->selected) return;
    p->selected = link;
    // The selection is an input of the layout, so it is built anew, and before Reveal, which reads
    // the link's place from it.
    Relayout(hwnd, p);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    Reveal(hwnd, p);
}

// The first link wholly inside the view, when the one selected is not.
int FirstVisibleLink(HWND hwnd, TextPane* p, bool forward) {
    const auto& links = p->layout.Links();
    LONG view = ViewHeight(hwnd);
    for (std::size_t k = 0; k < links.size(); ++k) {
        // Forward takes the topmost link in view, backward the last one. A link counts when its
        // top and the 12 pixels below it are in view.
        std::size_t i = forward ? k : links.size() - 1 - k;
        LONG top = LONG(links[i].top) + kMargin;
        if (top >= p->scroll && top + 12 <= p->scroll + view) return int(i);
    }
    // With no link in view the search falls back to the first or last of the panel. Text_Key has
    // already turned away a panel without links, so the index is valid.
    return forward ? 0 : int(links.size()) - 1;
}

void Follow(HWND hwnd, TextPane* p, int link) {
    if (link < 0 || link >= int(p->layout.Links().size())) return;
    // Copied out before the message goes: the owner may answer by sending HTM_SETPANEL, which
    // replaces the panel and the layout this link belongs to.
    int target = p->layout.Links()[std::size_t(link)].target;
    WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_CONTROL,
               MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), HTN_LINK), MPFROMLONG(target));
}

MRESULT Text_Create(HWND hwnd) {
    TextPane* p = new TextPane;
    WinSetWindowPtr(hwnd, 0, p);
    // The pane owns the bar, so its WM_VSCROLL messages come here. The size is provisional until
    // Text_Size places it.
    p->scrollBar = WinCreateWindow(hwnd, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 0, 0, kScrollWidth, 10,
                                   hwnd, HWND_TOP, kIdScroll, nullptr, nullptr);
    return 0;
}

MRESULT Text_Destroy(HWND hwnd) {
    delete Pane(hwnd);
    // Messages that arrive after this find no pane and get the default handling.
    WinSetWindowPtr(hwnd, 0, nullptr);
    return 0;
}

MRESULT Text_Size(HWND hwnd, TextPane* p) {
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    WinSetWindowPos(p->scrollBar, HWND_TOP, r.xRight - kScrollWidth, 0, kScrollWidth, r.yTop,
                    SWP_MOVE | SWP_SIZE);
    // The layout comes before the scroll bar, whose range follows from the height the text has at
    // the new width.
    Relayout(hwnd, p);
    UpdateScrollBar(hwnd, p);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return 0;
}

MRESULT Text_Paint(HWND hwnd, TextPane* p) {
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    RECTL r = Inner(hwnd);
    WinFillRect(hps, &r, pm::gpi::RgbColor(0xFFFFFF));
    // A paint may come before any size or panel has caused a layout.
    if (!p->laidOut) Relayout(hwnd, p);
    cairo_t* cr = pm::gpi::Cairo(hps);
    if (cr) {
        double sx = 0, sy = 0, sw = 0, sh = 0;
        pm::gpi::RectToSurface(hps, r, &sx, &sy, &sw, &sh);
        cairo_save(cr);
        cairo_rectangle(cr, sx, sy, sw, sh);
        cairo_clip(cr);
        // Presentation Manager counts y upwards and cairo downwards, so RectToSurface gives the
        // view's top left corner; the text's origin lies a margin inside it, moved up by the
        // scroll position.
        cairo_translate(cr, sx + kMargin, sy + kMargin - p->scroll);
        // The range is in layout coordinates: scrolled to 100 with a view of 400, it runs from 86
        // to 500. The view ends at 486, and the clip cuts off what is drawn below.
        p->layout.Draw(cr, double(p->scroll - kMargin), double(p->scroll + sh));
        cairo_restore(cr);
    }
    WinEndPaint(hps);
    return 0;
}

MRESULT Text_VScroll(HWND hwnd, TextPane* p, MPARAM mp2) {
    LONG line = LONG(p->layout.LineStep());
    // A page is the view less one line, so that a line already read stays in sight, but at least
    // one line in a very low pane.
    LONG page = std::max(line, ViewHeight(hwnd) - line);
    switch (SHORT2FROMMP(mp2)) {
        case SB_LINEUP:
            ScrollTo(hwnd, p, p->scroll - line);
            break;
        case SB_LINEDOWN:
            ScrollTo(hwnd, p, p->scroll + line);
            break;
        case SB_PAGEUP:
            ScrollTo(hwnd, p, p->scroll - page);
            break;
        case SB_PAGEDOWN:
            ScrollTo(hwnd, p, p->scroll + page);
            break;
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION:
            ScrollTo(hwnd, p, SHORT1FROMMP(mp2));
            break;
        default:
            break;
    }
    return 0;
}

// True means the key is used up; on false Text_Char hands it to the owner, which is how Ctrl+Home
// or Tab in a panel without links gets there.
bool Text_Key(HWND hwnd, TextPane* p, USHORT vk, USHORT fs) {
    LONG line = LONG(p->layout.LineStep());
    LONG page = std::max(line, ViewHeight(hwnd) - line);
    int links = int(p->layout.Links().size());
    bool ctrl = fs & KC_CTRL;
    switch (vk) {
        case VK_UP:
            ScrollTo(hwnd, p, p->scroll - line);
            return true;
        case VK_DOWN:
            ScrollTo(hwnd, p, p->scroll + line);
            return true;
        case VK_PAGEUP:
            ScrollTo(hwnd, p, p->scroll - page);
            return true;
        case VK_PAGEDOWN:
            ScrollTo(hwnd, p, p->scroll + page);
            return true;
        case VK_HOME:
            if (!ctrl && !(fs & KC_SHIFT)) ScrollTo(hwnd, p, 0);
            return !ctrl;
        case VK_END:
            if (!ctrl) ScrollTo(hwnd, p, MaxScroll(hwnd, p));
            return !ctrl;
        case VK_TAB:
        case VK_BACKTAB: {
            if (links == 0 || ctrl) return false;
            bool back = vk == VK_BACKTAB || (fs & KC_SHIFT);
            // With a link selected, the step wraps round: of three links, back from 0 gives (0 + 3
            // - 1) % 3 = 2, and forward from 2 gives 0.
            int next = p->selected < 0 ? FirstVisibleLink(hwnd, p, !back)
                       : back          ? (p->selected + links - 1) % links
                                       : (p->selected + 1) % links;
            Select(hwnd, p, next);
            return true;
        }
        case VK_NEWLINE:
        case VK_ENTER:
            if (p->selected < 0) return false;
            Follow(hwnd, p, p->selected);
            return true;
        default:
            return false;
    }
}

MRESULT Text_Char(HWND hwnd, TextPane* p, MPARAM mp1, MPARAM mp2) {
    USHORT fs = CHARMSG_FS(mp1);
    // Key releases, Alt combinations and plain characters skip Text_Key and go to the owner.
    if (!(fs & KC_KEYUP) && (fs & KC_VIRTUALKEY) && !(fs & KC_ALT) &&
        Text_Key(hwnd, p, CHARMSG_VKEY(mp2), fs))
        return MRFROMLONG(TRUE);
    return WinSendMsg(WinQueryWindow(hwnd, QW_OWNER), WM_CHAR, mp1, mp2);
}

MRESULT Text_Button(HWND hwnd, TextPane* p, MPARAM mp1) {
    WinSetFocus(HWND_DESKTOP, hwnd);
    RECTL r = Inner(hwnd);
    double x = SHORT1FROMMP(mp1) - kMargin;
    // The mouse position counts from the bottom, the layout from the top: in a pane 400 high
    // scrolled to 100, a click at 380 is 400 - 380 + 100 - 14 = 106 in the layout.
    double y = double(r.yTop - SHORT(SHORT2FROMMP(mp1))) + p->scroll - kMargin;
    int link = p->layout.LinkAt(x, y);
    if (link >= 0) {
        // Selected before it is followed, so an owner that asks for HTM_QUERYPOSITION while
        // handling the link learns which one was left and can restore it later.
        Select(hwnd, p, link);
        Follow(hwnd, p, link);
    }
    return MRFROMLONG(TRUE);
}

MRESULT Text_SetPanel(HWND hwnd, TextPane* p, MPARAM mp1, MPARAM mp2) {
    const Panel* panel = static_cast<const Panel*>(PVOIDFROMMP(mp1));
    if (!panel) return MRFROMLONG(FALSE);
    // The pane keeps its own copy, so the sender's panel need only last until the message returns.
    p->panel = *panel;
    p->selected = SHORT(SHORT2FROMMP(mp2));
    Relayout(hwnd, p);
    // The number of links is known only after the layout. An index past the end, such as 0 for a
    // list without entries, becomes -1, and the text is laid out again without a selection.
    if (p->selected >= int(p->layout.Links().size())) {
        p->selected = -1;
        Relayout(hwnd, p);
    }
    // Set after the layout, so that UpdateScrollBar clamps it against the new height; Reveal may
    // then move it further to show the selected link.
    p->scroll = SHORT1FROMMP(mp2);
    UpdateScrollBar(hwnd, p);
    Reveal(hwnd, p);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return MRFROMLONG(TRUE);
}

}  // namespace

MRESULT EXPENTRY HelpTextProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return Text_Create(hwnd);
    TextPane* p = Pane(hwnd);
    if (!p) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case WM_DESTROY:
            return Text_Destroy(hwnd);
        case WM_SIZE:
            return Text_Size(hwnd, p);
        case WM_PAINT:
            return Text_Paint(hwnd, p);
        case WM_VSCROLL:
            return Text_VScroll(hwnd, p, mp2);
        case WM_CHAR:
            return Text_Char(hwnd, p, mp1, mp2);
        case WM_BUTTON1DOWN:
            return Text_Button(hwnd, p, mp1);
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_TABONCLICK);
        case HTM_SETPANEL:
            return Text_SetPanel(hwnd, p, mp1, mp2);
        case HTM_QUERYPOSITION:
            // Packed as HTM_SETPANEL takes it, position low and link high, so an owner can hand
            // the pair back unchanged.
            return MRFROM2SHORT(SHORT(p->scroll), SHORT(p->selected));
        case HTM_QUERYLINKCOUNT:
            return MRFROMLONG(LONG(p->layout.Links().size()));
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm::help
