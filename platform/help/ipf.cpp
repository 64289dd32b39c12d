// The tag text of a help library read into panels. A reader walks the text
// once: control lines (a dot in column 1), tags (":name attr=value."),
// symbols ("&name.") and words, checking as it goes; references between
// panels are checked when the whole text is read.
#include "help/ipf.h"

#include <glib.h>
#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <optional>
#include <set>

#include "shell/codepage.h"

namespace pm::help {
namespace {

// ListStart refuses a new list once sixteen are open, so the seventeenth level is an error.
constexpr int kMaxDepth = 16;
constexpr const char* kBullet = "\xe2\x80\xa2";

struct Symbol {
    const char* name;
    const char* utf8;
};
// The values are UTF-8 because the reader works on text that is already converted. ReadSymbol
// compares the names as written, so "&AMP." is an unknown symbol. The replacement goes straight
// into the text and is not scanned again: "&colon." gives a colon that cannot start a tag.
constexpr Symbol kSymbols[] = {
    {"amp", "&"},    {"colon", ":"},   {"period", "."},         {"comma", ","},          {"semi", ";"},
    {"apos", "'"},   {"lpar", "("},    {"rpar", ")"},           {"bsl", "\\"},           {"slash", "/"},
    {"lbrk", "["},   {"rbrk", "]"},    {"lbrc", "{"},           {"rbrc", "}"},           {"vbar", "|"},
    {"dollar", "$"}, {"percent", "%"}, {"plus", "+"},           {"minus", "-"},          {"eq", "="},
    {"lt", "<"},     {"gt", ">"},      {"odq", "\xe2\x80\x9c"}, {"cdq", "\xe2\x80\x9d"}, {"bullet", kBullet},
    {"dash", "-"},   {"quot", "\""},
};

// :hp1. ... :hp9.
constexpr unsigned kHighlight[10] = {
    kPlain, kItalic, kBold, kBold | kItalic, kBlue, kUnderline, kUnderline | kItalic, kUnderline | kBold,
    kRed,   kPink,
};

// One tag as ReadTag found it. Tag and attribute names are lower-cased, values keep their case, so
// a handler that compares a value lowers it first.
struct Tag {
    std::string name;
    std::map<std::string, std::string> attrs;
    std::set<std::string> flags;  // attributes without a value ("compact")
    // The line of the colon, not of the closing period: a tag may run over several lines.
    int line = 0;
};

enum class ListKind { Unordered, Ordered, Simple, Definition, Note };

// One list that is open, innermost last in Reader::lists_. The tag and line are kept for the
// messages about a missing or wrong closing tag.
struct OpenList {
    ListKind kind;
    std::string tag;
    int line;
    bool compact = false;
    // Raised by Item before the block is made, so the first item sees 1. In a :dl. the terms,
    // definitions and column heads are counted alike.
    int items = 0;
    // Stays 0 except for a :dl., which has its tsize or 10.
    int termWidth = 0;
    bool breakAll = false;
};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool IsNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// Digits alone are accepted, so a sign or a blank gives nullopt. The limit of six characters keeps
// v at 999999 or less, so it cannot overflow; "007" is 7, but seven characters are refused even if
// they are leading zeros.
std::optional<int> Number(const std::string& s, int lo, int hi) {
    if (s.empty() || s.size() > 6) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// The file's text as UTF-8: the encoding its ".codepage" line names (the
// process code page without one).
bool ToUtf8Text(const std::string& bytes, const std::string& file, std::string* out, std::string* error) {
    std::string encoding;
    std::size_t pos = 0;
    int line = 1;
    // Looks at the raw bytes before the encoding is known, which works where the encoding writes
    // these control words as ASCII does. The search ends at the first .codepage or at a line that
    // holds ":userdoc".
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        std::string l = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (!l.empty() && l.back() == '\r') l.pop_back();
        std::string lower = Lower(l);
        if (lower.rfind(".codepage", 0) == 0) {
            std::string name = l.substr(9);
            // For a name of blanks alone, find_first_not_of gives npos and the whole string is
            // erased. The next line then adds 1 to npos, which wraps to 0, and erases nothing from
            // an empty string.
            name.erase(0, name.find_first_not_of(" \t"));
            name.erase(name.find_last_not_of(" \t") + 1);
            if (name.empty()) {
                *error = file + ":" + std::to_string(line) + ": .codepage names no encoding";
                return false;
            }
            encoding = name;
            break;
        }
        if (lower.find(":userdoc") != std::string::npos) break;
        if (end == std::string::npos) break;
        pos = end + 1;
        line++;
    }
    std::string name = encoding.empty() ? "IBM" + std::to_string(pm::cp::CodePage()) : encoding;
    // A bare number means an IBM code page: ".codepage 850" opens the converter "IBM850".
    if (std::isdigit(static_cast<unsigned char>(name[0]))) name = "IBM" + name;
    if (Lower(name) == "utf-8" || Lower(name) == "utf8") {
        const char* bad = nullptr;
        if (!g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), &bad)) {
            long at = std::count(bytes.data(), bad, '\n') + 1;
            *error = file + ":" + std::to_string(at) + ": the text is not valid UTF-8";
            return false;
        }
        *out = bytes;
        return true;
    }
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        *error = file + ":" + std::to_string(line) + ": unknown encoding \"" + name + "\"";
        return false;
    }
    out->clear();
    // iconv wants a pointer to non-const input but does not write through it.
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buf[4096];
    // Each round converts as much as fits into buf, and iconv moves in and inLeft past what it
    // used. The output is appended before the result is looked at, since a full buffer also ends
    // with -1.
    while (inLeft > 0) {
        char* o = buf;
        std::size_t oLeft = sizeof buf;
        std::size_t r = iconv(cd, &in, &inLeft, &o, &oLeft);
        out->append(buf, static_cast<std::size_t>(o - buf));
        // E2BIG means that buf is full and the loop goes on. Other errors are a wrong or cut-off
        // sequence, and in then points at its start, which gives the line.
        if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
            long at = std::count(bytes.data(), static_cast<const char*>(in), '\n') + 1;
            iconv_close(cd);
            *error = file + ":" + std::to_string(at) + ": the text is not valid " + name;
            return false;
        }
    }
    iconv_close(cd);
    return true;
}

// Reads one text, once. Run walks pos_ over the text and hands tags to HandleTag and words to
// Text. Words gather in span_ until FlushSpan moves them into the last block of the open panel,
// stamped with the highlighting and link of that moment. So a method that changes hp_, link_ or
// the block flushes first. The result grows in lib_ and reaches the caller when Run succeeds.
class Reader {
public:
    Reader(const std::string& text, const std::string& file) : s_(text), file_(file) {}
    bool Run(Library* lib, std::string* error);

private:
    // The first message wins: a later failure caused by the first one does not replace it. The
    // false result lets callers write "return Fail(...)".
    bool Fail(int line, const std::string& message) {
        if (error_.empty()) error_ = file_ + ":" + std::to_string(line) + ": " + message;
        return false;
    }
    bool AtLineStart() const { return pos_ == 0 || s_[pos_ - 1] == '\n'; }
    std::string RestOfLine();
    bool ControlLine();
    bool ReadTag(Tag* tag);
    bool ReadSymbol(std::string* out);
    bool HandleTag(const Tag& tag);
    bool Heading(const Tag& tag);
    bool ListStart(const Tag& tag, ListKind kind);
    bool ListEnd(const Tag& tag, ListKind kind);
    bool Item(const Tag& tag, BlockKind kind);
    bool Highlight(const Tag& tag, int n, bool end);
    bool Link(const Tag& tag);
    bool IndexTag(const Tag& tag, int level);
    bool PreStart(const Tag& tag, BlockKind kind);
    bool PreEnd(const Tag& tag, BlockKind kind);
    bool EndPanel();
    bool Finish();
    bool InPanel(const Tag& tag);

    void Text(const std::string& utf8);
    void NewBlock(BlockKind kind, const std::string& marker = "");
    Block& Current();
    int Depth() const;
    void FlushSpan();
    void FlushWithSpace();

    // A reference, so the text must outlive the reader.
    const std::string& s_;
    std::string file_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::string error_;

    bool userdoc_ = false, ended_ = false;
    Library lib_;
    // The panel last added to lib_.panels, or null before the first heading and after :euserdoc.
    // EndPanel clears it before Heading adds another.
    Panel* panel_ = nullptr;
    // True while words may go into the last block. When it is false that block is finished, and
    // the next word opens a new paragraph.
    bool blockOpen_ = false;
    // A blank was read but not yet written. It is written when a word follows, which folds runs of
    // blanks into one and drops those at the end of a block.
    bool pendingSpace_ = false;
    std::string span_;  // UTF-8 text of the run being read
    std::vector<OpenList> lists_;
    // Set between :lines. or :xmp. and its closing tag; Text then keeps blanks and line ends.
    std::optional<BlockKind> pre_;
    int preLine_ = 0;
    // The number of the open :hpN., or 0 for none; it is the index into kHighlight.
    int hp_ = 0, hpLine_ = 0;
    int link_ = kNoLink, linkLine_ = 0;
    struct LinkRef {
        int target, line;
    };
    // Kept until Finish, because a link may lead to a panel that is defined further down.
    std::vector<LinkRef> links_;
    std::map<std::string, std::string> ids_;  // :i1 id= -> its text
    struct SecondLevel {
        std::string refid, text;
        int panel, line;
    };
    // The :i2. entries wait here for Finish, since the :i1. they name may come later in the text.
    std::vector<SecondLevel> seconds_;
    // Panel number to the line of its heading. It serves the test for a number used twice and, in
    // Finish, the test that a link's target exists.
    std::map<int, int> resLines_;
};

// Used for headings, the title and index entries. Symbols are replaced but tags are not read, so
// ":hp2." in a heading stays as written. It stops on the line end without passing it, and Run
// counts that line.
std::string Reader::RestOfLine() {
    std::string out;
    while (pos_ < s_.size() && s_[pos_] != '\n') {
        char c = s_[pos_];
        if (c == '&') {
            std::string sym;
            if (ReadSymbol(&sym)) {
                out += sym;
                continue;
            }
            // ReadSymbol failed: with an error set the caller must stop, without one this is a
            // lone "&", which is kept as a character.
            if (!error_.empty()) return out;
        }
        if (c != '\r') out += c;
        pos_++;
    }
    out.erase(0, out.find_first_not_of(" \t"));
    out.erase(out.find_last_not_of(" \t") + 1);
    return out;
}

// ".*" comments, ".codepage" (read before), ".br" a line break; other
// control words are refused so that a typing error is not taken for text.
bool Reader::ControlLine() {
    std::size_t end = s_.find('\n', pos_);
    if (end == std::string::npos) end = s_.size();
    std::string l = s_.substr(pos_, end - pos_);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    // Without a blank, find_first_of gives npos and the count becomes huge, so the word is the
    // rest of the line. For ".codepage 850" the blank is at 9, the count is 8 and the word is
    // "codepage".
    std::string word = Lower(l.substr(1, l.find_first_of(" \t", 1) - 1));
    if (l.rfind(".*", 0) == 0 || word == "codepage" || l == ".") {
        // ToUtf8Text has already chosen the encoding for the whole text, so a .codepage this late
        // could not take effect.
        if (word == "codepage" && (userdoc_ || panel_))
            return Fail(line_, ".codepage must come before :userdoc.");
    } else if (word == "br") {
        if (panel_ && blockOpen_) {
            FlushSpan();
            // The break is a span of its own, and FlushSpan does not add to a "\n" span. So "one",
            // .br, "two" becomes three spans.
            Current().spans.push_back({"\n", kPlain, link_});
            // The line end before .br left a pending blank, which would otherwise start the new
            // line.
            pendingSpace_ = false;
        }
    } else {
        return Fail(line_, "unknown control word \"." + word + "\"");
    }
    // The line end goes with the control line: it is no blank of the text.
    pos_ = end;
    if (pos_ < s_.size()) {
        pos_++;
        line_++;
    }
    return true;
}

// Three outcomes: true with pos_ behind the period; false without an error for a lone "&", pos_
// unmoved; false with an error for a symbol that is unknown or not closed. Callers tell the last
// two apart by error_. A name has at most 15 characters, and a longer one is reported as having no
// closing period.
bool Reader::ReadSymbol(std::string* out) {
    std::size_t p = pos_ + 1;
    while (p < s_.size() && IsNameChar(s_[p]) && p - pos_ < 16) p++;
    if (p == pos_ + 1) return false;  // a lone "&" is itself
    std::string name = s_.substr(pos_ + 1, p - pos_ - 1);
    if (p >= s_.size() || s_[p] != '.') {
        Fail(line_, "symbol &" + name + " has no closing period");
        return false;
    }
    for (const Symbol& sym : kSymbols) {
        if (name == sym.name) {
            *out = sym.utf8;
            pos_ = p + 1;
            return true;
        }
    }
    Fail(line_, "unknown symbol &" + name + ".");
    return false;
}

// ":name attr=value attr='a value' flag." starting at pos_ (the colon).
bool Reader::ReadTag(Tag* tag) {
    // Taken before the loop, which raises line_ when the tag goes on over a line end.
    tag->line = line_;
    std::size_t p = pos_ + 1;
    while (p < s_.size() && IsNameChar(s_[p])) p++;
    // ":h1 res=12.Disks" gives the name "h1" and res "12", and pos_ ends on the "D", where
    // RestOfLine picks up the heading.
    tag->name = Lower(s_.substr(pos_ + 1, p - pos_ - 1));
    for (;;) {
        while (p < s_.size() && (s_[p] == ' ' || s_[p] == '\t' || s_[p] == '\r' || s_[p] == '\n')) {
            // Run does not see the characters inside a tag, so their line ends must be counted
            // here or later messages would name the wrong line.
            if (s_[p] == '\n') line_++;
            p++;
        }
        if (p >= s_.size()) return Fail(tag->line, "tag :" + tag->name + " has no closing period");
        if (s_[p] == '.') break;
        std::size_t start = p;
        while (p < s_.size() && (IsNameChar(s_[p]) || s_[p] == '_')) p++;
        if (p == start)
            return Fail(line_, "unexpected \"" + std::string(1, s_[p]) + "\" in tag :" + tag->name);
        std::string name = Lower(s_.substr(start, p - start));
        if (p < s_.size() && s_[p] == '=') {
            p++;
            std::string value;
            if (p < s_.size() && (s_[p] == '\'' || s_[p] == '"')) {
                char q = s_[p++];
                std::size_t close = s_.find(q, p);
                // A value must end on its own line. Otherwise one forgotten quote would swallow
                // text up to the next quote, perhaps pages further on.
                if (close == std::string::npos || s_.find('\n', p) < close)
                    return Fail(line_, "unclosed quote in tag :" + tag->name);
                value = s_.substr(p, close - p);
                p = close + 1;
            } else {
                // An unquoted value ends at the first character that is not a letter, digit, "_"
                // or "-". A value with a period or a blank therefore needs quotes.
                std::size_t vs = p;
                while (p < s_.size() && (IsNameChar(s_[p]) || s_[p] == '_' || s_[p] == '-')) p++;
                value = s_.substr(vs, p - vs);
            }
            // An attribute given twice keeps its last value.
            tag->attrs[name] = value;
        } else {
            tag->flags.insert(name);
        }
    }
    pos_ = p + 1;
    return true;
}

int Reader::Depth() const {
    return static_cast<int>(lists_.size());
}

// Needs an open panel with at least one block; callers test blockOpen_ or have just called
// NewBlock.
Block& Reader::Current() {
    return panel_->blocks.back();
}

// Ends the run of words under the current hp_ and link_, so it must be called before either
// changes. Words gathered with no open block are dropped.
void Reader::FlushSpan() {
    if (span_.empty() || !blockOpen_) {
        span_.clear();
        return;
    }
    // Converted as a whole run, not in Text: Run passes single bytes, and one byte of a multi-byte
    // UTF-8 character cannot be converted by itself.
    std::string text = pm::cp::FromUtf8(span_);
    span_.clear();
    std::vector<Span>& spans = Current().spans;
    unsigned emphasis = kHighlight[hp_];
    // A run with the same look and link goes on in the last span, so a flush that changed nothing
    // does not split the text.
    if (!spans.empty() && spans.back().emphasis == emphasis && spans.back().link == link_ &&
        spans.back().text != "\n")
        spans.back().text += text;
    else
        spans.push_back({text, emphasis, link_});
}

// A blank before a change of highlighting or a link belongs to the text
// before it, so that an underline does not start with it.
void Reader::FlushWithSpace() {
    // In "see :hp2.this:ehp2." the plain span becomes "see " and the bold one "this". A blank at
    // the very start of a block is left out.
    if (pendingSpace_ && blockOpen_ && (!span_.empty() || !Current().spans.empty())) span_ += ' ';
    pendingSpace_ = false;
    FlushSpan();
}

void Reader::NewBlock(BlockKind kind, const std::string& marker) {
    // The words gathered so far belong to the block before, so they must go there before a new
    // last block is added.
    FlushSpan();
    Block b;
    b.kind = kind;
    b.depth = Depth();
    b.marker = marker;
    b.line = line_;
    if (!lists_.empty()) {
        const OpenList& l = lists_.back();
        // In a compact list the first item is not marked compact; the second and later ones are.
        // This relies on Item having raised the count already.
        b.compact = l.compact && l.items > 1 && kind == BlockKind::ListItem;
        b.termWidth = l.termWidth;
        b.breakAll = l.breakAll;
    }
    panel_->blocks.push_back(std::move(b));
    blockOpen_ = true;
    pendingSpace_ = false;
}

// Words of running text: blanks and line ends are one space, except inside
// :lines. and :xmp., where they are kept.
void Reader::Text(const std::string& utf8) {
    for (char c : utf8) {
        bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (pre_) {
            if (c == '\r') continue;
            // A list tag inside :lines. or :xmp. closes the block; the next character then opens
            // another of the same kind.
            if (!blockOpen_) NewBlock(*pre_);
            span_ += c;
            continue;
        }
        if (blank) {
            if (blockOpen_) pendingSpace_ = true;
            continue;
        }
        if (!blockOpen_) NewBlock(BlockKind::Paragraph);
        // The blank is written before the word that follows it, and not at the start of a block:
        // "a", two blanks, a line end and "b" give "a b".
        if (pendingSpace_ && (!span_.empty() || !Current().spans.empty())) span_ += ' ';
        pendingSpace_ = false;
        span_ += c;
    }
}

bool Reader::InPanel(const Tag& tag) {
    if (!userdoc_) return Fail(tag.line, ":" + tag.name + ". before :userdoc.");
    if (!panel_)
        return Fail(tag.line, ":" + tag.name + ". outside a panel: a heading (:h1 res=N.) must come first");
    return true;
}

// Lists, highlighting, links and :lines. or :xmp. may not run on into the next panel, so what is
// still open here is an error at the line that opened it. Before the first heading nothing is open
// and it simply succeeds.
bool Reader::EndPanel() {
    FlushSpan();
    if (pre_)
        return Fail(preLine_, pre_ == BlockKind::Lines ? ":lines. is not closed by :elines."
                                                       : ":xmp. is not closed by :exmp.");
    if (!lists_.empty()) return Fail(lists_.back().line, ":" + lists_.back().tag + ". is not closed");
    if (hp_)
        return Fail(hpLine_,
                    ":hp" + std::to_string(hp_) + ". is not closed by :ehp" + std::to_string(hp_) + ".");
    if (link_ != kNoLink) return Fail(linkLine_, ":link. is not closed by :elink.");
    // A block left without words (":p." before a list) is dropped.
    if (panel_) {
        auto& blocks = panel_->blocks;
        // Runs after the flush, so the last words count. An empty :li. in a :ul. or :ol. stays
        // because it has a marker; in a :sl. its marker is empty and it is dropped.
        blocks.erase(std::remove_if(blocks.begin(), blocks.end(),
                                    [](const Block& b) { return b.spans.empty() && b.marker.empty(); }),
                     blocks.end());
    }
    panel_ = nullptr;
    blockOpen_ = false;
    return true;
}

bool Reader::Heading(const Tag& tag) {
    if (!userdoc_) return Fail(tag.line, ":" + tag.name + ". before :userdoc.");
    // Must come before the new panel is added: it flushes the last words into the old one and
    // reports what that left open.
    if (!EndPanel()) return false;
    auto it = tag.attrs.find("res");
    if (it == tag.attrs.end()) return Fail(tag.line, ":" + tag.name + ". needs res=N, the panel's number");
    std::optional<int> res = Number(it->second, 1, 65535);
    if (!res) return Fail(tag.line, "res=" + it->second + " is not a panel number (1 to 65535)");
    if (resLines_.count(*res))
        return Fail(tag.line, "panel " + std::to_string(*res) + " is defined twice (first at line " +
                                  std::to_string(resLines_[*res]) + ")");
    resLines_[*res] = tag.line;
    Panel p;
    // HandleTag lets h1 to h3 through, so the level is 1 to 3.
    p.level = tag.name[1] - '0';
    p.res = *res;
    p.line = tag.line;
    std::string title = RestOfLine();
    if (!error_.empty()) return false;
    if (title.empty()) return Fail(tag.line, "panel " + std::to_string(*res) + " has no heading text");
    p.title = pm::cp::FromUtf8(title);
    lib_.panels.push_back(std::move(p));
    // Taken after the push, since adding to the container may move its elements.
    panel_ = &lib_.panels.back();
    return true;
}

bool Reader::ListStart(const Tag& tag, ListKind kind) {
    if (!InPanel(tag)) return false;
    if (lists_.size() >= kMaxDepth) return Fail(tag.line, "lists are nested too deep");
    // Words before the list go to the block in front of it. With the block closed, text between
    // :ul. and its first :li. becomes a paragraph at the list's depth.
    FlushSpan();
    blockOpen_ = false;
    OpenList l{kind, tag.name, tag.line};
    l.compact = tag.flags.count("compact") > 0;
    if (kind == ListKind::Definition) {
        if (auto it = tag.attrs.find("tsize"); it != tag.attrs.end()) {
            std::optional<int> n = Number(it->second, 1, 80);
            if (!n) return Fail(tag.line, "tsize=" + it->second + " is not a width (1 to 80)");
            l.termWidth = *n;
        } else {
            l.termWidth = 10;
        }
        auto br = tag.attrs.find("break");
        l.breakAll = br != tag.attrs.end() && Lower(br->second) == "all";
    }
    lists_.push_back(l);
    // After the push, so the note's block already has the depth of its own list.
    if (kind == ListKind::Note) NewBlock(BlockKind::Note, "Note:");
    return true;
}

bool Reader::ListEnd(const Tag& tag, ListKind kind) {
    if (!InPanel(tag)) return false;
    // Drops the leading "e": "eul" names "ul" in the message.
    std::string open = tag.name.substr(1);
    if (lists_.empty()) return Fail(tag.line, ":" + tag.name + ". without :" + open + ".");
    // Only the innermost list can be closed, so crossed pairs such as :ul. :ol. :eul. are refused.
    if (lists_.back().kind != kind)
        return Fail(tag.line, ":" + tag.name + ". closes :" + lists_.back().tag + ". of line " +
                                  std::to_string(lists_.back().line));
    FlushSpan();
    lists_.pop_back();
    blockOpen_ = false;
    return true;
}

bool Reader::Item(const Tag& tag, BlockKind kind) {
    if (!InPanel(tag)) return false;
    if (kind == BlockKind::ListItem) {
        if (lists_.empty() || lists_.back().kind == ListKind::Definition ||
            lists_.back().kind == ListKind::Note)
            return Fail(tag.line, ":li. outside :ul., :ol. or :sl.");
        OpenList& l = lists_.back();
        // Raised first, so that the first :li. of an :ol. is "1.". A list nested in between has
        // its own count: after two items and an inner list, the outer one goes on with "3.".
        l.items++;
        std::string marker = l.kind == ListKind::Unordered ? kBullet
                             : l.kind == ListKind::Ordered ? std::to_string(l.items) + "."
                                                           : "";
        NewBlock(kind, marker);
        return true;
    }
    // The innermost list must be the :dl.; a :dt. inside a :ul. that stands in a :dd. is refused.
    if (lists_.empty() || lists_.back().kind != ListKind::Definition)
        return Fail(tag.line, ":" + tag.name + ". outside :dl.");
    lists_.back().items++;
    NewBlock(kind);
    return true;
}

bool Reader::Highlight(const Tag& tag, int n, bool end) {
    if (!InPanel(tag)) return false;
    // Both flushes run before hp_ changes, so the words keep the look they were read under. At the
    // end tag a pending blank stays pending and goes to the text after it.
    if (end)
        FlushSpan();
    else
        FlushWithSpace();
    if (end) {
        // Covers both a different number and no open highlighting, where hp_ is 0 and n is at
        // least 1.
        if (hp_ != n)
            return Fail(tag.line,
                        hp_ ? ":ehp" + std::to_string(n) + ". closes :hp" + std::to_string(hp_) +
                                  ". of line " + std::to_string(hpLine_)
                            : ":ehp" + std::to_string(n) + ". without :hp" + std::to_string(n) + ".");
        hp_ = 0;
        return true;
    }
    if (hp_)
        return Fail(tag.line, ":hp" + std::to_string(n) + ". inside :hp" + std::to_string(hp_) +
                                  ". of line " + std::to_string(hpLine_));
    hp_ = n;
    hpLine_ = tag.line;
    return true;
}

bool Reader::Link(const Tag& tag) {
    if (!InPanel(tag)) return false;
    // As with highlighting, the blank before a link is put outside it, and the link's words are
    // flushed while link_ still names the target.
    if (tag.name == "link")
        FlushWithSpace();
    else
        FlushSpan();
    if (tag.name == "elink") {
        if (link_ == kNoLink) return Fail(tag.line, ":elink. without :link.");
        link_ = kNoLink;
        return true;
    }
    if (link_ != kNoLink)
        return Fail(tag.line, ":link. inside the :link. of line " + std::to_string(linkLine_));
    auto type = tag.attrs.find("reftype");
    if (type == tag.attrs.end() || Lower(type->second) != "hd")
        return Fail(tag.line, ":link. needs reftype=hd (a link to a panel)");
    auto res = tag.attrs.find("res");
    if (res == tag.attrs.end()) return Fail(tag.line, ":link. needs res=N, the panel it leads to");
    std::optional<int> n = Number(res->second, 1, 65535);
    if (!n) return Fail(tag.line, "res=" + res->second + " is not a panel number (1 to 65535)");
    link_ = *n;
    linkLine_ = tag.line;
    // Only the number's range is checked here; whether the panel exists is known in Finish.
    links_.push_back({*n, tag.line});
    return true;
}

bool Reader::IndexTag(const Tag& tag, int level) {
    if (!InPanel(tag)) return false;
    std::string text = RestOfLine();
    if (!error_.empty()) return false;
    if (text.empty()) return Fail(tag.line, ":i" + std::to_string(level) + ". has no text");
    if (level == 1) {
        if (auto id = tag.attrs.find("id"); id != tag.attrs.end()) {
            if (ids_.count(id->second)) return Fail(tag.line, "index id " + id->second + " is defined twice");
            // Kept as UTF-8; Finish converts it when it becomes the parent text of an :i2. entry.
            ids_[id->second] = text;
        }
        lib_.index.push_back({pm::cp::FromUtf8(text), "", panel_->res});
        return true;
    }
    auto ref = tag.attrs.find("refid");
    if (ref == tag.attrs.end()) return Fail(tag.line, ":i2. needs refid=NAME, the id of its :i1.");
    seconds_.push_back({ref->second, text, panel_->res, tag.line});
    return true;
}

bool Reader::PreStart(const Tag& tag, BlockKind kind) {
    if (!InPanel(tag)) return false;
    if (pre_) return Fail(tag.line, ":" + tag.name + ". inside another :lines. or :xmp.");
    // Before pre_ is set, so that the words waiting in span_ go to the block they were read in.
    NewBlock(kind);
    pre_ = kind;
    preLine_ = tag.line;
    // Skips the line end right after the tag, or the block would start with an empty line.
    if (pos_ < s_.size() && s_[pos_] == '\r') pos_++;
    if (pos_ < s_.size() && s_[pos_] == '\n') {
        pos_++;
        line_++;
    }
    return true;
}

bool Reader::PreEnd(const Tag& tag, BlockKind kind) {
    if (!InPanel(tag)) return false;
    // An empty pre_ also differs from kind, so this catches a closing tag without an opening one
    // as well as :exmp. after :lines.
    if (pre_ != kind) return Fail(tag.line, ":" + tag.name + ". without :" + tag.name.substr(1) + ".");
    // The line end before the closing tag is the block's, not a blank line.
    while (!span_.empty() && (span_.back() == '\n' || span_.back() == ' ')) span_.pop_back();
    FlushSpan();
    pre_.reset();
    blockOpen_ = false;
    return true;
}

// Tells tags apart by their lower-cased name. The tests for :userdoc. come first, so the later
// branches can rely on it having been seen.
bool Reader::HandleTag(const Tag& tag) {
    const std::string& n = tag.name;
    if (n == "userdoc") {
        if (userdoc_) return Fail(tag.line, ":userdoc. appears twice");
        userdoc_ = true;
        return true;
    }
    if (!userdoc_) return Fail(tag.line, ":" + n + ". before :userdoc.");
    if (n == "euserdoc") {
        if (!EndPanel()) return false;
        // From here on Run accepts blanks and control lines but no more text or tags.
        ended_ = true;
        return true;
    }
    if (n == "title") {
        if (panel_) return Fail(tag.line, ":title. belongs before the first heading");
        lib_.title = pm::cp::FromUtf8(RestOfLine());
        return error_.empty();
    }
    // Accepted so that a library with this tag can be read; its attributes are not used.
    if (n == "docprof") return true;
    if (n.size() == 2 && n[0] == 'h' && n[1] >= '1' && n[1] <= '3') return Heading(tag);
    if (n == "p") {
        if (!InPanel(tag)) return false;
        NewBlock(BlockKind::Paragraph);
        return true;
    }
    if (n == "ul") return ListStart(tag, ListKind::Unordered);
    if (n == "ol") return ListStart(tag, ListKind::Ordered);
    if (n == "sl") return ListStart(tag, ListKind::Simple);
    if (n == "dl") return ListStart(tag, ListKind::Definition);
    if (n == "nt") return ListStart(tag, ListKind::Note);
    if (n == "eul") return ListEnd(tag, ListKind::Unordered);
    if (n == "eol") return ListEnd(tag, ListKind::Ordered);
    if (n == "esl") return ListEnd(tag, ListKind::Simple);
    if (n == "edl") return ListEnd(tag, ListKind::Definition);
    if (n == "ent") return ListEnd(tag, ListKind::Note);
    if (n == "li") return Item(tag, BlockKind::ListItem);
    if (n == "dt") return Item(tag, BlockKind::Term);
    if (n == "dd") return Item(tag, BlockKind::Definition);
    if (n == "dthd" || n == "ddhd") return Item(tag, BlockKind::ColumnHeads);
    // One block with no closing tag, unlike :nt., which opens a list and needs :ent.
    if (n == "note") {
        if (!InPanel(tag)) return false;
        NewBlock(BlockKind::Note, "Note:");
        return true;
    }
    if (n == "lines") return PreStart(tag, BlockKind::Lines);
    if (n == "elines") return PreEnd(tag, BlockKind::Lines);
    if (n == "xmp") return PreStart(tag, BlockKind::Example);
    if (n == "exmp") return PreEnd(tag, BlockKind::Example);
    // The digit is checked here, which keeps the index into kHighlight within 1 to 9.
    if (n.size() == 3 && n.rfind("hp", 0) == 0 && n[2] >= '1' && n[2] <= '9')
        return Highlight(tag, n[2] - '0', false);
    if (n.size() == 4 && n.rfind("ehp", 0) == 0 && n[3] >= '1' && n[3] <= '9')
        return Highlight(tag, n[3] - '0', true);
    if (n == "link" || n == "elink") return Link(tag);
    if (n == "i1") return IndexTag(tag, 1);
    if (n == "i2") return IndexTag(tag, 2);
    return Fail(tag.line, "unknown tag :" + n + ".");
}

// The checks that need the whole text. Second-level index entries are added here too, with their
// parent's text in place of the refid.
bool Reader::Finish() {
    if (!userdoc_) return Fail(line_, "the library has no :userdoc.");
    if (!ended_) return Fail(line_, "the library ends without :euserdoc.");
    for (const LinkRef& l : links_)
        if (!resLines_.count(l.target))
            return Fail(l.line,
                        "link to panel " + std::to_string(l.target) + ", which the library does not have");
    for (const SecondLevel& s : seconds_) {
        auto it = ids_.find(s.refid);
        if (it == ids_.end()) return Fail(s.line, ":i2 refid=" + s.refid + ". names no :i1 id=");
        lib_.index.push_back({pm::cp::FromUtf8(s.text), pm::cp::FromUtf8(it->second), s.panel});
    }
    return true;
}

bool Reader::Run(Library* lib, std::string* error) {
    while (pos_ < s_.size() && error_.empty()) {
        char c = s_[pos_];
        // Tested before anything else, also inside :lines. and :xmp.: an example line that starts
        // with a dot must be written with "&period.".
        if (c == '.' && AtLineStart()) {
            if (!ControlLine()) break;
            continue;
        }
        if (ended_ && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            Fail(line_, "text after :euserdoc.");
            break;
        }
        // A colon counts as a tag only before a letter, so "10:30" is text. A colon directly
        // before a word must be written "&colon.".
        if (c == ':' && pos_ + 1 < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_ + 1]))) {
            Tag tag;
            if (!ReadTag(&tag) || !HandleTag(tag)) break;
            continue;
        }
        if (c == '&') {
            std::string sym;
            if (ReadSymbol(&sym)) {
                if (!panel_) {
                    Fail(line_, "text outside a panel: a heading (:h1 res=N.) must come first");
                    break;
                }
                Text(sym);
                continue;
            }
            // Without an error it was a lone "&", which goes on below as an ordinary character.
            if (!error_.empty()) break;
        }
        if (c == '\n') line_++;
        bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (!blank && !panel_) {
            Fail(line_, userdoc_ ? "text outside a panel: a heading (:h1 res=N.) must come first"
                                 : "text before :userdoc.");
            break;
        }
        if (panel_) Text(std::string(1, c));
        pos_++;
    }
    if (error_.empty()) Finish();
    // The caller gets an empty library rather than one that was read halfway.
    if (!error_.empty()) {
        *error = error_;
        *lib = Library();
        return false;
    }
    // An entry below another sorts as parent, "\x01", text. That byte is smaller than a blank, so
    // "copy" under "disk" comes after "disk" and before "disk drive". Entries with equal keys keep
    // their order.
    std::stable_sort(lib_.index.begin(), lib_.index.end(), [](const IndexEntry& a, const IndexEntry& b) {
        std::string ka = Lower(a.parent.empty() ? a.text : a.parent + "\x01" + a.text);
        std::string kb = Lower(b.parent.empty() ? b.text : b.parent + "\x01" + b.text);
        return ka < kb;
    });
    *lib = std::move(lib_);
    return true;
}

}  // namespace

// The words without the marker; a .br appears as "\n".
std::string Block::Text() const {
    std::string out;
    for (const Span& s : spans) out += s.text;
    return out;
}

// Null when no panel has that number. The result points into this library and holds while its
// panels are unchanged.
const Panel* Library::Find(int res) const {
    for (const Panel& p : panels)
        if (p.res == res) return &p;
    return nullptr;
}

// Converts, then reads. On failure *lib is empty and *error has the form "file:line: reason"; on
// success *error is left as it was.
bool ParseLibrary(const std::string& bytes, const std::string& fileName, Library* lib, std::string* error) {
    std::string text;
    if (!ToUtf8Text(bytes, fileName, &text, error)) {
        *lib = Library();
        return false;
    }
    // The UTF-8 branch has refused NUL bytes already; this catches them in text that came through
    // iconv.
    if (text.find('\0') != std::string::npos) {
        long at = std::count(text.begin(), text.begin() + static_cast<long>(text.find('\0')), '\n') + 1;
        *error = fileName + ":" + std::to_string(at) + ": the text holds a NUL byte";
        *lib = Library();
        return false;
    }
    Reader reader(text, fileName);
    return reader.Run(lib, error);
}

}  // namespace pm::help
