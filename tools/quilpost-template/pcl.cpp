// PCL 5 templates: the envelope's page size and orientation, a resident font
// in the code page's symbol set, each line placed on its own, and a reset at the end.
#include <cmath>

#include "layout.h"

namespace qt {
namespace {

const std::string kEsc = "\x1b";

int Decipoints(double mm) {
    return static_cast<int>(std::lround(mm / 25.4 * 720));
}

std::string SelectFont(const Spec& spec, double size) {
    std::string s = kEsc + "(" + spec.codePage.pclSymbolSet;
    if (spec.font.fixedPitch) {
        // A fixed-pitch font is chosen by its pitch: ten characters an inch at 12 points.
        return s + kEsc + "(s0p" + Fixed(120 / size, 2) + "h" + Fixed(size, 2) + "v0s0b" +
               std::to_string(spec.font.pclTypeface) + "T";
    }
    return s + kEsc + "(s1p" + Fixed(size, 2) + "v0s0b" + std::to_string(spec.font.pclTypeface) + "T";
}

// Positions count from the top left of the envelope as it is read; the cursor stands on the baseline.
std::string MoveTo(const Spec& spec, double x, double baseline) {
    return kEsc + "&a" + std::to_string(Decipoints(x + spec.offsetX)) + "h" +
           std::to_string(Decipoints(baseline + spec.offsetY)) + "V";
}

std::string Lines(const Spec& spec, const TextBlock& block, const std::vector<std::string>& texts) {
    std::string s = SelectFont(spec, block.size);
    for (size_t i = 0; i < texts.size(); i++)
        s += MoveTo(spec, block.x, block.Baseline(spec.font, static_cast<int>(i))) + texts[i] + "\r\n";
    return s;
}

// A filled rectangle: a rule of the frame or of a scale.
std::string Rule(const Spec& spec, double x, double y, double w, double h) {
    return MoveTo(spec, x, y) + kEsc + "*c" + std::to_string(std::max(1, Decipoints(w))) + "h" +
           std::to_string(std::max(1, Decipoints(h))) + "v0P";
}

std::string CalibrationMarks(const Spec& spec) {
    const double w = spec.envelope.width, h = spec.envelope.height, in = 10, t = 0.15;
    std::string s = Rule(spec, in, in, w - 2 * in, t) + Rule(spec, in, h - in, w - 2 * in, t) +
                    Rule(spec, in, in, t, h - 2 * in) + Rule(spec, w - in, in, t, h - 2 * in);
    const double leftScaleY = h / 2, topScaleX = w / 3;
    s += Rule(spec, 0, leftScaleY, in, t) + Rule(spec, topScaleX, 0, t, in);
    for (int d = 1; d <= 10; d++) {
        double len = d % 5 == 0 ? 4 : 2;
        s += Rule(spec, in - d, leftScaleY - len / 2, t, len);
        s += Rule(spec, topScaleX - len / 2, in - d, len, t);
    }
    std::string dx = Fixed(spec.offsetX + in, 1), dy = Fixed(spec.offsetY + in, 1);
    std::vector<std::string> text = {
        "QUILPOST calibration: " + spec.envelope.Label() + " envelope",
        "The frame is drawn 10 mm inside the edges, if the printer places it right.",
        "Read on the scales how many millimetres lie between the frame and the left edge (L)",
        "and between the frame and the top edge (T); then make the template with",
        "--offset DX,DY where DX = " + dx + " - L and DY = " + dy + " - T.",
        "This page was printed with --offset " + Fixed(spec.offsetX, 1) + "," + Fixed(spec.offsetY, 1) + ".",
    };
    s += SelectFont(spec, 7);
    for (size_t i = 0; i < text.size(); i++)
        s += MoveTo(spec, in + 4, in + 6 + 3.2 * static_cast<double>(i)) + text[i];
    return s;
}

std::string Page(const Spec& spec, bool calibration) {
    int pageSize = spec.page ? spec.page->pclPageSize : spec.envelope.pclPageSize;
    std::string s = kEsc + "E" + kEsc + "&l" + std::to_string(pageSize) + "A" + kEsc + "&l" +
                    (spec.feed == Feed::Short ? "1" : "0") + "O" + kEsc + "&l0E" + "\r\n";
    if (calibration) s += CalibrationMarks(spec);
    s += Lines(spec, spec.address, std::vector<std::string>(kAddressLines, "aaa"));
    if (!spec.from.empty()) s += Lines(spec, spec.sender, spec.from);
    return s + "\x0c" + kEsc + "E";
}

}  // namespace

std::string PclTemplate(const Spec& spec) {
    return Page(spec, false);
}

std::string PclCalibration(const Spec& spec) {
    return Page(spec, true);
}

}  // namespace qt
