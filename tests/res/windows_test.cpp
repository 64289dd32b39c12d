// The program's windows built from its templates, looked at on the headless
// screen: the icon on the main frame, the bitmap in the product information box.
#include <filesystem>

#include "ids.h"
#include "pmheadless.h"
#include "res_fixture.h"
#include "support/session.h"
#include "ui/toolkit.h"

namespace restest {
namespace {

class TemplateWindows : public ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        InitToolkitQueue(hab, hmq);
        for (const char* cls : {"MainWindow", "AboutBox"}) {
            ASSERT_TRUE(WinRegisterClass(hab, cls, WinDefWindowProc, CS_SIZEREDRAW, 16));
        }
    }
    void TearDown() override {
        TermToolkitQueue(hab, hmq);
        ResTest::TearDown();
    }

    HWND Show(ULONG id) {
        HWND frame = CreateFromTemplate(id, NULLHANDLE, HWND_DESKTOP, HWND_DESKTOP, nullptr);
        EXPECT_NE(frame, NULLHANDLE);
        if (!frame) return frame;
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
        WinShowWindow(WinWindowFromID(frame, FID_CLIENT), TRUE);
        // The screen is up to date when the queue would wait for input.
        std::filesystem::create_directories(QUILPOST_BINARY_DIR "/screenshots");
        std::string shot = QUILPOST_BINARY_DIR "/screenshots/res-" + std::to_string(id) + ".png";
        pmtest::RunSteps(hab, hmq,
                         {[frame, shot] { EXPECT_TRUE(headless::SaveScreenshot(frame, shot.c_str())); }});
        return frame;
    }
};

TEST_F(TemplateWindows, MainFrameGetsItsIconAndMenu) {
    HWND frame = Show(IDW_MAIN);
    ASSERT_NE(frame, NULLHANDLE);
    EXPECT_NE(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, 0, 0)), 0u);
    HWND menu = WinWindowFromID(frame, FID_MENU);
    ASSERT_NE(menu, NULLHANDLE);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, 0, 0)), 2u);
    EXPECT_NE(WinQueryAccelTable(hab, frame), NULLHANDLE);
    WinDestroyWindow(frame);
}

TEST_F(TemplateWindows, ProductInformationShowsItsPicture) {
    HWND frame = Show(IDW_ABOUT);
    ASSERT_NE(frame, NULLHANDLE);
    HWND picture = WinWindowFromID(WinWindowFromID(frame, FID_CLIENT), IDC_ABOUTBITMAP);
    ASSERT_NE(picture, NULLHANDLE);
    EXPECT_NE(LONGFROMMR(WinSendMsg(picture, SM_QUERYHANDLE, 0, 0)), 0u);
    // The wax seal is the picture's only red: it shows when the bitmap does.
    RECTL rc;
    WinQueryWindowRect(picture, &rc);
    WinMapWindowPoints(picture, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&rc), 2);
    int red = 0;
    for (LONG y = rc.yBottom; y < rc.yTop; ++y) {
        for (LONG x = rc.xLeft; x < rc.xRight; ++x) {
            ULONG p = headless::PixelAt(x, y);
            if (((p >> 16) & 0xff) > 150 && ((p >> 8) & 0xff) < 90 && (p & 0xff) < 90) ++red;
        }
    }
    EXPECT_GT(red, 20);
    WinDestroyWindow(frame);
}

}  // namespace
}  // namespace restest
