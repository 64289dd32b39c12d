// What a template is made of: the envelope, how it is fed, the text on it,
// and where each part lands on the printer's page.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "codepage.h"
#include "envelopes.h"

namespace qt {

constexpr double kPointsPerMm = 72 / 25.4;
constexpr int kAddressLines = 6;

enum class Language { PostScript, Pcl5 };
enum class Feed { Short, Long };
enum class Align { Left, Centre, Right };

struct Font {
    std::string name;  // as the printer knows it ("Helvetica", "Univers")
    double ascent;     // the top of its accented capitals, of an em
    int pclTypeface;   // 0 for PostScript fonts
    bool fixedPitch;
};
// The standard PostScript fonts, or PCL 5's resident Courier, CG Times and Univers.
std::optional<Font> FindFont(Language language, const std::string& name);
std::string KnownFonts(Language language);

// A block of lines; x is where they start, y the top of the first line
// (accents on capitals included), both in millimetres from the envelope's
// top left corner.
struct TextBlock {
    double x = 0;
    double y = 0;
    double size = 11;                                   // points
    double lineSpacing = 13.5;                          // points from one baseline to the next
    double Baseline(const Font& font, int line) const;  // millimetres from the top
    double Bottom(const Font& font, int lines) const;   // the lowest descender
};

struct Spec {
    Envelope envelope;
    Language language = Language::PostScript;
    Feed feed = Feed::Short;
    Align align = Align::Left;
    std::optional<Sheet> page;  // a larger sheet the printer takes the envelope for
    Font font;
    TextBlock address;
    std::vector<std::string> from;  // the sender's lines, in the code page
    TextBlock sender;
    double offsetX = 0;  // millimetres added to every position
    double offsetY = 0;
    CodePage codePage;
    // A Type 42 font's definition and name, for the address and the sender;
    // empty: the printer's resident font, re-encoded.
    std::string embeddedFont;
    std::string embeddedFontName;
};

// Where the envelope lies on the printer's page, in millimetres; the page as
// PostScript sees it (width across the paper path, origin bottom left).
struct Placement {
    double pageWidth = 0;
    double pageHeight = 0;
    double envelopeX = 0;  // the envelope's lower left corner on the page, before turning
    double envelopeY = 0;
    int turn = 0;  // degrees counter-clockwise: 90 when fed short edge first
};
Placement Place(const Spec& spec);

// The postal recipient area: a little right of the centre and below the middle.
TextBlock DefaultAddressBlock(const Envelope& envelope);
TextBlock DefaultSenderBlock();

// The margin kept free at the envelope's right edge: a longer line is condensed.
constexpr double kRightMargin = 5;

std::string PostScriptTemplate(const Spec& spec);
std::string PostScriptCalibration(const Spec& spec);
std::string PclTemplate(const Spec& spec);
std::string PclCalibration(const Spec& spec);

// The line that tells the preview how the envelope lies on the page.
std::string LayoutComment(const Spec& spec);
struct LayoutInfo {
    double envelopeWidth = 0, envelopeHeight = 0;
    Placement placement;
    int codePage = 850;
};
std::optional<LayoutInfo> ReadLayoutComment(const std::string& data);

std::string Fixed(double value, int decimals = 2);

}  // namespace qt
