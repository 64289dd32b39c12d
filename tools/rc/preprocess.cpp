// The C preprocessor as far as resource scripts use it: #include, #define
// (object- and function-like), #undef, #if/#ifdef/#ifndef/#elif/#else/#endif,
// #error; macro expansion of the script's tokens.
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "rc.h"

namespace rc {

namespace {
namespace fs = std::filesystem;

struct Macro {
    // Needed besides params: a macro defined as F() has no parameters either, but is replaced only
    // where a "(" follows its name.
    bool function = false;
    std::vector<std::string> params;
    std::vector<Token> body;
};

// One for each open #if, innermost last. Blocks in skipped text get one too, so that their #endif
// does not close an outer block.
struct Cond {
    bool active;  // this branch is being read
    bool taken;   // some branch of this #if was taken
    bool parentActive;
    bool elseSeen;
    Location where;
};

// The case of the extension does not matter, so "OS2.H" is a header too. File drops the text of
// headers and keeps their directives.
bool IsHeader(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".h" || ext == ".hpp";
}

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Run reads the script; File splits each file into directives and runs of ordinary tokens, and
// includes call File again. Macros, the list of once-only files and the output are shared by all
// files, so a definition in a header holds for everything read after it. Expanded tokens gather in
// out_ in reading order.
class Preprocessor {
public:
    explicit Preprocessor(const Options& options) : options_(options) {
        // Set before the -D options, which can replace it because a later definition wins.
        Define("RC_INVOKED", "1", Location{});
        for (const auto& [name, value] : options.defines) Define(name, value, Location{});
    }

    std::vector<Token> Run(const std::string& path) {
        std::string text;
        if (!Read(path, &text))
            Fail(Location{std::make_shared<const std::string>(path), 0}, "cannot read the file");
        File(path, text);
        // The closing End token stops the parser's loops. It carries the place of the last token
        // read, so an error about a missing END has a file and a line.
        Token end;
        end.where = lastWhere_;
        out_.push_back(end);
        return std::move(out_);
    }

private:
    static bool Read(const std::string& path, std::string* text) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        std::ostringstream ss;
        ss << in.rdbuf();
        *text = ss.str();
        return true;
    }

    void Define(const std::string& name, const std::string& value, const Location& where) {
        Macro m;
        m.body = Tokenize(value, where.file);
        // Tokenize closes its list with an End token; left in a macro's body it would end the
        // script in the middle.
        m.body.pop_back();
        for (Token& t : m.body) t.where = where;
        macros_[name] = std::move(m);
    }

    void File(const std::string& path, const std::string& text) {
        // Also stops a header that includes itself without a guard. The script is at depth 0, so
        // 32 levels of includes fit below it.
        if (depth_ > 32) Fail(lastWhere_, "#include nests too deep");
        ++depth_;
        bool header = IsHeader(path);
        std::vector<Token> tokens = Tokenize(text, std::make_shared<const std::string>(path));
        std::vector<Cond> conds;
        std::vector<Token> run;
        // Expands the tokens gathered since the last directive. Whole runs are needed because the
        // arguments of a macro may stretch over several lines. Tokens of a header are dropped, so
        // C declarations never reach the parser.
        auto flush = [&] {
            if (!run.empty() && !header) {
                std::set<std::string> disabled;
                for (Token& t : Expand(run, &disabled)) out_.push_back(std::move(t));
            }
            run.clear();
        };
        for (const Token& t : tokens) {
            if (t.kind == Tok::End) break;
            lastWhere_ = t.where;
            // The innermost block is enough to ask, because its active flag already takes in the
            // enclosing ones.
            bool active = conds.empty() || conds.back().active;
            if (t.kind == Tok::Directive) {
                // Comes before the directive is carried out: the text above a #define or #undef
                // must be expanded with the macros as they were there, and the text above an
                // #include must come out before the included text.
                flush();
                Directive(t, path, &conds, active);
            } else if (active) {
                run.push_back(t);
            }
        }
        flush();
        // conds is local to the file, so an #if has to be closed in the file that opens it.
        if (!conds.empty()) Fail(conds.back().where, "#if without its #endif");
        --depth_;
    }

    void Directive(const Token& d, const std::string& path, std::vector<Cond>* conds, bool active) {
        std::string line = Trim(d.text);
        std::size_t n = 0;
        while (n < line.size() && (std::isalnum(static_cast<unsigned char>(line[n])) || line[n] == '_')) ++n;
        std::string name = line.substr(0, n);
        std::string rest = Trim(line.substr(n));
        const Location& where = d.where;
        if (name == "if" || name == "ifdef" || name == "ifndef") {
            bool value = false;
            // In skipped text the condition is not evaluated, so an error in it does no harm.
            if (active) {
                if (name == "if") {
                    value = Condition(rest, where);
                } else {
                    std::string id = Identifier(rest, where);
                    value = (macros_.count(id) != 0) == (name == "ifdef");
                }
            }
            conds->push_back(Cond{active && value, value, active, false, where});
        } else if (name == "elif" || name == "else") {
            if (conds->empty()) Fail(where, "#" + name + " without #if");
            Cond& c = conds->back();
            if (c.elseSeen) Fail(where, "#" + name + " after #else");
            bool value = false;
            // A condition is evaluated only while no branch was taken. For #if 0, #elif 1, #else:
            // the #elif sets active and taken, and the #else finds taken set and stays off. If the
            // surrounding text is skipped, no branch can become active.
            if (c.parentActive && !c.taken) value = name == "else" || Condition(rest, where);
            c.active = value;
            c.taken = c.taken || value;
            c.elseSeen = name == "else";
        } else if (name == "endif") {
            if (conds->empty()) Fail(where, "#endif without #if");
            conds->pop_back();
        } else if (!active) {
            return;
        } else if (name == "define") {
            DefineDirective(rest, where);
        } else if (name == "undef") {
            macros_.erase(Identifier(rest, where));
        } else if (name == "include") {
            Include(rest, path, where);
        } else if (name == "error") {
            Fail(where, "#error " + rest);
        } else if (name == "pragma" || name == "line" || name == "ident" || name == "warning" ||
                   name.empty()) {
            // Stored as a canonical path, so that the same file is recognised when it is included
            // under another spelling.
            if (name == "pragma" && rest == "once") onceFiles_.insert(fs::weakly_canonical(path).string());
        } else {
            Fail(where, "unknown directive #" + name);
        }
    }

    static std::string Identifier(const std::string& text, const Location& where) {
        std::size_t n = 0;
        while (n < text.size() && (std::isalnum(static_cast<unsigned char>(text[n])) || text[n] == '_')) ++n;
        if (n == 0 || std::isdigit(static_cast<unsigned char>(text[0]))) Fail(where, "a name is needed here");
        return text.substr(0, n);
    }

    void DefineDirective(const std::string& text, const Location& where) {
        std::string name = Identifier(text, where);
        std::size_t pos = name.size();
        Macro m;
        // The "(" has to touch the name: "#define F(x) x" takes a parameter, while "#define F (x)"
        // has the body "(x)".
        if (pos < text.size() && text[pos] == '(') {
            m.function = true;
            std::size_t close = text.find(')', pos);
            if (close == std::string::npos) Fail(where, "macro parameters without their \")\"");
            std::stringstream params(text.substr(pos + 1, close - pos - 1));
            std::string p;
            while (std::getline(params, p, ',')) {
                p = Trim(p);
                if (!p.empty()) m.params.push_back(p);
            }
            pos = close + 1;
        }
        m.body = Tokenize(text.substr(pos), where.file);
        m.body.pop_back();
        // The body carries the place of its definition only until use; Expand then replaces it.
        for (Token& t : m.body) t.where = where;
        macros_[name] = std::move(m);
    }

    void Include(const std::string& text, const std::string& path, const Location& where) {
        if (text.size() < 2 || (text[0] != '"' && text[0] != '<'))
            Fail(where, "#include needs \"file\" or <file>");
        char close = text[0] == '"' ? '"' : '>';
        std::size_t end = text.find(close, 1);
        if (end == std::string::npos) Fail(where, "#include file name without its end");
        std::string name = text.substr(1, end - 1);
        std::vector<fs::path> dirs;
        // Only the quoted form looks beside the including file; both forms then go through the -I
        // directories in order.
        if (close == '"') dirs.push_back(fs::path(path).parent_path());
        for (const std::string& dir : options_.includeDirs) dirs.emplace_back(dir);
        for (const fs::path& dir : dirs) {
            fs::path candidate = dir / name;
            std::string text2;
            if (!fs::is_regular_file(candidate) || !Read(candidate.string(), &text2)) continue;
            // A file marked once that was already read counts as found, so the search ends without
            // reading it again.
            if (onceFiles_.count(fs::weakly_canonical(candidate).string())) return;
            File(candidate.lexically_normal().string(), text2);
            return;
        }
        // The C library headers that a C header pulls in have nothing for a
        // resource script; only a script's own includes must be found.
        if (close == '>' && IsHeader(path)) return;
        Fail(where, "cannot find the include file \"" + name + "\"");
    }

    // Works in three steps: "defined" is settled, macros are expanded, and names still left become
    // 0. With V defined as 3, "defined(V) && V >= 2" becomes "1 && 3 >= 2", which is true; without
    // V it becomes "0 && 0 >= 2", which is false.
    bool Condition(const std::string& text, const Location& where) {
        std::vector<Token> raw = Tokenize(text, where.file);
        raw.pop_back();
        std::vector<Token> tokens;
        for (std::size_t i = 0; i < raw.size(); ++i) {
            raw[i].where = where;
            // Has to happen before expansion, which would put the macro's value in place of the
            // name being asked about.
            if (raw[i].kind == Tok::Ident && raw[i].text == "defined") {
                std::size_t j = i + 1;
                bool paren = j < raw.size() && raw[j].text == "(";
                if (paren) ++j;
                if (j >= raw.size() || raw[j].kind != Tok::Ident) Fail(where, "defined needs a name");
                Token v;
                v.kind = Tok::Number;
                v.value = macros_.count(raw[j].text) ? 1 : 0;
                v.where = where;
                tokens.push_back(v);
                if (paren && (++j >= raw.size() || raw[j].text != ")"))
                    Fail(where, "defined( without its \")\"");
                i = j;
            } else {
                tokens.push_back(raw[i]);
            }
        }
        std::set<std::string> disabled;
        std::vector<Token> expanded = Expand(tokens, &disabled);
        for (Token& t : expanded) {
            if (t.kind == Tok::Ident) {
                t.kind = Tok::Number;
                t.value = 0;
            }
        }
        if (expanded.empty()) Fail(where, "#if without a condition");
        Token end;
        end.where = where;
        expanded.push_back(end);
        std::size_t pos = 0;
        std::int64_t value = EvaluateExpression(expanded, &pos);
        // The expression must use up the whole line; "1 2" stops at the 2.
        if (expanded[pos].kind != Tok::End) Fail(where, "unexpected \"" + expanded[pos].text + "\" in #if");
        return value != 0;
    }

    // Macro expansion; a macro is not expanded again inside its own expansion.
    std::vector<Token> Expand(const std::vector<Token>& in, std::set<std::string>* disabled) {
        std::vector<Token> out;
        for (std::size_t i = 0; i < in.size(); ++i) {
            const Token& t = in[i];
            auto it = t.kind == Tok::Ident && !disabled->count(t.text) ? macros_.find(t.text) : macros_.end();
            if (it == macros_.end()) {
                out.push_back(t);
                continue;
            }
            const Macro& m = it->second;
            std::vector<Token> body;
            if (!m.function) {
                body = m.body;
            } else {
                // A function-like macro's name without a "(" after it is an ordinary name. The
                // bounds test comes first because the name may be the last token.
                if (i + 1 >= in.size() || in[i + 1].text != "(" || in[i + 1].kind != Tok::Punct) {
                    out.push_back(t);
                    continue;
                }
                std::vector<std::vector<Token>> args = Arguments(in, &i, t.where);
                // "F()" is read as one empty argument. That is right for a macro with one
                // parameter, while for one without parameters it means no arguments.
                if (args.size() == 1 && args[0].empty() && m.params.empty()) args.clear();
                if (args.size() != m.params.size()) {
                    Fail(t.where,
                         "macro " + t.text + " takes " + std::to_string(m.params.size()) + " arguments");
                }
                for (const Token& b : m.body) {
                    std::size_t p = 0;
                    while (p < m.params.size() && !(b.kind == Tok::Ident && b.text == m.params[p])) ++p;
                    if (p == m.params.size()) {
                        body.push_back(b);
                    } else {
                        // Arguments are expanded before the macro's own name is disabled, so calls
                        // may nest: with F(x) defined as "x + 1", F(F(1)) gives "1 + 1 + 1".
                        for (const Token& a : Expand(args[p], disabled)) body.push_back(a);
                    }
                }
            }
            // Errors should point at the place where the macro is used, so the whole replacement,
            // arguments included, takes that place.
            for (Token& b : body) b.where = t.where;
            disabled->insert(t.text);
            for (Token& e : Expand(body, disabled)) out.push_back(std::move(e));
            // The name was not in the set on entry, or it would not have been looked up, so
            // erasing it restores the caller's set.
            disabled->erase(t.text);
        }
        return out;
    }

    // Starts behind the name and its "(" and leaves *i on the matching ")", from where the
    // caller's loop steps on. Commas inside inner parentheses do not separate: F(a, (b, c)) has
    // two arguments, "a" and "(b, c)".
    static std::vector<std::vector<Token>> Arguments(const std::vector<Token>& in, std::size_t* i,
                                                     const Location& where) {
        std::vector<std::vector<Token>> args(1);
        int depth = 0;
        for (std::size_t j = *i + 2; j < in.size(); ++j) {
            const Token& a = in[j];
            if (a.kind == Tok::Punct && a.text == "(") ++depth;
            if (a.kind == Tok::Punct && a.text == ")") {
                if (depth == 0) {
                    *i = j;
                    return args;
                }
                --depth;
            }
            if (a.kind == Tok::Punct && a.text == "," && depth == 0) {
                args.emplace_back();
            } else {
                args.back().push_back(a);
            }
        }
        Fail(where, "macro arguments without their \")\"");
    }

    const Options& options_;
    std::map<std::string, Macro> macros_;
    std::set<std::string> onceFiles_;
    std::vector<Token> out_;
    Location lastWhere_;
    int depth_ = 0;
};
}  // namespace

// The returned list is never empty, as it ends with an End token, which the parser relies on.
std::vector<Token> Preprocess(const std::string& path, const Options& options) {
    return Preprocessor(options).Run(path);
}

}  // namespace rc
