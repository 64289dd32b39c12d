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
// Indexed by the panel's level, which PlaceHeading clamps to 0..3; levels 0 and 1 look the same.
constexpr const char* kHeadingFonts[] = {"DejaVu Sans Bold 15", "DejaVu Sans Bold 15", "DejaVu Sans Bold 13",
                                         "DejaVu Sans Bold 11"};

void AddColor(PangoAttrList* attrs, unsigned rgb, bool back, int start, int end) {
    // Pango colours have 16 bits a channel. Multiplying by 257 repeats the byte, so 0xFF becomes
    // 0xFFFF and 0x80 becomes 0x8080.
    auto c = [&](int shift) { return static_cast<guint16>(((rgb >> shift) & 0xFF) * 257); };
    PangoAttribute* a =
        back ? pango_attr_background_new(c(16), c(8), c(0)) : pango_attr_foreground_new(c(16), c(8), c(0));
    a->start_index = static_cast<guint>(start);
    a->end_index = static_cast<guint>(end);
    // The list takes over the attribute, so it is not freed here.
    pango_attr_list_insert(attrs, a);
}

double LayoutWidth(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Pango measures in units of 1/PANGO_SCALE; the fraction of a pixel is kept, as callers add
    // these sizes up.
    return logical.width / double(PANGO_SCALE);
}

double LayoutHeight(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return logical.height / double(PANGO_SCALE);
}

// Pango lays a layout's paragraphs out in time that grows with the square
// of their number, and a word it must break by characters likewise: a
// block is laid out in layouts of at most this many lines, and a longer
// run without a blank gets a break opportunity (a zero-width space) now
// and then, far beyond any line's width.
constexpr int kLinesPerLayout = 200;
constexpr int kLongestUnbroken = 256;
// U+200B as its three UTF-8 bytes. They count in the byte offsets of attributes and links, which
// are therefore taken from the composed text.
constexpr char kZeroWidthSpace[] = "\xe2\x80\x8b";

}  // namespace

enum class AttrKind { Bold, Italic, Underline, Foreground, Background };

// A highlighted byte range of BlockText::text, end exclusive. It is kept apart from pango because
// a block may be split into several layouts, each needing its own clipped copy. The rgb matters
// for the two colour kinds only.
struct RunAttr {
    AttrKind kind;
    unsigned rgb;
    int start, end;
};

// A block's text with its highlighting and links, before any pango layout.
struct BlockText {
    std::string text;
    std::vector<RunAttr> attrs;
    std::vector<LayoutLink> links;  // start and end in text
};

namespace {

// Appends UTF-8 text, with a break opportunity in every run of
// kLongestUnbroken characters without a blank.
void AppendBreakable(std::string* text, const std::string& utf8, int* run, bool breakable) {
    for (char c : utf8) {
        bool blank = c == ' ' || c == '\n' || c == '\t';
        // UTF-8 continuation bytes have the form 10xxxxxx. Only a byte that starts a character is
        // counted, so a break is never put inside one. The count lives in the caller and goes on
        // from span to span, as a word may be split between differently highlighted spans.
        bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (blank) {
            *run = 0;
        } else if (starts && breakable && ++*run > kLongestUnbroken) {
            *text += kZeroWidthSpace;
            *run = 1;
        }
        *text += c;
    }
}

// A link's run; one that goes on the run of the same link before it
// extends that link.
void AddLinkRun(BlockText* bt, const Span& s, int start, int end, bool continues, int* linkOrdinal,
                int selected) {
    // Both conditions are needed: the caller knows that the span before had the same link, and the
    // offsets show that no text lies between. A link partly in bold thus stays one link.
    if (continues && !bt->links.empty() && bt->links.back().end == start) {
        bt->links.back().end = end;
    } else {
        LayoutLink link;
        link.target = s.link;
        link.start = start;
        link.end = end;
        bt->links.push_back(link);
        (*linkOrdinal)++;
    }
    // The ordinal was already raised when the link was added, so the current link is one less.
    // Ordinals run through the whole panel, and a selected of -1 matches none.
    bool isSelected = *linkOrdinal - 1 == selected;
    bt->attrs.push_back({AttrKind::Underline, 0, start, end});
    bt->attrs.push_back({AttrKind::Foreground, isSelected ? 0xFFFFFFu : kLinkColor, start, end});
    if (isSelected) bt->attrs.push_back({AttrKind::Background, kSelectedBack, start, end});
}

BlockText ComposeBlock(const Block& b, int selected, int* linkOrdinal) {
    BlockText bt;
    // Examples are laid out without a wrap width, so a break opportunity would serve nothing in
    // them.
    bool breakable = b.kind != BlockKind::Example;
    int run = 0;
    if (b.kind == BlockKind::Note) {
        // A note's marker is part of the text and wraps with it, whereas a list item's marker gets
        // a layout of its own in PlaceBlock.
        bt.text = b.marker + " ";
        bt.attrs.push_back({AttrKind::Bold, 0, 0, static_cast<int>(b.marker.size())});
    }
    // The open end is cut to the real length by PieceAttributes, so it can be set before the text
    // is known.
    if (b.kind == BlockKind::ColumnHeads) bt.attrs.push_back({AttrKind::Bold, 0, 0, G_MAXINT});
    int lastLink = kNoLink;
    for (const Span& s : b.spans) {
        // Offsets are taken around the append, as conversion to UTF-8 and added break
        // opportunities can make the text longer than the span.
        int start = static_cast<int>(bt.text.size());
        AppendBreakable(&bt.text, pm::cp::ToUtf8(s.text), &run, breakable);
        int end = static_cast<int>(bt.text.size());
        if (s.emphasis & kItalic) bt.attrs.push_back({AttrKind::Italic, 0, start, end});
        if (s.emphasis & kBold) bt.attrs.push_back({AttrKind::Bold, 0, start, end});
        if (s.emphasis & kUnderline) bt.attrs.push_back({AttrKind::Underline, 0, start, end});
        if (s.emphasis & kBlue) bt.attrs.push_back({AttrKind::Foreground, 0x1F4E9E, start, end});
        if (s.emphasis & kRed) bt.attrs.push_back({AttrKind::Foreground, 0xB00020, start, end});
        if (s.emphasis & kPink) bt.attrs.push_back({AttrKind::Foreground, 0xC0306A, start, end});
        if (s.link != kNoLink) AddLinkRun(&bt, s, start, end, s.link == lastLink, linkOrdinal, selected);
        // Set for plain spans too, so that two runs of one link with plain text between them
        // become two links.
        lastLink = s.link;
    }
    return bt;
}

// The byte ranges of the block's layouts: cut after a line end every
// kLinesPerLayout lines, never inside a link.
std::vector<std::pair<int, int>> Pieces(const BlockText& bt) {
    std::vector<std::pair<int, int>> pieces;
    const std::string& t = bt.text;
    int begin = 0, lines = 0;
    std::size_t link = 0;
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (t[i] != '\n' || ++lines < kLinesPerLayout) continue;
        while (link < bt.links.size() && bt.links[link].end <= i) link++;
        // The line end lies inside a link. The count is not reset, so the cut is made at the next
        // line end outside one, and such a piece is longer than the limit.
        if (link < bt.links.size() && bt.links[link].start <= i) continue;
        // The line end between two layouts is the end of the first.
        pieces.push_back({begin, i});
        begin = i + 1;
        lines = 0;
    }
    // An empty text still gives one empty piece: PlaceBlock relies on every block having at least
    // one layout.
    if (begin < static_cast<int>(t.size()) || pieces.empty())
        pieces.push_back({begin, static_cast<int>(t.size())});
    return pieces;
}

// The caller owns the returned list and must unref it.
PangoAttrList* PieceAttributes(const BlockText& bt, int begin, int end) {
    PangoAttrList* attrs = pango_attr_list_new();
    for (const RunAttr& r : bt.attrs) {
        // Each run is clipped to the piece and then counted from its start: a run of 100 to 300 in
        // a piece of 200 to 400 becomes 0 to 100.
        int start = std::max(r.start, begin), stop = std::min(r.end, end);
        if (start >= stop) continue;
        PangoAttribute* a = nullptr;
        auto c = [&](int shift) { return static_cast<guint16>(((r.rgb >> shift) & 0xFF) * 257); };
        switch (r.kind) {
            case AttrKind::Bold:
                a = pango_attr_weight_new(PANGO_WEIGHT_BOLD);
                break;
            case AttrKind::Italic:
                a = pango_attr_style_new(PANGO_STYLE_ITALIC);
                break;
            case AttrKind::Underline:
                a = pango_attr_underline_new(PANGO_UNDERLINE_SINGLE);
                break;
            case AttrKind::Foreground:
                a = pango_attr_foreground_new(c(16), c(8), c(0));
                break;
            case AttrKind::Background:
                a = pango_attr_background_new(c(16), c(8), c(0));
                break;
        }
        a->start_index = static_cast<guint>(start - begin);
        a->end_index = static_cast<guint>(stop - begin);
        pango_attr_list_insert(attrs, a);
    }
    return attrs;
}

// Each link's first line, found in one walk over the layout's lines.
void PlaceLinks(PangoLayout* layout, double y, std::vector<LayoutLink>::iterator first,
                std::vector<LayoutLink>::iterator last) {
    // The links must be in text order with offsets already counted from this layout's start, as
    // lines and links are walked forward together.
    if (first == last) return;
    PangoLayoutIter* it = pango_layout_get_iter(layout);
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        int lineEnd = line->start_index + line->length;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        bool lastLine = pango_layout_iter_at_last_line(it);
        // A link belongs to the first line that ends after its start. The last line takes whatever
        // remains, such as an empty link at the very end of the text, so none is left without a
        // position.
        while (first != last && (first->start < lineEnd || lastLine)) {
            first->top = y + logical.y / double(PANGO_SCALE);
            first->bottom = first->top + logical.height / double(PANGO_SCALE);
            ++first;
        }
    } while (first != last && pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
}

}  // namespace

PanelLayout::~PanelLayout() {
    Clear();
}

// Each entry owns one reference to its layout and its marker. The links hold indexes into placed_,
// so both lists must be emptied together.
void PanelLayout::Clear() {
    for (Placed& p : placed_) {
        if (p.layout) g_object_unref(p.layout);
        if (p.marker) g_object_unref(p.marker);
    }
    placed_.clear();
    links_.clear();
    height_ = 0;
}

// The caller owns the new layout. A width of 0 or less means no wrapping: lines then end only at
// the text's own line ends.
PangoLayout* PanelLayout::MakeLayout(PangoContext* ctx, const std::string& text, PangoAttrList* attrs,
                                     double width, const char* font) {
    PangoLayout* layout = pango_layout_new(ctx);
    PangoFontDescription* desc = pango_font_description_from_string(font);
    pango_layout_set_font_description(layout, desc);
    // The layout keeps its own copy of the description.
    pango_font_description_free(desc);
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    if (attrs) pango_layout_set_attributes(layout, attrs);
    if (width > 0) {
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        // Lines break between words, and inside a word only when it does not fit on a line by
        // itself.
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    return layout;
}

// Where the next block goes, and what the blocks before it leave for it.
struct PanelLayout::Flow {
    double width = 0;
    int selected = -1;
    double y = 0;
    int linkOrdinal = 0;
    double termTop = 0;
    bool termFits = false;
    BlockKind prevKind = BlockKind::Paragraph;
    bool headsAsTerm = false;
};

void PanelLayout::Build(PangoContext* ctx, const Panel& panel, double width, int selected) {
    Clear();
    // Must come before anything is placed: the indent used in the next lines and all the spacing
    // derive from it.
    Measure(ctx);
    Flow flow;
    // A very narrow window is laid out as if it were four indents wide, so nested blocks keep some
    // room for their text.
    flow.width = std::max(width, indent_ * 4);
    flow.selected = selected;
    flow.y = PlaceHeading(ctx, panel, flow.width);
    for (std::size_t i = 0; i < panel.blocks.size(); ++i) PlaceBlock(ctx, panel, i, &flow);
    height_ = std::max(height_, flow.y) + lineStep_ * 0.5;
}

void PanelLayout::Measure(PangoContext* ctx) {
    PangoLayout* probe = MakeLayout(ctx, "Xg", nullptr, -1, kBodyFont);
    lineStep_ = LayoutHeight(probe);
    g_object_unref(probe);
    // Spacing follows the body font's line height: a line of 20 pixels gives an indent of 32 and
    // an assumed character width of 9 for term columns.
    indent_ = lineStep_ * 1.6;
    charWidth_ = lineStep_ * 0.45;
}

// The panel's title; the y below it.
double PanelLayout::PlaceHeading(PangoContext* ctx, const Panel& panel, double width) {
    PangoLayout* heading = MakeLayout(ctx, pm::cp::ToUtf8(panel.title), nullptr, width,
                                      kHeadingFonts[std::clamp(panel.level, 0, 3)]);
    PangoAttrList* hattrs = pango_attr_list_new();
    AddColor(hattrs, kHeadingColor, false, 0, G_MAXINT);
    pango_layout_set_attributes(heading, hattrs);
    // The layout holds its own reference to the list, so this one is given up.
    pango_attr_list_unref(hattrs);
    placed_.push_back({heading, 0, 0});
    return LayoutHeight(heading) + lineStep_ * 0.6;
}

// One block: its column (a term, a definition beside or under its term, an
// indented item), its space above, its text in layouts one under another.
void PanelLayout::PlaceBlock(PangoContext* ctx, const Panel& panel, std::size_t i, Flow* flow) {
    const Block& b = panel.blocks[i];
    bool asTerm = b.kind == BlockKind::Term;
    bool asDefinition = b.kind == BlockKind::Definition;
    if (b.kind == BlockKind::ColumnHeads) {
        // Column heads come in pairs: the first after another kind of block is the term's head,
        // the next the definition's, and a third would start a new pair.
        flow->headsAsTerm = flow->prevKind != BlockKind::ColumnHeads || !flow->headsAsTerm;
        asTerm = flow->headsAsTerm;
        asDefinition = !flow->headsAsTerm;
    }
    bool prevWasTerm = i > 0 && (panel.blocks[i - 1].kind == BlockKind::Term ||
                                 (panel.blocks[i - 1].kind == BlockKind::ColumnHeads && !asTerm));
    flow->prevKind = b.kind;

    double left = b.depth * indent_;
    // Terms and definitions start one level further out than other blocks of their depth. With an
    // indent of 32, a term at depth 2 starts at 32, and with a term column of 90 its definition
    // starts at 122.
    if (asTerm || asDefinition) left = std::max(0, b.depth - 1) * indent_;
    double termColumn = b.termWidth * charWidth_;
    if (asDefinition) left += termColumn;

    // A definition under its term stays close to it.
    bool close = b.compact || i == 0 || (asDefinition && prevWasTerm);
    // The term before left room beside it, so the definition starts level with it instead of
    // below.
    if (asDefinition && flow->termFits) {
        flow->y = flow->termTop;
    } else {
        flow->y += close ? lineStep_ * 0.15 : lineStep_ * 0.55;
    }
    // Whole pixels, so that every underline falls on one row of them.
    flow->y = std::round(flow->y);
    double top = flow->y;

    BlockText text = ComposeBlock(b, flow->selected, &flow->linkOrdinal);
    // PlaceText appends the block's layouts from this index on; an index stays good where a
    // reference would not survive the vector growing.
    std::size_t firstPlaced = placed_.size();
    double bottom = PlaceText(ctx, b, text, left, top, flow->width);
    if (!b.marker.empty() && b.kind == BlockKind::ListItem) {
        Placed& first = placed_[firstPlaced];
        first.marker = MakeLayout(ctx, b.marker, nullptr, -1, kBodyFont);
        // The marker is aligned by its right edge, a little before the text, so markers of
        // different widths end in the same place.
        first.markerX = left - LayoutWidth(first.marker) - lineStep_ * 0.45;
    }
    if (asTerm) {
        flow->termTop = top;
        // One character's width must stay free before the definition. With a column of 90 and a
        // character of 9, a term 80 wide fits (89) and one 82 wide does not (91).
        double termRight = left + LayoutWidth(placed_[firstPlaced].layout);
        // A term longer than its column takes a line of its own.
        flow->termFits = !b.breakAll && termRight + charWidth_ <= left + termColumn;
    } else {
        flow->termFits = false;
    }
    // A definition may end above the bottom of the term beside it; the greater of the two keeps
    // the next block clear of both.
    flow->y = std::max(bottom, height_);
    height_ = flow->y;
}

// A block's text in layouts of at most kLinesPerLayout lines, the first at
// top, with its links; the y below the block.
double PanelLayout::PlaceText(PangoContext* ctx, const Block& b, BlockText& text, double left, double top,
                              double width) {
    bool example = b.kind == BlockKind::Example;
    // Examples keep their lines whole, even beyond the panel's width. Other text gets at least one
    // indent of width, however deep it is nested.
    double blockWidth = example ? -1 : std::max(width - left, indent_);
    double y = top + (example ? lineStep_ * 0.3 : 0);
    auto link = text.links.begin();
    for (auto [begin, end] : Pieces(text)) {
        PangoAttrList* attrs = PieceAttributes(text, begin, end);
        PangoLayout* layout = MakeLayout(ctx, text.text.substr(begin, end - begin), attrs, blockWidth,
                                         example ? kMonoFont : kBodyFont);
        pango_attr_list_unref(attrs);
        Placed p{layout, left, y};
        if (example) {
            p.shaded = true;
            // The shade reaches the panel's right edge rather than the end of the longest line.
            p.shadeWidth = width - left;
        }
        auto first = link;
        // As no piece is cut inside a link, one that starts before the end lies wholly in this
        // piece. The iterator goes on from piece to piece, and the offsets become relative to the
        // layout, as pango counts them.
        for (; link != text.links.end() && link->start < end; ++link) {
            // The index this layout will have once it is appended below, so the append must come
            // after this loop.
            link->block = static_cast<int>(placed_.size());
            link->start -= begin;
            link->end -= begin;
        }
        PlaceLinks(layout, y, first, link);
        // Copied only after PlaceLinks has filled in their vertical positions.
        links_.insert(links_.end(), first, link);
        placed_.push_back(p);
        y += LayoutHeight(layout);
    }
    return y + (example ? lineStep_ * 0.3 : 0);
}

// Takes a point in the panel's coordinates and answers an index into links_, or -1 when no link is
// there.
int PanelLayout::LinkAt(double x, double y) const {
    // Links come block by block: each block under the point is asked once.
    int block = -1, index = -1;
    for (std::size_t i = 0; i < links_.size(); ++i) {
        const LayoutLink& l = links_[i];
        if (l.block != block) {
            block = l.block;
            const Placed& p = placed_[static_cast<std::size_t>(block)];
            int trailing = 0;
            bool inside =
                y >= p.y && y < p.y + LayoutHeight(p.layout) &&
                pango_layout_xy_to_index(p.layout, static_cast<int>((x - p.x) * PANGO_SCALE),
                                         static_cast<int>((y - p.y) * PANGO_SCALE), &index, &trailing);
            // Pango sets the index to the nearest character even for a point beside the text, so
            // it is discarded; otherwise the blank space after a link would count as the link.
            if (!inside) index = -1;
        }
        if (index >= l.start && index < l.end) return static_cast<int>(i);
    }
    return -1;
}

void PanelLayout::Draw(cairo_t* cr, double top, double bottom) const {
    for (const Placed& p : placed_) {
        double h = LayoutHeight(p.layout);
        // Positions are the panel's own, so any scrolling must already be in the cairo context.
        // The margin of one line keeps blocks whose shade reaches slightly past their text.
        if (p.y + h + lineStep_ < top || p.y - lineStep_ > bottom) continue;
        if (p.shaded) {
            cairo_set_source_rgb(cr, ((kShadeColor >> 16) & 0xFF) / 255.0,
                                 ((kShadeColor >> 8) & 0xFF) / 255.0, (kShadeColor & 0xFF) / 255.0);
            // The shade covers the 0.3 of a line that PlaceText leaves free above and below an
            // example.
            cairo_rectangle(cr, p.x - lineStep_ * 0.3, p.y - lineStep_ * 0.3, p.shadeWidth + lineStep_ * 0.3,
                            h + lineStep_ * 0.6);
            cairo_fill(cr);
        }
        // Set for each block, as the shade before it changes the source colour.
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
    // Placement order is not order from top to bottom: a definition beside a long term comes after
    // it but starts level with its first line.
    std::sort(lines.begin(), lines.end(), [](const LineBox& a, const LineBox& b) { return a.top < b.top; });
    return lines;
}

}  // namespace pm::help
