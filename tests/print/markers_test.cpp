// The markers a template tool is told of are the ones the print data fills:
// for random runs of "a", the offsets NextTemplateMarker gives, with the six
// lines put there by hand, are exactly what the substitution builds.
#include <random>

#include "print/print.h"
#include "print/template_testing.h"
#include "print_fixture.h"

using namespace std::string_literals;

namespace ptest {
namespace {

std::vector<ULONG> Offsets(const std::string& t) {
    std::vector<ULONG> offsets;
    ULONG scan = 0;
    for (ULONG at; (at = NextTemplateMarker(t.data(), static_cast<ULONG>(t.size()), &scan)) < t.size();)
        offsets.push_back(at);
    return offsets;
}

std::string Escaped(const std::string& line, bool postScript) {
    std::string out;
    for (char c : line.substr(0, TEMPLATE_LINE_MAX)) {
        if (postScript && (c == '(' || c == ')' || c == '\\')) out += '\\';
        out += c;
    }
    return out;
}

// Random runs of "a", dense or far apart (so that markers and pairs fall on
// every side of the scan's block edges), random lines with characters to
// escape, and the template at a random address, on every scan path.
TEST(NextTemplateMarker, FindsWhatTheSubstitutionFillsOnEveryPath) {
    std::mt19937 random(14);
    const std::string lineAlphabet = "xy()\\\xa8\xdc"s;
    int filled = 0;
    for (int round = 0; round < 3000; round++) {
        std::string t;
        size_t size = random() % (round % 4 == 0 ? 2000 : 300);
        unsigned runsIn = 1 + random() % 120;  // one in that many bytes starts a run of "a"
        while (t.size() < size) {
            if (random() % runsIn == 0)
                t.append(1 + random() % 7, 'a');
            else
                t += "b\0."[random() % 3];
        }
        std::vector<ULONG> offsets = Offsets(t);
        if (offsets.size() < 6) continue;  // the substitution would say so in a message box
        std::vector<std::string> lines(6);
        for (std::string& line : lines)
            for (size_t n = random() % 56; n > 0; n--) line += lineAlphabet[random() % lineAlphabet.size()];
        bool postScript = random() % 2;
        std::string expected;
        ULONG from = 0;
        for (int k = 0; k < 6; k++) {
            EXPECT_GE(offsets[k], from);
            expected += t.substr(from, offsets[k] - from) + Escaped(lines[k], postScript);
            from = offsets[k] + TEMPLATE_MARKER_LENGTH;
        }
        expected += t.substr(from);
        size_t offset = random() % 64;
        for (ScanPath path : kScanPaths) {
            if (!ScanPathSupported(path)) continue;
            PSZ p[6];
            for (int i = 0; i < 6; i++) p[i] = lines[i].data();
            std::vector<char> memory(offset + 2 * t.size() + TEMPLATE_EXTRA);
            PCHAR block = memory.data() + offset;
            std::copy(t.begin(), t.end(), block);
            PCHAR data = block;
            ULONG length = static_cast<ULONG>(t.size());
            BOOL flag = postScript;
            ASSERT_TRUE(SubstituteMarkersOn(path, &data, &length, p, &flag)) << ScanPathName(path);
            ASSERT_EQ(std::string(data, length), expected) << "round " << round << ", " << ScanPathName(path);
        }
        filled++;
    }
    EXPECT_GT(filled, 1000);  // the rounds reached the substitution
}

TEST(NextTemplateMarker, NeverLooksPastTheEnd) {
    struct Case {
        std::string templ;
        std::vector<ULONG> offsets;
    };
    const Case cases[] = {
        {"", {}}, {"aa", {}}, {"aaa", {0}}, {"xaa", {}}, {"aaaa", {0}}, {"aaaaaaa", {0, 4}}, {"xxaaa", {2}},
    };
    for (const Case& c : cases) EXPECT_EQ(Offsets(c.templ), c.offsets) << c.templ;
}

}  // namespace
}  // namespace ptest
