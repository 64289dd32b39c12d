// Laying a panel out: a block of any length reads as one, however it is cut
// into layouts, and its links keep their places and their order.
#include <gtest/gtest.h>

#include <string>

#include "help/helplayout.h"
#include "help/ipf.h"

namespace {

using pm::help::Library;
using pm::help::PanelLayout;

class Layout : public ::testing::Test {
protected:
    void SetUp() override {
        map_ = pango_cairo_font_map_new();
        ctx_ = pango_font_map_create_context(map_);
    }
    void TearDown() override {
        g_object_unref(ctx_);
        g_object_unref(map_);
    }
    // The first panel of a library whose panel 1 holds `body`, laid out 600 wide.
    void Lay(const std::string& body, int selected = -1) {
        std::string error;
        ASSERT_TRUE(pm::help::ParseLibrary(":userdoc.\n:h1 res=1.Panel\n" + body + "\n:euserdoc.\n", "t.ipf",
                                           &lib_, &error))
            << error;
        layout_.Build(ctx_, lib_.panels.front(), 600, selected);
    }
    PangoFontMap* map_ = nullptr;
    PangoContext* ctx_ = nullptr;
    Library lib_;
    PanelLayout layout_;
};

std::string Numbered(int lines, const std::string& each) {
    std::string text;
    for (int i = 0; i < lines; i++) text += each + std::to_string(i) + "\n";
    return text;
}

// Line boxes follow one another without a gap or an overlap, the heading's
// first, whatever the number of lines in the block.
TEST_F(Layout, ALongBlockReadsAsOneBlock) {
    const struct {
        const char* name;
        const char* open;
        const char* close;
        size_t lines;  // of the block
    } cases[] = {
        {"example_of_450_lines", ":xmp.\n", ":exmp.", 450},
        {"lines_block_of_450_lines", ":lines.\n", ":elines.", 450},
        {"example_of_200_lines", ":xmp.\n", ":exmp.", 200},
        {"example_of_201_lines", ":xmp.\n", ":exmp.", 201},
        {"example_of_401_lines", ":xmp.\n", ":exmp.", 401},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A short block of the kind: what its last line end adds to the heading's line and its own.
        Lay(c.open + Numbered(10, "line ") + c.close);
        size_t extra = layout_.Lines().size() - 11;
        Lay(c.open + Numbered(static_cast<int>(c.lines), "line ") + c.close);
        std::vector<PanelLayout::LineBox> lines = layout_.Lines();
        EXPECT_EQ(lines.size(), c.lines + 1 + extra) << "no line more, no line less";
        double step = lines[1].bottom - lines[1].top;
        for (size_t i = 2; i < lines.size(); i++) {
            EXPECT_NEAR(lines[i].top, lines[i - 1].bottom, 0.01) << "line " << i;
            EXPECT_NEAR(lines[i].bottom - lines[i].top, step, 0.01) << "line " << i;
        }
        EXPECT_GE(layout_.Height(), lines.back().bottom);
    }
}

// A link on every line of a long block: each sits on its own line, is
// found under the pointer there, and the links keep their reading order
// (Tab goes through them in it, and the selected one is the nth).
TEST_F(Layout, LinksOfALongBlockKeepTheirLinesAndOrder) {
    std::string body = ":lines.\n";
    for (int i = 0; i < 450; i++)
        body += ":link reftype=hd res=1.go:elink. to row " + std::to_string(i) + "\n";
    body += ":elines.";
    Lay(body, 300);
    const auto& links = layout_.Links();
    ASSERT_EQ(links.size(), 450u);
    std::vector<PanelLayout::LineBox> lines = layout_.Lines();
    for (size_t k = 0; k < links.size(); k++) {
        EXPECT_NEAR(links[k].top, lines[k + 1].top, 0.01) << "link " << k;
        double middle = (links[k].top + links[k].bottom) / 2;
        EXPECT_EQ(layout_.LinkAt(4, middle), static_cast<int>(k)) << "link " << k;
        EXPECT_EQ(layout_.LinkAt(60, middle), -1) << "the text after link " << k << " is no link";
    }
}

// A word far longer than a line is broken where it must be, and every piece
// of it is shown: the panel is at least as tall as its characters need.
TEST_F(Layout, AnEndlessWordWrapsAtTheWidth) {
    Lay(":p." + std::string(20000, 'x'));
    std::vector<PanelLayout::LineBox> lines = layout_.Lines();
    PangoLayout* probe = pango_layout_new(ctx_);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans 10");
    pango_layout_set_font_description(probe, font);
    pango_font_description_free(font);
    pango_layout_set_text(probe, std::string(20000, 'x').c_str(), -1);
    PangoRectangle logical;
    pango_layout_get_extents(probe, nullptr, &logical);
    g_object_unref(probe);
    double width = logical.width / double(PANGO_SCALE);
    size_t needed = static_cast<size_t>(width / 600);
    EXPECT_GE(lines.size() - 1, needed);
    EXPECT_LE(lines.size() - 1, 2 * needed) << "the word is not cut into short pieces";
}

}  // namespace
