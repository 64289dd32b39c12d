/*
 * Works out where an envelope and its text blocks lie on the page, and which fonts may set the
 * text. Place turns a Spec into page size, envelope offset and rotation, and LayoutComment writes
 * that result as one line of text. ReadLayoutComment recovers the same numbers from finished print
 * data, so the two must keep the same wording and field order. Positions are in millimetres and
 * font measures in points, with the conversion made in TextBlock's methods.
 */
#include "layout.h"

#include <cmath>
#include <cstdio>

namespace qt {
namespace {

// The ascent is a fraction of the font size; Baseline uses it to keep accents on capitals below
// the block's top edge.
struct FontRow {
    const char* name;
    double ascent;
};

// The tops of the accented capitals, measured on the standard fonts.
const FontRow kPostScriptFonts[] = {
    {"Helvetica", 0.953},
    {"Helvetica-Bold", 0.949},
    {"Helvetica-Oblique", 0.953},
    {"Helvetica-BoldOblique", 0.949},
    {"Helvetica-Narrow", 0.944},
    {"Helvetica-Narrow-Bold", 0.944},
    {"Helvetica-Narrow-Oblique", 0.944},
    {"Helvetica-Narrow-BoldOblique", 0.944},
    {"Times-Roman", 0.915},
    {"Times-Bold", 0.948},
    {"Times-Italic", 0.904},
    {"Times-BoldItalic", 0.949},
    {"Courier", 0.805},
    {"Courier-Bold", 0.839},
    {"Courier-Oblique", 0.805},
    {"Courier-BoldOblique", 0.839},
    {"AvantGarde-Book", 0.976},
    {"AvantGarde-BookOblique", 0.976},
    {"AvantGarde-Demi", 1.000},
    {"AvantGarde-DemiOblique", 1.000},
    {"Bookman-Light", 0.922},
    {"Bookman-LightItalic", 0.922},
    {"Bookman-Demi", 0.924},
    {"Bookman-DemiItalic", 0.924},
    {"NewCenturySchlbk-Roman", 0.979},
    {"NewCenturySchlbk-Italic", 0.979},
    {"NewCenturySchlbk-Bold", 0.990},
    {"NewCenturySchlbk-BoldItalic", 0.990},
    {"Palatino-Roman", 0.943},
    {"Palatino-Italic", 0.943},
    {"Palatino-Bold", 0.934},
    {"Palatino-BoldItalic", 0.934},
    {"ZapfChancery-MediumItalic", 0.821},
};

struct PclFontRow {
    const char* name;
    double ascent;
    int typeface;
    bool fixedPitch;
};
const PclFontRow kPclFonts[] = {
    {"Courier", 0.805, 4099, true},
    {"CG Times", 0.915, 4101, false},
    {"Univers", 0.95, 4148, false},
};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

std::string Fixed(double value, int decimals) {
    char buf[48];
    // Anything that would round to zero is made plain zero: with two decimals the limit is 0.005,
    // so -0.004 prints as "0.00".
    if (std::fabs(value) < 0.5 * std::pow(10, -decimals)) value = 0;  // no "-0.00"
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    return buf;
}

// Ignores case but returns the table's spelling, which matters because PostScript font names are
// case-sensitive: "helvetica-bold" gives "Helvetica-Bold". PostScript fonts get typeface 0, and
// those whose name starts with Courier count as fixed pitch.
std::optional<Font> FindFont(Language language, const std::string& name) {
    std::string key = Lower(name);
    if (language == Language::PostScript) {
        for (const FontRow& f : kPostScriptFonts)
            if (key == Lower(f.name)) return Font{f.name, f.ascent, 0, key.rfind("courier", 0) == 0};
        return std::nullopt;
    }
    // Lets the short name "Times" select CG Times; PostScript has no such shortcut.
    if (key == "times") key = "cg times";
    for (const PclFontRow& f : kPclFonts)
        if (key == Lower(f.name)) return Font{f.name, f.ascent, f.typeface, f.fixedPitch};
    return std::nullopt;
}

std::string KnownFonts(Language language) {
    std::string s;
    if (language == Language::PostScript) {
        for (const FontRow& f : kPostScriptFonts) s += (s.empty() ? "" : ", ") + std::string(f.name);
    } else {
        for (const PclFontRow& f : kPclFonts) s += (s.empty() ? "" : ", ") + std::string(f.name);
    }
    return s;
}

double TextBlock::Baseline(const Font& font, int line) const {
    return y + (font.ascent * size + line * lineSpacing) / kPointsPerMm;
}

// Takes a count of lines, at least one, and adds a quarter of the size below the last baseline for
// descenders.
double TextBlock::Bottom(const Font& font, int lines) const {
    return Baseline(font, lines - 1) + 0.25 * size / kPointsPerMm;
}

Placement Place(const Spec& spec) {
    const Envelope& e = spec.envelope;
    // Feeding by the short edge swaps the envelope's sides and turns the content by 90 degrees. A
    // DL envelope, 220 by 110, is then 110 across and 220 along.
    Placement p;
    double across = spec.feed == Feed::Short ? e.height : e.width;
    double along = spec.feed == Feed::Short ? e.width : e.height;
    p.turn = spec.feed == Feed::Short ? 90 : 0;
    // Without a separate sheet the page is the envelope itself, so both offsets come out as 0
    // whatever the alignment. DL fed short on A4 and centred gets x = (210 - 110) / 2 = 50 and y =
    // 297 - 220 = 77. An envelope larger than the sheet gives negative offsets.
    p.pageWidth = spec.page ? spec.page->across : across;
    p.pageHeight = spec.page ? spec.page->along : along;
    switch (spec.align) {
        case Align::Left:
            p.envelopeX = 0;
            break;
        case Align::Centre:
            p.envelopeX = (p.pageWidth - across) / 2;
            break;
        case Align::Right:
            p.envelopeX = p.pageWidth - across;
            break;
    }
    // The envelope goes in first, so it lies at the page's top edge.
    p.envelopeY = p.pageHeight - along;
    return p;
}

TextBlock DefaultAddressBlock(const Envelope& envelope) {
    TextBlock b;
    // Starts at 45% of each side, rounded to half a millimetre: a width of 241.3 gives 108.585,
    // then 108.5. Font size and line spacing keep TextBlock's defaults.
    b.x = std::round(envelope.width * 0.45 * 2) / 2;
    b.y = std::round(envelope.height * 0.45 * 2) / 2;
    return b;
}

TextBlock DefaultSenderBlock() {
    TextBlock b;
    b.x = 10;
    b.y = 8;
    b.size = 8;
    b.lineSpacing = 10;
    return b;
}

std::string LayoutComment(const Spec& spec) {
    Placement p = Place(spec);
    return "QUILPOST-Layout: envelope " + Fixed(spec.envelope.width) + "x" + Fixed(spec.envelope.height) +
           " page " + Fixed(p.pageWidth) + "x" + Fixed(p.pageHeight) + " at " + Fixed(p.envelopeX) + "," +
           Fixed(p.envelopeY) + " turn " + std::to_string(p.turn) + " codepage " +
           std::to_string(spec.codePage.number);
}

// Uses the first such line in the data, wherever it stands, so the comment syntax in front of it
// does not matter.
std::optional<LayoutInfo> ReadLayoutComment(const std::string& data) {
    size_t at = data.find("QUILPOST-Layout: ");
    if (at == std::string::npos) return std::nullopt;
    LayoutInfo info;
    Placement& p = info.placement;
    // With no line end after it, the count is huge and substr simply takes the rest of the data.
    std::string line = data.substr(at, data.find_first_of("\r\n", at) - at);
    // All eight numbers must be read; a line cut short or worded differently counts as no layout.
    // The values come back as rounded by Fixed.
    if (std::sscanf(line.c_str(),
                    "QUILPOST-Layout: envelope %lfx%lf page %lfx%lf at %lf,%lf turn %d codepage %d",
                    &info.envelopeWidth, &info.envelopeHeight, &p.pageWidth, &p.pageHeight, &p.envelopeX,
                    &p.envelopeY, &p.turn, &info.codePage) != 8)
        return std::nullopt;
    return info;
}

}  // namespace qt
