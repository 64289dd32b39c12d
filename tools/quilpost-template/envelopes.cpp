/*
 * Resolves the text a user types for an envelope or a sheet into a size in millimetres. Known
 * envelopes come from a table built once, on first use, whose dimensions are parsed out of the PWG
 * names by the same function that reads typed sizes. Lookups try names before dimensions and
 * ignore case. Envelopes are turned so that width is the longer side, while sheets keep the order
 * given, since there it says which side lies across the feed.
 */
#include "envelopes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "cli.h"

namespace qt {
namespace {

constexpr double kMmPerInch = 25.4;

struct Alias {
    const char* alias;
    const char* pwgName;
};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Declared ahead because the table below is built with it.
bool ParseDimensions(const std::string& text, double* a, double* b);

// The PWG name gives the size; the table adds the common name and PCL's code.
const std::vector<Envelope>& Table() {
    static const std::vector<Envelope> table = [] {
        struct Row {
            const char* pwg;
            const char* common;
            int pcl;
        };
        static const Row rows[] = {
            {"iso_dl_110x220mm", "DL", 90},
            {"iso_c4_229x324mm", "C4", 0},
            {"iso_c5_162x229mm", "C5", 91},
            {"iso_c6_114x162mm", "C6", 0},
            {"iso_c6c5_114x229mm", "C6/C5", 0},
            {"iso_c7_81x114mm", "C7", 0},
            {"iso_b4_250x353mm", "B4", 0},
            {"iso_b5_176x250mm", "B5", 100},
            {"iso_b6_125x176mm", "B6", 0},
            {"na_number-9_3.875x8.875in", "#9", 0},
            {"na_number-10_4.125x9.5in", "#10", 81},
            {"na_number-11_4.5x10.375in", "#11", 0},
            {"na_number-12_4.75x11in", "#12", 0},
            {"na_number-14_5x11.5in", "#14", 0},
            {"na_monarch_3.875x7.5in", "Monarch", 80},
            {"na_personal_3.625x6.5in", "Personal", 0},
            {"na_a2_4.375x5.75in", "A2", 0},
            {"na_6x9_6x9in", "6x9", 0},
            {"na_9x12_9x12in", "9x12", 0},
            {"na_10x13_10x13in", "10x13", 0},
            {"jpn_chou3_120x235mm", "Chou3", 0},
            {"jpn_chou4_90x205mm", "Chou4", 0},
            {"jpn_you4_105x235mm", "You4", 0},
            {"jpn_kaku2_240x332mm", "Kaku2", 0},
            {"om_italian_110x230mm", "Italian", 0},
        };
        std::vector<Envelope> out;
        for (const Row& r : rows) {
            // The size follows the last underscore; names such as "na_number-10_4.125x9.5in" have
            // earlier ones. That row gives 104.775 and 241.3 mm, and the larger becomes the width.
            // The parse result is not checked, so a new row's name must end in a size
            // ParseDimensions accepts, or the envelope gets no usable size.
            std::string name = r.pwg;
            double a = 0, b = 0;
            ParseDimensions(name.substr(name.rfind('_') + 1), &a, &b);
            Envelope env;
            env.width = std::max(a, b);
            env.height = std::min(a, b);
            env.pwgName = r.pwg;
            env.commonName = r.common;
            env.pclPageSize = r.pcl;
            out.push_back(env);
        }
        return out;
    }();
    return table;
}

// "110x220mm", "4.125x9.5in", "220x110" (mm): the two sides in millimetres.
bool ParseDimensions(const std::string& text, double* a, double* b) {
    // Lowering the case first lets "220X110MM" match the unit and the 'x' below.
    std::string t = Lower(text);
    double scale = 1;
    if (t.size() > 2 && t.compare(t.size() - 2, 2, "mm") == 0) {
        t.resize(t.size() - 2);
    } else if (t.size() > 2 && t.compare(t.size() - 2, 2, "in") == 0) {
        t.resize(t.size() - 2);
        scale = kMmPerInch;
    }
    // The unit is taken once, from the end, and applies to both sides: "9.5x4.125in" gives 241.3
    // and 104.775, while "220mmx110mm" fails because "220mm" is no number.
    size_t x = t.find('x');
    if (x == std::string::npos) return false;
    if (!ParseNumber(t.substr(0, x), a) || !ParseNumber(t.substr(x + 1), b)) return false;
    *a *= scale;
    *b *= scale;
    // Both sides must lie strictly between 0 and 2000 mm. The outputs are already written when
    // this fails, so callers use them only on true.
    return *a > 0 && *b > 0 && *a < 2000 && *b < 2000;
}

// Puts the shorter side first, as the PWG names in the table do: 220 by 110.5 becomes
// "custom_110.5x220mm". %g drops trailing zeros, and its six significant digits are enough for two
// decimals below 2000.
std::string CustomName(double w, double h) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "custom_%gx%gmm", std::round(h * 100) / 100, std::round(w * 100) / 100);
    return buf;
}

}  // namespace

const std::vector<Envelope>& KnownEnvelopes() {
    return Table();
}

// Names win over dimensions, so "6x9" is the envelope in inches, not 6 by 9 mm. A typed size stays
// custom even when it equals a known one: "220x110" gets no common name and no PCL code.
std::optional<Envelope> FindEnvelope(const std::string& text) {
    std::string key = Lower(text);
    // Compared with the lowered key, so aliases must be written in small letters.
    static const Alias aliases[] = {
        {"com10", "na_number-10_4.125x9.5in"},
        {"com-10", "na_number-10_4.125x9.5in"},
        {"com9", "na_number-9_3.875x8.875in"},
        {"c65", "iso_c6c5_114x229mm"},
    };
    for (const Envelope& e : Table())
        if (key == Lower(e.pwgName) || key == Lower(e.commonName) ||
            (e.commonName[0] == '#' && key == Lower(e.commonName.substr(1))))
            return e;
    // The alias target is a PWG name from the table, so the nested call finds it in its first loop
    // and goes no deeper.
    for (const Alias& a : aliases)
        if (key == a.alias) return FindEnvelope(a.pwgName);
    double a, b;
    if (!ParseDimensions(text, &a, &b)) return std::nullopt;
    Envelope e;
    e.width = std::max(a, b);
    e.height = std::min(a, b);
    e.pwgName = CustomName(e.width, e.height);
    return e;
}

std::optional<Sheet> FindSheet(const std::string& text) {
    struct Paper {
        const char* name;
        double across, along;
        int pcl;
    };
    static const Paper papers[] = {
        {"A4", 210, 297, 26},
        {"A5", 148, 210, 25},
        {"Letter", 215.9, 279.4, 2},
        {"Legal", 215.9, 355.6, 3},
        {"Executive", 184.15, 266.7, 1},
    };
    std::string key = Lower(text);
    for (const Paper& p : papers)
        if (key == Lower(p.name)) return Sheet{p.name, p.across, p.along, p.pcl};
    double a, b;
    // The first number is the side across the feed and is not swapped: "110x220" is 110 across and
    // 220 along. The typed text itself becomes the name.
    if (ParseDimensions(text, &a, &b)) return Sheet{text, a, b, 0};
    return std::nullopt;
}

int SizesCommand(const std::vector<std::string>& args) {
    static const char* help =
        "Usage: quilpost-template sizes\n"
        "\n"
        "Lists the envelope sizes that --size takes: the common name, the\n"
        "self-describing name CUPS uses, the size as the envelope is read\n"
        "(width x height) and whether PCL 5 has a page size for it.\n"
        "Any other size is given as WxH in millimetres (\"220x110mm\" or\n"
        "\"220x110\") or inches (\"9.5x4.125in\").\n";
    Options opts("sizes", help);
    // No options are accepted, so Parse ends the command on help or on any option; -1 means carry
    // on.
    if (int status = opts.Parse(args, {}, {}); status >= 0) return status;
    if (!opts.Positional().empty()) return opts.Wrong("sizes takes no file");
    std::printf("%-9s %-28s %-17s %s\n", "Name", "CUPS name", "Size (mm)", "PCL 5");
    for (const Envelope& e : KnownEnvelopes()) {
        // Formatted on its own first so that the whole "width x height" text can be padded as one
        // column.
        char size[32];
        std::snprintf(size, sizeof size, "%.1f x %.1f", e.width, e.height);
        std::printf("%-9s %-28s %-17s %s\n", e.commonName.c_str(), e.pwgName.c_str(), size,
                    e.pclPageSize ? "yes" : "-");
    }
    return 0;
}

}  // namespace qt
