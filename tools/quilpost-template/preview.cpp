// The preview command: the print data as the program makes it, rendered by
// Ghostscript and shown as the envelope looks in the hand.
#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "check.h"
#include "cli.h"
#include "layout.h"
#include "make.h"
#include "programs.h"
#include "render.h"

namespace qt {
namespace {

constexpr int kGhostscriptSeconds = 60;
constexpr double kMmPerInch = 25.4;

// The page image turned clockwise by the quarter the template turned it
// counter-clockwise, with the envelope's outline where the page is larger.
cairo_surface_t* InTheHand(cairo_surface_t* page, const std::optional<LayoutInfo>& layout, int dpi) {
    int w = cairo_image_surface_get_width(page), h = cairo_image_surface_get_height(page);
    int turn = layout ? layout->placement.turn : (h > w ? 90 : 0);
    bool quarter = turn == 90;
    int outW = quarter ? h : w, outH = quarter ? w : h;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, outW, outH);
    cairo_t* cr = cairo_create(out);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (quarter) {
        cairo_translate(cr, outW, 0);
        cairo_rotate(cr, M_PI / 2);
    }
    cairo_set_source_surface(cr, page, 0, 0);
    cairo_paint(cr);
    if (layout) {
        const Placement& p = layout->placement;
        double across = quarter ? layout->envelopeHeight : layout->envelopeWidth;
        double along = quarter ? layout->envelopeWidth : layout->envelopeHeight;
        if (p.pageWidth > across + 0.5 || p.pageHeight > along + 0.5) {
            double k = dpi / kMmPerInch;
            // In page pixels, y from the top.
            cairo_rectangle(cr, p.envelopeX * k, (p.pageHeight - p.envelopeY - along) * k, across * k,
                            along * k);
            cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
            cairo_set_line_width(cr, std::max(2.0, dpi / 75.0));
            cairo_stroke(cr);
        }
    }
    cairo_destroy(cr);
    return out;
}

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

int Render(const std::string& file, const std::string& printData, const std::optional<LayoutInfo>& layout,
           int dpi, const std::string& output) {
    std::string why;
    cairo_surface_t* shown = RenderInTheHand(printData, layout, dpi, &why);
    if (!shown) {
        FileError(file, why);
        return kExitFound;
    }
    std::string picture;
    cairo_status_t drawn = cairo_surface_write_to_png_stream(shown, AppendPng, &picture);
    cairo_surface_destroy(shown);
    std::string error;
    if (drawn != CAIRO_STATUS_SUCCESS) {
        FileError(output, std::string("cannot be written: ") + cairo_status_to_string(drawn));
        return kExitFound;
    }
    if (!WriteWholeFile(output, picture, &error)) {
        FileError(output, error);
        return kExitFound;
    }
    return kExitOk;
}

}  // namespace

cairo_surface_t* RenderInTheHand(const std::string& printData, const std::optional<LayoutInfo>& layout,
                                 int dpi, std::string* why) {
    std::string gs = FindProgram("gs");
    if (gs.empty()) {
        *why = "Ghostscript (gs) is not installed; it renders the preview (Debian package ghostscript)";
        return nullptr;
    }
    TempFile ps(".ps"), png(".png");
    if (!ps.Write(printData) || png.Path().empty()) {
        *why = "no temporary file for Ghostscript";
        return nullptr;
    }
    std::string out;
    int status = RunProgram({gs, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dLastPage=1", "-sDEVICE=png16m",
                             "-r" + std::to_string(dpi), "-dTextAlphaBits=4", "-dGraphicsAlphaBits=4",
                             "-sOutputFile=" + png.Path(), ps.Path()},
                            kGhostscriptSeconds, &out);
    size_t err = out.find("Error:");
    if (status != 0 || err != std::string::npos) {
        *why = "Ghostscript cannot render the print data: " +
               (err != std::string::npos ? out.substr(err, out.find('\n', err) - err)
                                         : "status " + std::to_string(status));
        return nullptr;
    }
    cairo_surface_t* page = cairo_image_surface_create_from_png(png.Path().c_str());
    if (cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(page);
        *why = "Ghostscript printed no page";
        return nullptr;
    }
    cairo_surface_t* shown = InTheHand(page, layout, dpi);
    cairo_surface_destroy(page);
    return shown;
}

int PreviewCommand(const std::vector<std::string>& args) {
    static const char* help =
        "Usage: quilpost-template preview FILE.BIN [--address \"L1|...|L6\"] [--postscript]\n"
        "                                 [--resolution DPI] -o OUT.png\n"
        "\n"
        "Makes the print data exactly as QUILPOST would (its own substitution of\n"
        "the six markers; with --postscript also its escaping of ( ) and \\, as\n"
        "for a printer known as a PostScript printer), renders it with\n"
        "Ghostscript (-dSAFER) and writes it as a PNG turned so that the\n"
        "envelope looks as it will in the hand, with its outline drawn where the\n"
        "page is larger. The address is given in UTF-8; by default it is a worst\n"
        "case: six lines of 50 wide characters with accents, ( ) and \\.\n"
        "\n"
        "  --address TEXT     up to six lines, separated by |\n"
        "  --postscript       escape as for a PostScript printer\n"
        "  --codepage N       the code page of the template's text (as the\n"
        "                     template says, else the program's: 850)\n"
        "  --resolution DPI   pixels per inch (150)\n"
        "  -o, --output FILE  the PNG to write (- for standard output)\n"
        "\n"
        "A PCL template cannot be rendered here; preview then prints what\n"
        "check finds and exits with 1.\n";
    Options opts("preview", help);
    if (int status =
            opts.Parse(args, {"--address", "--codepage", "--resolution", "--output"}, {"--postscript"});
        status >= 0)
        return status;
    if (opts.Positional().size() != 1) return opts.Wrong("name one template file");
    std::string output = opts.Value("--output");
    if (output.empty()) return opts.Wrong("-o OUT.png is missing: where to write the picture");
    double dpi = 150;
    if (opts.Has("--resolution") &&
        (!ParseNumber(opts.Value("--resolution"), &dpi) || dpi < 20 || dpi > 1200))
        return opts.Wrong("--resolution " + opts.Value("--resolution") + " (a number from 20 to 1200)");
    const std::string& file = opts.Positional()[0];
    std::string data, error;
    if (!ReadWholeFile(file, &data, &error)) {
        FileError(file, "cannot be read: " + error);
        return kExitFound;
    }
    std::optional<LayoutInfo> layout = ReadLayoutComment(data);
    CodePage cp = ProgramCodePage().value_or(*FindCodePage(850));
    if (layout && FindCodePage(layout->codePage)) cp = *FindCodePage(layout->codePage);
    if (opts.Has("--codepage")) {
        std::optional<CodePage> chosen = FindCodePage(std::atoi(opts.Value("--codepage").c_str()));
        if (!chosen)
            return opts.Wrong("--codepage " + opts.Value("--codepage") + ": one of " + KnownCodePages());
        cp = *chosen;
    }
    std::vector<std::string> lines = WorstCaseAddress(cp);
    if (opts.Has("--address")) {
        std::vector<std::string> utf8 = SplitLines(opts.Value("--address"));
        if (utf8.size() > 6)
            return opts.Wrong("--address has " + std::to_string(utf8.size()) + " lines; six at most");
        lines.assign(6, "");
        for (size_t i = 0; i < utf8.size(); i++) {
            std::string missing;
            if (!ToCodePage(cp, utf8[i], &lines[i], &missing))
                return opts.Wrong("--address line " + std::to_string(i + 1) + " has \"" + missing +
                                  "\", which code page " + std::to_string(cp.number) + " does not have");
        }
    }
    Kind kind = DetectLanguage(data);
    if (kind != Kind::PostScript) {
        FileError(file, KindName(kind) +
                            " cannot be rendered here: Ghostscript reads PostScript only. What check "
                            "finds:");
        std::fputs(Report(file, Analyse(data, false)).c_str(), stdout);
        return kExitFound;
    }
    std::string printData;
    if (!MakePrintData(data, lines, opts.Has("--postscript"), &printData)) {
        FileError(file,
                  "has fewer than six address markers: the program refuses it with \"Could not find 6 "
                  "address markers\"");
        return kExitFound;
    }
    int status = Render(file, printData, layout, static_cast<int>(dpi), output);
    if (!opts.Has("--postscript"))
        std::fprintf(stderr,
                     "%s: without --postscript the address's ( ) and \\ are not escaped, as for a printer "
                     "that is not known as a PostScript printer\n",
                     file.c_str());
    return status;
}

}  // namespace qt
