/*
 * Lets the program make, check and preview envelope templates through plain C++ types. A request
 * from the dialog is turned into the same option list the command line takes, so MakeFromOptions
 * applies the same parsing, defaults and range checks, and its messages are then reworded for the
 * dialog. Checks and previews work on the finished print data, and a preview is copied out of the
 * cairo surface so that callers never handle one. Apart from the envelope list, which is built
 * once, the functions here keep no state between calls.
 */
#include "library.h"

#include <cstdint>
#include <cstring>

#include "check.h"
#include "cli.h"
#include "codepage.h"
#include "envelopes.h"
#include "layout.h"
#include "make.h"
#include "render.h"

namespace qt {
namespace {

// The options' names in the tool's messages, as the dialog calls them.
std::string InDialogWords(std::string text) {
    // Order matters: "--from" is the beginning of "--from-at" and "--from-font-size", so the
    // longer names come first. Otherwise "--from-at" would turn into "the sender's address-at".
    static const struct {
        const char* option;
        const char* field;
    } names[] = {
        {"--from-font-size", "the sender's font size"},
        {"--from-at", "the sender's position"},
        {"--from", "the sender's address"},
        {"--address-at", "the address position"},
        {"--font-size", "the font size"},
        {"--offset", "the printer offset"},
        {"--size", "the size"},
        {"--language", "the printer language"},
        {"--feed", "the feed"},
    };
    // The search resumes where the last replacement began; this ends because no field name
    // contains an option name.
    for (const auto& n : names)
        for (size_t at = text.find(n.option); at != std::string::npos; at = text.find(n.option, at))
            text.replace(at, std::strlen(n.option), n.field);
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// An empty coordinate counts as 0: "1.5" and "" give "1.5,0".
std::string Point(const std::string& x, const std::string& y) {
    return (x.empty() ? "0" : x) + "," + (y.empty() ? "0" : y);
}

}  // namespace

const std::vector<EnvelopeSize>& EnvelopeSizes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<EnvelopeSize> sizes = [] {
        std::vector<EnvelopeSize> out;
        for (const Envelope& e : KnownEnvelopes())
            out.push_back({e.Label(), e.pwgName, e.width, e.height, e.pclPageSize != 0});
        return out;
    }();
    return sizes;
}

bool DefaultAddressPosition(const std::string& size, double* x, double* y) {
    std::optional<Envelope> envelope = FindEnvelope(size);
    // With an unknown size, *x and *y keep their old values.
    if (!envelope) return false;
    TextBlock block = DefaultAddressBlock(*envelope);
    *x = block.x;
    *y = block.y;
    return true;
}

bool MakeEnvelopeTemplate(const EnvelopeRequest& request, bool calibration, std::string* data,
                          std::string* error) {
    std::vector<std::string> args = {"--size",     request.size,
                                     "--language", request.pcl ? "pcl5" : "postscript",
                                     "--feed",     request.longEdgeFirst ? "long" : "short"};
    // One filled coordinate is enough to pass the option; with both empty it is left out and the
    // tool's default position applies.
    if (!request.addressX.empty() || !request.addressY.empty())
        args.insert(args.end(), {"--address-at", Point(request.addressX, request.addressY)});
    if (!request.fontSize.empty()) args.insert(args.end(), {"--font-size", request.fontSize});
    if (!request.offsetX.empty() || !request.offsetY.empty())
        args.insert(args.end(), {"--offset", Point(request.offsetX, request.offsetY)});
    // Trailing blank lines are dropped, while those in between stay: "A", "", "B", "" becomes
    // "A||B".
    std::vector<std::string> sender = request.sender;
    while (!sender.empty() && sender.back().empty()) sender.pop_back();
    if (!sender.empty()) {
        // The options carry UTF-8, so the dialog's bytes are converted from the program's code
        // page; 850 stands in when that page is unknown.
        CodePage cp = ProgramCodePage().value_or(*FindCodePage(850));
        std::string joined;
        for (size_t i = 0; i < sender.size(); i++) {
            // "|" separates the lines in --from, so one inside a line would split it in two.
            if (sender[i].find('|') != std::string::npos) {
                *error = "Line " + std::to_string(i + 1) +
                         " of the sender's address holds a \"|\", which a "
                         "template cannot print.";
                return false;
            }
            joined += (i ? "|" : "") + FromCodePage(cp, sender[i]);
        }
        args.insert(args.end(), {"--from", joined});
    }
    std::string why;
    if (MakeFromOptions(args, calibration, data, &why)) return true;
    *error = InDialogWords(why);
    return false;
}

std::string TemplateBaseName(const EnvelopeRequest& request) {
    std::optional<Envelope> envelope = FindEnvelope(request.size);
    std::string name = envelope ? envelope->Label() : "envelope";
    // A name of the file system's own: "#10" stays, "C6/C5" loses its slash.
    for (char& c : name)
        if (c == '/' || c == ' ') c = '-';
    return name + (request.pcl ? "-pcl5" : "-postscript");
}

std::string TemplateErrors(const std::string& data) {
    Analysis analysis = Analyse(data, true);
    std::string errors;
    for (const Finding& f : analysis.findings)
        if (f.level == Finding::Error) errors += f.text + "\n";
    return errors;
}

bool IsPostScript(const std::string& data) {
    return DetectLanguage(data) == Kind::PostScript;
}

bool RenderPreview(const std::string& printData, int dpi, PreviewImage* image, std::string* why,
                   const std::string& media) {
    // Refused before Ghostscript is involved, with a way for the user to see the layout anyway.
    Kind kind = DetectLanguage(printData);
    if (kind != Kind::PostScript) {
        *why = "This is a " + KindName(kind) +
               " template, and Ghostscript, which draws the preview, reads PostScript only. A PostScript "
               "template of the same envelope (File, Change setup, New envelope type, printer language "
               "PostScript) shows the layout.";
        return false;
    }
    std::optional<Paper> paper;
    if (!media.empty()) paper = FindPaper(media);
    Rendered rendered;
    if (!RenderInTheHand(printData, ReadLayoutComment(printData), dpi, paper, &rendered, why)) return false;
    cairo_surface_t* shown = rendered.surface;
    // Cairo may still hold pending drawing; it has to be flushed before the pixels are read
    // directly.
    cairo_surface_flush(shown);
    image->width = cairo_image_surface_get_width(shown);
    image->height = cairo_image_surface_get_height(shown);
    // Cairo sets the stride, which may exceed width * 4 bytes, so rows are copied one at a time
    // into the tightly packed pixels.
    int stride = cairo_image_surface_get_stride(shown);
    const unsigned char* data = cairo_image_surface_get_data(shown);
    image->pixels.resize(static_cast<size_t>(image->width) * image->height);
    for (int y = 0; y < image->height; y++)
        std::memcpy(&image->pixels[static_cast<size_t>(y) * image->width],
                    data + static_cast<size_t>(y) * stride, static_cast<size_t>(image->width) * 4);
    // The surface belongs to this function once rendering succeeds, and is released after the
    // copy.
    cairo_surface_destroy(shown);
    return true;
}

}  // namespace qt
