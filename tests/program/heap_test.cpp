// Opening and closing a window leaves nothing behind: 300 cycles of each
// dialog end with the heap in use within a small bound of what it was after
// the first (resources loaded on first use are allowed; growth per open is not).
#include <malloc.h>

#include <functional>
#include <vector>

#include "fixture.h"

namespace qtest {
namespace {

constexpr int kCycles = 300;
// Far less than what one leaked bitmap, window or dialog template per cycle
// would add up to (each is several kilobytes), and more than the allocator's
// own bookkeeping wanders.
constexpr long kBound = 64 * 1024;

long HeapInUse() {
    struct mallinfo2 info = mallinfo2();
    return static_cast<long>(info.uordblks + info.hblkhd);
}

struct Cycle {
    const char* name;
    // Steps of the loops that run: the first opens from the main window, the last closes.
    std::vector<std::function<void()>> steps;
};
void PrintTo(const Cycle& c, std::ostream* os) {
    *os << c.name;
}

class HeapBoundTest : public MainWindowTest, public ::testing::WithParamInterface<Cycle> {};

TEST_P(HeapBoundTest, ThreeHundredOpenAndCloseCyclesLeaveTheHeapAsAfterTheFirst) {
    const Cycle& c = GetParam();
    WriteFile("US10.BIN", "aaa aaa aaa aaa aaa aaa");
    Start("      -1      -1  --\r\nReminder\r\n" + Entry("DL", "/x/DL.BIN") + "\r\n" +
          Entry("C5", "/x/C5.BIN") + "\r\n");
    long afterFirst = 0;
    for (int i = 0; i < kCycles; ++i) {
        for (const auto& step : c.steps) headless::Step(step);
        if (i == 0) headless::Step([&] { afterFirst = HeapInUse(); });
    }
    RunLoopUntilStepsAreDone();
    Pump();
    long grown = HeapInUse() - afterFirst;
    EXPECT_LT(grown, kBound) << c.name << ": " << grown << " bytes more after " << kCycles << " cycles";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndMainFrame) << "every dialog was closed";
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, HeapBoundTest,
    ::testing::Values(
        Cycle{"product_information", {[] { MenuKeys("hp"); }, [] { headless::Key(VK_NEWLINE); }}},
        Cycle{"file_dialog", {[] { MenuKeys("fga"); }, [] { headless::Key(VK_ESC); }}},
        Cycle{"add_envelope_type",
              {[] { MenuKeys("fga"); },
               [] {
                   headless::Type("US10.BIN");
                   headless::Key(VK_NEWLINE);
               },
               [] { headless::Key(VK_F4, KC_ALT); }}},
        Cycle{"delete_envelope_type", {[] { MenuKeys("fgd"); }, [] { headless::Key(VK_F4, KC_ALT); }}},
        Cycle{"set_default_envelope_type", {[] { MenuKeys("fgs"); }, [] { headless::Key(VK_F4, KC_ALT); }}},
        Cycle{"message_box",
              {[] {
                   WinMessageBox(HWND_DESKTOP, hwndMainFrame, "Text of the box", "Title", 0,
                                 MB_OK | MB_ICONHAND);
               },
               [] { headless::Key(VK_NEWLINE); }}}),
    [](const ::testing::TestParamInfo<Cycle>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qtest
