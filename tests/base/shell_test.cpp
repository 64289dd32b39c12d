// Clipboard, alarms and the window list on the headless host.
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "fixture.h"

namespace {

using Clipboard = HeadlessDesktop;

std::string QueryText(HAB hab) {
    const char* text = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT));
    return text ? std::string(text) : std::string("<none>");
}

// Host text is UTF-8 and the program reads single code page bytes: \xc3\xbc becomes \x81 and
// \xc3\x9f becomes \xe1. The euro sign has no byte of its own and is spelled EUR, and the Chinese
// character turns into a question mark. CR LF, a lone LF and a lone CR all come through as they
// were.
TEST_F(Clipboard, HostTextArrivesInTheCodePageWithItsLineBreaks) {
    // The literal is split after \x9f because the following "e" is a hex digit and would be read
    // as part of the escape.
    headless::SetClipboardText(
        "M\xc3\xbcller\r\nStra\xc3\x9f"
        "e 5\n\tPreis 5 \xe2\x82\xac\r\xe4\xb8\xad");
    ASSERT_TRUE(WinOpenClipbrd(hab));
    EXPECT_EQ(QueryText(hab),
              "M\x81ller\r\nStra\xe1"
              "e 5\n\tPreis 5 EUR\r?");
    EXPECT_TRUE(WinCloseClipbrd(hab));
}

// The opposite direction: \x81 becomes \xc3\xbc and \x8e becomes \xc3\x84. The host is asked only
// after the close.
TEST_F(Clipboard, ProgramTextReachesTheHostAsUtf8) {
    ASSERT_TRUE(WinOpenClipbrd(hab));
    EXPECT_TRUE(WinEmptyClipbrd(hab));
    char text[] = "M\x81ller\r\n\x8e";
    EXPECT_TRUE(WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>(text), CF_TEXT, CFI_POINTER));
    EXPECT_TRUE(WinCloseClipbrd(hab));
    std::string host;
    ASSERT_TRUE(headless::ClipboardText(&host));
    EXPECT_EQ(host, "M\xc3\xbcller\r\n\xc3\x84");
    EXPECT_STREQ(text, "M\x81ller\r\n\x8e");  // the caller's copy is untouched
}

// Covers three ways of having nothing: an empty clipboard, a format other than text, and text that
// was just emptied.
TEST_F(Clipboard, NoTextIsZeroWithAReason) {
    headless::ClearClipboard();
    ASSERT_TRUE(WinOpenClipbrd(hab));
    EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);
    EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_CLIPBOARD_NO_DATA);
    headless::SetClipboardText("text");
    EXPECT_EQ(WinQueryClipbrdData(hab, CF_BITMAP), 0u);  // only text is ever there
    // Starts at 99 so that the later CFI_POINTER check proves the call filled it in.
    ULONG info = 99;
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(hab, CF_BITMAP, &info));
    EXPECT_TRUE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info));
    EXPECT_EQ(info, (ULONG)CFI_POINTER);
    EXPECT_TRUE(WinEmptyClipbrd(hab));
    EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);
    EXPECT_FALSE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info));
    EXPECT_TRUE(WinCloseClipbrd(hab));
}

TEST_F(Clipboard, EmptyTextIsTextNotAbsence) {
    headless::SetClipboardText("");
    ASSERT_TRUE(WinOpenClipbrd(hab));
    EXPECT_EQ(QueryText(hab), "");
    WinCloseClipbrd(hab);
}

// A pointer handed out earlier must survive both a change of the host text and a second query. The
// 1000 characters would overwrite "first" if both queries shared one buffer.
TEST_F(Clipboard, TextStaysValidUntilTheClose) {
    headless::SetClipboardText("first");
    ASSERT_TRUE(WinOpenClipbrd(hab));
    const char* first = reinterpret_cast<const char*>(WinQueryClipbrdData(hab, CF_TEXT));
    ASSERT_NE(first, nullptr);
    headless::SetClipboardText(std::string(1000, 'x'));  // another program copies meanwhile
    EXPECT_EQ(QueryText(hab), std::string(1000, 'x'));
    EXPECT_STREQ(first, "first");
    WinCloseClipbrd(hab);
}

// Without an open clipboard, query, close, set and empty all fail. With it open, a second open, a
// bitmap format and null data are refused too.
TEST_F(Clipboard, OneOpenerAtATime) {
    EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);
    EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_CLIPBOARD_NOT_OPEN);
    EXPECT_FALSE(WinCloseClipbrd(hab));
    char text[] = "x";
    EXPECT_FALSE(WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>(text), CF_TEXT, CFI_POINTER));
    EXPECT_FALSE(WinEmptyClipbrd(hab));

    ASSERT_TRUE(WinOpenClipbrd(hab));
    EXPECT_FALSE(WinOpenClipbrd(hab));  // the same thread again: refused, not a deadlock
    EXPECT_EQ(WinGetLastError(hab), (ERRORID)PMERR_CLIPBOARD_BUSY);
    EXPECT_FALSE(WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>(text), CF_BITMAP, CFI_POINTER));
    EXPECT_FALSE(WinSetClipbrdData(hab, 0, CF_TEXT, CFI_POINTER));
    EXPECT_TRUE(WinCloseClipbrd(hab));
    // The refused calls must not leave the clipboard held, so a fresh open has to work.
    ASSERT_TRUE(WinOpenClipbrd(hab));
    EXPECT_TRUE(WinCloseClipbrd(hab));
    EXPECT_FALSE(WinOpenClipbrd(NULLHANDLE));
}

// The variable stage tells how far the other thread got: 0 not started, 1 about to open, 2
// clipboard open. Unlike a second open on the same thread, which is refused, this one must block
// until the holder closes.
TEST_F(Clipboard, AnotherThreadWaitsForTheClose) {
    headless::SetClipboardText("shared");
    ASSERT_TRUE(WinOpenClipbrd(hab));
    std::atomic<int> stage{0};
    std::string seen;
    std::thread other([&] {
        HAB habOther = WinInitialize(0);
        stage = 1;
        if (WinOpenClipbrd(habOther)) {
            stage = 2;
            seen = QueryText(habOther);
            WinCloseClipbrd(habOther);
        }
        WinTerminate(habOther);
    });
    while (stage.load() == 0) std::this_thread::yield();
    // Stage 1 is set just before the open call, so the pause gives the thread time to enter it,
    // and to reach 2 if the open did not wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(stage.load(), 1);  // still waiting while this thread holds it
    // Has to come before the join: the other thread is waiting for this close, and joining first
    // would hang both.
    EXPECT_TRUE(WinCloseClipbrd(hab));
    other.join();
    EXPECT_EQ(stage.load(), 2);
    // The plain string can be read without a lock because the join has ended its only writer.
    EXPECT_EQ(seen, "shared");
}

using Alarms = HeadlessDesktop;

// The calls are made in an order of their own, error, note, warning, so the list shows that alarms
// are logged as they are sounded. Each also leaves one tone, and the three pitches are compared
// pair by pair.
TEST_F(Alarms, ThreeKindsSoundInOrderWithDistinctTones) {
    headless::ClearAlarms();
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
    EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_WARNING));
    EXPECT_EQ(headless::Alarms(), (std::vector<ULONG>{WA_ERROR, WA_NOTE, WA_WARNING}));
    std::vector<headless::ToneRecord> tones = headless::Tones();
    ASSERT_EQ(tones.size(), 3u);
    for (const auto& t : tones) {
        EXPECT_GT(t.frequencyHz, 0);
        EXPECT_GT(t.durationMs, 0);
        EXPECT_LE(t.durationMs, 250);  // short: an alarm never holds the program up
    }
    EXPECT_NE(tones[0].frequencyHz, tones[1].frequencyHz);
    EXPECT_NE(tones[1].frequencyHz, tones[2].frequencyHz);
    EXPECT_NE(tones[0].frequencyHz, tones[2].frequencyHz);
}

// Ties each alarm kind to its own pair of system values, so a program that asks for the frequency
// and duration learns what WinAlarm really plays.
TEST_F(Alarms, WhatTheSystemValuesReportIsWhatSounds) {
    struct Case {
        ULONG kind;
        LONG freq, duration;
    };
    const Case cases[] = {{WA_WARNING, SV_WARNINGFREQ, SV_WARNINGDURATION},
                          {WA_NOTE, SV_NOTEFREQ, SV_NOTEDURATION},
                          {WA_ERROR, SV_ERRORFREQ, SV_ERRORDURATION}};
    EXPECT_TRUE(WinQuerySysValue(HWND_DESKTOP, SV_ALARM));
    for (const Case& c : cases) {
        // Clearing for each kind makes tones[0] the tone of this alarm and not of an earlier one.
        headless::ClearAlarms();
        ASSERT_TRUE(WinAlarm(HWND_DESKTOP, c.kind));
        std::vector<headless::ToneRecord> tones = headless::Tones();
        ASSERT_EQ(tones.size(), 1u) << "alarm " << c.kind;
        EXPECT_EQ(tones[0].frequencyHz, WinQuerySysValue(HWND_DESKTOP, c.freq)) << "alarm " << c.kind;
        EXPECT_EQ(tones[0].durationMs, WinQuerySysValue(HWND_DESKTOP, c.duration)) << "alarm " << c.kind;
    }
}

// 3 and the largest ULONG are not alarm kinds, and 0x12345 is no window. Besides returning FALSE,
// such calls must leave no alarm and no tone behind.
TEST_F(Alarms, UnknownKindsAndWindowsAreRefusedSilently) {
    headless::ClearAlarms();
    EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 3));
    EXPECT_FALSE(WinAlarm(HWND_DESKTOP, (ULONG)-1));
    EXPECT_FALSE(WinAlarm((HWND)0x12345, WA_NOTE));
    EXPECT_TRUE(headless::Alarms().empty());
    EXPECT_TRUE(headless::Tones().empty());
}

using WindowList = HeadlessDesktop;

TEST_F(WindowList, AnEntryGivesItsWindowTheIcon) {
    HPOINTER icon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, 10004);  // the program's icon
    ASSERT_NE(icon, NULLHANDLE);
    ULONG flags = FCF_TITLEBAR;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "", 0, NULLHANDLE, 0, &client);
    ASSERT_NE(frame, NULLHANDLE);
    int cx = 0, cy = 0;
    // The host window has no icon until the switch entry supplies one, so the 32 by 32 found later
    // comes from the entry.
    EXPECT_FALSE(headless::HostIconSize(frame, &cx, &cy));
    SWCNTRL entry = {};
    entry.hwnd = frame;
    entry.hwndIcon = icon;
    std::strcpy(entry.szSwtitle, "QUILPOST");
    ASSERT_NE(WinAddSwitchEntry(&entry), NULLHANDLE);
    ASSERT_TRUE(headless::HostIconSize(frame, &cx, &cy));
    EXPECT_EQ(cx, 32);
    EXPECT_EQ(cy, 32);
    WinDestroyWindow(frame);
    WinDestroyPointer(icon);
}

// The entry's title replaces "Frame title" on the host window, converted from the code page to
// UTF-8 on the way: \x81 arrives as \xc3\xbc.
TEST_F(WindowList, AnEntryTitlesItsTopLevelWindow) {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
    HWND client = NULLHANDLE;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, "Frame title", 0, NULLHANDLE, 0, &client);
    ASSERT_NE(frame, NULLHANDLE);
    SWCNTRL entry = {};
    entry.hwnd = frame;
    entry.uchVisibility = SWL_VISIBLE;
    entry.fbJump = SWL_JUMPABLE;
    std::strcpy(entry.szSwtitle, "Qu\x81lpost");
    HSWITCH hsw = WinAddSwitchEntry(&entry);
    ASSERT_NE(hsw, NULLHANDLE);
    EXPECT_EQ(headless::HostTitle(frame), "Q\x75\xc3\xbclpost");
    // Zero means success here. Removing the same handle again must give an error, as the entry is
    // already gone.
    EXPECT_EQ(WinRemoveSwitchEntry(hsw), 0u);
    EXPECT_NE(WinRemoveSwitchEntry(hsw), 0u);
    WinDestroyWindow(frame);
}

// The entry names the client, yet the title must land on the frame, because that is the window the
// host knows.
TEST_F(WindowList, AnEntryOfAChildNamesTheTopLevelWindowAndBadEntriesFail) {
    ASSERT_TRUE(WinRegisterClass(hab, "SwitchClient", WinDefWindowProc, 0, 0));
    ULONG flags = FCF_TITLEBAR;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "SwitchClient", "", 0, NULLHANDLE, 0, &client);
    ASSERT_NE(frame, NULLHANDLE);
    ASSERT_NE(client, NULLHANDLE);
    SWCNTRL entry = {};
    entry.hwnd = client;
    // With every byte filled, the title must be cut to one less than the array size instead of
    // being read past its end.
    std::memset(entry.szSwtitle, 'A', sizeof entry.szSwtitle);  // no terminating NUL given
    HSWITCH hsw = WinAddSwitchEntry(&entry);
    ASSERT_NE(hsw, NULLHANDLE);
    EXPECT_EQ(headless::HostTitle(frame), std::string(sizeof entry.szSwtitle - 1, 'A'));
    EXPECT_EQ(WinAddSwitchEntry(nullptr), NULLHANDLE);
    // Only the handle changes, so the refusal is due to the unknown window and not to the title.
    entry.hwnd = (HWND)0x7777;
    EXPECT_EQ(WinAddSwitchEntry(&entry), NULLHANDLE);
    WinRemoveSwitchEntry(hsw);
    WinDestroyWindow(frame);
}

}  // namespace
