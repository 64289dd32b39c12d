// The markers a template tool is told of are the ones the print data fills,
// and both follow the plain reading of the rule: for random runs of "a", the
// offsets NextTemplateMarker gives are those of a byte-for-byte scan, and the
// substitution puts the six lines exactly there.
#include <random>

#include "print/print.h"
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

// An "a" starts a marker when two more follow; the byte behind a marker
// never starts the next one.
std::vector<ULONG> OffsetsByTheRule(const std::string& t) {
    std::vector<ULONG> offsets;
    for (size_t i = 0; i + 3 <= t.size();) {
        if (t.compare(i, 3, "aaa") == 0) {
            offsets.push_back(static_cast<ULONG>(i));
            i += 4;
        } else {
            i++;
        }
    }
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

// Random runs of "a", dense or far apart, random lines with characters to
// escape, and the template at a random address.
TEST(NextTemplateMarker, FindsWhatTheRuleFindsAndTheSubstitutionFills) {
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
        std::vector<ULONG> offsets = OffsetsByTheRule(t);
        ASSERT_EQ(Offsets(t), offsets) << "round " << round;
        std::vector<std::string> lines(6);
        for (std::string& line : lines)
            for (size_t n = random() % 56; n > 0; n--) line += lineAlphabet[random() % lineAlphabet.size()];
        bool postScript = random() % 2;
        std::string expected;
        ULONG from = 0;
        for (size_t k = 0; k < 6 && k < offsets.size(); k++) {
            expected += t.substr(from, offsets[k] - from) + Escaped(lines[k], postScript);
            from = offsets[k] + TEMPLATE_MARKER_LENGTH;
        }
        expected += t.substr(from);

        PSZ p[6];
        for (int i = 0; i < 6; i++) p[i] = lines[i].data();
        size_t offset = random() % 64;
        std::vector<char> memory(offset + 2 * t.size() + TEMPLATE_EXTRA);
        PCHAR block = memory.data() + offset;
        std::copy(t.begin(), t.end(), block);
        PCHAR data = block;
        ULONG length = static_cast<ULONG>(t.size());
        BOOL flag = postScript;
        TEMPLATEERROR error = SubstituteMarkers(&data, &length, p, &flag);
        if (offsets.size() < 6) {
            ASSERT_EQ(error, TEMPLATE_TOO_FEW_MARKERS) << "round " << round;
            continue;
        }
        ASSERT_EQ(error, TEMPLATE_OK) << "round " << round;
        ASSERT_EQ(std::string(data, length), expected) << "round " << round;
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
