// PostScript templates: DSC comments, the font re-encoded to the code page,
// the page size set, and each marker in a string of its own line.
#include <cmath>

#include "layout.h"

namespace qt {
namespace {

// The frame, the scales and the offset formula printed on the page all rest on this one distance.
constexpr double kFrameInset = 10;  // millimetres: the calibration frame inside the edges

// Millimetres become points with Fixed's default of two decimals: 110 mm gives 311.81.
std::string Pt(double mm) {
    return Fixed(mm * kPointsPerMm);
}

// A PostScript string literal of bytes in the code page.
std::string StringLiteral(const std::string& bytes) {
    std::string s = "(";
    for (unsigned char c : bytes) {
        if (c == '(' || c == ')' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char oct[8];
            // Octal escapes are always three digits long, so a digit that follows in the text
            // cannot be read as part of the escape. The byte 0x82 becomes \202.
            std::snprintf(oct, sizeof oct, "\\%03o", c);
            s += oct;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + ")";
}

// An embedded font has a glyph of its own for every character, named uniXXXX where no standard name fits.
std::string EncodingVector(const CodePage& cp, bool embedded) {
    std::vector<std::string> names = GlyphNames(cp, embedded);
    std::string s = "/QPEncoding [\n";
    for (int i = 0; i < 256; i++) s += "/" + names[i] + (i % 8 == 7 ? "\n" : " ");
    return s + "] def\n";
}

std::string FontName(const Spec& spec) {
    if (!spec.embeddedFontName.empty()) return spec.embeddedFontName;
    return spec.font.name + "-" + std::to_string(spec.codePage.number);
}

// The font of the address: the resident one re-encoded, or the embedded one,
// whose encoding is the code page's already.
std::string FontSetup(const Spec& spec) {
    if (!spec.embeddedFont.empty()) return spec.embeddedFont;
    return "%%IncludeResource: font " + spec.font.name + "\n/" + FontName(spec) + " /" + spec.font.name +
           " QPreencode\n";
}

std::string FontResources(const Spec& spec, bool calibration) {
    if (spec.embeddedFont.empty()) return "%%DocumentNeededResources: font " + spec.font.name + "\n";
    std::string s = "%%DocumentSuppliedResources: font " + spec.embeddedFontName + "\n";
    if (calibration) s += "%%DocumentNeededResources: font Helvetica\n";
    return s;
}

std::string Header(const Spec& spec, const Placement& p, const std::string& title, bool calibration) {
    std::string w = Pt(p.pageWidth), h = Pt(p.pageHeight);
    std::string media = spec.page ? spec.page->name : spec.envelope.pwgName;
    return "%!PS-Adobe-3.0\n"
           "%%Title: " +
           title +
           "\n"
           "%%Creator: quilpost-template\n"
           "%%BoundingBox: 0 0 " +
           std::to_string(static_cast<int>(std::ceil(p.pageWidth * kPointsPerMm))) + " " +
           std::to_string(static_cast<int>(std::ceil(p.pageHeight * kPointsPerMm))) +
           "\n"
           "%%HiResBoundingBox: 0 0 " +
           w + " " + h +
           "\n"
           "%%DocumentMedia: " +
           media + " " + w + " " + h + " 0 () ()\n" + FontResources(spec, calibration) +
           "%%Orientation: " + (p.turn ? "Landscape" : "Portrait") +
           "\n"
           "%%Pages: 1\n"
           "%%EndComments\n"
           "% " +
           LayoutComment(spec) +
           "\n"
           "%%BeginProlog\n"
           "% Code page " +
           std::to_string(spec.codePage.number) + " byte values to glyph names.\n" +
           EncodingVector(spec.codePage, !spec.embeddedFont.empty()) +
           "% newname font QPreencode: the font with the code page's encoding\n"
           "/QPreencode {\n"
           "  findfont dup length dict begin\n"
           "    { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
           "    /Encoding QPEncoding def\n"
           "    currentdict\n"
           "  end definefont pop\n"
           "} bind def\n"
           "% string room QPshow: shows the string, condensed when it is wider than the room\n"
           "/QPshow {\n"
           "  /QProom exch def\n"
           "  dup stringwidth pop dup QProom gt\n"
           "  { QProom exch div gsave currentpoint translate 1 scale 0 0 moveto show grestore }\n"
           "  { pop show } ifelse\n"
           "} bind def\n"
           "%%EndProlog\n"
           "%%BeginSetup\n" +
           FontSetup(spec) + "{ << /PageSize [" + w + " " + h +
           "] /ImagingBBox null >> setpagedevice } stopped pop\n"
           "%%EndSetup\n";
}

// From the page to the envelope: origin at its lower left corner, in points,
// the calibration offset applied.
std::string PageSetup(const Spec& spec, const Placement& p) {
    // The gsave is closed by the grestore that Page writes at the end.
    std::string s = "gsave\n";
    // Turning by 90 degrees about the origin swings the envelope's height to the left, so the
    // origin first moves right by that height. With envelopeX at 0 and a height of 110 mm, the
    // envelope's top left corner lands at x = 110 - 110 = 0.
    if (p.turn == 90) {
        s += Pt(p.envelopeX + spec.envelope.height) + " " + Pt(p.envelopeY) + " translate 90 rotate\n";
    } else {
        s += Pt(p.envelopeX) + " " + Pt(p.envelopeY) + " translate\n";
    }
    // Applied after the turn, the offset runs along the envelope's own edges whichever way it is
    // fed. Y changes sign because offsets count downwards and PostScript counts upwards.
    if (spec.offsetX != 0 || spec.offsetY != 0)
        s += Pt(spec.offsetX) + " " + Pt(-spec.offsetY) + " translate\n";
    return s;
}

// The position of a point given from the envelope's top left corner.
std::string At(const Spec& spec, double x, double yFromTop) {
    // With a height of 110 mm, a point 50 mm from the top lies 60 mm above the origin.
    return Pt(x) + " " + Pt(spec.envelope.height - yFromTop);
}

// The texts must already be PostScript literals with their parentheses, because they are written
// out unchanged.
std::string Lines(const Spec& spec, const TextBlock& block, const std::vector<std::string>& texts) {
    std::string s = "/" + FontName(spec) + " " + Fixed(block.size, 1) + " selectfont\n";
    // The same width serves each line of the block: from its left edge to the right margin.
    std::string room = Pt(spec.envelope.width - kRightMargin - block.x);
    for (size_t i = 0; i < texts.size(); i++)
        s += At(spec, block.x, block.Baseline(spec.font, static_cast<int>(i))) + " moveto " + texts[i] + " " +
             room + " QPshow\n";
    return s;
}

std::string Line(const Spec& spec, double x0, double y0, double x1, double y1) {
    return At(spec, x0, y0) + " moveto " + At(spec, x1, y1) + " lineto stroke\n";
}

// A frame 10 mm inside the edges, and millimetre scales from it out to the
// left and the top edge, so that the gaps can be read off the envelope.
std::string CalibrationMarks(const Spec& spec) {
    const double w = spec.envelope.width, h = spec.envelope.height, in = kFrameInset;
    std::string s = "% calibration frame and scales\n0.4 setlinewidth\n";
    s += At(spec, in, in) + " moveto " + At(spec, w - in, in) + " lineto " + At(spec, w - in, h - in) +
         " lineto " + At(spec, in, h - in) + " lineto closepath stroke\n";
    s += "0.25 setlinewidth\n/Helvetica 6 selectfont\n";
    const double leftScaleY = h / 2, topScaleX = w / 3;
    for (int d = 1; d <= 10; d++) {
        // The marks at 5 and 10 mm are 4 mm long, the others 2 mm. Distances count outwards from
        // the frame, so d = 10 is the envelope's edge.
        double len = d % 5 == 0 ? 4 : 2;
        s += Line(spec, in - d, leftScaleY - len / 2, in - d, leftScaleY + len / 2);
        s += Line(spec, topScaleX - len / 2, in - d, topScaleX + len / 2, in - d);
    }
    s += Line(spec, 0, leftScaleY, in, leftScaleY);
    s += Line(spec, topScaleX, 0, topScaleX, in);
    // The 5 mm marks are numbered; the 10 mm ones lie on the edges, where printers cannot print.
    s += At(spec, in - 5 - 0.8, leftScaleY + 4.5) + " moveto (5) show\n";
    s += At(spec, topScaleX + 3, in - 5 + 0.8) + " moveto (5) show\n";
    // The offset already in force is part of the sum, so a second calibration corrects the first.
    // With no offset and a gap L of 8.5 mm, DX is 10 - 8.5 = 1.5; printed again with 1.5 and a gap
    // of 10, it is 11.5 - 10 = 1.5 and stays.
    std::string dx = Fixed(spec.offsetX + in, 1), dy = Fixed(spec.offsetY + in, 1);
    const char* feed = spec.feed == Feed::Short ? "short" : "long";
    std::vector<std::string> text = {
        "QUILPOST calibration: " + spec.envelope.Label() + " envelope, fed " + feed + " edge first",
        "The frame is drawn " + Fixed(in, 0) + " mm inside the edges, if the printer places it right.",
        "Read on the scales how many millimetres lie between the frame and the left edge (L)",
        "and between the frame and the top edge (T); then make the template with",
        "--offset DX,DY where DX = " + dx + " - L and DY = " + dy + " - T.",
        "This page was printed with --offset " + Fixed(spec.offsetX, 1) + "," + Fixed(spec.offsetY, 1) + ".",
    };
    s += "/Helvetica 7 selectfont\n";
    // The text starts 4 mm inside the frame and must end 4 mm before its other side, which makes
    // the 8.
    std::string room = Pt(w - 2 * in - 8);  // inside the frame, however small the envelope
    for (size_t i = 0; i < text.size(); i++)
        s += At(spec, in + 4, in + 6 + 3.2 * static_cast<double>(i)) + " moveto " + StringLiteral(text[i]) +
             " " + room + " QPshow\n";
    return s;
}

std::string Page(const Spec& spec, bool calibration) {
    Placement p = Place(spec);
    std::string title =
        std::string("QUILPOST ") + (calibration ? "calibration, " : "") + spec.envelope.Label() + " envelope";
    std::string s = Header(spec, p, title, calibration) + "%%Page: 1 1\n" + PageSetup(spec, p);
    if (calibration) s += CalibrationMarks(spec);
    // The markers come before any other text, so that no sender's line can hold one of them.
    s += Lines(spec, spec.address, std::vector<std::string>(kAddressLines, "(aaa)"));
    if (!spec.from.empty()) {
        std::vector<std::string> from;
        for (const std::string& line : spec.from) from.push_back(StringLiteral(line));
        s += Lines(spec, spec.sender, from);
    }
    return s + "grestore\nshowpage\n%%Trailer\n%%EOF\n";
}

}  // namespace

std::string PostScriptTemplate(const Spec& spec) {
    return Page(spec, false);
}

std::string PostScriptCalibration(const Spec& spec) {
    return Page(spec, true);
}

}  // namespace qt
