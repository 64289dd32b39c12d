// The help window driven from the program: F1 and the Help menu bring up
// panels; links, Previous, the index and the search work from the keyboard.
#include "help_fixture.h"

namespace qtest {
namespace {

TEST_F(HelpTest, ShotOfGeneralHelp) {
    UseShippedLibrary();
    headless::Step([] { headless::Key(VK_F2); });
    headless::Step([&] {
        EXPECT_EQ(ShownPanel(), 10000);
        Shot("help-general");
        headless::Key(VK_F4, KC_ALT);
    });
    headless::Step([] { headless::Key(VK_F4, KC_ALT); });
    EXPECT_EQ(RunProgram(), 0u);
}

}  // namespace
}  // namespace qtest
