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
#include "print/print.h"
#include "programs.h"
#include "render.h"

namespace qt {
namespace {

constexpr int kGhostscriptSeconds = 60;
constexpr double kMmPerInch = 25.4;
// A point is 1/72 inch, about 0.353 mm, so a page width told as 612 points becomes 215.9 mm.
constexpr double kMmPerPoint = kMmPerInch / 72;

// Turns the picture clockwise by quarter turns (0 to 3) onto a new surface.
cairo_surface_t* TurnedClockwise(cairo_surface_t* picture, int quarters) {
    int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    // An odd number of quarters swaps the sides: a picture of 600 by 400 pixels needs a surface of
    // 400 by 600.
    bool odd = quarters % 2 == 1;
    int outW = odd ? h : w, outH = odd ? w : h;
    cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, outW, outH);
    cairo_t* cr = cairo_create(out);
    // Cairo applies the last of these calls to a point first: the picture's centre moves to the
    // origin, the picture turns about it, and the centre then moves to the middle of the output.
    // The y axis runs downwards, so a positive angle turns clockwise.
    cairo_translate(cr, outW / 2.0, outH / 2.0);
    cairo_rotate(cr, quarters * M_PI / 2);
    cairo_translate(cr, -w / 2.0, -h / 2.0);
    // The source is fixed to the transformation in force at this call, so it must be set after the
    // moves and the turn.
    cairo_set_source_surface(cr, picture, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The caller owns the new surface and still owns the picture, which is not released here.
    return out;
}

// The page image on the paper as laid out, with the envelope's outline where
// the paper is larger than the envelope. Both in pixels at dpi.
cairo_surface_t* OnThePaper(cairo_surface_t* page, const std::optional<LayoutInfo>& layout, int dpi,
                            const Paper& paper, const OnPaper& on) {
    // k is pixels per millimetre, about 5.906 at 150 dpi, so A4 paper of 210 x 297 mm becomes a
    // surface of 1240 x 1754 pixels.
    const double k = dpi / kMmPerInch, scale = on.scale;
    int pageH = cairo_image_surface_get_height(page);
    cairo_surface_t* out =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(std::lround(paper.width * k)),
                                   static_cast<int>(std::lround(paper.height * k)));
    cairo_t* cr = cairo_create(out);
    // A new image surface starts out black in this format, so the paper has to be painted white
    // before the page goes on it.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The move comes before the scaling because left and top are measured on the paper; the other
    // way round a shrunk page would also have its margins shrunk.
    cairo_translate(cr, on.left * k, on.top * k);
    cairo_scale(cr, scale, scale);
    // A clockwise quarter about the top left corner swings the page out to the left of it, so the
    // page is first moved right by its own height. A page point (x, y) lands on (pageH - y, x),
    // which puts the page's top left corner at the top right.
    if (on.turned) {
        cairo_translate(cr, pageH, 0);
        cairo_rotate(cr, M_PI / 2);
    }
    cairo_set_source_surface(cr, page, 0, 0);
    cairo_paint(cr);
    // The transformation of the page is still in force, so the outline is given in the page's own
    // pixels and follows its turn and its scale.
    if (layout) {
        // The placement counts millimetres up from the page's lower left corner, while cairo
        // counts down from the top. With a page 297 mm high, envelopeY 0 and an envelope reaching
        // 220 mm up the page, the rectangle starts 297 - 0 - 220 = 77 mm from the top.
        const Placement& p = layout->placement;
        // A template that turns its text by 90 has the envelope standing on its side on the page:
        // one of 220 x 110 mm takes 110 mm across and 220 mm along.
        bool quarter = p.turn == 90;
        double across = quarter ? layout->envelopeHeight : layout->envelopeWidth;
        double along = quarter ? layout->envelopeWidth : layout->envelopeHeight;
        // These are the envelope's sides as they lie on the paper, after the layout's own turn and
        // shrinking, so that they can be compared with the paper's width and height.
        double shownAcross = (on.turned ? along : across) * on.scale;
        double shownAlong = (on.turned ? across : along) * on.scale;
        if (paper.width > shownAcross + kSameSize || paper.height > shownAlong + kSameSize) {
            // In page pixels, y from the top.
            cairo_rectangle(cr, p.envelopeX * k, (p.pageHeight - p.envelopeY - along) * k, across * k,
                            along * k);
            cairo_set_source_rgb(cr, 0.85, 0.1, 0.1);
            // The pen is scaled along with the page, so the width is divided by the scale to keep
            // the line equally thick on the paper. At 150 dpi it should be 2 pixels; at a scale of
            // 0.5 that takes a pen of 4.
            cairo_set_line_width(cr, std::max(2.0, dpi / 75.0) / scale);
            cairo_stroke(cr);
        }
    }
    cairo_destroy(cr);
    return out;
}

// How far the paper must be turned clockwise for the envelope to be upright
// in the hand: back by the quarter the template turned its text
// counter-clockwise, less the quarter the layout turned the page.
int QuartersToTheHand(const std::optional<LayoutInfo>& layout, const OnPaper& on, const Paper& paper) {
    // Without a layout comment nothing tells which way the envelope reads, so it is taken to be
    // wider than high, and upright paper is turned by one quarter.
    if (!layout) return paper.height > paper.width ? 1 : 0;
    int turn = layout->placement.turn == 90 ? 1 : 0;
    // Adding 4 keeps the remainder from being negative. A page turned only by the layout gives (0
    // - 1 + 4) % 4 = 3, three quarters clockwise, which undoes the turn; where both turned, the
    // result is 0.
    return (turn - (on.turned ? 1 : 0) + 4) % 4;
}

// Cairo hands over the PNG piece by piece and may call this many times, so each piece is appended
// to the string that closure points to.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The whole PNG is made in memory before the output is touched, so a failure in cairo leaves an
// existing file as it was. Both kinds of failure are reported here, and the caller needs only the
// result.
bool WritePicture(cairo_surface_t* shown, const std::string& output) {
    std::string picture, error;
    cairo_status_t drawn = cairo_surface_write_to_png_stream(shown, AppendPng, &picture);
    if (drawn != CAIRO_STATUS_SUCCESS) {
        FileError(output, std::string("cannot be written: ") + cairo_status_to_string(drawn));
        return false;
    }
    if (!WriteWholeFile(output, picture, &error)) {
        FileError(output, error);
        return false;
    }
    return true;
}

std::string Millimetres(double w, double h) {
    return Fixed(w, 1) + " x " + Fixed(h, 1) + " mm";
}

// What the picture shows that a user would not expect from the template alone.
void TellTheLayout(const std::string& file, const Rendered& r, const Paper& paper, bool named) {
    // The notes go to stderr because the picture itself may be going to standard output.
    if (!named)
        std::fprintf(stderr,
                     "%s: names no media: a driverless printer prints it on its default paper; shown on %s "
                     "(--media names another)\n",
                     file.c_str(), paper.name.c_str());
    // The text is empty when the page fills its paper, and then nothing is said.
    std::string text = LayoutOnPaperText(r.pageWidth, r.pageHeight, paper, r.onPaper);
    if (!text.empty()) std::fprintf(stderr, "%s: %s\n", file.c_str(), text.c_str());
}

}  // namespace

// Envelopes with a common name are looked up first. Their sides are swapped for the paper: an
// envelope 220 mm wide and 110 mm high becomes paper 110 mm wide and 220 mm high. Anything else is
// looked up as a sheet.
std::optional<Paper> FindPaper(const std::string& name) {
    if (std::optional<Envelope> e = FindEnvelope(name); e && !e->commonName.empty())
        return Paper{e->pwgName, e->height, e->width};
    // The size of a PWG self-describing name is its last part: "210x297mm".
    std::string size = name.substr(name.rfind('_') == std::string::npos ? 0 : name.rfind('_') + 1);
    // The full name is tried before its last part, so a name the sheet search knows as it stands
    // wins. For iso_a4_210x297mm the second try is 210x297mm; a name without an underscore is
    // simply tried twice.
    std::optional<Sheet> sheet = FindSheet(name);
    if (!sheet) sheet = FindSheet(size);
    if (!sheet) return std::nullopt;
    return Paper{name, sheet->across, sheet->along};
}

// Letter paper in millimetres: 8.5 x 25.4 = 215.9 and 11 x 25.4 = 279.4.
Paper DefaultPaper() {
    return Paper{"na_letter_8.5x11in", 215.9, 279.4};
}

OnPaper LayOutOnPaper(double pageWidth, double pageHeight, const Paper& paper) {
    OnPaper on;
    // Sides that differ by no more than kSameSize count as equal, so a nearly square page or paper
    // is neither wide nor tall and causes no turn.
    bool pageWide = pageWidth > pageHeight + kSameSize, pageTall = pageHeight > pageWidth + kSameSize;
    bool paperWide = paper.width > paper.height + kSameSize,
         paperTall = paper.height > paper.width + kSameSize;
    on.turned = (pageWide && paperTall) || (pageTall && paperWide);
    double w = on.turned ? pageHeight : pageWidth, h = on.turned ? pageWidth : pageHeight;
    // Only a page larger than the paper itself is shrunk. One that fits the paper but reaches into
    // the margins keeps its size.
    if (w > paper.width + kSameSize || h > paper.height + kSameSize) {
        double roomW = paper.width - 2 * kDriverlessMargin, roomH = paper.height - 2 * kDriverlessMargin;
        on.shrunk = true;
        // The smaller ratio lets both sides fit. On the side that decides it no room is left over,
        // so the page starts exactly at the margin; on the other side it is centred between the
        // margins.
        on.scale = std::min(roomW / w, roomH / h);
        on.left = kDriverlessMargin + (roomW - w * on.scale) / 2;
        on.top = kDriverlessMargin + (roomH - h * on.scale) / 2;
    } else {
        // A page of 220 x 110 mm on upright A4 is turned to 110 x 220 and lies (210 - 110) / 2 =
        // 50 mm from the left and (297 - 220) / 2 = 38.5 mm from the top. Within the tolerance of
        // kSameSize these gaps can be slightly negative.
        on.left = (paper.width - w) / 2;
        on.top = (paper.height - h) / 2;
    }
    return on;
}

namespace {

// The first page at resolution (pixels an inch), begun at the paper's size
// as CUPS begins it; its size in millimetres as the print data set it.
cairo_surface_t* RenderPage(const std::string& gs, const std::string& psPath, int resolution,
                            const std::optional<Paper>& paper, double* width, double* height,
                            std::string* why) {
    TempFile png(".png");
    if (png.Path().empty()) {
        *why = "no temporary file for Ghostscript";
        return nullptr;
    }
    // Ghostscript stops after the first page, and the output name has no page number in it, so one
    // PNG holds the result. The alpha bits smooth text and lines.
    std::vector<std::string> argv = {gs,
                                     "-q",
                                     "-dSAFER",
                                     "-dBATCH",
                                     "-dNOPAUSE",
                                     "-dLastPage=1",
                                     "-sDEVICE=png16m",
                                     "-r" + std::to_string(resolution),
                                     "-dTextAlphaBits=4",
                                     "-dGraphicsAlphaBits=4",
                                     "-sOutputFile=" + png.Path()};
    // This is only the size Ghostscript starts with, given in points: Letter becomes 612 by 792.
    // Print data that sets a page size of its own still replaces it, which is why the size is
    // asked for afterwards.
    if (paper)
        argv.insert(argv.end(), {"-dDEVICEWIDTHPOINTS=" + Fixed(paper->width / kMmPerPoint),
                                 "-dDEVICEHEIGHTPOINTS=" + Fixed(paper->height / kMmPerPoint)});
    // Ghostscript works through its arguments in order, so the procedure that tells the page size
    // must be installed before the file is run. The list ends with -f, so that the path after it
    // is taken as a file and not as PostScript code.
    std::vector<std::string> tell = TellPageSizeArguments();
    argv.insert(argv.end(), tell.begin(), tell.end());
    argv.push_back(psPath);
    std::string out;
    int status = RunProgram(argv, kGhostscriptSeconds, &out);
    // A status other than 0 or the text "Error:" anywhere in the output counts as failure. The
    // message quotes from there to the end of that line, or to the end of the output if no line
    // break follows.
    size_t err = out.find("Error:");
    if (status != 0 || err != std::string::npos) {
        *why = "Ghostscript cannot render the print data: " +
               (err != std::string::npos ? out.substr(err, out.find('\n', err) - err)
                                         : "status " + std::to_string(status));
        return nullptr;
    }
    cairo_surface_t* page = cairo_image_surface_create_from_png(png.Path().c_str());
    // Cairo returns a surface object even when the file is missing or is no PNG, so its status has
    // to be tested, not the pointer.
    if (cairo_surface_status(page) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(page);
        *why = "Ghostscript printed no page";
        return nullptr;
    }
    // If no size was told, it is worked out from the pixels, which is only as exact as whole
    // pixels allow: 1240 pixels at 150 dpi give 209.97 mm, not 210.
    if (!PageSizeTold(out, width, height)) {
        *width = cairo_image_surface_get_width(page) * kMmPerInch / resolution;
        *height = cairo_image_surface_get_height(page) * kMmPerInch / resolution;
    }
    return page;
}

}  // namespace

std::string LayoutOnPaperText(double pageWidth, double pageHeight, const Paper& paper, const OnPaper& on) {
    std::string page = "its page of " + Millimetres(pageWidth, pageHeight);
    // Shrinking is tested first, because a shrunk page also has gaps at the left and the top and
    // would otherwise be called smaller than the media. The percentage is rounded down, so a scale
    // of 0.996 reads as 99% and never as 100%.
    if (on.shrunk)
        return page + " is larger than the media " + paper.name + ": a driverless printer shrinks it to " +
               std::to_string(static_cast<int>(std::floor(on.scale * 100))) +
               "% inside its margins; a PostScript printer that takes it as it is prints the page itself";
    if (on.left > kSameSize || on.top > kSameSize)
        return page + " is smaller than the media " + paper.name + " (" +
               Millimetres(paper.width, paper.height) + "): a driverless printer centres it there";
    return "";
}

std::vector<std::string> TellPageSizeArguments() {
    // EndPage gets a page count and a reason code. The count is dropped, and the page is reported
    // and printed unless the reason is 2, which means the device is being shut down. The dup keeps
    // one copy of that answer for the if and one as the procedure's result, without which no page
    // would come out. The line printed looks like "QUILPOST-Page 612 792", the form PageSizeTold
    // reads.
    return {"-c",
            "<< /EndPage { exch pop 2 ne dup { (QUILPOST-Page ) print currentpagedevice /PageSize get "
            "{ =only ( ) print } forall (\\n) print flush } if } bind >> setpagedevice",
            "-f"};
}

bool PageSizeTold(const std::string& output, double* width, double* height) {
    // Only the first report in the output counts. When it is missing, incomplete or not positive,
    // the result is false and *width and *height stay as they were.
    size_t at = output.find("QUILPOST-Page ");
    double w = 0, h = 0;
    if (at == std::string::npos || std::sscanf(output.c_str() + at, "QUILPOST-Page %lf %lf", &w, &h) != 2 ||
        w <= 0 || h <= 0)
        return false;
    *width = w * kMmPerPoint;
    *height = h * kMmPerPoint;
    return true;
}

// On success the caller owns rendered->surface and must destroy it; on failure the surface is not
// set and *why holds the reason. Without a paper the page is shown as it is, with no layout on
// media.
bool RenderInTheHand(const std::string& printData, const std::optional<LayoutInfo>& layout, int dpi,
                     const std::optional<Paper>& paper, Rendered* rendered, std::string* why) {
    std::string gs = FindProgram("gs");
    if (gs.empty()) {
        *why = "Ghostscript (gs) is not installed; it renders the preview (Debian package ghostscript)";
        return false;
    }
    TempFile ps(".ps");
    if (!ps.Write(printData)) {
        *why = "no temporary file for Ghostscript";
        return false;
    }
    cairo_surface_t* page =
        RenderPage(gs, ps.Path(), dpi, paper, &rendered->pageWidth, &rendered->pageHeight, why);
    if (!page) return false;
    // With no paper given, the page serves as its own sheet, so the later steps need no separate
    // case. The outline then appears only where the page is larger than the envelope.
    Paper sheet = paper ? *paper : Paper{"", rendered->pageWidth, rendered->pageHeight};
    // The layout is written straight into *rendered, where TellTheLayout later finds it.
    OnPaper& on = rendered->onPaper;
    on = paper ? LayOutOnPaper(rendered->pageWidth, rendered->pageHeight, sheet) : OnPaper();
    cairo_surface_t* laid = OnThePaper(page, layout, dpi, sheet, on);
    // Each step draws onto a new surface, so the one before it is released as soon as it has been
    // copied.
    cairo_surface_destroy(page);
    rendered->surface = TurnedClockwise(laid, QuartersToTheHand(layout, on, sheet));
    cairo_surface_destroy(laid);
    return true;
}

namespace {

// The address as the program gets it: the lines given (UTF-8) in the code
// page, or the worst case; false when the command line is wrong.
int AddressLines(const Options& opts, const CodePage& cp, std::vector<std::string>* lines) {
    *lines = WorstCaseAddress(cp);
    // A result of -1 means go on; PreviewCommand ends with any status of 0 or more. The worst case
    // set above stays in place when no address is given.
    if (!opts.Has("--address")) return -1;
    std::vector<std::string> utf8 = SplitLines(opts.Value("--address"));
    if (utf8.size() > 6)
        return opts.Wrong("--address has " + std::to_string(utf8.size()) + " lines; six at most");
    // The result has six entries however few lines were given: an address of two lines leaves the
    // last four empty, so each of the six markers has its text.
    lines->assign(6, "");
    for (size_t i = 0; i < utf8.size(); i++) {
        std::string missing;
        if (!ToCodePage(cp, utf8[i], &(*lines)[i], &missing))
            return opts.Wrong("--address line " + std::to_string(i + 1) + " has \"" + missing +
                              "\", which code page " + std::to_string(cp.number) + " does not have");
    }
    return -1;
}

// The paper a driverless printer is given: the media the template names,
// as the program finds it, else --media, else the usual default.
int ChoosePaper(const Options& opts, const std::string& data, Paper* paper, bool* named) {
    CHAR media[TEMPLATE_MEDIA_MAX];
    *named = TemplateMedia(data.data(), static_cast<ULONG>(data.size()), media, sizeof media);
    // The template's own media goes before --media, which counts only when the template names
    // none.
    std::string name = *named ? media : opts.Value("--media");
    if (name.empty()) {
        *paper = DefaultPaper();
        return -1;
    }
    std::optional<Paper> found = FindPaper(name);
    if (!found) {
        // An unknown name in the template is no mistake on the command line, so the preview goes
        // on with the default paper. Clearing *named makes TellTheLayout say which paper was used.
        if (*named) {
            *paper = DefaultPaper();
            *named = false;
            return -1;
        }
        return opts.Wrong("--media " + name +
                          ": a PWG media name (iso_a4_210x297mm), A4, Letter or an "
                          "envelope (quilpost-template sizes)");
    }
    *paper = *found;
    return -1;
}

int Render(const Options& opts, const std::string& file, const std::string& data,
           const std::string& printData, const std::optional<LayoutInfo>& layout, int dpi) {
    Paper paper;
    bool named = false;
    bool native = opts.Has("--native");
    // With --native no paper is chosen; RenderInTheHand then gets none, and the notes about the
    // media are left out below.
    if (!native)
        if (int status = ChoosePaper(opts, data, &paper, &named); status >= 0) return status;
    Rendered r;
    std::string why;
    if (!RenderInTheHand(printData, layout, dpi, native ? std::nullopt : std::optional<Paper>(paper), &r,
                         &why)) {
        FileError(file, why);
        return kExitFound;
    }
    bool written = WritePicture(r.surface, opts.Value("--output"));
    // The surface belongs to this function once rendering has succeeded, so it is released whether
    // or not the picture could be written.
    cairo_surface_destroy(r.surface);
    if (!native) TellTheLayout(file, r, paper, named);
    return written ? kExitOk : kExitFound;
}

}  // namespace

// The options are checked before the template is read. Then the code page is settled, since the
// address has to be converted to it, and only a template recognised as PostScript goes on to have
// its markers filled and to be rendered.
int PreviewCommand(const std::vector<std::string>& args) {
    static const char* help =
        "Usage: quilpost-template preview FILE.BIN [--address \"L1|...|L6\"] [--media NAME]\n"
        "                                 [--native] [--resolution DPI] -o OUT.png\n"
        "\n"
        "Makes the print data exactly as QUILPOST would (its own substitution of\n"
        "the six markers and its escaping of ( ) and \\, which a PostScript\n"
        "template gets on every printer), renders it with Ghostscript (-dSAFER)\n"
        "and lays it out as CUPS does for a printer that takes no PostScript\n"
        "itself (a driverless one), on the media the template names: a page\n"
        "turned against the media is turned a quarter, a larger one shrunk into\n"
        "the printer's margins, a smaller one centred. It writes a PNG turned so\n"
        "that the envelope looks as it will in the hand, with its outline drawn\n"
        "where the paper is larger. The address is given in UTF-8; by default it\n"
        "is a worst case: six lines of 50 wide characters with accents, ( ) and \\.\n"
        "\n"
        "  --address TEXT     up to six lines, separated by |\n"
        "  --media NAME       the paper for a template that names no media (the\n"
        "                     printer's default; na_letter_8.5x11in if not given)\n"
        "  --native           the page as a printer that takes PostScript itself\n"
        "                     prints it, without the layout on the media\n"
        "  --postscript       escape the address also in a template that does\n"
        "                     not begin as PostScript does (as for a PostScript\n"
        "                     printer)\n"
        "  --codepage N       the code page of the template's text (as the\n"
        "                     template says, else the program's: 850)\n"
        "  --resolution DPI   pixels per inch (150)\n"
        "  -o, --output FILE  the PNG to write (- for standard output)\n"
        "\n"
        "A PCL template cannot be rendered here; preview then prints what\n"
        "check finds and exits with 1.\n";
    Options opts("preview", help);
    if (int status = opts.Parse(args, {"--address", "--codepage", "--resolution", "--output", "--media"},
                                {"--postscript", "--native"});
        status >= 0)
        return status;
    if (opts.Positional().size() != 1) return opts.Wrong("name one template file");
    std::string output = opts.Value("--output");
    if (output.empty()) return opts.Wrong("-o OUT.png is missing: where to write the picture");
    double dpi = 150;
    if (opts.Has("--resolution") &&
        (!ParseNumber(opts.Value("--resolution"), &dpi) || dpi < 20 || dpi > 1200))
        return opts.Wrong("--resolution " + opts.Value("--resolution") + " (a number from 20 to 1200)");
    // A wrong name is refused here even if it would not be used, as with --native or a template
    // that names its media.
    if (opts.Has("--media") && !FindPaper(opts.Value("--media")))
        return opts.Wrong(
            "--media " + opts.Value("--media") +
            ": a PWG media name (iso_a4_210x297mm), A4, Letter or an envelope (quilpost-template "
            "sizes)");
    const std::string& file = opts.Positional()[0];
    std::string data, error;
    if (!ReadWholeFile(file, &data, &error)) {
        FileError(file, "cannot be read: " + error);
        return kExitFound;
    }
    std::optional<LayoutInfo> layout = ReadLayoutComment(data);
    // The code page is settled from the weakest source to the strongest: 850, the program's own,
    // the template's layout comment, then --codepage. The fallback is evaluated even when the
    // program has a code page, so FindCodePage must know 850.
    CodePage cp = ProgramCodePage().value_or(*FindCodePage(850));
    // A number in the layout comment that FindCodePage does not know is passed over, and the
    // earlier choice stands.
    if (layout && FindCodePage(layout->codePage)) cp = *FindCodePage(layout->codePage);
    if (opts.Has("--codepage")) {
        std::optional<CodePage> chosen = FindCodePage(std::atoi(opts.Value("--codepage").c_str()));
        if (!chosen)
            return opts.Wrong("--codepage " + opts.Value("--codepage") + ": one of " + KnownCodePages());
        cp = *chosen;
    }
    std::vector<std::string> lines;
    if (int status = AddressLines(opts, cp, &lines); status >= 0) return status;
    Kind kind = DetectLanguage(data);
    if (kind != Kind::PostScript) {
        FileError(file, KindName(kind) +
                            " cannot be rendered here: Ghostscript reads PostScript only. What check "
                            "finds:");
        std::fputs(Report(file, Analyse(data, false)).c_str(), stdout);
        return kExitFound;
    }
    // The program escapes a PostScript template's address on every printer;
    // only for data it does not know as PostScript does the printer decide.
    bool escaped =
        TemplateLanguage(data.data(), static_cast<ULONG>(data.size())) == TEMPLATE_LANGUAGE_POSTSCRIPT ||
        opts.Has("--postscript");
    std::string printData;
    if (!MakePrintData(data, lines, escaped, &printData)) {
        FileError(file,
                  "has fewer than six address markers: the program refuses it with \"Could not find 6 "
                  "address markers\"");
        return kExitFound;
    }
    // The resolution is cut to a whole number here: 150.7 renders at 150.
    int status = Render(opts, file, data, printData, layout, static_cast<int>(dpi));
    // This case arises when DetectLanguage sees PostScript but TemplateLanguage, the program's own
    // test, does not. The note changes neither the picture nor the exit status.
    if (!escaped)
        std::fprintf(
            stderr,
            "%s: the program does not take this for PostScript (it does not begin with %%!), so the "
            "address's ( ) and \\ are escaped only for a PostScript printer: --postscript shows that\n",
            file.c_str());
    return status;
}

}  // namespace qt
