// The new and calibrate commands: a template from the options.
#include "make.h"

#include <cmath>
#include <cstdio>

#include "check.h"
#include "cli.h"
#include "layout.h"
#include "programs.h"
#include "type42.h"

namespace qt {
namespace {

// Shared by the help of new and calibrate. The defaults in brackets are written out by hand; the
// values really used come from ReadSpec and the default blocks, so a change there has to be
// repeated here.
const char* kOptionsHelp =
    "  --size NAME          the envelope: DL, C5, \"#10\", Monarch, ... (see\n"
    "                       quilpost-template sizes), or WxH in mm or in\n"
    "  --language LANG      postscript or pcl5\n"
    "  -o, --output FILE    the template to write (.BIN; - for standard output)\n"
    "  --feed short|long    the edge that goes into the printer first (short):\n"
    "                       short turns the text a quarter on a tall page\n"
    "  --page SHEET         PostScript: the sheet the printer takes the envelope\n"
    "                       for (A4, Letter, or WxH with W across the tray;\n"
    "                       the envelope itself by default)\n"
    "  --align left|centre|right\n"
    "                       PostScript: where the envelope lies across that sheet\n"
    "                       in the tray (left)\n"
    "  --address-at X,Y     where the address starts, in mm from the envelope's\n"
    "                       top left to the top of its first line's accented\n"
    "                       capitals (the postal recipient area)\n"
    "  --font NAME          a standard PostScript font (Helvetica), or for PCL 5\n"
    "                       Courier, CG Times or Univers (Univers)\n"
    "  --font-size PT       the address's size in points (11)\n"
    "  --line-spacing PT    from one baseline to the next (1.23 x the size)\n"
    "  --from \"L1|L2|...\"   the sender's address, up to six lines, top left\n"
    "  --from-at X,Y        where the sender's lines start (10,8)\n"
    "  --from-font-size PT  their size (8)\n"
    "  --offset DX,DY       millimetres added to every position, to make up for\n"
    "                       the printer's placement (read off a calibration page)\n"
    "  --codepage N         the code page of the address: 437, 850, 858, 819,\n"
    "                       923, 1252, 852, 1250, 866 or 1251 (the program's:\n"
    "                       PM_CODEPAGE, else QUILPOST.CP of the folder, else\n"
    "                       850 beside a QUILPOST.INI, else the locale's)\n"
    "  --embed-font FILE|none\n"
    "                       PostScript: a TrueType font to put into the\n"
    "                       template, cut down to the code page's letters, so\n"
    "                       that any PostScript printer prints them; none keeps\n"
    "                       the printer's own. By default 852, 1250, 866 and\n"
    "                       1251 embed Liberation Sans or DejaVu Sans\n";

// Filled by ReadSpec. The output name is kept beside the spec because it says where the result
// goes and does not affect the template itself; MakeData also uses it to head its report.
struct Made {
    Spec spec;
    std::string output;
};

// An absent option counts as success and leaves *value alone, so the caller must store the default
// first. Both bounds are allowed: with 4 and 72, "72" passes and "72.5" fails. A refused text
// leaves *value unchanged too.
bool Size(const Options& opts, const std::string& name, double low, double high, double* value) {
    if (!opts.Has(name)) return true;
    double v;
    if (!ParseNumber(opts.Value(name), &v) || v < low || v > high) return false;
    *value = v;
    return true;
}

// Bounds are printed without decimals, so they should be whole numbers. The leading space lets the
// result follow the refused value directly: "--font-size 99 (a number from 4 to 72)".
std::string Range(double low, double high) {
    return " (a number from " + Fixed(low, 0) + " to " + Fixed(high, 0) + ")";
}

// The font put into a PostScript template: the one named, or by default one
// installed where the printer's standard fonts lack letters of the code page.
int ChooseEmbeddedFont(const Options& opts, Spec* spec) {
    // Like the other steps here, it returns -1 to carry on and an exit status to stop. The
    // language and code page must already be in the spec.
    std::string wanted = opts.Value("--embed-font");
    if (spec->language == Language::Pcl5) {
        // "none" is accepted for PCL 5 as well, since it asks for what happens there anyway.
        if (opts.Has("--embed-font") && wanted != "none")
            return opts.Wrong("--embed-font is for PostScript: a PCL 5 template uses the printer's fonts");
        return -1;
    }
    // Naming a font embeds it even where the resident fonts would do. With code page 850 and no
    // option nothing is embedded; with 850 and a font file, that file is.
    if (wanted == "none" || (!opts.Has("--embed-font") && spec->codePage.residentFontsSuffice)) return -1;
    std::string path = wanted, error;
    // No path was given, so an installed font is looked for. If none is found the run stops
    // instead of falling back to resident fonts that lack letters; the user has to ask for that
    // with "none".
    if (path.empty() && !FindEmbedFont(&path, &error)) return opts.Wrong(error + ", or --embed-font none");
    std::string ttf;
    if (!ReadWholeFile(path, &ttf, &error)) return opts.Wrong("--embed-font " + path + ": " + error);
    Type42 font;
    // The name is built from the code page number, such as "QP-852", and is handed to MakeType42
    // and stored in the spec, so that the definition and the text that selects the font agree.
    std::string name = "QP-" + std::to_string(spec->codePage.number);
    if (!MakeType42(ttf, spec->codePage, name, &font, &error))
        return opts.Wrong("--embed-font " + path + " " + error);
    spec->embeddedFont = font.resource;
    spec->embeddedFontName = name;
    return -1;
}

// The text of the command line as a Spec; the exit status when it is wrong.
int ReadSpec(const Options& opts, Made* made) {
    // The first problem ends the reading, and the order of the steps matters: the language decides
    // which font and page options are valid, the code page must be known before a font is embedded
    // or the sender's lines are converted, and a font size must be known before its line spacing
    // is derived. The spec is only partly filled when a status is returned.
    Spec& spec = made->spec;
    if (!opts.Positional().empty()) return opts.Wrong("unexpected \"" + opts.Positional()[0] + "\"");
    if (!opts.Has("--size")) return opts.Wrong("--size is missing (quilpost-template sizes lists them)");
    std::optional<Envelope> env = FindEnvelope(opts.Value("--size"));
    if (!env)
        return opts.Wrong("--size " + opts.Value("--size") +
                          ": no such envelope (quilpost-template sizes lists them; or WxH in mm or in)");
    spec.envelope = *env;
    // There is no default language: an empty value is refused with its own message.
    std::string language = opts.Value("--language");
    if (language == "postscript" || language == "ps") {
        spec.language = Language::PostScript;
    } else if (language == "pcl5" || language == "pcl") {
        spec.language = Language::Pcl5;
    } else {
        return opts.Wrong(language.empty() ? "--language is missing: postscript or pcl5"
                                           : "--language " + language + ": postscript or pcl5");
    }
    // Required of each caller, including MakeFromOptions, which passes "-" to satisfy it.
    made->output = opts.Value("--output");
    if (made->output.empty()) return opts.Wrong("-o FILE is missing: where to write the template");
    std::string feed = opts.Value("--feed", "short");
    if (feed != "short" && feed != "long") return opts.Wrong("--feed " + feed + ": short or long");
    spec.feed = feed == "short" ? Feed::Short : Feed::Long;
    std::string align = opts.Value("--align", "left");
    if (align == "left") {
        spec.align = Align::Left;
    } else if (align == "centre" || align == "center") {
        spec.align = Align::Centre;
    } else if (align == "right") {
        spec.align = Align::Right;
    } else {
        return opts.Wrong("--align " + align + ": left, centre or right");
    }
    // PCL 5 takes its page size from the envelope, so an envelope without a PCL code cannot be
    // made. "--align left" passes because it only repeats the default.
    if (spec.language == Language::Pcl5) {
        if (opts.Has("--page") || (opts.Has("--align") && spec.align != Align::Left))
            return opts.Wrong(
                "--page and --align are for PostScript: a PCL 5 template uses the envelope's own "
                "page size");
        if (spec.envelope.pclPageSize == 0)
            return opts.Wrong("PCL 5 has no page size for the " + spec.envelope.Label() +
                              " envelope (it has DL, C5, B5, #10 and Monarch); use --language postscript");
    }
    if (opts.Has("--page")) {
        spec.page = FindSheet(opts.Value("--page"));
        if (!spec.page)
            return opts.Wrong("--page " + opts.Value("--page") + ": A4, A5, Letter, Legal or WxH");
        // Place works from the spec, so the envelope, feed, alignment and sheet are all set before
        // this call.
        Placement p = Place(spec);
        // Width is the envelope's longer side, so feeding the short edge first puts the height
        // across the paper path. A 220 x 110 mm DL then needs a sheet at least 110 mm across and
        // 220 mm along; fed long edge first, the two swap.
        double across = spec.feed == Feed::Short ? spec.envelope.height : spec.envelope.width;
        double along = spec.feed == Feed::Short ? spec.envelope.width : spec.envelope.height;
        // The 0.01 mm allowance keeps rounding in converted sizes from refusing a sheet that is
        // exactly as large as the envelope.
        if (p.pageWidth + 0.01 < across || p.pageHeight + 0.01 < along)
            return opts.Wrong("--page " + opts.Value("--page") +
                              " is smaller than the envelope as it is fed (" + Fixed(across, 1) + " x " +
                              Fixed(along, 1) + " mm)");
    }
    // The default depends on the language because each has its own set of fonts, and FindFont
    // looks only among those of the language given.
    std::string fontName =
        opts.Value("--font", spec.language == Language::PostScript ? "Helvetica" : "Univers");
    std::optional<Font> font = FindFont(spec.language, fontName);
    if (!font) return opts.Wrong("--font " + fontName + ": not one of " + KnownFonts(spec.language));
    spec.font = *font;

    std::optional<CodePage> cp = ProgramCodePage();
    // An explicit --codepage replaces the program's code page, so it also works when PM_CODEPAGE
    // names one the tool cannot write.
    if (opts.Has("--codepage")) {
        std::string cpText = opts.Value("--codepage");
        cp = FindCodePage(std::atoi(cpText.c_str()));
        // atoi stops at the first character that is not a digit, so "850x" would pass as 850.
        // Comparing the number's own text with what was typed refuses that, and "0850" too.
        if (!cp || std::to_string(cp->number) != cpText)
            return opts.Wrong("--codepage " + cpText + ": one of " + KnownCodePages());
    } else if (!cp) {
        return opts.Wrong(std::string("PM_CODEPAGE is ") + std::getenv("PM_CODEPAGE") +
                          ", a code page this tool cannot write; choose one of " + KnownCodePages() +
                          " with --codepage");
    }
    spec.codePage = *cp;
    if (int status = ChooseEmbeddedFont(opts, &spec); status >= 0) return status;

    // The default block goes in first; --address-at then replaces its x and y, and the options
    // below its size and spacing.
    spec.address = DefaultAddressBlock(spec.envelope);
    if (opts.Has("--address-at") && !ParsePoint(opts.Value("--address-at"), &spec.address.x, &spec.address.y))
        return opts.Wrong("--address-at " + opts.Value("--address-at") +
                          ": X,Y in millimetres, such as 100,50");
    if (!Size(opts, "--font-size", 4, 72, &spec.address.size))
        return opts.Wrong("--font-size " + opts.Value("--font-size") + Range(4, 72));
    // Derived from the size just read and rounded to a tenth of a point: 11 gives 13.497, hence
    // 13.5, and 12 gives 14.724, hence 14.7. It has to come before --line-spacing is read, which
    // overrides it.
    spec.address.lineSpacing = std::round(spec.address.size * 1.227 * 10) / 10;
    if (!Size(opts, "--line-spacing", 1, 144, &spec.address.lineSpacing))
        return opts.Wrong("--line-spacing " + opts.Value("--line-spacing") + Range(1, 144));
    spec.sender = DefaultSenderBlock();
    if (opts.Has("--from-at") && !ParsePoint(opts.Value("--from-at"), &spec.sender.x, &spec.sender.y))
        return opts.Wrong("--from-at " + opts.Value("--from-at") + ": X,Y in millimetres, such as 10,8");
    if (!Size(opts, "--from-font-size", 4, 72, &spec.sender.size))
        return opts.Wrong("--from-font-size " + opts.Value("--from-font-size") + Range(4, 72));
    // The sender's spacing has no option of its own and follows the size: 8 points give 10.
    spec.sender.lineSpacing = std::round(spec.sender.size * 1.25 * 10) / 10;
    if (opts.Has("--offset") && !ParsePoint(opts.Value("--offset"), &spec.offsetX, &spec.offsetY))
        return opts.Wrong("--offset " + opts.Value("--offset") + ": DX,DY in millimetres, such as 1.5,-2");
    // Tested on the stored values, so it holds in both directions: 50 and -50 pass, 50.5 does not.
    // Without --offset both are 0.
    if (std::fabs(spec.offsetX) > 50 || std::fabs(spec.offsetY) > 50)
        return opts.Wrong("--offset " + opts.Value("--offset") +
                          ": more than 50 mm is not a printer's error");

    if (opts.Has("--from")) {
        std::vector<std::string> lines = SplitLines(opts.Value("--from"));
        if (lines.size() > 6)
            return opts.Wrong("--from has " + std::to_string(lines.size()) + " lines; six at most");
        for (size_t i = 0; i < lines.size(); i++) {
            std::string bytes, missing;
            // The lines arrive as UTF-8 and are stored as bytes of the template's code page. A
            // character the page lacks stops the run, so nothing is silently replaced in the
            // printed address.
            if (!ToCodePage(spec.codePage, lines[i], &bytes, &missing))
                return opts.Wrong("--from line " + std::to_string(i + 1) + " has \"" + missing +
                                  "\", which code page " + std::to_string(spec.codePage.number) +
                                  " does not have");
            // The unsigned type matters: accented letters lie above 0x7F, and as negative chars
            // they would count as less than 0x20 and be refused as control characters.
            for (unsigned char c : bytes)
                if (c < 0x20 || c == 0x7F)
                    return opts.Wrong("--from line " + std::to_string(i + 1) + " has a control character");
            spec.from.push_back(bytes);
        }
    }
    return -1;
}

// Both blocks must lie inside the envelope: the address with room for a line.
int CheckFit(const Options& opts, const Spec& spec) {
    const Envelope& e = spec.envelope;
    struct Block {
        const char* what;
        const char* option;
        const TextBlock* block;
        int lines;
    };
    // Room is checked for all six address lines, since the template must serve addresses of any
    // length up to that. The sender's text is fixed, so its real number of lines counts, and
    // without one its position is not checked.
    std::vector<Block> blocks = {{"the address", "--address-at", &spec.address, kAddressLines}};
    if (!spec.from.empty())
        blocks.push_back(
            {"the sender's address", "--from-at", &spec.sender, static_cast<int>(spec.from.size())});
    for (const Block& b : blocks) {
        const TextBlock& t = *b.block;
        // At least 20 mm must remain between the start of the lines and the right margin. On a 220
        // mm envelope with its 5 mm margin, x may be 195 (room 20) but not 196 (room 19). Longer
        // lines are condensed, so their length is not checked here.
        double room = e.width - kRightMargin - t.x;
        if (t.x < 0 || t.y < 0 || room < 20)
            return opts.Wrong(std::string(b.what) + " at " + Fixed(t.x, 1) + "," + Fixed(t.y, 1) +
                              " mm leaves no room on the " + Fixed(e.width, 1) + " x " + Fixed(e.height, 1) +
                              " mm envelope; move it with " + b.option);
        // The lowest descender of the last line decides; touching the bottom edge exactly still
        // fits.
        double bottom = t.Bottom(spec.font, b.lines);
        if (bottom > e.height)
            return opts.Wrong(std::string(b.what) + " runs " + Fixed(bottom - e.height, 1) +
                              " mm past the envelope's bottom edge; move it up with " + b.option +
                              " or make the lines smaller");
    }
    return -1;
}

// The options that take a value. Both commands and MakeFromOptions parse with this one set, so an
// option added for ReadSpec belongs here as well.
const std::set<std::string> kValued = {"--size",           "--language",     "--output",     "--feed",
                                       "--align",          "--page",         "--address-at", "--font",
                                       "--font-size",      "--line-spacing", "--from",       "--from-at",
                                       "--from-font-size", "--offset",       "--codepage",   "--embed-font"};

// The template or calibration page the parsed options describe; -1 when it
// was made, else the exit status (the options' error, or *unfit says why
// the template would not work).
int MakeData(const Options& opts, bool calibration, Made* made, std::string* data, std::string* unfit) {
    // Up to this point a failure leaves *data and *unfit untouched. An empty *unfit is how the
    // callers tell a wrong option from a template that failed its check.
    if (int status = ReadSpec(opts, made); status >= 0) return status;
    if (int status = CheckFit(opts, made->spec); status >= 0) return status;
    const Spec& spec = made->spec;
    *data = spec.language == Language::PostScript
                ? (calibration ? PostScriptCalibration(spec) : PostScriptTemplate(spec))
                : (calibration ? PclCalibration(spec) : PclTemplate(spec));
    // What is written must pass the check itself. A sender's "aaa" comes
    // after the six markers and is printed as it is.
    Analysis a = Analyse(*data, false);
    // More than six markers is accepted, fewer is not. *data is already filled when this fails, so
    // callers must go by the return value and not by whether there is data.
    if (a.HasErrors() || a.markers < kAddressLines) {
        *unfit = Report(made->output, a);
        return kExitFound;
    }
    return -1;
}

int Make(const std::vector<std::string>& args, bool calibration, const std::string& command,
         const std::string& help) {
    Options opts(command, help);
    // Any status from 0 upwards ends the command here; only a negative one means there are options
    // to work on.
    if (int status = opts.Parse(args, kValued, {}); status >= 0) return status;
    Made made;
    std::string data, unfit;
    if (int status = MakeData(opts, calibration, &made, &data, &unfit); status >= 0) {
        // A wrong option has been dealt with through opts by now, so only the failed check still
        // needs a message.
        if (!unfit.empty())
            FileError(made.output, "not written: the template made would not work:\n" + unfit);
        return status;
    }
    std::string error;
    // Writing comes last, after the check, so a template that fails it never replaces an existing
    // file.
    if (!WriteWholeFile(made.output, data, &error)) {
        FileError(made.output, error);
        return kExitFound;
    }
    return kExitOk;
}

}  // namespace

// Wraps the shared option text in this command's own usage and example; the work is done by Make
// with calibration off.
int NewCommand(const std::vector<std::string>& args) {
    std::string help = std::string(
                           "Usage: quilpost-template new --size NAME --language postscript|pcl5 [options] -o "
                           "FILE.BIN\n"
                           "\n"
                           "Writes an envelope template with six address markers \"aaa\" in the\n"
                           "recipient's area, for QUILPOST's Add envelope type.\n"
                           "\n") +
                       kOptionsHelp +
                       "\n"
                       "Example:\n"
                       "  quilpost-template new --size DL --language postscript \\\n"
                       "      --from \"A. Sender|1 High Street|Oxford OX1 1AA\" --offset 1.5,-2 -o dl.BIN\n";
    return Make(args, false, "new", help);
}

bool MakeFromOptions(const std::vector<std::string>& args, bool calibration, std::string* data,
                     std::string* error) {
    Options opts(calibration ? "calibrate" : "new", "");
    // Set before parsing, so that errors from Parse land in *error as well as those from ReadSpec
    // and CheckFit.
    opts.CollectErrors(error);
    std::vector<std::string> withOutput = args;
    // ReadSpec insists on an output, so "-" is supplied. Nothing is written to it: this function
    // stops after MakeData and leaves the result in *data.
    withOutput.insert(withOutput.end(), {"--output", "-"});
    if (opts.Parse(withOutput, kValued, {}) >= 0) return false;
    Made made;
    std::string unfit;
    if (MakeData(opts, calibration, &made, data, &unfit) < 0) return true;
    if (!unfit.empty()) *error = "the template made would not work:\n" + unfit;
    return false;
}

// Takes the same path as NewCommand with calibration on. The page must therefore pass the same
// check, which is why it too carries the six markers.
int CalibrateCommand(const std::vector<std::string>& args) {
    std::string help =
        std::string(
            "Usage: quilpost-template calibrate --size NAME --language postscript|pcl5 [options] "
            "-o FILE.BIN\n"
            "\n"
            "Writes a calibration page: a frame 10 mm inside the envelope's edges,\n"
            "millimetre scales from it to the left and the top edge, and the six\n"
            "markers where the address goes. Add it in QUILPOST as an envelope type\n"
            "and print it like an address (so it takes the same way to the printer),\n"
            "read the gaps L and T off the envelope, and make the template with\n"
            "--offset DX,DY as the page says. It takes the options of new:\n"
            "\n") +
        kOptionsHelp;
    return Make(args, true, "calibrate", help);
}

}  // namespace qt
