// Tokens to resources: the statements of a resource script.
#include <cstring>
#include <filesystem>

#include "os2.h"
#include "rc.h"

namespace rc {

namespace {
// Past the end this gives the last token again, so callers may look ahead freely. The list must
// hold at least one token, and its last one should be the End token that stops the loops.
const Token& At(const std::vector<Token>& t, std::size_t pos) {
    return t[pos < t.size() ? pos : t.size() - 1];
}

bool IsPunct(const Token& t, const char* p) {
    return t.kind == Tok::Punct && t.text == p;
}

// Recursive descent over the token list: Binary handles the operator levels, Unary the signs and
// casts, Primary the numbers and parentheses. pos belongs to the caller and moves as tokens are
// read, so the caller continues right after the expression.
struct ExprParser {
    const std::vector<Token>& t;
    std::size_t* pos;
    int depth = 0;  // of nested operands, so that "((((..." cannot exhaust the stack

    const Token& Peek() const { return At(t, *pos); }

    // Binary operators by precedence, loosest first.
    static int Level(const Token& tok) {
        if (tok.kind != Tok::Punct) return -1;
        // The row number is the precedence, from 0 for "||" to 9 for "*", "/" and "%". Rows
        // shorter than four are filled with null pointers, which the loop below has to skip. A new
        // row also changes the 10 used as the limit here and in Binary.
        static const char* const kLevels[][4] = {
            {"||"},       {"&&"},     {"|"},          {"^"}, {"&"}, {"==", "!="}, {"<", "<=", ">", ">="},
            {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
        for (int level = 0; level < 10; ++level) {
            for (const char* op : kLevels[level]) {
                if (op && tok.text == op) return level;
            }
        }
        // Other punctuation, such as "," or ")", has no level, and this is what ends an expression
        // inside a list.
        return -1;
    }

    // Reads operands of the next tighter level, then folds in operators of its own level from the
    // left. "1+2*3": level 8 reads 1, sees "+", and its right operand from level 9 is already 6,
    // giving 7. "10-3-2" stays in one loop: 7, then 5.
    std::int64_t Binary(int level) {
        if (level == 10) return Unary();
        std::int64_t v = Binary(level + 1);
        while (Level(Peek()) == level) {
            Token op = Peek();
            ++*pos;
            std::int64_t r = Binary(level + 1);
            const std::string& o = op.text;
            // Tested before the operators are applied, since dividing by zero or shifting a 64-bit
            // value by a negative count or by more than 63 is undefined in C++.
            if ((o == "/" || o == "%") && r == 0) Fail(op.where, "division by zero");
            if ((o == "<<" || o == ">>") && (r < 0 || r > 63)) Fail(op.where, "shift out of range");
            if (o == "||")
                v = v || r;
            else if (o == "&&")
                v = v && r;
            else if (o == "|")
                v |= r;
            else if (o == "^")
                v ^= r;
            else if (o == "&")
                v &= r;
            else if (o == "==")
                v = v == r;
            else if (o == "!=")
                v = v != r;
            else if (o == "<")
                v = v < r;
            else if (o == "<=")
                v = v <= r;
            else if (o == ">")
                v = v > r;
            else if (o == ">=")
                v = v >= r;
            else if (o == "<<")
                v = static_cast<std::int64_t>(static_cast<std::uint64_t>(v) << r);
            else if (o == ">>")
                v >>= r;
            else if (o == "+")
                v += r;
            else if (o == "-")
                v -= r;
            else if (o == "*")
                v *= r;
            else if (o == "/")
                v /= r;
            else
                v %= r;
        }
        return v;
    }

    // "(NAME)" or "(NAME NAME *)" before an operand: a C cast, which changes nothing here.
    bool AtCast() const {
        if (!IsPunct(Peek(), "(")) return false;
        std::size_t k = *pos + 1;
        if (At(t, k).kind != Tok::Ident) return false;
        while (At(t, k).kind == Tok::Ident || IsPunct(At(t, k), "*")) ++k;
        if (!IsPunct(At(t, k), ")")) return false;
        const Token& after = At(t, k + 1);
        return after.kind == Tok::Number || after.kind == Tok::Ident || IsPunct(after, "(") ||
               IsPunct(after, "-") || IsPunct(after, "~") || IsPunct(after, "!");
    }

    // Signs and casts bind tighter than any binary operator and may be stacked, as in "-~1",
    // because each calls Unary again. Parentheses come back here through Primary and Binary, so
    // the depth count covers every kind of nesting.
    std::int64_t Unary() {
        const Token& tok = Peek();
        if (++depth > 200) Fail(tok.where, "the expression nests too deep");
        // Lowers depth again on each way out of Unary, so that only nesting counts: a long flat
        // sum such as "1+1+1+..." never comes near the limit.
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth};
        if (IsPunct(tok, "-") || IsPunct(tok, "+") || IsPunct(tok, "~") || IsPunct(tok, "!")) {
            ++*pos;
            std::int64_t v = Unary();
            // tok refers to an element of the token list, not to the current position, so it is
            // still the operator after pos has moved on.
            return tok.text == "-" ? -v : tok.text == "+" ? v : tok.text == "~" ? ~v : !v;
        }
        if (AtCast()) {
            while (!IsPunct(Peek(), ")")) ++*pos;
            // Steps over the ")" that ended the loop; the operand behind it may itself start with
            // a sign or another cast.
            ++*pos;
            return Unary();
        }
        return Primary();
    }

    std::int64_t Primary() {
        const Token& tok = Peek();
        // A token's fault is raised only here, where its value is needed. A malformed number in
        // text that is never evaluated therefore does not stop the compiler.
        if (!tok.fault.empty()) Fail(tok.where, tok.fault);
        if (tok.kind == Tok::Number) {
            ++*pos;
            return tok.value;
        }
        if (IsPunct(tok, "(")) {
            ++*pos;
            // Inside parentheses the precedence starts over at the loosest level: "(1+2)*3" gives
            // 3 to the level of "*", and the result is 9.
            std::int64_t v = Binary(0);
            if (!IsPunct(Peek(), ")")) Fail(Peek().where, "\")\" expected");
            ++*pos;
            return v;
        }
        // Macros are replaced before parsing, so a name found here has no definition that could
        // give it a number.
        if (tok.kind == Tok::Ident) Fail(tok.where, "unknown name \"" + tok.text + "\"");
        if (tok.kind == Tok::End) Fail(tok.where, "a number is missing at the end");
        Fail(tok.where, "a number is expected, not \"" + tok.text + "\"");
    }
};

namespace fs = std::filesystem;

// Short forms of controls: each implies its class and base style, and the
// style written after it is OR-ed in.
struct ShortForm {
    const char* keyword;
    PSZ wcClass;
    std::uint32_t style;
};
const ShortForm kShortForms[] = {
    {"LTEXT", WC_STATIC, SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP | WS_VISIBLE},
    {"CTEXT", WC_STATIC, SS_TEXT | DT_CENTER | DT_TOP | WS_GROUP | WS_VISIBLE},
    {"RTEXT", WC_STATIC, SS_TEXT | DT_RIGHT | DT_TOP | WS_GROUP | WS_VISIBLE},
    {"GROUPBOX", WC_STATIC, SS_GROUPBOX | WS_GROUP | WS_VISIBLE},
    {"ICON", WC_STATIC, SS_ICON | WS_VISIBLE},
    {"PUSHBUTTON", WC_BUTTON, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
    {"DEFPUSHBUTTON", WC_BUTTON, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_VISIBLE},
    {"CHECKBOX", WC_BUTTON, BS_CHECKBOX | WS_TABSTOP | WS_VISIBLE},
    {"AUTOCHECKBOX", WC_BUTTON, BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE},
    {"RADIOBUTTON", WC_BUTTON, BS_RADIOBUTTON | WS_TABSTOP | WS_VISIBLE},
    {"AUTORADIOBUTTON", WC_BUTTON, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_VISIBLE},
    {"ENTRYFIELD", WC_ENTRYFIELD, ES_LEFT | ES_MARGIN | WS_TABSTOP | WS_VISIBLE},
    {"LISTBOX", WC_LISTBOX, WS_TABSTOP | WS_VISIBLE},
    {"COMBOBOX", WC_COMBOBOX, CBS_SIMPLE | WS_TABSTOP | WS_VISIBLE},
};

// The WC_ constants are small class numbers dressed as pointers; the low 16 bits are the number.
// They must not be dereferenced.
std::uint16_t ClassLow(PSZ wc) {
    return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(wc) & 0xffff);
}

// Accepted where scripts may write them and then dropped: none of them reaches the resource.
const char* const kLoadOptions[] = {"LOADONCALL",  "PRELOAD", "MOVEABLE", "FIXED",
                                    "DISCARDABLE", "IMPURE",  "PURE",     "SEGALIGN"};

struct AccelFlag {
    const char* keyword;
    std::uint16_t fs;
};
const AccelFlag kAccelFlags[] = {
    {"CHAR", AF_CHAR},       {"VIRTUALKEY", AF_VIRTUALKEY}, {"SCANCODE", AF_SCANCODE},
    {"SHIFT", AF_SHIFT},     {"CONTROL", AF_CONTROL},       {"ALT", AF_ALT},
    {"LONEKEY", AF_LONEKEY}, {"SYSCOMMAND", AF_SYSCOMMAND}, {"HELP", AF_HELP}};

// Low byte first whatever the host's byte order; bits above the lowest 16 are dropped. PutU32
// builds on this: 0x12345678 becomes 78 56 34 12.
void PutU16(std::vector<std::uint8_t>* out, std::uint32_t v) {
    out->push_back(static_cast<std::uint8_t>(v));
    out->push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>* out, std::uint32_t v) {
    PutU16(out, v & 0xffff);
    PutU16(out, v >> 16);
}

// Walks the expanded tokens once, from left to right, with pos_ as the only cursor. Statement
// picks a resource by its keyword, the readers below it collect the contents, and the Encode
// functions turn them into bytes; strings are gathered apart. Errors go through Fail, which does
// not come back, so no reader has to return a failure or undo its work.
class Parser {
public:
    Parser(const std::vector<Token>& tokens, const Options& options) : t_(tokens), options_(options) {}

    // Moves the result out of the parser, so a Parser is good for one Run.
    Script Run() {
        while (Peek().kind != Tok::End) Statement();
        return std::move(script_);
    }

private:
    const Token& Peek(std::size_t k = 0) const { return At(t_, pos_ + k); }
    const Token& Next() { return At(t_, pos_++); }
    bool IsWord(const char* w, std::size_t k = 0) const {
        return Peek(k).kind == Tok::Ident && Peek(k).text == w;
    }

    // Reports the current token, so call it before stepping over the one that does not fit.
    [[noreturn]] void Unexpected(const std::string& wanted) const {
        const Token& tok = Peek();
        std::string got = tok.kind == Tok::End      ? "the end of the file"
                          : tok.kind == Tok::String ? "a text"
                                                    : "\"" + tok.text + "\"";
        Fail(tok.where, wanted + " expected, not " + got);
    }

    void Comma() {
        if (!IsPunct(Peek(), ",")) Unexpected("\",\"");
        ++pos_;
    }
    bool AcceptComma() {
        if (!IsPunct(Peek(), ",")) return false;
        ++pos_;
        return true;
    }

    void Begin() {
        if (IsWord("BEGIN") || IsPunct(Peek(), "{")) {
            ++pos_;
            return;
        }
        Unexpected("BEGIN");
    }
    // Made for loop conditions: it steps over the closing END or "}" when there is one and
    // otherwise leaves the token for the next entry. Running out of tokens is an error, so a block
    // that is never closed cannot loop forever. Each block must see exactly one true result.
    bool AtEnd() {
        if (IsWord("END") || IsPunct(Peek(), "}")) {
            ++pos_;
            return true;
        }
        if (Peek().kind == Tok::End) Unexpected("END");
        return false;
    }

    // The expression reader moves pos_ directly and stops at the first token it cannot use,
    // usually a comma or the next keyword.
    std::int64_t Expr() { return EvaluateExpression(t_, &pos_); }

    // The range is tested on the full 64-bit value, before the callers narrow it; 65537 is
    // reported and does not turn into 1. The place is taken before reading so that the message
    // points at the start of the expression.
    std::int64_t Ranged(std::int64_t lo, std::int64_t hi, const char* what) {
        Location where = Peek().where;
        std::int64_t v = Expr();
        if (v < lo || v > hi) {
            Fail(where, std::string(what) + " " + std::to_string(v) + " is out of range (" +
                            std::to_string(lo) + " to " + std::to_string(hi) + ")");
        }
        return v;
    }
    std::uint16_t ResourceId() { return static_cast<std::uint16_t>(Ranged(1, 0xffff, "resource id")); }
    // Ids take no negative numbers, so -1 has to be written 0xffff here. Word and Long below do
    // accept negatives and keep their bit pattern: -1 becomes 0xffff or 0xffffffff.
    std::uint16_t Id(const char* what = "id") { return static_cast<std::uint16_t>(Ranged(0, 0xffff, what)); }
    std::int16_t Coordinate() { return static_cast<std::int16_t>(Ranged(-32768, 32767, "coordinate")); }
    std::uint16_t Word() { return static_cast<std::uint16_t>(Ranged(-32768, 0xffff, "word")); }
    std::uint32_t Long() { return static_cast<std::uint32_t>(Ranged(-0x80000000LL, 0xffffffffLL, "value")); }

    // Neighbouring texts are joined as in C: "ab" "cd" is one text, "abcd". In a list, a missing
    // comma between two texts therefore makes one value of them.
    std::string Text() {
        if (Peek().kind != Tok::String) Unexpected("a text in quotes");
        std::string s;
        while (Peek().kind == Tok::String) {
            if (!Peek().fault.empty()) Fail(Peek().where, Peek().fault);
            s += Next().text;
        }
        return s;
    }

    // A control's text: a quoted text, or a number that names a resource.
    std::string TextOrResource() {
        if (Peek().kind == Tok::String) return Text();
        std::uint16_t id = ResourceId();
        // A number becomes three bytes: 0xff as a marker, then the id with its low byte first. Id
        // 300 (0x012c) gives ff 2c 01. Either id byte may be zero, as in 256, so the length has to
        // come from the string's size and not from a terminator.
        return std::string{'\xff', static_cast<char>(id & 0xff), static_cast<char>(id >> 8)};
    }

    void LoadOptions() {
        // Repeats until a whole pass finds no option, so they may come in any order and number,
        // even none.
        for (bool more = true; more;) {
            more = false;
            for (const char* o : kLoadOptions) {
                if (IsWord(o)) {
                    ++pos_;
                    more = true;
                }
            }
        }
    }

    void Add(std::uint16_t type, std::uint16_t id, const Location& where, std::vector<std::uint8_t> data) {
        script_.resources.push_back(Resource{type, id, where, std::move(data)});
    }

    void Statement() {
        const Token& tok = Peek();
        // Copied before moving on, because the resource and the errors about it as a whole belong
        // to the keyword's place.
        Location where = tok.where;
        if (tok.kind != Tok::Ident) Unexpected("a resource statement");
        std::string word = tok.text;
        ++pos_;
        if (word == "DLGTEMPLATE" || word == "WINDOWTEMPLATE") {
            std::uint16_t id = ResourceId();
            LoadOptions();
            Begin();
            std::vector<DialogItem> items = Items();
            // The encoder gets at least one window; an empty block stops here.
            if (items.empty()) Fail(where, "a template without windows");
            Add(RT_DIALOG, id, where, EncodeDialog(items, where));
        } else if (word == "MENU") {
            std::uint16_t id = ResourceId();
            LoadOptions();
            Begin();
            Add(RT_MENU, id, where, EncodeMenu(MenuItems(), where));
        } else if (word == "ACCELTABLE") {
            std::uint16_t id = ResourceId();
            LoadOptions();
            Begin();
            std::vector<Accel> entries;
            while (!AtEnd()) entries.push_back(AccelEntry());
            Add(RT_ACCELTABLE, id, where, EncodeAccelTable(entries));
        } else if (word == "STRINGTABLE") {
            // A string table has no id of its own. Its entries go into one map for the whole
            // script, so several tables add up.
            LoadOptions();
            Begin();
            while (!AtEnd()) StringEntry();
        } else if (word == "HELPTABLE") {
            std::uint16_t id = ResourceId();
            // The two help tables read their own options and BEGIN, since SUBITEMSIZE can stand
            // before them.
            Add(RT_HELPTABLE, id, where, HelpTable());
        } else if (word == "HELPSUBTABLE") {
            std::uint16_t id = ResourceId();
            Add(RT_HELPSUBTABLE, id, where, HelpSubTable());
        } else if (word == "POINTER" || word == "ICON" || word == "BITMAP") {
            std::uint16_t id = ResourceId();
            LoadOptions();
            // Taken before Text() moves on, so that a missing or bad image is reported at its file
            // name.
            Location fileWhere = Peek().where;
            std::string file = Find(Text(), fileWhere);
            std::vector<Image> images = ReadImages(file, fileWhere);
            bool pointer = word != "BITMAP";
            // The count is tested first, so that images[0] exists for the next test. Pointers and
            // icons may hold several images and share one resource type.
            if (!pointer && images.size() != 1) Fail(fileWhere, "a bitmap holds exactly one image");
            if (!pointer && images[0].transparent) Fail(fileWhere, "a bitmap has no transparent pixels");
            Add(pointer ? RT_POINTER : RT_BITMAP, id, where, EncodeImages(images, pointer));
        } else {
            Fail(where, "unknown statement \"" + word + "\"");
        }
    }

    // Looks first beside the file in which the name is written, then in the -I directories in
    // their order; the first regular file wins. An absolute name replaces the directory it is
    // joined to, so it is found as it stands.
    std::string Find(const std::string& name, const Location& where) const {
        std::vector<fs::path> dirs;
        if (where.file) dirs.push_back(fs::path(*where.file).parent_path());
        for (const std::string& d : options_.includeDirs) dirs.emplace_back(d);
        for (const fs::path& d : dirs) {
            fs::path p = d / name;
            if (fs::is_regular_file(p)) return p.lexically_normal().string();
        }
        Fail(where, "cannot find the file \"" + name + "\"");
    }

    // ---- Window and dialog templates ----
    std::vector<DialogItem> Items() {
        std::vector<DialogItem> items;
        while (!AtEnd()) items.push_back(Item());
        return items;
    }

    // The fixed part is the same for each kind: text, id, x, y, cx, cy. What follows depends on
    // the keyword: a short form takes an optional extra style, FRAME a style and optional creation
    // flags, CONTROL and WINDOW a class and an optional style. Control data, presentation
    // parameters and a block of children may come last.
    DialogItem Item() {
        DialogItem item;
        item.where = Peek().where;
        if (Peek().kind != Tok::Ident) Unexpected("a control");
        std::string word = Next().text;
        const ShortForm* shortForm = nullptr;
        for (const ShortForm& f : kShortForms) {
            if (word == f.keyword) shortForm = &f;
        }
        if (!shortForm && word != "CONTROL" && word != "WINDOW" && word != "FRAME") {
            Fail(item.where, "unknown control \"" + word + "\"");
        }
        item.text = TextOrResource();
        Comma();
        item.id = Id();
        Comma();
        item.x = Coordinate();
        Comma();
        item.y = Coordinate();
        Comma();
        item.cx = Coordinate();
        Comma();
        item.cy = Coordinate();
        if (shortForm) {
            item.wcClass = ClassLow(shortForm->wcClass);
            item.style = shortForm->style;
            if (AcceptComma()) item.style |= Long();
        } else if (word == "FRAME") {
            item.wcClass = ClassLow(WC_FRAME);
            Comma();
            item.style = Long();
            // Creation flags written here fill ctlData, so a CTLDATA after them is refused as
            // given twice.
            if (AcceptComma()) item.ctlData = FrameData(Long(), item.id);
        } else {
            Comma();
            Class(&item);
            if (AcceptComma()) item.style = Long();
        }
        // CTLDATA and PRESPARAMS may come in either order. A repeated PRESPARAMS adds to the
        // earlier ones, while control data are accepted once. CtlData needs the class and the id,
        // so both must be set before this loop.
        while (true) {
            if (IsWord("CTLDATA")) {
                Location where = Next().where;
                if (!item.ctlData.empty()) Fail(where, "control data given twice");
                item.ctlData = CtlData(item, where);
            } else if (IsWord("PRESPARAMS")) {
                ++pos_;
                PresParam(&item.presParams);
            } else {
                break;
            }
        }
        if (IsWord("BEGIN") || IsPunct(Peek(), "{")) {
            Begin();
            item.children = Items();
        }
        return item;
    }

    // A class is written in one of three ways: "#3" is built-in class 3, another text such as
    // "MyClass" is the name of a registered class, and a number is a built-in class.
    void Class(DialogItem* item) {
        Location where = Peek().where;
        if (Peek().kind == Tok::String) {
            std::string name = Text();
            if (name.empty()) Fail(where, "an empty class name");
            // A lone "#", or a "#" followed by anything but digits, is an ordinary class name.
            if (name[0] == '#' && name.size() > 1 &&
                name.find_first_not_of("0123456789", 1) == std::string::npos) {
                long n = std::stol(name.substr(1));
                if (n < 1 || n > 0xffff) Fail(where, "built-in class " + name + " is out of range");
                item->wcClass = static_cast<std::uint16_t>(n);
                return;
            }
            item->builtinClass = false;
            item->className = name;
            return;
        }
        std::uint32_t v = Long();
        // The upper half must be all ones, as in the WC_ constants, or all zeros: 0xffff0003 and 3
        // both mean class 3, while 0x10003 is refused. Class 0 does not exist, hence the second
        // test.
        if ((v & 0xffff0000u) != 0xffff0000u && v > 0xffff) Fail(where, "not a window class");
        if ((v & 0xffff) == 0) Fail(where, "not a window class");
        item->wcClass = static_cast<std::uint16_t>(v & 0xffff);
    }

    // Fills the structure byte by byte at its own offsets, low byte first, so the host's byte
    // order does not matter. The 32-bit flags are written as two halves. The frame's own id also
    // serves as the id of its resources.
    static std::vector<std::uint8_t> FrameData(std::uint32_t flags, std::uint16_t id) {
        std::vector<std::uint8_t> d(sizeof(FRAMECDATA), 0);
        auto put16 = [&](std::size_t off, std::uint16_t v) {
            d[off] = static_cast<std::uint8_t>(v);
            d[off + 1] = static_cast<std::uint8_t>(v >> 8);
        };
        put16(offsetof(FRAMECDATA, cb), sizeof(FRAMECDATA));
        put16(offsetof(FRAMECDATA, flCreateFlags), flags & 0xffff);
        put16(offsetof(FRAMECDATA, flCreateFlags) + 2, flags >> 16);
        put16(offsetof(FRAMECDATA, hmodResources), 0);
        put16(offsetof(FRAMECDATA, idResources), id);
        return d;
    }

    // Numbers become words and texts become their bytes with a closing zero. The first word has to
    // be the size of the whole, itself included: 6, 1, 2 is right with three words, and 5, "ab"
    // with two bytes for the word and three for the text.
    std::vector<std::uint8_t> CtlData(const DialogItem& item, const Location& where) {
        bool frame = item.builtinClass && item.wcClass == ClassLow(WC_FRAME);
        std::vector<std::uint8_t> data;
        bool firstIsWord = Peek().kind != Tok::String;
        std::size_t values = 0;
        std::uint32_t single = 0;
        do {
            if (Peek().kind == Tok::String) {
                std::string s = Text();
                data.insert(data.end(), s.begin(), s.end());
                data.push_back(0);
            } else {
                Location w = Peek().where;
                std::int64_t v = Expr();
                single = static_cast<std::uint32_t>(v);
                if (v < -32768 || v > 0xffff) {
                    // One value may be wider than a word: the sole value on a frame, known by the
                    // missing comma after it. The truncated word stored below is then thrown away
                    // with the rest of data.
                    if (!(frame && values == 0 && !IsPunct(Peek(), ","))) {
                        Fail(w, "control data are words: " + std::to_string(v) + " does not fit in 16 bits");
                    }
                }
                PutU16(&data, static_cast<std::uint32_t>(v) & 0xffff);
            }
            ++values;
        } while (AcceptComma());
        // On a frame a single value is its frame creation flags (FCF_...).
        if (frame && values == 1 && firstIsWord) return FrameData(single, item.id);
        if (!firstIsWord) Fail(where, "control data begin with their size in bytes, a word");
        // As the data begin with a word, at least two bytes are there to read.
        std::size_t cb = data[0] | (data[1] << 8);
        if (cb != data.size()) {
            Fail(where, "the first word of the control data is their size: " + std::to_string(data.size()) +
                            " expected, not " + std::to_string(cb));
        }
        return data;
    }

    // Appends one parameter: its id, the length of its value in bytes, then the value, in which
    // numbers take four bytes and texts end in a zero. With "abc" as the value that is 4 + 4 + 4 =
    // 12 bytes. The value is collected first because its length is written before it.
    void PresParam(std::vector<std::uint8_t>* out) {
        std::uint32_t id = Long();
        std::vector<std::uint8_t> value;
        while (AcceptComma()) {
            if (Peek().kind == Tok::String) {
                std::string s = Text();
                value.insert(value.end(), s.begin(), s.end());
                value.push_back(0);
            } else {
                PutU32(&value, Long());
            }
        }
        if (value.empty()) Unexpected("\",\" and the parameter's value");
        PutU32(out, id);
        PutU32(out, static_cast<std::uint32_t>(value.size()));
        out->insert(out->end(), value.begin(), value.end());
    }

    // ---- Menus ----
    std::vector<MenuItem> MenuItems() {
        std::vector<MenuItem> items;
        while (!AtEnd()) {
            Location where = Peek().where;
            MenuItem item;
            // SEPARATOR needs the second word of lookahead, as both forms start with MENUITEM. It
            // has neither text nor id, so it skips the rest of the loop.
            if (IsWord("MENUITEM") && IsWord("SEPARATOR", 1)) {
                pos_ += 2;
                item.style = MIS_SEPARATOR;
                items.push_back(item);
                continue;
            }
            bool submenu = IsWord("SUBMENU");
            if (!submenu && !IsWord("MENUITEM")) Unexpected("MENUITEM or SUBMENU");
            ++pos_;
            item.text = Text();
            Comma();
            item.id = Id("menu item id");
            std::uint16_t style = 0;
            bool styled = false;
            if (AcceptComma()) {
                style = Word();
                styled = true;
                if (AcceptComma()) item.attribute = Word();
            }
            // Text items unless the style says otherwise (a separator, a bitmap, owner drawn).
            const std::uint16_t kNoText = MIS_SEPARATOR | MIS_BITMAP | MIS_OWNERDRAW;
            item.style = styled ? style : 0;
            // A style of only MIS_BITMAP stays as written, while one with none of these bits, 0
            // included, gets MIS_TEXT.
            if (!(item.style & kNoText)) item.style |= MIS_TEXT;
            if (submenu) {
                item.style |= MIS_SUBMENU;
                Begin();
                item.submenu = MenuItems();
            } else if (item.style & MIS_SUBMENU) {
                Fail(where, "a submenu is written SUBMENU \"text\", id BEGIN ... END");
            }
            items.push_back(std::move(item));
        }
        return items;
    }

    // ---- Accelerators ----
    Accel AccelEntry() {
        Accel a;
        Location where = Peek().where;
        bool isChar = false;
        if (Peek().kind == Tok::String) {
            std::string key = Text();
            if (key.size() != 1) Fail(where, "an accelerator key is one character");
            // Through unsigned char, so that a byte such as 0xe9 stays 0xe9 and is not
            // sign-extended to 0xffe9.
            a.key = static_cast<unsigned char>(key[0]);
            isChar = true;
        } else {
            a.key = Word();
        }
        Comma();
        a.cmd = Id("command");
        while (AcceptComma()) {
            bool known = false;
            // Keywords are tried first, because the expression reader would refuse them as unknown
            // names. Anything else is read as a number and OR-ed in.
            for (const AccelFlag& f : kAccelFlags) {
                if (IsWord(f.keyword)) {
                    a.fs |= f.fs;
                    known = true;
                    ++pos_;
                    break;
                }
            }
            if (!known) a.fs |= Word();
        }
        const std::uint16_t kinds = AF_CHAR | AF_VIRTUALKEY | AF_SCANCODE;
        int count = !!(a.fs & AF_CHAR) + !!(a.fs & AF_VIRTUALKEY) + !!(a.fs & AF_SCANCODE);
        if (count > 1) Fail(where, "a key is one of CHAR, VIRTUALKEY and SCANCODE");
        // A quoted key without a kind is a character: "a", 10, CONTROL ends up with AF_CONTROL and
        // AF_CHAR. A number could be any of the three, so there the script has to say which.
        if ((a.fs & kinds) == 0) {
            if (!isChar) Fail(where, "a key given by number needs VIRTUALKEY, SCANCODE or CHAR");
            a.fs |= AF_CHAR;
        }
        if (isChar && !(a.fs & AF_CHAR)) Fail(where, "a key in quotes is a character (CHAR)");
        return a;
    }

    // ---- Strings and help tables ----
    void StringEntry() {
        Location where = Peek().where;
        std::uint16_t id = Id("string id");
        // The comma between id and text is optional; the result is not looked at.
        AcceptComma();
        std::string text = Text();
        if (text.size() > 254) Fail(where, "a string holds at most 254 characters");
        if (text.find('\0') != std::string::npos) Fail(where, "a string cannot hold a NUL character");
        // emplace leaves an entry that is already there alone and says so, which catches an id
        // used twice even across two tables.
        auto [it, inserted] = script_.strings.emplace(id, std::make_pair(text, where));
        if (!inserted) Fail(where, "string " + std::to_string(id) + " is defined twice");
    }

    // Three words for each item, closed by three zero words: one item makes 6 + 6 = 12 bytes. A
    // window id of 0 would look like that closing entry, so it is refused.
    std::vector<std::uint8_t> HelpTable() {
        LoadOptions();
        Begin();
        std::vector<std::uint8_t> data;
        while (!AtEnd()) {
            if (!IsWord("HELPITEM")) Unexpected("HELPITEM");
            ++pos_;
            Location where = Peek().where;
            std::uint16_t window = Id("window id");
            if (window == 0) Fail(where, "window id 0 would end the help table");
            Comma();
            std::uint16_t subtable = Id("help subtable id");
            Comma();
            std::uint16_t panel = Id("panel id");
            PutU16(&data, window);
            PutU16(&data, subtable);
            PutU16(&data, panel);
        }
        for (int i = 0; i < 3; ++i) PutU16(&data, 0);
        return data;
    }

    std::vector<std::uint8_t> HelpSubTable() {
        // Without SUBITEMSIZE an entry has two words. The number is written first so that a reader
        // knows how far to step.
        std::uint16_t words = 2;
        if (IsWord("SUBITEMSIZE")) {
            ++pos_;
            words = static_cast<std::uint16_t>(Ranged(2, 0xffff, "SUBITEMSIZE"));
        }
        LoadOptions();
        Begin();
        std::vector<std::uint8_t> data;
        PutU16(&data, words);
        while (!AtEnd()) {
            if (!IsWord("HELPSUBITEM")) Unexpected("HELPSUBITEM");
            ++pos_;
            Location where = Peek().where;
            std::vector<std::uint16_t> values{Id()};
            if (values[0] == 0) Fail(where, "id 0 would end the help subtable");
            while (AcceptComma()) values.push_back(Id());
            // Entries have no length of their own, so one of another length would shift all that
            // follow.
            if (values.size() != words) {
                Fail(where, "HELPSUBITEM has " + std::to_string(values.size()) + " numbers; SUBITEMSIZE is " +
                                std::to_string(words));
            }
            for (std::uint16_t v : values) PutU16(&data, v);
        }
        // The closing entry is as long as the others: with size 2, the single item 10, 20 gives
        // the words 2, 10, 20, 0, 0.
        for (int i = 0; i < words; ++i) PutU16(&data, 0);
        return data;
    }

    // Both references are only borrowed; the tokens and the options have to outlive the parser.
    const std::vector<Token>& t_;
    const Options& options_;
    std::size_t pos_ = 0;
    Script script_;
};
}  // namespace

// Shared by the parser and the preprocessor's #if. It leaves *pos at the first token after the
// expression, and the caller decides whether that token may stand there.
std::int64_t EvaluateExpression(const std::vector<Token>& tokens, std::size_t* pos) {
    return ExprParser{tokens, pos}.Binary(0);
}

Script Parse(const std::vector<Token>& tokens, const Options& options) {
    return Parser(tokens, options).Run();
}

}  // namespace rc
