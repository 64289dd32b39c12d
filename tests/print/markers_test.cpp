// The markers a template tool is told of are the ones the print data fills:
// for random runs of "a", the offsets NextTemplateMarker gives, with the six
// lines put there by hand, are exactly what SubstituteMarkers builds.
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

TEST(NextTemplateMarker, FindsWhatTheSubstitutionFills) {
    std::mt19937 random(14);
    const std::string alphabet = "aaaab\0"s;
    int filled = 0;
    for (int round = 0; round < 2000; round++) {
        std::string t(random() % 200, 'x');
        for (char& c : t) c = alphabet[random() % alphabet.size()];
        std::vector<ULONG> offsets = Offsets(t);
        std::vector<std::string> lines = {"1", "22", "", "4444", "5", "66"};
        PSZ p[6];
        for (int i = 0; i < 6; i++) p[i] = lines[i].data();
        std::vector<char> block(2 * t.size() + TEMPLATE_EXTRA);
        std::copy(t.begin(), t.end(), block.begin());
        PCHAR data = block.data();
        ULONG length = static_cast<ULONG>(t.size());
        BOOL postScript = FALSE;
        if (offsets.size() < 6) continue;  // the substitution would say so in a message box
        ASSERT_TRUE(SubstituteMarkers(&data, &length, p, &postScript));
        std::string expected;
        ULONG from = 0;
        for (int k = 0; k < 6; k++) {
            EXPECT_GE(offsets[k], from);
            expected += t.substr(from, offsets[k] - from) + lines[k];
            from = offsets[k] + TEMPLATE_MARKER_LENGTH;
        }
        expected += t.substr(from);
        ASSERT_EQ(std::string(data, length), expected) << "round " << round;
        filled++;
    }
    EXPECT_GT(filled, 100);  // the rounds reached the substitution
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
