/*
 * Turns a subcommand's arguments into named values and positional arguments, and holds the small
 * parsers and messages that go with them. Parse sorts each argument by the two sets of names it is
 * given; a mistake goes through Wrong, which either stores the text or prints it, and gives back
 * the usage status. Value reads what Parse stored, so it has to come after it.
 */
#include "cli.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qt {

int Options::Parse(const std::vector<std::string>& args, const std::set<std::string>& valued,
                   const std::set<std::string>& flags) {
    for (size_t i = 0; i < args.size(); i++) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            std::fputs(help_.c_str(), stdout);
            return kExitOk;
        }
        if (a == "--") {
            positional_.insert(positional_.end(), args.begin() + static_cast<long>(i) + 1, args.end());
            break;
        }
        // A lone "-" is shorter than two characters and so counts as positional.
        if (a.size() < 2 || a[0] != '-') {
            positional_.push_back(a);
            continue;
        }
        std::string name = a == "-o" ? "--output" : a;
        std::string value;
        bool inlineValue = false;
        // Only the first "=" splits, so "--text=a=b" gives "--text" the value "a=b".
        if (size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            inlineValue = true;
        }
        if (flags.count(name)) {
            if (inlineValue) return Wrong(name + " takes no value");
            values_[name] = "";
        } else if (valued.count(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) return Wrong(name + " needs a value");
                // The next argument is taken whatever it looks like, so a value may be "-5".
                value = args[++i];
            }
            values_[name] = value;
        } else {
            return Wrong("unknown option " + a);
        }
    }
    return -1;
}

std::string Options::Value(const std::string& name, const std::string& fallback) const {
    auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

int Options::Wrong(const std::string& what) const {
    if (collected_) {
        *collected_ = what;
        return kExitUsage;
    }
    std::fprintf(stderr, "quilpost-template %s: %s\n(quilpost-template %s --help shows the options)\n",
                 command_.c_str(), what.c_str(), command_.c_str());
    return kExitUsage;
}

bool ParseNumber(const std::string& text, double* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtod reports a range error through errno but never clears it.
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

bool ParsePoint(const std::string& text, double* x, double* y) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    // *x is already set when the second half fails, as with "10,abc".
    return ParseNumber(text.substr(0, comma), x) && ParseNumber(text.substr(comma + 1), y);
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t bar = text.find('|', start);
        // An empty text gives one empty line, and "a||b" gives three.
        lines.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return lines;
}

void FileError(const std::string& file, const std::string& what) {
    std::fprintf(stderr, "quilpost-template: %s: %s\n", file.c_str(), what.c_str());
}

}  // namespace qt
