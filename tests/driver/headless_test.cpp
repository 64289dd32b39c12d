// The headless host as the window system and the tests see it: events in
// order with the fields a real keyboard and mouse give, the scripted steps,
// the stuck detection, and the pixels on its screen.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "driver/drivers.h"
#include "driver/headless/headless_driver.h"
#include "os2.h"
#include "pmheadless.h"

namespace {

using pm::driver::Event;
using pm::driver::EventType;
using pm::driver::HostWindow;

// Feeds scripted keys, clicks and steps into the headless host and compares the events, pixels,
// clipboard and alarm records that come out. The injection calls put input in a queue, and the
// tests take it out again through WaitEvents on the current driver. A timeout of 0 is a poll that
// takes what is queued and runs no scripted step; with another timeout, an empty queue lets one
// step run. The fixture gives its tests a fresh 200x100 screen and destroys the windows they
// record. The last two suites set environment variables first and then make drivers of their own,
// as the variable must be in place by then.
pm::driver::Driver& D() {
    return pm::driver::Current();
}

// Every event queued now, without running a step.
std::vector<Event> Drain() {
    std::vector<Event> all;
    // Eight is just the batch size. The loop asks again until a poll returns 0, so nine queued
    // events come as 8, then 1, then 0.
    Event buffer[8];
    while (int n = D().WaitEvents(buffer, 8, 0)) all.insert(all.end(), buffer, buffer + n);
    return all;
}

// Shared by the plain tests and, under a second name, by the death tests. PM y counts up from the
// bottom of the 100 rows, so a test reaches host row r with y = 99 - r.
class Headless : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Use(200, 100);
        // Empties the queue, so that the exact event counts in the tests cover their own input
        // alone.
        Drain();
    }
    void TearDown() override {
        // Covers just the handles in windows_. A test that calls CreateWindow itself has to push
        // the handle, as the resize test does.
        for (HostWindow w : windows_) D().DestroyWindow(w);
    }
    // A shown host window filled with one colour and presented.
    HostWindow Window(int x, int y, int cx, int cy, std::uint32_t colour) {
        HostWindow w = D().CreateWindow(x, y, cx, cy);
        windows_.push_back(w);
        Fill(w, colour);
        // A null list with count 0 presents the whole window. Later drawing stays off the screen
        // until it is presented too.
        D().Present(w, nullptr, 0);
        D().ShowWindow(w, true);
        return w;
    }
    // Returns void because ASSERT_TRUE leaves the enclosing function with a plain return.
    static void Fill(HostWindow w, std::uint32_t colour) {
        pm::driver::Surface s;
        ASSERT_TRUE(D().GetSurface(w, &s));
        for (int row = 0; row < s.height; ++row) {
            // The stride counts bytes, so the row offset is added to a char pointer before the
            // cast to 32-bit pixels.
            auto* line = reinterpret_cast<std::uint32_t*>(static_cast<char*>(s.pixels) + row * s.stride);
            for (int col = 0; col < s.width; ++col) line[col] = colour;
        }
    }
    std::vector<HostWindow> windows_;
};

// press is a plain function pointer, so the lambdas in the table can't capture anything. vk, scan
// and mods are expected in the press and in the release alike.
struct KeyCase {
    const char* name;
    void (*press)();
    unsigned vk, scan, mods;
    const char* text;
};

// One press and its release; the text comes with the press only.
TEST_F(Headless, KeysCarryVirtualKeyScanCodeModifiersAndText) {
    // A vk of 0 marks a key known by its character alone. Enter and keypad Enter share scan code
    // 0x1C and differ in vk; Ctrl+C keeps the text "c" instead of a control code. Type works out
    // shift itself ("A" and "?" carry KC_SHIFT), turns "\n" into the newline key with text "\r",
    // and gives scan 0 to characters such as the euro sign.
    const KeyCase cases[] = {
        {"Enter", [] { headless::Key(VK_NEWLINE); }, VK_NEWLINE, 0x1C, 0, "\r"},
        {"keypad Enter", [] { headless::Key(VK_ENTER); }, VK_ENTER, 0x1C, 0, "\r"},
        {"Tab", [] { headless::Key(VK_TAB); }, VK_TAB, 0x0F, 0, "\t"},
        {"Backtab", [] { headless::Key(VK_BACKTAB, KC_SHIFT); }, VK_BACKTAB, 0x0F, KC_SHIFT, ""},
        {"Backspace", [] { headless::Key(VK_BACKSPACE); }, VK_BACKSPACE, 0x0E, 0, "\b"},
        {"Esc", [] { headless::Key(VK_ESC); }, VK_ESC, 0x01, 0, "\x1b"},
        {"Space", [] { headless::Key(VK_SPACE); }, VK_SPACE, 0x39, 0, " "},
        {"F1", [] { headless::Key(VK_F1); }, VK_F1, 0x3B, 0, ""},
        {"F12", [] { headless::Key(VK_F12); }, VK_F12, 0x58, 0, ""},
        {"Alt+F4", [] { headless::Key(VK_F4, KC_ALT); }, VK_F4, 0x3E, KC_ALT, ""},
        {"Delete", [] { headless::Key(VK_DELETE); }, VK_DELETE, 0x53, 0, ""},
        {"Down", [] { headless::Key(VK_DOWN); }, VK_DOWN, 0x50, 0, ""},
        {"Ctrl+C", [] { headless::Char('c', KC_CTRL); }, 0, 0x2E, KC_CTRL, "c"},
        {"Alt+F", [] { headless::Char('f', KC_ALT); }, 0, 0x21, KC_ALT, "f"},
        {"Char a", [] { headless::Char('a'); }, 0, 0x1E, 0, "a"},
        {"Char space", [] { headless::Char(' '); }, VK_SPACE, 0x39, 0, " "},
        {"Char CR", [] { headless::Char('\r'); }, VK_NEWLINE, 0x1C, 0, "\r"},
        {"Type A", [] { headless::Type("A"); }, 0, 0x1E, KC_SHIFT, "A"},
        {"Type ?", [] { headless::Type("?"); }, 0, 0x35, KC_SHIFT, "?"},
        {"Type 7", [] { headless::Type("7"); }, 0, 0x08, 0, "7"},
        {"Type newline", [] { headless::Type("\n"); }, VK_NEWLINE, 0x1C, 0, "\r"},
        {"Type u-umlaut", [] { headless::Type("\xC3\xBC"); }, 0, 0, 0, "\xC3\xBC"},
        {"Type euro", [] { headless::Type("\xE2\x82\xAC"); }, 0, 0, 0, "\xE2\x82\xAC"},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.press();
        std::vector<Event> events = Drain();
        // Two events even for the shifted cases: the modifier shows in mods and brings no key
        // events of its own. The assert also guards the indexing below.
        ASSERT_EQ(events.size(), 2u);
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(events[i].type, EventType::Key);
            EXPECT_EQ(events[i].down, i == 0);
            EXPECT_EQ(events[i].vk, c.vk);
            EXPECT_EQ(events[i].scan, c.scan);
            EXPECT_EQ(events[i].mods, c.mods);
        }
        EXPECT_STREQ(events[0].text, c.text);
        EXPECT_STREQ(events[1].text, "");
    }
}

TEST_F(Headless, TypeGivesOneKeyPerCharacterInOrder) {
    // Nine bytes but eight characters: the two UTF-8 bytes of the umlaut arrive as the text of one
    // key. The hex escape ends at the l, which is no hex digit; before a letter from a to f the
    // literal would have to be split.
    headless::Type("M\xC3\xBCller 1");
    std::vector<std::string> typed;
    for (const Event& e : Drain()) {
        if (e.type == EventType::Key && e.down) typed.push_back(e.text);
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"M", "\xC3\xBC", "l", "l", "e", "r", " ", "1"}));
}

TEST_F(Headless, KeysGoToTheFocusedHostWindow) {
    HostWindow a = Window(0, 0, 50, 50, 0xFF0000);
    HostWindow b = Window(60, 0, 50, 50, 0x00FF00);
    // Showing a window does not focus it, so this pair carries window 0.
    headless::Key(VK_TAB);
    D().FocusWindow(b);
    headless::Key(VK_TAB);
    D().FocusWindow(a);
    headless::Char('x');
    std::vector<Event> events = Drain();
    // Three presses with their releases, at even and odd indices. Creating, showing and focusing
    // the windows has queued nothing.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].window, 0u);
    EXPECT_EQ(events[2].window, b);
    EXPECT_EQ(events[4].window, a);
}

TEST_F(Headless, HeldModifiersApplyToLaterKeysAndClicks) {
    // Covers the whole screen, so the click below is sure to hit a window.
    Window(0, 0, 200, 100, 0xFFFFFF);
    headless::KeyDown(VK_SHIFT);
    headless::Click(HWND_DESKTOP, 10, 10);
    headless::Key(VK_TAB);
    headless::KeyUp(VK_SHIFT);
    headless::Key(VK_TAB);
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 9u);  // shift, move, press, release, tab x2, shift up, tab x2
    EXPECT_EQ(events[0].vk, unsigned(VK_SHIFT));
    // A modifier's press already counts itself in mods, and its release no longer does: KC_SHIFT
    // in event 0, but 0 in event 6.
    EXPECT_EQ(events[0].mods, unsigned(KC_SHIFT));
    EXPECT_EQ(events[2].type, EventType::MouseButton);
    EXPECT_EQ(events[2].mods, unsigned(KC_SHIFT));
    EXPECT_EQ(events[4].mods, unsigned(KC_SHIFT));
    EXPECT_EQ(events[6].vk, unsigned(VK_SHIFT));
    EXPECT_EQ(events[6].mods, 0u);
    EXPECT_EQ(events[7].mods, 0u);
}

// Screen 200x100; PM screen y 0 is host row 99.
TEST_F(Headless, ClickGoesToTheTopmostWindowThereInItsOwnCoordinates) {
    HostWindow lower = Window(10, 10, 100, 50, 0xFF0000);
    HostWindow upper = Window(50, 20, 100, 50, 0x0000FF);
    headless::Click(HWND_DESKTOP, 60, 100 - 1 - 30);  // host (60, 30): both windows
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, EventType::MouseMove);
    for (const Event& e : events) {
        // The upper window starts at host (50, 20), so host (60, 30) is its (10, 10). The move,
        // the press and the release all carry that point.
        EXPECT_EQ(e.window, upper);
        EXPECT_EQ(e.x, 10);
        EXPECT_EQ(e.y, 10);
    }
    EXPECT_EQ(events[1].type, EventType::MouseButton);
    EXPECT_TRUE(events[1].down);
    EXPECT_EQ(events[1].button, 1);
    EXPECT_EQ(events[1].clicks, 1);
    EXPECT_FALSE(events[2].down);

    D().RaiseWindow(lower);
    headless::Click(HWND_DESKTOP, 60, 69, 2);  // same point, no move needed
    events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].window, lower);
    // Raised, the lower window now takes the same point. It starts at (10, 10), so host (60, 30)
    // becomes (50, 20).
    EXPECT_EQ(events[0].x, 50);
    EXPECT_EQ(events[0].y, 20);
    EXPECT_EQ(events[0].button, 2);

    // Hidden and minimized windows take no clicks.
    D().ShowWindow(lower, false);
    headless::Click(HWND_DESKTOP, 60, 69);
    events = Drain();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].window, upper);
    D().MinimizeWindow(upper);
    headless::Click(HWND_DESKTOP, 60, 69);
    // The lower window is still hidden and the upper one is now minimized, so nothing lies under
    // the point and not even a move is queued.
    EXPECT_TRUE(Drain().empty());
}

TEST_F(Headless, AHeldButtonKeepsTheMouseInTheWindowWhereThePressBegan) {
    HostWindow a = Window(0, 0, 50, 50, 0xFF0000);
    HostWindow b = Window(100, 0, 50, 50, 0x00FF00);
    headless::ButtonDown(HWND_DESKTOP, 10, 99 - 10);
    headless::MouseMove(HWND_DESKTOP, 120, 99 - 10);
    headless::ButtonUp(HWND_DESKTOP, 120, 99 - 10);
    headless::MouseMove(HWND_DESKTOP, 121, 99 - 10);
    std::vector<Event> events = Drain();
    // A move and the press at 10, the move to 120, the release there without a further move, and
    // the move to 121.
    ASSERT_EQ(events.size(), 5u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(events[i].window, a) << i;
    // While the button is held, x stays relative to the first window and isn't clipped to its 50
    // columns. After the release, 121 belongs to the second window and becomes 121 - 100 = 21.
    EXPECT_EQ(events[2].x, 120);
    EXPECT_EQ(events[3].type, EventType::MouseButton);
    EXPECT_FALSE(events[3].down);
    EXPECT_EQ(events[4].window, b);
    EXPECT_EQ(events[4].x, 21);
}

TEST_F(Headless, DoubleClickPairsItsPressesAndSeparateClicksNever) {
    Window(0, 0, 200, 100, 0xFFFFFF);
    headless::DoubleClick(HWND_DESKTOP, 5, 5);
    headless::Click(HWND_DESKTOP, 5, 5);
    headless::Click(HWND_DESKTOP, 5, 5);
    std::vector<Event> presses;
    for (const Event& e : Drain()) {
        if (e.type == EventType::MouseButton && e.down) presses.push_back(e);
    }
    ASSERT_EQ(presses.size(), 4u);
    // The second press of DoubleClick carries 2. The next two clicks hit the same point and still
    // start again at 1.
    EXPECT_EQ(presses[0].clicks, 1);
    EXPECT_EQ(presses[1].clicks, 2);
    EXPECT_EQ(presses[2].clicks, 1);
    EXPECT_EQ(presses[3].clicks, 1);
    // A window system that times double clicks itself sees the same.
    EXPECT_LT(presses[1].timeMs - presses[0].timeMs, 100u);
    // Nothing sleeps in this test, so the gap of more than a second lies in the times stamped on
    // the events and not in real time.
    EXPECT_GT(presses[2].timeMs - presses[1].timeMs, 1000u);
    EXPECT_GT(presses[3].timeMs - presses[2].timeMs, 1000u);
}

TEST_F(Headless, AClickOnNoWindowIsDropped) {
    Window(0, 0, 20, 20, 0xFFFFFF);
    // The window covers host columns and rows 0 to 19. The point is bare desktop, where the move
    // is dropped along with the click.
    headless::Click(HWND_DESKTOP, 150, 50);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(Headless, StepsRunOneAtATimeOnlyWhenTheProgramWaits) {
    std::vector<int> ran;
    headless::Step([&] { ran.push_back(1); });
    // Adds a third step while it runs. That step waits its turn and does not run within the same
    // wait, as the count of 1 further down shows.
    headless::Step([&] {
        ran.push_back(2);
        headless::Key(VK_ESC);
        headless::Step([&] { ran.push_back(3); });
    });
    EXPECT_EQ(headless::PendingSteps(), 2);
    Event events[4];
    EXPECT_EQ(D().WaitEvents(events, 4, 0), 0);  // a poll runs no step
    EXPECT_TRUE(ran.empty());
    // A wait without a limit still returns 0 once its step has run, so a caller must not take 0 to
    // mean that time ran out.
    EXPECT_EQ(D().WaitEvents(events, 4, -1), 0);  // step 1 queued nothing
    EXPECT_EQ(ran, std::vector<int>{1});
    ASSERT_EQ(D().WaitEvents(events, 4, -1), 2);  // step 2's key, down and up
    EXPECT_EQ(events[0].vk, unsigned(VK_ESC));
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(headless::PendingSteps(), 1);
    // A limited timeout runs a step too; it is the poll with 0 that does not.
    EXPECT_EQ(D().WaitEvents(events, 4, 100), 0);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(headless::PendingSteps(), 0);
}

TEST_F(Headless, PendingInputComesBeforeTheNextStepAndInPieces) {
    bool stepRan = false;
    headless::Step([&] { stepRan = true; });
    headless::Type("abc");  // six events
    Event events[4];
    // The buffer holds four of the six events: a down, a up, b down, b up. So index 2 is the press
    // of b, and c is left for the next wait.
    EXPECT_EQ(D().WaitEvents(events, 4, -1), 4);
    EXPECT_STREQ(events[2].text, "b");
    EXPECT_EQ(D().WaitEvents(events, 4, -1), 2);
    EXPECT_STREQ(events[0].text, "c");
    EXPECT_FALSE(stepRan);
    // The queue is empty now, so this wait is the first that may run the step.
    D().WaitEvents(events, 4, -1);
    EXPECT_TRUE(stepRan);
}

TEST_F(Headless, HostCloseAndQuitArriveAsHostEvents) {
    headless::HostQuit();
    std::vector<Event> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::Quit);
    // A quit concerns the program as a whole and names no window.
    EXPECT_EQ(events[0].window, 0u);
}

TEST_F(Headless, WakeFromAnotherThreadEndsAWait) {
    // A minute is far beyond the 20 ms delay, so the stuck detection can't stop the process while
    // the other thread sleeps.
    headless::SetStuckTimeout(60000);
    std::thread waker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        D().Wake();
    });
    Event events[2];
    int n = D().WaitEvents(events, 2, -1);
    // Joined before the assert: a failed ASSERT returns at once, and destroying a thread that is
    // still joinable would terminate the program.
    waker.join();
    ASSERT_EQ(n, 1);
    EXPECT_EQ(events[0].type, EventType::Wake);
}

TEST_F(Headless, WakesBeforeTheWaitAreNotLostAndCoalesce) {
    D().Wake();
    D().Wake();
    Event events[4];
    // Two wakes give one event. A wake says that there is something to look at, not how often, so
    // a program can't count wakes.
    ASSERT_EQ(D().WaitEvents(events, 4, 0), 1);
    EXPECT_EQ(events[0].type, EventType::Wake);
    EXPECT_EQ(D().WaitEvents(events, 4, 0), 0);
}

TEST_F(Headless, InputInjectedFromAnotherThreadEndsAWait) {
    headless::SetStuckTimeout(60000);
    std::thread typist([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        headless::Char('q');
    });
    Event events[2];
    int n = D().WaitEvents(events, 2, -1);
    typist.join();
    // The press and the release may come together or the wait may end after the press, so n is 1
    // or 2. The fixture drains a leftover release before the next test.
    ASSERT_GE(n, 1);
    EXPECT_STREQ(events[0].text, "q");
}

TEST_F(Headless, ATimedWaitWithoutInputMovesTheClockByItsTimeout) {
    std::uint32_t before = D().NowMs();
    Event e;
    EXPECT_EQ(D().WaitEvents(&e, 1, 30), 0);
    // Exactly 30, not at least 30: the idle wait moves the driver's own clock by its timeout. The
    // unsigned difference stays right even if the counter wraps.
    EXPECT_EQ(D().NowMs() - before, 30u);
}

using HeadlessDeathTest = Headless;

// The suite has a name ending in DeathTest because gtest runs such suites before the others, ahead
// of the tests that start threads.
TEST_F(HeadlessDeathTest, AProgramWaitingForUnscriptedInputIsStopped) {
    // In this style the child process starts the test program anew and runs this one test up to
    // the death statement, instead of going on from a fork. gtest restores its flags after a test,
    // so each death test sets it again.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            headless::SetStuckTimeout(10);
            Event e;
            D().WaitEvents(&e, 1, -1);
        },
        "headless: the program waits for input and nothing is scripted");
}

TEST_F(HeadlessDeathTest, AProgramWaitingAgainAndAgainWithATimeoutIsStoppedToo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Every wait ends by itself after 5 ms, so none reaches the limit of 30 alone. The idle waits
    // have to count together for the process to stop.
    EXPECT_DEATH(
        {
            headless::SetStuckTimeout(30);
            Event e;
            for (;;) D().WaitEvents(&e, 1, 5);  // a blinking cursor and nothing else
        },
        "nothing is scripted");
}

TEST_F(HeadlessDeathTest, AProgramPollingWithoutEndIsStoppedToo) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The step is there to be left over: polls do not run it, and the report must count it. The
    // expected text is a regular expression, hence the .* between its two parts.
    EXPECT_DEATH(
        {
            headless::SetStuckTimeout(10);
            headless::Step([] {});
            Event e;
            for (;;) D().WaitEvents(&e, 1, 0);  // a WinPeekMsg loop that never ends
        },
        "polls for input without end and none comes .*the 1 scripted steps left never run");
}

TEST_F(Headless, InputBreaksAPollingStreak) {
    headless::SetStuckTimeout(10);
    Event e;
    // Each round polls in vain, sleeps past the 10 ms limit and then injects a key. The next poll
    // delivers it, which ends the streak. If it did not, the process would be stopped, so
    // surviving three rounds is the real check.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(D().WaitEvents(&e, 1, 0), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // longer than the whole streak may last
        headless::Char('x');
        while (D().WaitEvents(&e, 1, 0)) {
        }
    }
    EXPECT_EQ(D().WaitEvents(&e, 1, 0), 0);
}

TEST_F(HeadlessDeathTest, TheStuckReportNamesTheVisibleWindows) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HostWindow w = Window(0, 0, 10, 10, 0);
    // The child runs the test from its start, so the window and its title exist there as well.
    D().SetTitle(w, "Envelope \xC3\xBC");
    EXPECT_DEATH(
        {
            headless::SetStuckTimeout(10);
            Event e;
            D().WaitEvents(&e, 1, -1);
        },
        "visible window \"Envelope \xC3\xBC\"");
}

// Read a PNG back as 0xRRGGBB pixels.
std::vector<std::uint32_t> ReadPng(const std::string& path, int* cx, int* cy) {
    // cairo returns a surface object even when loading fails, with the error in its status. It is
    // therefore destroyed on both paths, and the caller gets 0 x 0 and no pixels.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    std::vector<std::uint32_t> pixels;
    *cx = *cy = 0;
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(s);
        *cx = cairo_image_surface_get_width(s);
        *cy = cairo_image_surface_get_height(s);
        int stride = cairo_image_surface_get_stride(s);
        unsigned char* data = cairo_image_surface_get_data(s);
        for (int row = 0; row < *cy; ++row) {
            auto* line = reinterpret_cast<std::uint32_t*>(data + row * stride);
            // The top byte of a cairo pixel is no part of the colour and is masked off. Rows are
            // stored without stride padding, so pixel (x, y) is at y * cx + x.
            for (int col = 0; col < *cx; ++col) pixels.push_back(line[col] & 0xFFFFFF);
        }
    }
    cairo_surface_destroy(s);
    return pixels;
}

std::string TempPng(const char* name) {
    // The process id keeps test programs that run side by side from writing the same file.
    return std::string(::testing::TempDir()) + "headless_" + std::to_string(getpid()) + "_" + name + ".png";
}

TEST_F(Headless, DesktopScreenshotShowsPresentedWindowsInZOrder) {
    HostWindow red = Window(10, 20, 40, 30, 0xFF0000);
    HostWindow blue = Window(30, 30, 40, 30, 0x0000FF);
    // A gradient row in the red window, presented; a green row drawn but not presented.
    pm::driver::Surface s;
    ASSERT_TRUE(D().GetSurface(red, &s));
    auto* row0 = static_cast<std::uint32_t*>(s.pixels);
    // Every column gets its own colour, so a shifted copy would show. No byte overflows: column 39
    // is 0x274E75.
    for (int col = 0; col < 40; ++col) row0[col] = 0x010203u * col;
    int rect[4] = {0, 0, 40, 1};
    D().Present(red, rect, 1);
    auto* row1 = reinterpret_cast<std::uint32_t*>(static_cast<char*>(s.pixels) + s.stride);
    for (int col = 0; col < 40; ++col) row1[col] = 0x00FF00;

    std::string path = TempPng("desktop");
    ASSERT_TRUE(headless::SaveScreenshot(HWND_DESKTOP, path.c_str()));
    int cx = 0, cy = 0;
    std::vector<std::uint32_t> px = ReadPng(path, &cx, &cy);
    // Removed before the checks, so that a failing one leaves no file behind.
    std::remove(path.c_str());
    ASSERT_EQ(cx, 200);
    ASSERT_EQ(cy, 100);
    auto at = [&](int x, int y) { return px[y * cx + x]; };
    EXPECT_EQ(at(0, 0), pm::driver::kDesktopColour);
    EXPECT_EQ(at(199, 99), pm::driver::kDesktopColour);
    for (int col = 0; col < 40; ++col) EXPECT_EQ(at(10 + col, 20), 0x010203u * col) << col;
    EXPECT_EQ(at(15, 21), 0xFF0000u);  // the unpresented green is not on the screen
    EXPECT_EQ(at(35, 35), 0x0000FFu);  // blue lies above red
    // Blue covers columns 30 to 69 and rows 30 to 59, so this is its last pixel and the next
    // column is desktop again.
    EXPECT_EQ(at(69, 59), 0x0000FFu);
    EXPECT_EQ(at(70, 59), pm::driver::kDesktopColour);

    D().RaiseWindow(red);
    D().ShowWindow(blue, false);
    // Host (35, 35) lies in both windows and shows red once blue is gone. Host (60, 55) was
    // covered by blue alone and falls back to the desktop.
    EXPECT_EQ(headless::PixelAt(35, 99 - 35), 0xFF0000u);
    EXPECT_EQ(headless::PixelAt(60, 99 - 55), pm::driver::kDesktopColour);
}

TEST_F(Headless, PixelAtCountsFromTheLowerLeftOfTheScreen) {
    HostWindow w = Window(0, 0, 10, 10, 0xFFFFFF);
    pm::driver::Surface s;
    ASSERT_TRUE(D().GetSurface(w, &s));
    static_cast<std::uint32_t*>(s.pixels)[3] = 0x123456;  // host row 0, column 3
    D().Present(w, nullptr, 0);
    EXPECT_EQ(headless::PixelAt(3, 99), 0x123456u);  // the top row of the screen
    // The window's host rows 0 to 9 are PM y 99 down to 90, so 89 is the first row below it.
    EXPECT_EQ(headless::PixelAt(3, 90), 0xFFFFFFu);
    EXPECT_EQ(headless::PixelAt(3, 89), pm::driver::kDesktopColour);
    EXPECT_EQ(headless::PixelAt(3, 0), pm::driver::kDesktopColour);
    // Valid x is 0 to 199 and valid y 0 to 99. Outside, the result is 0xFFFFFFFF, which no 24-bit
    // colour can equal.
    EXPECT_EQ(headless::PixelAt(-1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(headless::PixelAt(200, 0), 0xFFFFFFFFu);
    EXPECT_EQ(headless::PixelAt(0, 100), 0xFFFFFFFFu);
}

TEST_F(Headless, ANewSurfaceIsWhiteAndAResizeKeepsWhatFits) {
    // Made without the Window helper, which would paint over the initial white.
    HostWindow w = D().CreateWindow(0, 0, 4, 3);
    windows_.push_back(w);
    pm::driver::Surface s;
    ASSERT_TRUE(D().GetSurface(w, &s));
    EXPECT_EQ(s.width, 4);
    EXPECT_EQ(s.height, 3);
    EXPECT_EQ(s.stride, cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, 4));
    auto* p = static_cast<std::uint32_t*>(s.pixels);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(p[i] & 0xFFFFFF, 0xFFFFFFu);
    p[4 + 1] = 0xABCDEF;  // row 1, column 1
    D().PlaceWindow(w, 5, 5, 6, 2);
    // Fetched again after the resize, since the old pointer and stride describe the 4 x 3 surface.
    ASSERT_TRUE(D().GetSurface(w, &s));
    EXPECT_EQ(s.width, 6);
    EXPECT_EQ(s.stride, 24);
    p = static_cast<std::uint32_t*>(s.pixels);
    // A row is now six pixels long, so row 1, column 1 has moved from index 5 to index 7: the
    // content is kept by position and not by offset. Column 5 is new and white.
    EXPECT_EQ(p[6 + 1], 0xABCDEFu);
    EXPECT_EQ(p[6 + 5] & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(Headless, ScreenshotToAnUnwritablePathFails) {
    EXPECT_FALSE(headless::SaveScreenshot(HWND_DESKTOP, "/nonexistent-folder/shot.png"));
}

TEST_F(Headless, ClipboardHoldsUtf8UntilCleared) {
    std::string text;
    // False means that there is no text at all, which is different from the empty text further
    // down.
    EXPECT_FALSE(D().GetClipboardText(&text));
    headless::SetClipboardText("Herr M\xC3\xBCller\r\nBahnhofstr. 1");
    ASSERT_TRUE(D().GetClipboardText(&text));
    EXPECT_EQ(text, "Herr M\xC3\xBCller\r\nBahnhofstr. 1");
    ASSERT_TRUE(D().SetClipboardText(""));
    ASSERT_TRUE(headless::ClipboardText(&text));  // empty text is still text
    EXPECT_EQ(text, "");
    headless::ClearClipboard();
    EXPECT_FALSE(headless::ClipboardText(&text));
    D().SetClipboardText("left over");
    // Choosing the screen again also empties the clipboard, so text does not leak from one test
    // into the next.
    headless::Use(200, 100);
    EXPECT_FALSE(D().GetClipboardText(&text));
}

TEST_F(Headless, AlarmsAndTheirTonesAreRecordedInOrder) {
    D().Alarm(WA_ERROR, 330, 250);
    D().Alarm(WA_NOTE, 880, 100);
    // The kind of an alarm and its tone are kept in two lists with the same order, and ClearAlarms
    // empties both.
    EXPECT_EQ(headless::Alarms(), (std::vector<ULONG>{WA_ERROR, WA_NOTE}));
    ASSERT_EQ(headless::Tones().size(), 2u);
    EXPECT_EQ(headless::Tones()[1].frequencyHz, 880);
    EXPECT_EQ(headless::Tones()[1].durationMs, 100);
    headless::ClearAlarms();
    EXPECT_TRUE(headless::Alarms().empty());
    EXPECT_TRUE(headless::Tones().empty());
}

TEST_F(Headless, PointerShapeIsTheLastOneSet) {
    EXPECT_EQ(headless::PointerShape(), SPTR_ARROW);
    D().SetPointer(SPTR_WAIT);
    EXPECT_EQ(headless::PointerShape(), SPTR_WAIT);
}

TEST(HeadlessScreen, SizeComesFromTheEnvironmentOrDefaults) {
    struct {
        const char* value;
        int cx, cy;
    } cases[] = {{"640x480", 640, 480},
                 {"800x600", 800, 600},
                 {"wide", 1024, 768},
                 {"0x10", 1024, 768},
                 {"640x480x2", 1024, 768}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        setenv("PM_HEADLESS_SCREEN", c.value, 1);
        // Made after the variable is set, once per case. The caller owns the driver and deletes
        // it.
        pm::driver::Driver* d = pm::driver::MakeHeadlessDriver();
        int cx = 0, cy = 0;
        d->ScreenSize(&cx, &cy);
        delete d;
        EXPECT_EQ(cx, c.cx);
        EXPECT_EQ(cy, c.cy);
    }
    unsetenv("PM_HEADLESS_SCREEN");
}

// PM_HEADLESS_EXIT_AFTER_FIRST_PRESENT ends a whole program's run once its
// first frame is on the screen: at the first wait for input that nothing
// answers after a shown window has presented pixels. Scripted steps, polls
// and a window that was never shown or never presented do not end it.
TEST(HeadlessExitAfterFirstPresent, EndsTheProcessAtTheFirstIdleWaitWithAFrameShown) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs inside the child process of a death test, so its exit ends that child alone. The
    // markers on stderr show how far it came.
    auto run = [](bool show, bool present) {
        setenv("PM_HEADLESS_EXIT_AFTER_FIRST_PRESENT", "1", 1);
        std::unique_ptr<pm::driver::Driver> owned(pm::driver::MakeHeadlessDriver());
        auto* d = static_cast<pm::driver::HeadlessDriver*>(owned.get());
        d->SetStuckTimeout(10);
        d->AddStep([] { std::fprintf(stderr, "step ran\n"); });
        HostWindow w = d->CreateWindow(0, 0, 10, 10);
        if (present) d->Present(w, nullptr, 0);
        Event e;
        d->WaitEvents(&e, 1, 0);   // a poll: not a wait
        d->WaitEvents(&e, 1, -1);  // runs the step
        // Shown only after the step has run, so the wait that follows is the first idle one with a
        // frame on the screen.
        if (show) d->ShowWindow(w, true);
        std::fprintf(stderr, "waiting\n");
        d->WaitEvents(&e, 1, -1);
        std::fprintf(stderr, "still running\n");
        // Reached when the wait returns. Code 3 keeps this apart from the exit with 0 that the
        // first case expects.
        std::exit(3);
    };
    // The $ demands that "waiting" is the last output, so neither the stuck report nor "still
    // running" may follow it.
    EXPECT_EXIT(run(true, true), ::testing::ExitedWithCode(0), "step ran\nwaiting\n$");
    EXPECT_DEATH(run(false, true), "waiting\nheadless: the program waits for input and nothing is scripted");
    EXPECT_DEATH(run(true, false), "waiting\nheadless: the program waits for input and nothing is scripted");
    // The value "0" leaves the feature off: with a frame presented and shown, the idle wait ends
    // in the stuck report as usual.
    setenv("PM_HEADLESS_EXIT_AFTER_FIRST_PRESENT", "0", 1);
    std::unique_ptr<pm::driver::Driver> off(pm::driver::MakeHeadlessDriver());
    auto* d = static_cast<pm::driver::HeadlessDriver*>(off.get());
    d->SetStuckTimeout(10);
    HostWindow w = d->CreateWindow(0, 0, 10, 10);
    d->Present(w, nullptr, 0);
    d->ShowWindow(w, true);
    EXPECT_DEATH(
        {
            Event e;
            d->WaitEvents(&e, 1, -1);
        },
        "nothing is scripted");
    unsetenv("PM_HEADLESS_EXIT_AFTER_FIRST_PRESENT");
}

}  // namespace
