// Scroll bars: range and position, and what presses report to the owner.
#include "frame_fixture.h"
#include "gpi/look.h"

using namespace frametest;

namespace {
// Checks scroll bars by feeding them mouse input and comparing the scroll messages that reach the
// owner, plus the position they answer when asked. Most tests share a vertical bar at position 50
// of 0..100, set up afresh for each with an empty log. Input is injected first, then messages are
// pumped, and only then is the log compared. A message's second parameter holds the position in
// its low word and the command in its high word. The bar never moves itself on a press: its
// position stays put until someone sets it.
ULONG Scroll(SHORT pos, USHORT cmd) {
    return LONGFROMMP(MPFROM2SHORT(pos, cmd));
}
}  // namespace

class ScrollBars : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        frame = MakeFrame(FCF_SIZEBORDER | FCF_TITLEBAR | FCF_VERTSCROLL, "Scroll", 100, 100, 300, 400);
        vs = Control(frame, FID_VERTSCROLL);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use vs without
        // checking it.
        ASSERT_TRUE(vs);
        WinSendMsg(vs, SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
        // 10 units visible out of 110 leave 110 - 10 = 100 as the last position, which matches the
        // range just set.
        WinSendMsg(vs, SBM_SETTHUMBSIZE, MPFROM2SHORT(10, 110), 0);
        // Handles whatever creating the frame left queued before the log is cleared, so a test
        // sees just the messages it causes.
        Pump();
        ClearLog();
    }
    // Points of the vertical bar: its arrows and above/below the thumb.
    LONG Width() const {
        // A window's own rectangle starts at 0,0, so its right edge is the width.
        RECTL rc;
        WinQueryWindowRect(vs, &rc);
        return rc.xRight;
    }
    LONG Height() const {
        RECTL rc;
        WinQueryWindowRect(vs, &rc);
        return rc.yTop;
    }
    HWND frame = NULLHANDLE, vs = NULLHANDLE;
};

TEST_F(ScrollBars, RangeAndPosition) {
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(vs, SBM_QUERYPOS, 0, 0)), 50);
    MRESULT range = WinSendMsg(vs, SBM_QUERYRANGE, 0, 0);
    EXPECT_EQ(SHORT1FROMMR(range), 0);
    EXPECT_EQ(SHORT2FROMMR(range), 100);
    // Positions outside the range are brought into it.
    WinSendMsg(vs, SBM_SETPOS, MPFROMSHORT(150), 0);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(vs, SBM_QUERYPOS, 0, 0)), 100);
    WinSendMsg(vs, SBM_SETPOS, MPFROMSHORT(-5), 0);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(vs, SBM_QUERYPOS, 0, 0)), 0);
    // The new position is limited by the range that comes in the same message: 500 against 10..20
    // gives 20.
    WinSendMsg(vs, SBM_SETSCROLLBAR, MPFROMSHORT(500), MPFROM2SHORT(10, 20));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(vs, SBM_QUERYPOS, 0, 0)), 20);
}

TEST_F(ScrollBars, PressesSendTheirCommandsThenEndScroll) {
    // The arrows are taken as squares as high as the bar is wide, and y grows upwards, so the up
    // arrow is centred at h - w / 2.
    LONG w = Width(), h = Height();
    struct Case {
        const char* name;
        LONG y;
        USHORT cmd;
    } cases[] = {
        {"up arrow", h - w / 2, SB_LINEUP},
        {"down arrow", w / 2, SB_LINEDOWN},
        {"track above the thumb", h - w - 4, SB_PAGEUP},
        {"track below the thumb", w + 4, SB_PAGEDOWN},
    };
    // Nothing answers with SBM_SETPOS, so the position is still 50 in each case and the cases
    // don't depend on their order.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearLog();
        headless::Click(vs, w / 2, c.y);
        Pump();
        std::vector<Msg> want = {{WM_VSCROLL, FID_VERTSCROLL, Scroll(50, c.cmd)},
                                 {WM_VSCROLL, FID_VERTSCROLL, Scroll(50, SB_ENDSCROLL)}};
        EXPECT_SEQUENCE(Log(), want);
    }
}

TEST_F(ScrollBars, HoldingAnArrowRepeatsUntilReleased) {
    LONG w = Width();
    headless::ButtonDown(vs, w / 2, w / 2);
    // The owner scrolls as told, so the position follows the repeats.
    OnClientMessage() = [&](HWND, ULONG msg, MPARAM, MPARAM mp2) {
        if (msg == WM_VSCROLL && SHORT2FROMMP(mp2) == SB_LINEDOWN)
            WinSendMsg(vs, SBM_SETPOS, MPFROMSHORT(SHORT1FROMMR(WinSendMsg(vs, SBM_QUERYPOS, 0, 0)) + 1), 0);
    };
    // Dispatches one message at a time and stops at the third scroll message, so the button is
    // released before a fourth repeat can be logged.
    QMSG q;
    while (Only(WM_VSCROLL).size() < 3 && WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &q);
    headless::ButtonUp(vs, w / 2, w / 2);
    Pump();
    std::vector<Msg> got = Only(WM_VSCROLL);
    ASSERT_EQ(got.size(), 4u) << Describe(got);
    EXPECT_EQ(got[0], (Msg{WM_VSCROLL, FID_VERTSCROLL, Scroll(50, SB_LINEDOWN)}));
    EXPECT_EQ(got[1], (Msg{WM_VSCROLL, FID_VERTSCROLL, Scroll(51, SB_LINEDOWN)}));
    EXPECT_EQ(got[2], (Msg{WM_VSCROLL, FID_VERTSCROLL, Scroll(52, SB_LINEDOWN)}));
    // The owner added one for each of the three line commands, 50 to 53, and the release reports
    // where that left the bar.
    EXPECT_EQ(got[3], (Msg{WM_VSCROLL, FID_VERTSCROLL, Scroll(53, SB_ENDSCROLL)}));
}

TEST_F(ScrollBars, DraggingTheThumbTracksThenPositions) {
    LONG w = Width(), h = Height();
    // The thumb of position 50 of 0..100 sits in the middle of the track.
    LONG mid = h / 2;
    headless::ButtonDown(vs, w / 2, mid);
    Pump();
    // y grows upwards, so subtracting 60 moves the pointer down the bar, towards higher positions.
    headless::MouseMove(vs, w / 2, mid - 60);
    Pump();
    headless::ButtonUp(vs, w / 2, mid - 60);
    Pump();
    std::vector<Msg> tracks = Log();
    ASSERT_EQ(tracks.size(), 3u) << Describe(Log());
    // The exact position depends on the bar's pixel size, so it is read from the first message and
    // the second must repeat it.
    SHORT pos = static_cast<SHORT>(tracks[0].mp2 & 0xFFFF);
    EXPECT_GT(pos, 50) << "down the bar is further on";
    EXPECT_LE(pos, 100);
    EXPECT_EQ(tracks[0], (Msg{WM_VSCROLL, FID_VERTSCROLL, Scroll(pos, SB_SLIDERTRACK)}));
    EXPECT_EQ(tracks[1], (Msg{WM_VSCROLL, FID_VERTSCROLL, Scroll(pos, SB_SLIDERPOSITION)}));
    // The owner didn't take over the dragged position, so the bar is back at 50. That is also why
    // the next drag can grab the thumb at mid again.
    EXPECT_EQ(tracks[2], (Msg{WM_VSCROLL, FID_VERTSCROLL, Scroll(50, SB_ENDSCROLL)}));
    // Dragged to the very end, the position is the end of the range.
    ClearLog();
    headless::ButtonDown(vs, w / 2, mid);
    Pump();
    // The pointer is now far below the window, where the bar must still follow it and stop at 100.
    headless::MouseMove(vs, w / 2, -500);
    Pump();
    headless::ButtonUp(vs, w / 2, -500);
    Pump();
    // Guards the index below, since size() - 2 would wrap round on a shorter log. The entry before
    // the last is the final position, ahead of the end of scrolling.
    ASSERT_GE(Log().size(), 2u);
    EXPECT_EQ(Log()[Log().size() - 2], (Msg{WM_VSCROLL, FID_VERTSCROLL, Scroll(100, SB_SLIDERPOSITION)}));
}

TEST_F(ScrollBars, HorizontalBarReportsToItsOwnerWithItsId) {
    HWND client = Client(frame);
    HWND hs = WinCreateWindow(client, WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 10, 10, 200, 16, client,
                              HWND_TOP, 77, nullptr, nullptr);
    WinSendMsg(hs, SBM_SETSCROLLBAR, MPFROMSHORT(3), MPFROM2SHORT(0, 9));
    // The bar is 200 wide, so x = 5 and x = 195 fall on its left and right arrows.
    headless::Click(hs, 5, 8);
    headless::Click(hs, 195, 8);
    Pump();
    std::vector<Msg> want = {{WM_HSCROLL, 77, Scroll(3, SB_LINELEFT)},
                             {WM_HSCROLL, 77, Scroll(3, SB_ENDSCROLL)},
                             {WM_HSCROLL, 77, Scroll(3, SB_LINERIGHT)},
                             {WM_HSCROLL, 77, Scroll(3, SB_ENDSCROLL)}};
    EXPECT_SEQUENCE(Log(), want);
}

TEST_F(ScrollBars, AnEmptyRangeSendsNothing) {
    WinSendMsg(vs, SBM_SETSCROLLBAR, MPFROMSHORT(0), MPFROM2SHORT(0, 0));
    // Three pixels below the top edge is inside the up arrow, which would send a line command if
    // there were anything to scroll.
    headless::Click(vs, Width() / 2, Height() - 3);
    Pump();
    EXPECT_TRUE(Log().empty()) << Describe(Log());
}

TEST_F(ScrollBars, SurvivesBeingDestroyedByItsOwner) {
    // The frame goes away while the bar is still inside its own notification, and the bar goes
    // with it. The bar must then send no end of scrolling, hence one logged message, and must not
    // keep the mouse captured.
    OnClientMessage() = [&](HWND, ULONG msg, MPARAM, MPARAM) {
        if (msg == WM_VSCROLL) WinDestroyWindow(frame);
    };
    headless::Click(vs, Width() / 2, 3);
    Pump();
    EXPECT_FALSE(WinIsWindow(hab, vs));
    EXPECT_EQ(Log().size(), 1u);
    EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
}
