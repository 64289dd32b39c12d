// The help text's own consistency: tags and symbols it may use, links and
// index references that lead somewhere, and a panel for every help id that
// the resource script names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The macro is a string literal that the compiler joins to the rest of the path, so it has to be
// defined in the build.
const char kHelpText[] = QUILPOST_SOURCE_DIR "/resources/quilpost.ipf";

// A file that can't be opened gives an empty string, not an error, so a caller that needs the text
// must check for that.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Splits at "\n" and drops it. A final newline adds no empty line, so the index plus one is the
// line number in an editor.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Built on the first call and shared afterwards. The loop adds the numbered pairs hp1 to hp9 and
// ehp1 to ehp9.
const std::set<std::string>& KnownTags() {
    static const std::set<std::string> tags = [] {
        std::set<std::string> t = {"userdoc", "euserdoc", "title", "h1",   "h2",    "h3", "p",   "ul",
                                   "eul",     "ol",       "eol",   "sl",   "esl",   "li", "dl",  "edl",
                                   "dthd",    "ddhd",     "dt",    "dd",   "note",  "nt", "ent", "lines",
                                   "elines",  "xmp",      "exmp",  "link", "elink", "i1", "i2"};
        for (int n = 1; n <= 9; ++n) {
            t.insert("hp" + std::to_string(n));
            t.insert("ehp" + std::to_string(n));
        }
        return t;
    }();
    return tags;
}

// The names that may stand between "&" and the closing period. A symbol used in the text for the
// first time has to be added here.
const std::set<std::string>& KnownSymbols() {
    static const std::set<std::string> symbols = {
        "amp",   "colon", "period", "comma", "semi", "apos", "lpar",   "rpar",    "bsl",
        "slash", "lbrk",  "rbrk",   "lbrc",  "rbrc", "vbar", "dollar", "percent", "plus",
        "minus", "eq",    "lt",     "gt",    "odq",  "cdq",  "bullet"};
    return symbols;
}

// What one pass over the text collects. Links and index references are kept with their lines and
// checked at the end, because they may point to something further down.
struct HelpText {
    std::vector<std::string> faults;  // "line N: what is wrong"
    std::map<int, int> panels;        // res number -> line of its heading
    std::vector<std::pair<int, int>> links;
    std::set<std::string> indexIds;
    std::vector<std::pair<std::string, int>> indexRefs;
};

void Fault(HelpText* h, int line, const std::string& what) {
    h->faults.push_back("line " + std::to_string(line) + ": " + what);
}

// The limit of eight digits keeps the value within an int, so std::stoi on a text that passed
// can't throw.
bool IsNumber(const std::string& text) {
    return !text.empty() && text.size() < 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

// An empty text is no word, which is how a missing tag name gets refused.
bool IsLowerWord(const std::string& text) {
    return !text.empty() && text.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

// A tag's attributes: "name=value" or a bare "name", separated by blanks.
std::map<std::string, std::string> Attributes(const std::string& text) {
    std::map<std::string, std::string> attrs;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        size_t eq = word.find('=');
        // Without "=", substr(0, npos) takes the whole word as the name and the value stays empty.
        // When a name comes twice, the later value wins.
        attrs[word.substr(0, eq)] = eq == std::string::npos ? "" : word.substr(eq + 1);
    }
    return attrs;
}

// "name attr=value attr": a name of lower-case letters and at most one digit.
bool SplitTag(const std::string& tag, std::string* name, std::string* attrs) {
    // For "h1 res=1" the name is "h1" and the attributes are " res=1". A colon followed by a blank
    // gives an empty name and is refused below.
    size_t blank = tag.find(' ');
    *name = tag.substr(0, blank);
    *attrs = blank == std::string::npos ? "" : tag.substr(blank);
    std::string letters = *name;
    // Takes off one digit at most: "hp9" leaves "hp" and passes, "h12" leaves "h1" and fails.
    if (!letters.empty() && std::isdigit(static_cast<unsigned char>(letters.back()))) letters.pop_back();
    if (!IsLowerWord(letters)) return false;
    // Catches prose that looks like a tag. In "Note:see Page 2." the name "see" would pass, but
    // "Page" is no lower-case attribute name.
    for (const auto& [key, value] : Attributes(*attrs))
        if (!IsLowerWord(key)) return false;
    return true;
}

// Checks one well-formed tag and files what it defines or refers to. A tag outside the set is a
// fault, while one inside it that has no branch below needs nothing more.
void ScanTag(HelpText* h, int line, const std::string& name, const std::string& text) {
    std::map<std::string, std::string> attrs = Attributes(text);
    // count() comes first so that the lookup with [] can't add an empty "res" to the map.
    bool hasRes = attrs.count("res") && IsNumber(attrs["res"]);
    if (!KnownTags().count(name)) Fault(h, line, "tag :" + name + ". is not in the tag set");
    if (name == "h1" || name == "h2" || name == "h3") {
        if (!hasRes) return Fault(h, line, "a heading without res=");
        // emplace keeps the first heading of a number and reports failure for a second, so the
        // fault carries the line of the repeat.
        if (!h->panels.emplace(std::stoi(attrs["res"]), line).second)
            Fault(h, line, "res=" + attrs["res"] + " twice");
    } else if (name == "link") {
        if (!hasRes) return Fault(h, line, "a link without res=");
        h->links.emplace_back(std::stoi(attrs["res"]), line);
    } else if (name == "i1" && attrs.count("id")) {
        // An :i1. without an id is a plain index entry that no :i2. can refer to, so it is not
        // recorded.
        h->indexIds.insert(attrs["id"]);
    } else if (name == "i2") {
        if (!attrs.count("refid")) return Fault(h, line, "an :i2. without refid=");
        h->indexRefs.emplace_back(attrs["refid"], line);
    }
}

// Walks a line from left to right and handles the two characters that start markup, ":" and "&".
// Both have to be closed by a period on the same line.
void ScanLine(HelpText* h, int line, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ':') {
            // The tag ends at the first period. With none left in the line the tag is taken as
            // empty, and SplitTag refuses it.
            size_t end = text.find('.', i);
            std::string tag = end == std::string::npos ? "" : text.substr(i + 1, end - i - 1);
            std::string name, attrs;
            if (!SplitTag(tag, &name, &attrs)) {
                Fault(h, line, "a colon that starts no tag (write &colon.)");
                // Goes on right after the colon and not at the period, so a real tag later in the
                // line is still checked.
                continue;
            }
            ScanTag(h, line, name, attrs);
            // Moves to the closing period, and the loop then steps over it.
            i = end;
        } else if (text[i] == '&') {
            size_t end = text.find('.', i);
            std::string name = end == std::string::npos ? "" : text.substr(i + 1, end - i - 1);
            if (!KnownSymbols().count(name)) Fault(h, line, "unknown symbol &" + name + ". (write &amp.)");
            // A known symbol is skipped whole. Without a period the scan goes on with the next
            // character.
            if (end != std::string::npos) i = end;
        }
    }
}

// Scans each line first and resolves the references afterwards. The faults of single lines
// therefore come before those of links, and those before the index faults.
HelpText Scan(const std::string& text) {
    HelpText h;
    std::vector<std::string> lines = Lines(text);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        int number = static_cast<int>(n + 1);
        // Comments and the codepage line are the control lines allowed here. They must be passed
        // over before the test for a leading period, which would report them.
        if (line.rfind(".*", 0) == 0 || line.rfind(".codepage ", 0) == 0) continue;
        if (!line.empty() && line[0] == '.') {
            Fault(&h, number, "a text line that begins with a period reads as a control line");
            continue;
        }
        ScanLine(&h, number, line);
    }
    // Runs when all headings are known, so a link to a later panel is no fault.
    for (auto [res, line] : h.links)
        if (!h.panels.count(res))
            Fault(&h, line, "link to panel " + std::to_string(res) + ", which is missing");
    for (const auto& [id, line] : h.indexRefs)
        if (!h.indexIds.count(id)) Fault(&h, line, "refid=" + id + " names no :i1 id=");
    return h;
}

// One fault to a line, for the failure message. No faults give an empty string.
std::string Joined(const std::vector<std::string>& faults) {
    std::string all;
    for (const std::string& f : faults) all += f + "\n";
    return all;
}

// The panel numbers the resource script hands to the help manager: the
// extended help of each help table row and the panel of each subtable item.
std::set<int> PanelsNamedByResources() {
    // Maps the names in ids.h to their numbers. Lines that are not "#define NAME digits" are
    // passed over, and so are values in another notation.
    std::map<std::string, int> ids;
    for (const std::string& line : Lines(ReadFile(QUILPOST_SOURCE_DIR "/resources/ids.h"))) {
        std::istringstream in(line);
        std::string define, name, value;
        if (in >> define >> name >> value && define == "#define" && IsNumber(value))
            ids[name] = std::stoi(value);
    }
    // at() throws for a name that ids.h does not define as a plain number. A wrong name in the
    // script thus fails the test instead of dropping out of the set.
    std::set<int> panels = {ids.at("IDH_GENERAL"), ids.at("IDH_KEYS")};
    // HELPITEM window, subtable, panel / HELPSUBITEM id, panel
    for (std::string line : Lines(ReadFile(QUILPOST_SOURCE_DIR "/resources/quilpost.rc"))) {
        // Commas become blanks, so "HELPITEM W, S, P" splits into four words whether or not blanks
        // follow the commas.
        std::replace(line.begin(), line.end(), ',', ' ');
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string word; in >> word;) words.push_back(word);
        // The word count has to match too, so a line of another shape adds no panel.
        if (words.size() == 4 && words[0] == "HELPITEM") panels.insert(ids.at(words[3]));
        if (words.size() == 3 && words[0] == "HELPSUBITEM") panels.insert(ids.at(words[2]));
    }
    return panels;
}

TEST(HelpText, UsesOnlyItsTagsAndLinksOnlyToPanelsThatExist) {
    std::string text = ReadFile(kHelpText);
    // An empty text has no faults, so without this stop a missing file would pass.
    ASSERT_FALSE(text.empty()) << kHelpText;
    HelpText h = Scan(text);
    EXPECT_TRUE(h.faults.empty()) << Joined(h.faults);
}

TEST(HelpText, HasAPanelForEveryHelpIdOfTheResources) {
    HelpText h = Scan(ReadFile(kHelpText));
    std::set<int> named = PanelsNamedByResources();
    // The general and keys panels are in the set from the start, so more than two proves that rows
    // were read from the script.
    ASSERT_GT(named.size(), 2u) << "the help table and subtable were not found in quilpost.rc";
    for (int res : named) EXPECT_TRUE(h.panels.count(res)) << "no panel " << res;
}

// Tests the scanner itself: a check that finds nothing would let the two tests above pass on a
// faulty text.
TEST(HelpText, ScanCatchesTheFaultsItLooksFor) {
    struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {":h1 res=1.A\n:p.See :link reftype=hd res=2.B:elink.\n", "panel 2, which is missing"},
        {":h1 res=1.A\n:h2 res=1.B\n", "res=1 twice"},
        {":h1 res=1.A\n:p.Key: value\n", "a colon that starts no tag"},
        {":h1 res=1.A\n:p.Salt & pepper\n", "unknown symbol"},
        {":h1 res=1.A\n:p.one\n.BIN files\n", "begins with a period"},
        {":h1 res=1.A\n:i2 refid=none.x\n", "refid=none names no"},
        {":h1 res=1.A\n:table.\n", "is not in the tag set"},
        {":h1.A\n", "a heading without res="},
    };
    for (const auto& c : cases) {
        HelpText h = Scan(c.text);
        // Looks for part of the message, so a case need not repeat the line number or the exact
        // wording.
        EXPECT_NE(Joined(h.faults).find(c.fault), std::string::npos) << c.text << "gave:\n"
                                                                     << Joined(h.faults);
    }
    // The opposite case: a link of :i2. to its :i1., two symbols and a comment line together give
    // no fault.
    EXPECT_TRUE(
        Scan(":h1 res=1.A\n:i1 id=a.A\n:i2 refid=a.B\n:p.x&colon. y&period.\n.* note\n").faults.empty());
}

}  // namespace
