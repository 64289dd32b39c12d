// Characters to tokens.
#include <cctype>

#include "rc.h"

namespace rc {

// A line of 0 or less means that no line is known, and the name stands alone.
std::string Location::Text() const {
    std::string name = file ? *file : std::string("<command line>");
    return line > 0 ? name + ":" + std::to_string(line) : name;
}

std::string Error::Text() const {
    // One line whatever the script held: control characters quoted from it show as \xNN.
    std::string text = where.Text() + ": ";
    // Unsigned, so that bytes from 0x80 up are not taken for control characters and pass through
    // unchanged. A tab comes out as \x09.
    for (unsigned char c : message) {
        if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789ABCDEF";
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 0xf];
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

// Throws and so never returns; the callers go on without a check of their own.
void Fail(const Location& where, const std::string& message) {
    throw Error{where, message};
}

namespace {
// Walks the text once with i_, while line_ counts the newlines passed. Errors come in two kinds:
// an unclosed text or comment or a bad escape stops the run through Fail, while a malformed number
// or a foreign character is noted in the token's fault and reading goes on.
class Lexer {
public:
    Lexer(const std::string& text, std::shared_ptr<const std::string> file)
        : s_(text), file_(std::move(file)) {}

    std::vector<Token> Run() {
        std::vector<Token> out;
        bool lineStart = true;
        if (s_.compare(0, 3, "\xef\xbb\xbf") == 0) i_ = 3;  // an editor's UTF-8 mark
        while (true) {
            SkipBlanks(&lineStart);
            if (i_ >= s_.size()) break;
            Token t;
            t.where = Here();
            char c = s_[i_];
            // A "#" opens a directive when nothing but blanks and comments precede it on its line;
            // elsewhere it is plain punctuation.
            if (c == '#' && lineStart) {
                ++i_;
                t.kind = Tok::Directive;
                t.text = DirectiveLine();
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                t.kind = Tok::Ident;
                while (i_ < s_.size() &&
                       (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_')) {
                    t.text += s_[i_++];
                }
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                t.kind = Tok::Number;
                t.value = Number(&t.text, &t.fault);
            } else if (c == '"') {
                t.kind = Tok::String;
                t.text = Quoted('"', &t.fault);
            } else if (c == '\'') {
                t.kind = Tok::Number;
                std::string chars = Quoted('\'', &t.fault);
                if (chars.size() != 1) t.fault = "a character constant holds one character";
                // 'A' gives 65. An empty constant gets 0 and a longer one its first character,
                // both with the fault set.
                t.value = chars.empty() ? 0 : static_cast<unsigned char>(chars[0]);
            } else {
                t.kind = Tok::Punct;
                t.text = Punct();
            }
            // SkipBlanks sets this again at the next newline.
            lineStart = false;
            out.push_back(std::move(t));
        }
        // Closes the list, so even an empty text gives one token, placed on the last line.
        Token end;
        end.where = Here();
        out.push_back(end);
        return out;
    }

private:
    Location Here() const { return Location{file_, line_}; }

    void SkipBlanks(bool* lineStart) {
        while (i_ < s_.size()) {
            char c = s_[i_];
            if (c == '\n') {
                ++line_;
                ++i_;
                *lineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++i_;
            } else if (c == '\\' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') {
                i_ += 2;
                ++line_;
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '*') {
                BlockComment();
            } else {
                break;
            }
        }
    }

    void BlockComment() {
        // Kept so that an unclosed comment is reported where it opens.
        Location start = Here();
        i_ += 2;
        while (i_ + 1 < s_.size() && !(s_[i_] == '*' && s_[i_ + 1] == '/')) {
            if (s_[i_] == '\n') ++line_;
            ++i_;
        }
        if (i_ + 1 >= s_.size()) Fail(start, "comment without its end \"*/\"");
        i_ += 2;
    }

    // The rest of a preprocessor line; the directive keeps the line number of its "#".
    std::string DirectiveLine() {
        std::string text;
        // Stops before the newline and leaves it to SkipBlanks, which counts it and marks the new
        // line.
        while (i_ < s_.size() && s_[i_] != '\n') {
            char c = s_[i_];
            if (c == '\\' && i_ + 1 < s_.size() &&
                (s_[i_ + 1] == '\n' || (s_[i_ + 1] == '\r' && i_ + 2 < s_.size() && s_[i_ + 2] == '\n'))) {
                if (s_[i_ + 1] == '\r') ++i_;
                i_ += 2;
                ++line_;
                // The space keeps words on both sides of the join apart.
                text += ' ';
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '*') {
                // The comment may run over several lines; the directive then goes on after it.
                BlockComment();
                text += ' ';
            } else if (c == '/' && i_ + 1 < s_.size() && s_[i_ + 1] == '/') {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (c == '"' || c == '\'') {
                // Keep literals whole so that "//" inside one is not a comment.
                std::size_t from = i_++;
                while (i_ < s_.size() && s_[i_] != c && s_[i_] != '\n') i_ += s_[i_] == '\\' ? 2 : 1;
                // A quote left open ends at the newline without an error, so an apostrophe in the
                // text of an #error line does no harm.
                if (i_ < s_.size() && s_[i_] == c) ++i_;
                text += s_.substr(from, i_ - from);
            } else {
                text += c;
                ++i_;
            }
        }
        return text;
    }

    // A C preprocessing number; only integers are of use here, anything else
    // (1.5f in a header) becomes a token that fails when it is used.
    std::int64_t Number(std::string* spelling, std::string* fault) {
        std::size_t from = i_;
        while (i_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[i_])) || s_[i_] == '_' || s_[i_] == '.')) {
            ++i_;
        }
        *spelling = s_.substr(from, i_ - from);
        std::string t = *spelling;
        // The suffixes u and l are dropped in any number and order, as the value does not depend
        // on them.
        while (!t.empty() && (t.back() == 'u' || t.back() == 'U' || t.back() == 'l' || t.back() == 'L'))
            t.pop_back();
        int base = 10;
        std::size_t k = 0;
        // "0x1F" is read from its third character in base 16 and gives 31, "017" in base 8 gives
        // 15. A lone "0" stays decimal.
        if (t.size() > 1 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
            base = 16;
            k = 2;
        } else if (t.size() > 1 && t[0] == '0') {
            base = 8;
            k = 1;
        }
        std::uint64_t v = 0;
        if (k == t.size() && base == 16) {
            *fault = "malformed number \"" + *spelling + "\"";
            return 0;
        }
        for (; k < t.size(); ++k) {
            int c = std::tolower(static_cast<unsigned char>(t[k]));
            // 99 is above each base, so a dot or an underscore fails the test below just as the 8
            // in "08" does.
            int d = std::isdigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : 99;
            if (d >= base) {
                *fault = "malformed number \"" + *spelling + "\"";
                return 0;
            }
            v = v * base + d;
            // Tested after each digit, so v stays below 2^32 before the next step and the 64 bits
            // cannot overflow. 4294967295 is accepted, 4294967296 is not.
            if (v > 0xffffffffull) {
                *fault = "number too large: " + *spelling;
                return 0;
            }
        }
        return static_cast<std::int64_t>(v);
    }

    // Starts on the opening quote and returns the bytes between the quotes with the escapes
    // resolved. Errors name the line where the text opens.
    std::string Quoted(char quote, std::string* fault) {
        Location where = Here();
        std::string out;
        ++i_;
        while (true) {
            if (i_ >= s_.size() || s_[i_] == '\n') Fail(where, "text without its closing quote");
            unsigned char c = static_cast<unsigned char>(s_[i_++]);
            if (c == static_cast<unsigned char>(quote)) break;
            // Looks at the characters as written, so \x84 sets no fault although it yields a byte
            // above 0x7f.
            if (c >= 0x80) *fault = "a character outside ASCII in a text; write it in code page 850 as \\xNN";
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            // A backslash at the end of the line leaves the text open there.
            if (i_ >= s_.size() || s_[i_] == '\n' || s_.compare(i_, 2, "\r\n") == 0)
                Fail(where, "text without its closing quote");
            char e = s_[i_++];
            switch (e) {
                case 'n':
                    out += '\n';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 'a':
                    out += '\a';
                    break;
                case '"':
                    out += '"';
                    break;
                case '\'':
                    out += '\'';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case 'x': {
                    int v = 0, n = 0;
                    // Takes two digits at most, unlike C, where the escape runs on: "\x41B" gives
                    // A and then B.
                    while (n < 2 && i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
                        char h = static_cast<char>(std::tolower(static_cast<unsigned char>(s_[i_++])));
                        v = v * 16 + (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : h - 'a' + 10);
                        ++n;
                    }
                    if (n == 0) Fail(where, "\\x without hexadecimal digits");
                    out += static_cast<char>(v);
                    break;
                }
                default:
                    // Up to three octal digits: \101 gives 65, \377 is the largest, and \400 would
                    // be 256 and fails. \0 puts a zero byte into the text, so its length must come
                    // from the string and not from a terminator.
                    if (e >= '0' && e <= '7') {
                        int v = e - '0', n = 1;
                        while (n < 3 && i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '7') {
                            v = v * 8 + (s_[i_++] - '0');
                            ++n;
                        }
                        if (v > 0xff) Fail(where, "octal escape out of range");
                        out += static_cast<char>(v);
                    } else {
                        Fail(where, std::string("unknown escape \\") + e);
                    }
            }
        }
        return out;
    }

    std::string Punct() {
        // Pairs are tried first, or "<<" would come out as two tokens. Any other character becomes
        // a token of its own, known or not.
        static const char* const kTwo[] = {"<<", ">>", "<=", ">=", "==", "!=", "&&", "||"};
        for (const char* p : kTwo) {
            if (s_.compare(i_, 2, p) == 0) {
                i_ += 2;
                return p;
            }
        }
        return std::string(1, s_[i_++]);
    }

    // A reference and not a copy: the text must outlive the Lexer, as it does in Tokenize, where
    // the Lexer lives for one expression.
    const std::string& s_;
    std::shared_ptr<const std::string> file_;
    std::size_t i_ = 0;
    int line_ = 1;
};
}  // namespace

std::vector<Token> Tokenize(const std::string& text, std::shared_ptr<const std::string> file) {
    return Lexer(text, std::move(file)).Run();
}

}  // namespace rc
