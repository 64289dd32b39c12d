// Screenshots of the frame controls (looked at by eye when the look changes),
// with a few pixel checks that catch a control drawn in the wrong state.
#include "frame_fixture.h"

using namespace frametest;

namespace {
// Saves pictures of frames, menus and scroll bars for viewing by eye, and compares a few pixels
// where a wrong state would show. Each test builds its frames, then passes Run a list of steps
// that inject keys, save a picture or read a pixel. The order of steps matters, since a picture
// shows the state the earlier steps left behind.
constexpr ULONG kMain = FCF_SIZEBORDER | FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_VERTSCROLL;
}

class Shots : public FrameTest {};

TEST_F(Shots, FrameActiveAndInactive) {
    HWND a = MakeFrame(kMain, "QUILPOST for OS/2", 40, 380, 420, 300, StandardMenu());
    // Created second, so this frame is the active one and the first is shown inactive. They sit
    // side by side, 40..460 and 520..940, so neither hides the other.
    HWND b = MakeFrame(kMain | FCF_HORZSCROLL, "Another window", 520, 380, 420, 300, StandardMenu());
    WinSendMsg(Control(b, FID_VERTSCROLL), SBM_SETSCROLLBAR, MPFROMSHORT(30), MPFROM2SHORT(0, 100));
    WinSendMsg(Control(b, FID_VERTSCROLL), SBM_SETTHUMBSIZE, MPFROM2SHORT(20, 120), 0);
    WinSendMsg(Control(b, FID_HORZSCROLL), SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 10));
    Run({[&] {
        EXPECT_TRUE(headless::SaveScreenshot(HWND_DESKTOP, ShotPath("desktop").c_str()));
        EXPECT_TRUE(headless::SaveScreenshot(a, ShotPath("inactive").c_str()));
        EXPECT_TRUE(headless::SaveScreenshot(b, ShotPath("active").c_str()));
    }});
}

TEST_F(Shots, PullDownWithSeparatorAndKeyText) {
    HWND frame = MakeFrame(kMain, "QUILPOST for OS/2", 40, 300, 420, 300, StandardMenu());
    // A checked item shows its mark.
    WinSendMsg(Control(frame, FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(kOpen, TRUE),
               MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED));
    // The keys walk down into the menu and right into a submenu, with a picture at each stage. The
    // Escapes at the end back out of the open menus.
    Run({[] { headless::Char('f', KC_ALT); }, [] { headless::Key(VK_DOWN); },
         [&] { EXPECT_TRUE(headless::SaveScreenshot(HWND_DESKTOP, ShotPath("pulldown").c_str())); },
         [] { headless::Key(VK_DOWN); }, [] { headless::Key(VK_RIGHT); },
         [&] { EXPECT_TRUE(headless::SaveScreenshot(HWND_DESKTOP, ShotPath("cascade").c_str())); },
         [] { headless::Key(VK_ESC); }, [] { headless::Key(VK_ESC); }, [] { headless::Key(VK_ESC); }});
}

TEST_F(Shots, SystemMenu) {
    MakeFrame(kMain, "QUILPOST for OS/2", 40, 300, 420, 300, StandardMenu());
    Run({[] { headless::Key(VK_SPACE, KC_ALT); },
         [&] { EXPECT_TRUE(headless::SaveScreenshot(HWND_DESKTOP, ShotPath("sysmenu").c_str())); },
         [] { headless::Key(VK_ESC); }});
}

TEST_F(Shots, ActiveAndInactiveTitleBarsDifferInPixels) {
    HWND a = MakeFrame(kMain, "A", 50, 300, 300, 200);
    RECTL title = ScreenRect(Control(a, FID_TITLEBAR));
    // A point of the bar away from its centred text.
    LONG x = title.xLeft + 3, y = (title.yBottom + title.yTop) / 2;
    ULONG active = 0, inactive = 0;
    Run({[&] { active = headless::PixelAt(x, y); }});
    // The new frame takes the activation from A. It starts at x = 500 while A ends at 350, so the
    // same screen point still shows A's title bar.
    MakeFrame(kMain, "B", 500, 300, 300, 200);
    Run({[&] { inactive = headless::PixelAt(x, y); }});
    EXPECT_NE(active, inactive);
    EXPECT_NE(active, 0xFFFFFFu) << "the active title bar is drawn";
}
