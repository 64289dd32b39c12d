// A help panel laid out with pango for a width: the lines of every block
// placed one under another, and the links in reading order. The same
// layout draws the help window and the printed page.
#pragma once

#include <pango/pangocairo.h>

#include <string>
#include <vector>

#include "help/ipf.h"

namespace pm::help {

struct BlockText;

struct LayoutLink {
    int target = 0;
    int block = 0;               // index into the laid-out blocks
    int start = 0, end = 0;      // UTF-8 byte range in the block's layout
    double top = 0, bottom = 0;  // of its first line
};

class PanelLayout {
public:
    PanelLayout() = default;
    PanelLayout(const PanelLayout&) = delete;
    PanelLayout& operator=(const PanelLayout&) = delete;
    ~PanelLayout();

    // Lays the panel out in width units of ctx (pixels on screen, points on
    // paper). selected is the link shown as selected (-1: none).
    void Build(PangoContext* ctx, const Panel& panel, double width, int selected);

    double Height() const { return height_; }
    double LineStep() const { return lineStep_; }
    const std::vector<LayoutLink>& Links() const { return links_; }
    // The link under a point of the layout, or -1.
    int LinkAt(double x, double y) const;

    // Draws the lines that cross [top, bottom) with the layout's y = 0 at
    // the cairo origin.
    void Draw(cairo_t* cr, double top, double bottom) const;

    // Line boxes, for breaking pages: each line's top and bottom.
    struct LineBox {
        double top, bottom;
    };
    std::vector<LineBox> Lines() const;

private:
    struct Flow;
    struct Placed {
        PangoLayout* layout = nullptr;
        double x = 0, y = 0;
        bool shaded = false;  // an example's background
        double shadeWidth = 0;
        PangoLayout* marker = nullptr;
        double markerX = 0;
    };
    void Clear();
    PangoLayout* MakeLayout(PangoContext* ctx, const std::string& text, PangoAttrList* attrs, double width,
                            const char* font);
    // The phases of Build: the body font's measures, the heading, then
    // each block (its column and space above, then its text and links).
    void Measure(PangoContext* ctx);
    double PlaceHeading(PangoContext* ctx, const Panel& panel, double width);
    void PlaceBlock(PangoContext* ctx, const Panel& panel, std::size_t i, Flow* flow);
    double PlaceText(PangoContext* ctx, const Block& b, BlockText& text, double left, double top,
                     double width);
    std::vector<Placed> placed_;
    std::vector<LayoutLink> links_;
    double height_ = 0, lineStep_ = 16, indent_ = 25.6, charWidth_ = 7.2;
};

// The colours the layout draws with (0xRRGGBB).
constexpr unsigned kTextColor = 0x202020;
constexpr unsigned kLinkColor = 0x0645AD;
constexpr unsigned kSelectedBack = 0x0645AD;
constexpr unsigned kHeadingColor = 0x0B2E59;
constexpr unsigned kShadeColor = 0xF0F0F0;

}  // namespace pm::help
