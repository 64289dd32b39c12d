// Static controls: mnemonics, dialog codes, images, and a group box that does
// not hide the controls it frames.
#include "controls_fixture.h"

using namespace ctltest;

class Statics : public ControlsTest {};

TEST_F(Statics, TextMatchesItsMnemonicAndIsAStatic) {
    HWND label = Make(WC_STATIC, "~Name for envelope type:", SS_TEXT | DT_VCENTER, 20, 200, 216, 20, 1);
    HWND plain = Make(WC_STATIC, "Reminder:", SS_TEXT | DT_BOTTOM, 20, 170, 96, 20, 2);
    auto matches = [](HWND w, char c) {
        return LONGFROMMR(WinSendMsg(w, WM_MATCHMNEMONIC, MPFROMSHORT(c), 0)) != 0;
    };
    EXPECT_TRUE(matches(label, 'n'));
    EXPECT_FALSE(matches(label, 'a'));
    EXPECT_FALSE(matches(plain, 'r'));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(label, WM_QUERYDLGCODE, 0, 0)), ULONG(DLGC_STATIC));
    WinSetWindowText(plain, "Changed");
    EXPECT_EQ(Text(plain), "Changed");
}

TEST_F(Statics, BitmapHandleIsSetAndQueried) {
    HWND image = Make(WC_STATIC, "", SS_BITMAP, 20, 20, 216, 95, 3);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(image, SM_QUERYHANDLE, 0, 0)), 0u);
    HPS hps = WinGetPS(owner);
    HBITMAP hbm = GpiLoadBitmap(hps, NULLHANDLE, 10056, 0, 0);
    WinReleasePS(hps);
    ASSERT_NE(hbm, NULLHANDLE);
    WinSendMsg(image, SM_SETHANDLE, MPFROMLONG(hbm), 0);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(image, SM_QUERYHANDLE, 0, 0)), hbm);
    // Named by its resource id in the text, the static loads the bitmap itself.
    HWND named = Make(WC_STATIC, "#10056", SS_BITMAP, 240, 20, 216, 95, 4);
    EXPECT_NE(LONGFROMMR(WinSendMsg(named, SM_QUERYHANDLE, 0, 0)), 0u);
    Shot("bitmaps");
    GpiDeleteBitmap(hbm);
}

TEST_F(Statics, GroupBoxLeavesTheControlsInsideItVisibleAndClickable) {
    HWND line1 = MakeEntryField(10, WS_TABSTOP | ES_MARGIN, 50, 250, "line 1");
    HWND box = Make(WC_STATIC, "Send-to Address", WS_GROUP | SS_GROUPBOX, 10, 20, 300, 220, 11);
    HWND line3 = MakeEntryField(12, WS_TABSTOP | ES_MARGIN, 50, 150, "line 3");
    HWND line4 = MakeEntryField(13, WS_TABSTOP | ES_MARGIN, 50, 100, "line 4");
    Run({[] {}});
    // The field inside the box shows and takes clicks.
    headless::Click(line3, 100, 15);
    Pump();
    EXPECT_EQ(Focused(), line3);
    POINTL pt = {8, 15};
    WinMapWindowPoints(line3, HWND_DESKTOP, &pt, 1);
    Run({[pt] { EXPECT_EQ(headless::PixelAt(pt.x, pt.y), 0xFFFFFFu); }});
    // The box starts the group of the lines after it, line 1 is in another.
    EXPECT_EQ(WinEnumDlgItem(owner, line3, EDI_NEXTGROUPITEM), line4);
    EXPECT_EQ(WinEnumDlgItem(owner, line4, EDI_NEXTGROUPITEM), box);
    EXPECT_EQ(WinEnumDlgItem(owner, line1, EDI_NEXTGROUPITEM), line1);
    EXPECT_EQ(WinEnumDlgItem(owner, line1, EDI_NEXTTABITEM), line3);
    EXPECT_TRUE(WinIsWindow(hab, box));
}
