// Laying a help panel out: the heading, then each block with its indent,
// marker and space above, every run of text with its highlighting.
#include "help/helplayout.h"

#include <algorithm>
#include <cmath>

#include "shell/codepage.h"

namespace pm::help {
namespace {

constexpr const char* kBodyFont = "DejaVu Sans 10";
constexpr const char* kMonoFont = "DejaVu Sans Mono 9";
// Indexed by the heading level held to 0..3: levels 0 and 1 look alike, and anything deeper than 3
// uses the last font.
constexpr const char* kHeadingFonts[] = {"DejaVu Sans Bold 15", "DejaVu Sans Bold 15", "DejaVu Sans Bold 13",
                                         "DejaVu Sans Bold 11"};

void AddColor(PangoAttrList* attrs, unsigned rgb, bool back, int start, int end) {
    // Pango colours have 16 bits a channel; times 257 repeats the byte, so 0xFF becomes 0xFFFF and
    // 0x1F becomes 0x1F1F.
    auto c = [&](int shift) { return static_cast<guint16>(((rgb >> shift) & 0xFF) * 257); };
    PangoAttribute* a =
        back ? pango_attr_background_new(c(16), c(8), c(0)) : pango_attr_foreground_new(c(16), c(8), c(0));
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attrs, a);
}

// start and end are byte offsets into the UTF-8 text, end exclusive. The list takes ownership of
// the attribute, so callers don't free it.
void Add(PangoAttrList* attrs, PangoAttribute* a, int start, int end) {
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attrs, a);
}

double LayoutWidth(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return logical.width / double(PANGO_SCALE);
}

double LayoutHeight(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return logical.height / double(PANGO_SCALE);
}

}  // namespace

PanelLayout::~PanelLayout() {
    Clear();
}

// Each Placed holds one reference to its layout and marker through plain pointers, and this is
// where they are released. Build calls it first, so laying out again for a new width or selection
// leaks nothing.
void PanelLayout::Clear() {
    for (Placed& p : placed_) {
        if (p.layout) g_object_unref(p.layout);
        if (p.marker) g_object_unref(p.marker);
    }
    placed_.clear();
    links_.clear();
    height_ = 0;
}

// The caller owns the layout returned. The layout takes its own reference to attrs, so the caller
// still releases its list. A width of zero or less means no wrapping, as for markers and examples.
PangoLayout* PanelLayout::MakeLayout(PangoContext* ctx, const std::string& text, PangoAttrList* attrs,
                                     double width, const char* font) {
    PangoLayout* layout = pango_layout_new(ctx);
    PangoFontDescription* desc = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    if (attrs) pango_layout_set_attributes(layout, attrs);
    if (width > 0) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    return layout;
}

void PanelLayout::Build(PangoContext* ctx, const Panel& panel, double width, int selected) {
    Clear();
    {
        PangoLayout* probe = MakeLayout(ctx, "Xg", nullptr, -1, kBodyFont);
        // All spacing derives from the height of one body line, so the layout scales with the
        // context's units.
        lineStep_ = LayoutHeight(probe);
        g_object_unref(probe);
    }
    const double indent = lineStep_ * 1.6;
    const double charWidth = lineStep_ * 0.45;
    // A very narrow window still gets four indents, which is 6.4 line steps; the text is then
    // wider than was asked for.
    width = std::max(width, indent * 4);

    PangoLayout* heading = MakeLayout(ctx, pm::cp::ToUtf8(panel.title), nullptr, width,
                                      kHeadingFonts[std::clamp(panel.level, 0, 3)]);
    PangoAttrList* hattrs = pango_attr_list_new();
    AddColor(hattrs, kHeadingColor, false, 0, G_MAXINT);
    pango_layout_set_attributes(heading, hattrs);
    pango_attr_list_unref(hattrs);
    // The heading takes index 0 of placed_, so block i of the panel ends up at index i + 1.
    // LayoutLink::block counts in placed_, heading included.
    placed_.push_back({heading, 0, 0});
    double y = LayoutHeight(heading) + lineStep_ * 0.6;

    int linkOrdinal = 0;
    double termTop = 0, termRight = 0;
    bool termFits = false;
    BlockKind prevKind = BlockKind::Paragraph;
    bool headsAsTerm = false;
    for (std::size_t i = 0; i < panel.blocks.size(); ++i) {
        const Block& b = panel.blocks[i];
        bool asTerm = b.kind == BlockKind::Term;
        bool asDefinition = b.kind == BlockKind::Definition;
        if (b.kind == BlockKind::ColumnHeads) {
            // Column heads come in pairs: the first of a run acts as a term, the second as its
            // definition, a third as a term again. Any other kind of block in between restarts the
            // pairing.
            headsAsTerm = prevKind != BlockKind::ColumnHeads || !headsAsTerm;
            asTerm = headsAsTerm;
            asDefinition = !headsAsTerm;
        }
        bool prevWasTerm = i > 0 && (panel.blocks[i - 1].kind == BlockKind::Term ||
                                     (panel.blocks[i - 1].kind == BlockKind::ColumnHeads && !asTerm));
        prevKind = b.kind;

        double left = b.depth * indent;
        // Terms start one indent to the left of their depth, and definitions are measured from
        // that same edge plus the term column.
        if (asTerm || asDefinition) left = std::max(0, b.depth - 1) * indent;
        double termColumn = b.termWidth * charWidth;
        if (asDefinition) left += termColumn;

        std::string text;
        PangoAttrList* attrs = pango_attr_list_new();
        if (b.kind == BlockKind::Note) {
            // The marker is part of the text here, so the spans' offsets below start after it. A
            // list item's marker gets a layout of its own instead.
            text = b.marker + " ";
            Add(attrs, pango_attr_weight_new(PANGO_WEIGHT_BOLD), 0, static_cast<int>(b.marker.size()));
        }
        if (b.kind == BlockKind::ColumnHeads)
            Add(attrs, pango_attr_weight_new(PANGO_WEIGHT_BOLD), 0, G_MAXINT);
        int lastLink = kNoLink;
        for (const Span& s : b.spans) {
            // Offsets are taken after the conversion, because Pango counts bytes of UTF-8 and the
            // source text may differ in length.
            int start = static_cast<int>(text.size());
            text += pm::cp::ToUtf8(s.text);
            int end = static_cast<int>(text.size());
            if (s.emphasis & kItalic) Add(attrs, pango_attr_style_new(PANGO_STYLE_ITALIC), start, end);
            if (s.emphasis & kBold) Add(attrs, pango_attr_weight_new(PANGO_WEIGHT_BOLD), start, end);
            if (s.emphasis & kUnderline)
                Add(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
            if (s.emphasis & kBlue) AddColor(attrs, 0x1F4E9E, false, start, end);
            if (s.emphasis & kRed) AddColor(attrs, 0xB00020, false, start, end);
            if (s.emphasis & kPink) AddColor(attrs, 0xC0306A, false, start, end);
            if (s.link != kNoLink) {
                // Neighbouring spans with the same target are one link, even if their emphasis
                // differs: bytes 10 to 15 and then 15 to 20 become 10 to 20. Otherwise the
                // selection would stop twice on one link. placed_.size() is the index this block
                // gets when it is pushed below.
                if (s.link == lastLink && !links_.empty() && links_.back().end == start &&
                    links_.back().block == static_cast<int>(placed_.size())) {
                    links_.back().end = end;
                } else {
                    links_.push_back({s.link, static_cast<int>(placed_.size()), start, end});
                    linkOrdinal++;
                }
                // linkOrdinal counts the links so far, so the current one has index linkOrdinal -
                // 1, the same as its place in Links().
                bool isSelected = linkOrdinal - 1 == selected;
                Add(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
                AddColor(attrs, isSelected ? 0xFFFFFF : kLinkColor, false, start, end);
                if (isSelected) AddColor(attrs, kSelectedBack, true, start, end);
            }
            lastLink = s.link;
        }
        bool example = b.kind == BlockKind::Example;
        double blockWidth = example ? -1 : std::max(width - left, indent);
        PangoLayout* layout = MakeLayout(ctx, text, attrs, blockWidth, example ? kMonoFont : kBodyFont);
        pango_attr_list_unref(attrs);

        // A definition under its term stays close to it.
        bool close = b.compact || i == 0 || (asDefinition && prevWasTerm);
        double gap = close ? lineStep_ * 0.15 : lineStep_ * 0.55;
        // The definition starts level with its term, so neither the gap nor the term's height is
        // added.
        if (asDefinition && termFits) {
            y = termTop;
        } else {
            y += gap;
        }
        // Whole pixels, so that every underline falls on one row of them.
        y = std::round(y);
        Placed p{layout, left, y};
        if (example) {
            p.shaded = true;
            p.shadeWidth = width - left;
            // Only the text moves down; y stays at the top of the shaded box. With the 0.6 added
            // to h, the box has 0.3 of a line above and below the text.
            p.y += lineStep_ * 0.3;
        }
        if (!b.marker.empty() && b.kind == BlockKind::ListItem) {
            p.marker = MakeLayout(ctx, b.marker, nullptr, -1, kBodyFont);
            // Markers of any width end at the same distance from the text, because they are placed
            // from their right edge.
            p.markerX = left - LayoutWidth(p.marker) - lineStep_ * 0.45;
        }
        double h = LayoutHeight(layout) + (example ? lineStep_ * 0.6 : 0);
        if (asTerm) {
            termTop = y;
            termRight = left + LayoutWidth(layout);
            // A term longer than its column takes a line of its own.
            termFits = !b.breakAll && termRight + charWidth <= left + termColumn;
        } else {
            termFits = false;
        }
        placed_.push_back(p);
        // The links were recorded before this layout existed, so their vertical place can only be
        // filled in now.
        for (LayoutLink& l : links_) {
            if (l.block != static_cast<int>(placed_.size()) - 1) continue;
            PangoRectangle pos;
            pango_layout_index_to_pos(layout, l.start, &pos);
            l.top = p.y + pos.y / double(PANGO_SCALE);
            l.bottom = l.top + pos.height / double(PANGO_SCALE);
        }
        // height_ still holds the bottom of the term when a definition sits beside it. If the term
        // ends at 140 and the definition at 120, the next block starts from 140, clear of both.
        y = std::max(y + h, height_);
        height_ = y;
    }
    height_ = std::max(height_, y) + lineStep_ * 0.5;
}

int PanelLayout::LinkAt(double x, double y) const {
    for (std::size_t i = 0; i < links_.size(); ++i) {
        const LayoutLink& l = links_[i];
        const Placed& p = placed_[static_cast<std::size_t>(l.block)];
        int index = 0, trailing = 0;
        // Pango answers false for a point outside the text, though it still sets the nearest
        // index. Skipping those keeps the empty space beside a link from counting as the link.
        if (!pango_layout_xy_to_index(p.layout, static_cast<int>((x - p.x) * PANGO_SCALE),
                                      static_cast<int>((y - p.y) * PANGO_SCALE), &index, &trailing))
            continue;
        if (index >= l.start && index < l.end) return static_cast<int>(i);
    }
    return -1;
}

void PanelLayout::Draw(cairo_t* cr, double top, double bottom) const {
    for (const Placed& p : placed_) {
        double h = LayoutHeight(p.layout);
        // Whole blocks are skipped, not single lines, so a block that crosses an edge is drawn in
        // full. The margin of one line step covers the shading, which reaches beyond the text.
        if (p.y + h + lineStep_ < top || p.y - lineStep_ > bottom) continue;
        if (p.shaded) {
            cairo_set_source_rgb(cr, ((kShadeColor >> 16) & 0xFF) / 255.0,
                                 ((kShadeColor >> 8) & 0xFF) / 255.0, (kShadeColor & 0xFF) / 255.0);
            cairo_rectangle(cr, p.x - lineStep_ * 0.3, p.y - lineStep_ * 0.3, p.shadeWidth + lineStep_ * 0.3,
                            h + lineStep_ * 0.6);
            cairo_fill(cr);
        }
        // Set again for each block, since the shading leaves its own colour in cr.
        cairo_set_source_rgb(cr, ((kTextColor >> 16) & 0xFF) / 255.0, ((kTextColor >> 8) & 0xFF) / 255.0,
                             (kTextColor & 0xFF) / 255.0);
        if (p.marker) {
            cairo_move_to(cr, p.markerX, p.y);
            pango_cairo_show_layout(cr, p.marker);
        }
        cairo_move_to(cr, p.x, p.y);
        pango_cairo_show_layout(cr, p.layout);
    }
}

std::vector<PanelLayout::LineBox> PanelLayout::Lines() const {
    std::vector<LineBox> lines;
    for (const Placed& p : placed_) {
        PangoLayoutIter* it = pango_layout_get_iter(p.layout);
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            lines.push_back({p.y + logical.y / double(PANGO_SCALE),
                             p.y + (logical.y + logical.height) / double(PANGO_SCALE)});
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
    }
    // A definition beside its term starts at the same height, so the lines collected block by
    // block aren't in order down the page.
    std::sort(lines.begin(), lines.end(), [](const LineBox& a, const LineBox& b) { return a.top < b.top; });
    return lines;
}

}  // namespace pm::help
