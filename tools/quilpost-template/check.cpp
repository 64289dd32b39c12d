/*
 * Judges printer template files and prints what it finds, without changing them. CheckCommand
 * reads each file and hands its bytes to Analyse, which detects the printer language, locates the
 * address markers and picks the checks for that language. The checks append to the findings of one
 * shared Analysis, in the order Report later prints them, and its errors decide the exit status.
 * PostScript is first cut into spans, so that a marker can be judged by the string, comment or
 * name it lies in. The Ghostscript run must come before CheckAsTheProgramSeesIt, because it stores
 * the page size that is compared there with the media.
 */
#include "check.h"

#include <cstdio>
#include <set>
#include <sstream>

#include "cli.h"
#include "layout.h"
#include "print/print.h"
#include "programs.h"
#include "render.h"

namespace qt {
namespace {

// Fewer markers than this is an error, more is a warning, and the checks of single markers stop
// after this many.
constexpr size_t kMarkers = 6;
// The time limit given to RunProgram, and the number named in the message when the run does not
// finish.
constexpr int kGhostscriptSeconds = 30;

// Where a byte of a PostScript program lies.
enum class Part { Code, Comment, String, HexString, Token };

// A half-open range of bytes: the string (aaa) at offset 10 has start 10 and end 15, so end -
// start is its length with both parentheses.
struct Span {
    size_t start = 0;
    size_t end = 0;  // one past the last byte
    Part part = Part::Code;
};

// The six white-space characters of PostScript, the null byte among them. The parameter is
// unsigned so that bytes from 0x80 up do not arrive as negative numbers.
bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0';
}
// The characters that end a name or number without a space before them: in "aaa(" the token stops
// after the third letter.
bool IsDelimiter(unsigned char c) {
    return IsSpace(c) || c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
           c == '}' || c == '/' || c == '%';
}

// The comments, strings and tokens of a PostScript program, and what is
// left open at its end.
struct Lexed {
    // In file order and without overlap, which the binary search in SpanAt relies on. White space,
    // braces, brackets, << and >> leave gaps between the spans.
    std::vector<Span> spans;
    // Texts only; CheckPostScript turns each one into an error.
    std::vector<std::string> problems;
    // Set by a token that is exactly showpage, so the word inside a comment or string does not
    // count, nor does the literal name /showpage.
    bool showpage = false;
};

// One pass from left to right: i is the start of the current item and each branch moves j to one
// past its end. Comments and strings are consumed whole, so a brace or parenthesis inside them
// does not disturb the nesting counted outside. Open ends are recorded as problems and the scan
// still yields its spans.
Lexed LexPostScript(const std::string& d) {
    Lexed lx;
    // Offsets of the braces still open, innermost last.
    std::vector<size_t> procedures;
    size_t n = d.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(d[i]);
        size_t j = i + 1;
        if (IsSpace(c)) {
            i++;
            continue;
        }
        if (c == '%') {
            while (j < n && d[j] != '\n' && d[j] != '\r') j++;
            lx.spans.push_back({i, j, Part::Comment});
        } else if (c == '(') {
            // PostScript strings may hold balanced parentheses unescaped, so only the one that
            // brings the depth back to 0 ends the string: in "(a(b)c)" the depth goes 1, 2, 1, 0.
            int depth = 1;
            while (j < n && depth > 0) {
                if (d[j] == '\\') {
                    j += 2;
                    continue;
                }
                if (d[j] == '(') depth++;
                if (d[j] == ')') depth--;
                j++;
            }
            if (depth > 0) {
                lx.problems.push_back("ends inside the string begun at byte " + std::to_string(i) +
                                      ": the file looks truncated");
                // An escape as the last byte leaves j at n + 1; an unfinished string is made to
                // end at the end of the data.
                j = n;
            }
            lx.spans.push_back({i, std::min(j, n), Part::String});
        } else if (c == '<' && j < n && d[j] == '<') {
            // The dictionary opener << has to be tested before the single <, which would otherwise
            // start a hexadecimal string here and swallow everything up to the next >.
            j++;
        } else if (c == '<') {
            // A string opened by <~ is base-85 text and ends at ~>, any other at the first >. Both
            // are recorded as HexString, since an address would spoil either.
            std::string close = j < n && d[j] == '~' ? "~>" : ">";
            size_t end = d.find(close, j);
            if (end == std::string::npos) {
                lx.problems.push_back("ends inside the hexadecimal string begun at byte " +
                                      std::to_string(i) + ": the file looks truncated");
                end = n;
            } else {
                // find gives the start of the closing mark, while a span ends one past it.
                end += close.size();
            }
            j = end;
            lx.spans.push_back({i, j, Part::HexString});
        } else if (c == '>' || c == '[' || c == ']') {
            // Takes >> as one item; these characters leave no span.
            if (c == '>' && j < n && d[j] == '>') j++;
        } else if (c == '{') {
            procedures.push_back(i);
        } else if (c == '}') {
            // Checked before pop_back, which must not be called on an empty vector.
            if (procedures.empty())
                lx.problems.push_back("the } at byte " + std::to_string(i) + " closes no procedure");
            else
                procedures.pop_back();
        } else {
            while (j < n && !IsDelimiter(static_cast<unsigned char>(d[j]))) j++;
            // Compares the whole token, so a longer name such as showpages does not match. A
            // showpage inside a procedure counts too.
            if (d.compare(i, j - i, "showpage") == 0) lx.showpage = true;
            // A leading slash belongs to the token: /aaa is four bytes long and aaa three, which
            // is how CheckPostScriptMarker tells a bare marker from part of a name.
            lx.spans.push_back({i, j, Part::Token});
        }
        i = j;
    }
    // Only the innermost open procedure is reported, however many are open.
    if (!procedures.empty())
        lx.problems.push_back("ends inside the procedure begun at byte " + std::to_string(procedures.back()) +
                              ": the file looks truncated");
    return lx;
}

// Finds the first span that ends after the offset, then checks that it has begun by then. With
// spans 0-5 and 8-12, offset 9 gives the second; offset 5 also leads to the second, but that
// starts at 8, so the result is null. The pointer goes into the vector and lasts only as long as
// that is left unchanged.
const Span* SpanAt(const std::vector<Span>& spans, size_t offset) {
    size_t lo = 0, hi = spans.size();
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (spans[mid].end <= offset)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < spans.size() && spans[lo].start <= offset) return &spans[lo];
    return nullptr;
}

// A piece of the file for a message: printable, and not too long.
std::string Quote(const std::string& d, size_t start, size_t end) {
    // Tested before each byte is added, so the text can pass it slightly: with 59 characters, an
    // escaped byte makes 63 and the dots 66.
    const size_t limit = 60;
    std::string s;
    for (size_t i = start; i < end && i < d.size(); i++) {
        if (s.size() >= limit) {
            s += "...";
            break;
        }
        unsigned char c = static_cast<unsigned char>(d[i]);
        // Control bytes and everything from 0x7F up are written as \x and two digits, so printer
        // commands cannot reach the terminal: ESC becomes \x1B.
        if (c < 0x20 || c >= 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s;
}

// k counts from 1, as the address lines do in the messages; the offset counts from 0.
std::string MarkerName(size_t k, size_t offset) {
    return "marker " + std::to_string(k) + " at byte " + std::to_string(offset);
}

// Adds one finding for the marker, by the span its first byte lies in. A marker in a string of its
// own is a note, one sharing a string with other text a warning, and any other place an error.
void CheckPostScriptMarker(const std::string& d, const Lexed& lx, size_t k, size_t at, Analysis* a) {
    const Span* s = SpanAt(lx.spans, at);
    std::string who = MarkerName(k, at);
    std::string line = "address line " + std::to_string(k);
    if (s == nullptr) {
        a->findings.push_back({Finding::Error, who + " is not inside a string"});
        return;
    }
    std::string text = Quote(d, s->start, s->end);
    switch (s->part) {
        case Part::String:
            // Five bytes are the two parentheses and the three letters, so the string holds the
            // marker and nothing else.
            if (s->end - s->start == 5)
                a->findings.push_back({Finding::Note, who + ": " + line + ", in the string (aaa)"});
            else
                a->findings.push_back({Finding::Warning, who + " is inside the string " + text +
                                                             " with other text: " + line +
                                                             " goes in the middle of it; is that meant?"});
            break;
        case Part::Comment:
            a->findings.push_back({Finding::Error, who + " is in the comment \"" + text +
                                                       "\": the program puts " + line +
                                                       " there, where it is not printed, and every later "
                                                       "line moves on by one marker"});
            break;
        case Part::HexString:
            a->findings.push_back({Finding::Error, who + " is inside the hexadecimal string " + text + ": " +
                                                       line + " would break it"});
            break;
        case Part::Token:
            // Three bytes mean that the token is the bare marker. A longer one, such as /aaa or
            // aaab, is a name that contains it.
            if (s->end - s->start == 3)
                a->findings.push_back(
                    {Finding::Error, who + " is not inside a string: an address with (, ) or \\ "
                                           "cannot be escaped there; write it as (aaa)"});
            else
                a->findings.push_back({Finding::Error, who + " is part of the name " + text +
                                                           ": the program puts " + line +
                                                           " into it, which breaks the program"});
            break;
        // LexPostScript records no span of this kind; what lies outside the spans was handled
        // above as null.
        case Part::Code:
            break;
    }
}

// An index past the end counts as not lower case, so callers may ask about the byte after a marker
// that ends the file. Only ASCII letters count, whatever the locale.
bool IsLower(const std::string& d, size_t i) {
    return i < d.size() && d[i] >= 'a' && d[i] <= 'z';
}

// In other languages a marker that is part of a word is probably not meant as one.
void CheckPlainMarker(const std::string& d, size_t k, size_t at, Analysis* a) {
    std::string who = MarkerName(k, at);
    // The test at > 0 keeps at - 1 from wrapping round when the marker is the first thing in the
    // file.
    if ((at > 0 && IsLower(d, at - 1)) || IsLower(d, at + 3)) {
        // Widens the range to the whole run of lower-case letters for the message: for "xaaay"
        // with the marker at 1, s goes down to 0 and e up to 5.
        size_t s = at, e = at + 3;
        while (s > 0 && IsLower(d, s - 1)) s--;
        while (IsLower(d, e)) e++;
        a->findings.push_back({Finding::Warning, who + " is part of the word \"" + Quote(d, s, e) +
                                                     "\": the program takes it for address line " +
                                                     std::to_string(k)});
    } else {
        a->findings.push_back({Finding::Note, who + ": address line " + std::to_string(k)});
    }
}

// Runs the PostScript through Ghostscript and adds its verdict as a finding. It also leaves the
// page size in the Analysis for CheckAsTheProgramSeesIt. A missing Ghostscript is just a note and
// a missing temporary file a warning, so neither makes the template fail.
void RunGhostscript(const std::string& d, Analysis* a) {
    std::string gs = FindProgram("gs");
    if (gs.empty()) {
        a->findings.push_back(
            {Finding::Note, "Ghostscript (gs) is not installed: the syntax is not checked"});
        return;
    }
    std::string printData;
    // The fallback argument is evaluated even when ProgramCodePage has a value, so code page 850
    // must stay among the known ones. When no print data can be made, the template itself is run
    // instead, and the messages say which of the two it was.
    bool substituted =
        MakePrintData(d, WorstCaseAddress(ProgramCodePage().value_or(*FindCodePage(850))), true, &printData);
    TempFile file(".ps");
    if (!file.Write(substituted ? printData : d)) {
        a->findings.push_back(
            {Finding::Warning, "no temporary file for Ghostscript: the syntax is not checked"});
        return;
    }
    // The page begins at the media's size, as CUPS begins it for a driverless printer.
    std::vector<std::string> argv = {gs, "-q", "-dNODISPLAY", "-dBATCH", "-dNOPAUSE", "-dSAFER"};
    CHAR media[TEMPLATE_MEDIA_MAX];
    std::optional<Paper> paper;
    // Without a media name, or with one that FindPaper does not know, the two size options are
    // left out.
    if (TemplateMedia(d.data(), static_cast<ULONG>(d.size()), media, sizeof media)) paper = FindPaper(media);
    if (paper)
        argv.insert(argv.end(), {"-dDEVICEWIDTHPOINTS=" + Fixed(paper->width * kPointsPerMm),
                                 "-dDEVICEHEIGHTPOINTS=" + Fixed(paper->height * kPointsPerMm)});
    std::vector<std::string> tell = TellPageSizeArguments();
    // Ghostscript handles its arguments in order, so everything that sets up the run has to come
    // before the file name.
    argv.insert(argv.end(), tell.begin(), tell.end());
    argv.push_back(file.Path());
    std::string out;
    int status = RunProgram(argv, kGhostscriptSeconds, &out);
    // Zero stands for an unknown page size, and CheckAsTheProgramSeesIt then leaves out the
    // comparison with the media.
    if (!PageSizeTold(out, &a->pageWidth, &a->pageHeight)) a->pageWidth = a->pageHeight = 0;
    std::string what = substituted ? "the print data with the worst-case address" : "the template";
    size_t err = out.find("Error:");
    // Both signs are needed: an "Error:" in the output counts as a failure even when the exit
    // status is 0.
    if (status == 0 && err == std::string::npos) {
        a->findings.push_back({Finding::Note, "Ghostscript runs " + what + " without an error"});
        return;
    }
    std::string reason;
    // A status of -1 with no output is read as the time limit. With output, the first error line
    // is the better reason, and the bare status is the last resort.
    if (status == -1 && out.empty())
        reason = "did not finish within " + std::to_string(kGhostscriptSeconds) + " seconds";
    else if (err != std::string::npos)
        reason = "stops with \"" + out.substr(err, out.find('\n', err) - err) + "\"";
    else
        reason = "stops with status " + std::to_string(status);
    a->findings.push_back({Finding::Error, "Ghostscript " + reason + " on " + what});
}

// Byte values as ranges: "0xB0-0xB2, 0xF5".
std::string ByteRanges(const std::vector<int>& bytes) {
    // Expects the bytes in ascending order, as CheckFontCoverage collects them. For B0, B1, B2, F5
    // the first round stretches j from 0 to 2 and writes a range, and the next starts at 3 and
    // writes a single value.
    std::string s;
    for (size_t i = 0; i < bytes.size();) {
        size_t j = i;
        while (j + 1 < bytes.size() && bytes[j + 1] == bytes[j] + 1) j++;
        char range[16];
        if (j > i)
            std::snprintf(range, sizeof range, "0x%02X-0x%02X", bytes[i], bytes[j]);
        else
            std::snprintf(range, sizeof range, "0x%02X", bytes[i]);
        s += (s.empty() ? "" : ", ") + std::string(range);
        i = j + 1;
    }
    return s;
}

// Which bytes of the code page the template's font prints, read from its
// encoding vector and, for an embedded font, the glyphs it holds.
void CheckFontCoverage(const std::string& d, int codePage, Analysis* a) {
    size_t enc = d.find("/QPEncoding [");
    // When the vector's start is not found, end takes the same npos, so the one test below covers
    // both. A template without this encoding gets no finding.
    size_t end = enc == std::string::npos ? enc : d.find("] def", enc);
    if (end == std::string::npos) return;
    std::vector<std::string> names;
    // 13 is the length of "/QPEncoding [", so the list begins at the first name; substr(1) then
    // drops each name's slash.
    std::istringstream list(d.substr(enc + 13, end - enc - 13));
    for (std::string n; list >> n;) names.push_back(n.substr(1));
    std::optional<CodePage> cp = FindCodePage(codePage);
    // The names are looked up by byte value below, so a list of any other length cannot be used.
    if (names.size() != 256 || !cp) return;
    std::set<std::string> glyphs;
    size_t chars = d.find("/CharStrings ");
    // Both marks are required before the glyph list is read; otherwise the font counts as one the
    // printer has to supply.
    bool embedded = chars != std::string::npos && d.find("/FontType 42") != std::string::npos;
    if (embedded) {
        // Collects the words that begin with a slash, which are the glyph names, and passes over
        // the numbers and operators between them.
        std::istringstream entries(d.substr(chars, d.find("end readonly def", chars) - chars));
        for (std::string w; entries >> w;)
            if (w.size() > 1 && w[0] == '/') glyphs.insert(w.substr(1));
    }
    std::vector<int> missing;
    for (int b = 0x20; b < 256; b++) {
        char32_t u = CodePoint(*cp, static_cast<unsigned char>(b));
        if (u == 0 || b == 0x7F || (u >= 0x80 && u < 0xA0)) continue;  // undefined, or a control character
        // For a printer's own font the encoding alone decides, as its glyphs are not in the file.
        // An embedded font must also hold the glyph that the encoding names.
        if (names[b] == ".notdef" || (embedded && !glyphs.count(names[b]))) missing.push_back(b);
    }
    std::string font = embedded ? "the embedded font" : "the printer's font";
    a->findings.push_back(
        {Finding::Note,
         "code page " + std::to_string(codePage) + ": " + font +
             (missing.empty() ? " prints every byte"
                              : " cannot print bytes " + ByteRanges(missing) + ", which print as nothing")});
    // Says that the letters may be lacking, because the file cannot show which glyphs the
    // printer's own fonts have.
    if (!embedded && !cp->residentFontsSuffice)
        a->findings.push_back({Finding::Warning, "a printer's standard fonts may lack letters of code page " +
                                                     std::to_string(codePage) +
                                                     " (the template names them, a printer without them "
                                                     "prints nothing there); make it with --embed-font"});
}

// Reports the markers first, then the faults in structure, then the page, and runs Ghostscript
// last.
void CheckPostScript(const std::string& d, const std::vector<size_t>& markers, bool runGhostscript,
                     Analysis* a) {
    Lexed lx = LexPostScript(d);
    for (size_t k = 0; k < markers.size() && k < kMarkers; k++)
        CheckPostScriptMarker(d, lx, k + 1, markers[k], a);
    for (const std::string& p : lx.problems) a->findings.push_back({Finding::Error, p});
    bool dsc = d.compare(0, 10, "%!PS-Adobe") == 0;
    size_t eof = d.rfind("%%EOF");
    // Asked only of files that claim the document conventions in their first line. After the last
    // %%EOF, line ends, spaces and the Ctrl-D byte are allowed; anything else counts as a missing
    // end.
    if (dsc && (eof == std::string::npos || d.find_first_not_of("\r\n\x04 ", eof + 5) != std::string::npos))
        a->findings.push_back({Finding::Error, "does not end with its %%EOF line: the file looks truncated"});
    if (!lx.showpage)
        a->findings.push_back({Finding::Warning, "has no showpage: the printer may not print the page"});
    // The layout comment is preferred, as it also gives the envelope and the code page that the
    // font check needs. Without it, a literal page size is the next best source.
    if (std::optional<LayoutInfo> layout = ReadLayoutComment(d)) {
        a->findings.push_back({Finding::Note, "envelope " + Fixed(layout->envelopeWidth, 1) + " x " +
                                                  Fixed(layout->envelopeHeight, 1) + " mm on a page of " +
                                                  Fixed(layout->placement.pageWidth, 1) + " x " +
                                                  Fixed(layout->placement.pageHeight, 1) + " mm" +
                                                  (layout->placement.turn ? ", turned a quarter" : "") +
                                                  ", text in code page " + std::to_string(layout->codePage)});
        CheckFontCoverage(d, layout->codePage, a);
    } else if (size_t at = d.find("/PageSize"); at != std::string::npos) {
        double w = 0, h = 0;
        // Both numbers must be read, so a size that the program computes gives no finding.
        // "/PageSize [612 792]" gives w = 612 and h = 792.
        if (std::sscanf(d.c_str() + at, "/PageSize [%lf %lf]", &w, &h) == 2)
            a->findings.push_back({Finding::Note, "sets the page size to " + Fixed(w) + " x " + Fixed(h) +
                                                      " points (" + Fixed(w / kPointsPerMm, 1) + " x " +
                                                      Fixed(h / kPointsPerMm, 1) + " mm)"});
    }
    if (runGhostscript) RunGhostscript(d, a);
}

// The value of the first "ESC & l <number> <letter>" command, or -1.
int PclValue(const std::string& d, const std::string& prefix, char letter) {
    // Goes on to the next place with the prefix when the digits are missing or another letter
    // follows them. Searching for ESC & l with A in "ESC&l1O ESC&l81A", the first place fails on
    // the O and the second returns 81.
    for (size_t at = d.find(prefix); at != std::string::npos; at = d.find(prefix, at + 1)) {
        size_t i = at + prefix.size(), j = i;
        while (j < d.size() && d[j] >= '0' && d[j] <= '9') j++;
        // The lower-case letter is accepted too, since PCL writes it when another parameter
        // follows in the same command.
        if (j > i && j < d.size() && (d[j] == letter || d[j] == letter + ('a' - 'A')))
            return std::atoi(d.substr(i, j - i).c_str());
    }
    return -1;
}

// The first symbol set chosen (ESC ( 17U) and the code page it holds.
void CheckSymbolSet(const std::string& d, Analysis* a) {
    // The literal is ESC and an opening parenthesis, which also begins font commands such as ESC (
    // s. Requiring digits and then a capital passes over those.
    for (size_t at = d.find("\x1b("); at != std::string::npos; at = d.find("\x1b(", at + 1)) {
        size_t i = at + 2, j = i;
        while (j < d.size() && d[j] >= '0' && d[j] <= '9') j++;
        if (j == i || j >= d.size() || d[j] < 'A' || d[j] > 'Z') continue;
        // Includes the letter: for ESC ( 17U, i is at the 1 and j at the U, which gives "17U".
        std::string set = d.substr(i, j + 1 - i);
        std::optional<CodePage> cp = FindCodePageBySymbolSet(set);
        a->findings.push_back(
            {Finding::Note, "symbol set " + set +
                                (cp ? " (code page " + std::to_string(cp->number) + ")"
                                    : ": not one of the code pages the program writes in")});
        return;
    }
    a->findings.push_back({Finding::Note, "no symbol set chosen: the printer's default prints the letters"});
}

// Reports page size, orientation and symbol set as notes; what it finds wrong with the resets is a
// warning, so these checks alone do not fail a template.
void CheckPcl(const std::string& d, Analysis* a) {
    int size = PclValue(d, "\x1b&l", 'A');
    int orientation = PclValue(d, "\x1b&l", 'O');
    std::string page =
        "page size " + (size < 0 ? std::string("not chosen (the printer's default)") : std::to_string(size));
    // Each known envelope with this page size number is added to the text. The test for a positive
    // size keeps out -1, which means that no size was chosen.
    for (const Envelope& e : KnownEnvelopes())
        if (size > 0 && e.pclPageSize == size) page += " (" + e.Label() + " envelope)";
    std::string turn = orientation == 1   ? "landscape"
                       : orientation == 0 ? "portrait"
                                          : "orientation not chosen";
    a->findings.push_back({Finding::Note, page + ", " + turn});
    CheckSymbolSet(d, a);
    if (d.compare(0, 2,
                  "\x1b"
                  "E") != 0 &&
        d.find("\x1b"
               "E") == std::string::npos)
        a->findings.push_back({Finding::Warning, "does not reset the printer (ESC E) before the envelope"});
    // The literal is split because E is a hexadecimal digit: "\x1bE" in one piece would be read as
    // a single escape. The size test keeps size() - 2 from wrapping round.
    if (d.size() < 2 || d.compare(d.size() - 2, 2,
                                  "\x1b"
                                  "E") != 0)
        a->findings.push_back(
            {Finding::Warning,
             "does not end with a printer reset (ESC E): the next job inherits its settings"});
}

}  // namespace

// Unknown leaves the switch and shares the return below it, which also serves a value outside the
// enumeration.
std::string KindName(Kind kind) {
    switch (kind) {
        case Kind::PostScript:
            return "PostScript";
        case Kind::Pcl5:
            return "PCL 5";
        case Kind::PclXl:
            return "PCL XL";
        case Kind::Unknown:
            break;
    }
    return "printer data of a language this tool does not know";
}

// Goes from the surest sign to the weakest: the language named in a PJL header, then %! at the
// start, then a PCL command somewhere in the first 4096 bytes. Leading Ctrl-D bytes, which some
// PostScript files carry, are skipped for the first two tests.
Kind DetectLanguage(const std::string& data) {
    size_t i = 0;
    while (i < data.size() && data[i] == '\x04') i++;
    if (data.compare(i, 9, "\x1b%-12345X") == 0) {
        size_t enter = data.find("ENTER LANGUAGE", i);
        if (enter != std::string::npos) {
            // Only the 40 bytes from ENTER LANGUAGE on are searched, so that a language name later
            // in the data is not taken for the one entered.
            std::string rest = data.substr(enter, 40);
            if (rest.find("POSTSCRIPT") != std::string::npos) return Kind::PostScript;
            // Must come before the test for PCL, which PCLXL contains as well.
            if (rest.find("PCLXL") != std::string::npos) return Kind::PclXl;
            if (rest.find("PCL") != std::string::npos) return Kind::Pcl5;
        }
    }
    if (data.compare(i, 2, "%!") == 0) return Kind::PostScript;
    std::string head = data.substr(0, 4096);
    for (const char* command : {"\x1b"
                                "E",
                                "\x1b&", "\x1b(", "\x1b*"})
        if (head.find(command) != std::string::npos) return Kind::Pcl5;
    return Kind::Unknown;
}

// Warnings and notes do not count, so a template with only those leaves the exit status at
// success.
bool Analysis::HasErrors() const {
    return Count(Finding::Error) > 0;
}

size_t Analysis::Count(Finding::Level level) const {
    size_t n = 0;
    for (const Finding& f : findings) n += f.level == level;
    return n;
}

std::vector<std::string> WorstCaseAddress() {
    // Wide capitals, accents above and below, and the three characters a
    // PostScript string needs escaped.
    const std::vector<std::string> pattern = {"W", "\xc3\x84", "M",        "(", "\xc3\x96", ")",
                                              "W", "\\",       "\xc3\x9c", "M", "\xc3\x85", "\xc3\x87"};
    std::vector<std::string> lines;
    for (int l = 0; l < kAddressLines; l++) {
        std::string line;
        for (int i = 0; i < 50; i++) line += pattern[static_cast<size_t>(i + l) % pattern.size()];
        lines.push_back(line);
    }
    return lines;
}

// The same lines as bytes of the given code page, the form in which they are put into the
// template. The list of characters that could not be converted is not used.
std::vector<std::string> WorstCaseAddress(const CodePage& cp) {
    std::vector<std::string> lines;
    for (const std::string& utf8 : WorstCaseAddress()) {
        std::string bytes, missing;
        ToCodePage(cp, utf8, &bytes, &missing);
        lines.push_back(bytes);
    }
    return lines;
}

// What the program makes of the template: its language decides the
// escaping and the way to the printer, its media the envelope a driverless
// printer is given.
void CheckAsTheProgramSeesIt(const std::string& data, Analysis* a) {
    // TemplateLanguage gives the program's own view, which can differ from DetectLanguage's. A
    // difference is reported for PostScript and PCL 5; the other kinds are not compared.
    TEMPLATELANGUAGE language = TemplateLanguage(data.data(), static_cast<ULONG>(data.size()));
    bool postScript = a->kind == Kind::PostScript;
    if ((postScript && language != TEMPLATE_LANGUAGE_POSTSCRIPT) ||
        (a->kind == Kind::Pcl5 && language != TEMPLATE_LANGUAGE_PCL)) {
        a->findings.push_back({Finding::Warning, std::string("does not begin as ") + KindName(a->kind) +
                                                     " does (\"%!\", ESC E, or PJL entering the language): "
                                                     "the program takes it for data of unknown language, "
                                                     "sends it raw and escapes the address only for a "
                                                     "PostScript printer"});
    }
    // What follows concerns the media, which is looked at only for data the program itself takes
    // for PostScript.
    if (language != TEMPLATE_LANGUAGE_POSTSCRIPT) return;
    CHAR media[TEMPLATE_MEDIA_MAX];
    if (TemplateMedia(data.data(), static_cast<ULONG>(data.size()), media, sizeof media)) {
        a->findings.push_back({Finding::Note, std::string("media ") + media +
                                                  ": a printer that takes no PostScript itself (a driverless "
                                                  "one) gets the envelope laid out on it"});
        // A page that is not the media is moved or shrunk there.
        std::optional<Paper> paper = FindPaper(media);
        // The width is above zero only when RunGhostscript learned the page size, so with
        // --no-ghostscript or after a failed measurement only the media is named.
        if (paper && a->pageWidth > 0) {
            OnPaper on = LayOutOnPaper(a->pageWidth, a->pageHeight, *paper);
            std::string text = LayoutOnPaperText(a->pageWidth, a->pageHeight, *paper, on);
            // An empty text means that there is nothing to warn of; a quarter turn is noted
            // separately.
            if (!text.empty()) a->findings.push_back({Finding::Warning, text + " (preview shows how)"});
            if (on.turned)
                a->findings.push_back({Finding::Note,
                                       "its page lies across the media: a driverless printer "
                                       "turns it a quarter onto it (preview shows how)"});
        }
    } else {
        a->findings.push_back({Finding::Warning,
                               "names no media (no %%DocumentMedia, no literal /PageSize): a printer that "
                               "takes no PostScript itself (a driverless one) gets it on its default paper, "
                               "with the address off the envelope"});
    }
}

// Too few markers are an error, but the other checks still run, so one report shows everything.
// The excess markers are listed after the language checks, and the program's own view comes last
// because it needs the page size found before.
Analysis Analyse(const std::string& data, bool runGhostscript) {
    Analysis a;
    a.kind = DetectLanguage(data);
    std::vector<size_t> markers = MarkerOffsets(data);
    a.markers = markers.size();
    if (markers.size() < kMarkers) {
        a.findings.push_back(
            {Finding::Error, "has " + std::to_string(markers.size()) +
                                 " address markers \"aaa\" where six are needed: the program "
                                 "refuses it with \"Could not find 6 address markers\""});
    }
    if (a.kind == Kind::PostScript) {
        CheckPostScript(data, markers, runGhostscript, &a);
    } else {
        for (size_t k = 0; k < markers.size() && k < kMarkers; k++)
            CheckPlainMarker(data, k + 1, markers[k], &a);
        if (a.kind == Kind::Pcl5) CheckPcl(data, &a);
    }
    if (markers.size() > kMarkers) {
        std::string where;
        // Names at most five of the markers beyond the sixth: with 13 markers, those at index 6 to
        // 10 are listed and then the dots; with 11, the same five without dots.
        for (size_t k = kMarkers; k < markers.size() && k < kMarkers + 5; k++)
            where += (where.empty() ? "" : ", ") + std::to_string(markers[k]);
        if (markers.size() > kMarkers + 5) where += ", ...";
        a.findings.push_back(
            {Finding::Warning, "has " + std::to_string(markers.size()) +
                                   " markers: the program fills the first six, and prints the "
                                   "rest (at byte " +
                                   where + ") as \"aaa\""});
    }
    CheckAsTheProgramSeesIt(data, &a);
    return a;
}

// Every line begins with the file name, so that reports on several files can be told apart. Notes
// carry no level word, and the last line counts errors and warnings.
std::string Report(const std::string& file, const Analysis& a) {
    std::string s = file + ": " + KindName(a.kind) + ", " + std::to_string(a.markers) + " address marker" +
                    (a.markers == 1 ? "" : "s") + "\n";
    for (const Finding& f : a.findings) {
        const char* level = f.level == Finding::Error     ? "error: "
                            : f.level == Finding::Warning ? "warning: "
                                                          : "";
        s += file + ": " + level + f.text + "\n";
    }
    size_t errors = a.Count(Finding::Error), warnings = a.Count(Finding::Warning);
    s += file + ": " +
         (errors ? std::to_string(errors) + " error" + (errors == 1 ? "" : "s") : std::string("no errors")) +
         ", " +
         (warnings ? std::to_string(warnings) + " warning" + (warnings == 1 ? "" : "s")
                   : std::string("no warnings")) +
         "\n";
    return s;
}

int CheckCommand(const std::vector<std::string>& args) {
    static const char* help =
        "Usage: quilpost-template check [--no-ghostscript] FILE.BIN...\n"
        "\n"
        "Tells what QUILPOST will do with each template, and never changes it:\n"
        "the printer language, the number of address markers \"aaa\" (an error\n"
        "below six, a warning above) and where each lies; for PostScript,\n"
        "whether each marker sits in a string of its own, so that the program's\n"
        "escaping of ( ) and \\ keeps the address safe, and any \"aaa\" in a\n"
        "comment or a name that the program would take for a marker. PostScript\n"
        "is also run through Ghostscript (gs -dNODISPLAY -dSAFER) with the\n"
        "worst-case address in it, when Ghostscript is installed, and its page\n"
        "set beside the media it names, which a printer that takes no PostScript\n"
        "(a driverless one) prints it on: a page that is not that media is\n"
        "turned, shrunk or moved there.\n"
        "\n"
        "Exit status: 0 when no template has an error, 1 when one has, 2 for a\n"
        "wrong command line.\n";
    Options opts("check", help);
    // A result of zero or more is an exit status that ends the command here; a negative one means
    // carry on.
    if (int status = opts.Parse(args, {}, {"--no-ghostscript"}); status >= 0) return status;
    if (opts.Positional().empty()) return opts.Wrong("which template? Name a .BIN file");
    int status = kExitOk;
    for (const std::string& file : opts.Positional()) {
        std::string data, error;
        if (!ReadWholeFile(file, &data, &error)) {
            FileError(file, "cannot be read: " + error);
            // A file that cannot be read counts like one with an error, and the remaining files
            // are still checked. The status is not set back, so one bad file decides the result
            // for the whole run.
            status = kExitFound;
            continue;
        }
        Analysis a = Analyse(data, !opts.Has("--no-ghostscript"));
        std::fputs(Report(file, a).c_str(), stdout);
        if (a.HasErrors()) status = kExitFound;
    }
    return status;
}

}  // namespace qt
