// A top-level frame's title is what the host shows for its window.
#include <gtest/gtest.h>

#include "os2.h"
#include "pmheadless.h"

TEST(FrameHostTitle, FollowsTheFrameTextInUtf8UntilAWindowListEntryTakesOver) {
    headless::Use(1024, 768);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    // Without FCF_TASKLIST the frame gets no window list entry of its own, so at first its text
    // alone decides the title.
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, NULL, "First title", 0, 0, 0, &client);
    ASSERT_TRUE(frame);
    EXPECT_EQ(headless::HostTitle(frame), "First title");
    WinSetWindowText(frame, "Zw\x81lf");  // code page 850
    // Byte 81 is a u with diaeresis in code page 850; in UTF-8 it takes the two bytes C3 BC.
    EXPECT_EQ(headless::HostTitle(frame), "Zw\xc3\xbclf");
    SWCNTRL entry = {};
    entry.hwnd = frame;
    std::snprintf(entry.szSwtitle, sizeof entry.szSwtitle, "Task");
    WinAddSwitchEntry(&entry);
    WinSetWindowText(frame, "Other");
    // The entry's title stays although the frame text changed after it was added.
    EXPECT_EQ(headless::HostTitle(frame), "Task");
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}
