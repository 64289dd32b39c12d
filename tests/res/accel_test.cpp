// Accelerator tables: key presses turned into commands.
#include "res/accel.h"

#include <cstring>

#include "ids.h"
#include "pmheadless.h"
#include "res_fixture.h"
#include "support/session.h"

namespace restest {
namespace {

// Each test starts with an eight-entry table in haccel, builds key messages with Char and passes
// them to WinTranslateAccel, which rewrites a matching message in place as a command, system
// command or help message. Other tests attach tables to a frame or to the queue and check how bad
// handles are refused. The last one types keys at a real window and reads what arrived from the
// log that RecordingClient fills through Commands. The base fixture must be set up before the
// table is made and torn down after it is destroyed.
class Accelerators : public ResTest {
protected:
    void SetUp() override {
        ResTest::SetUp();
        // The program's table and a few kinds the program does not use.
        struct {
            // Same layout as ACCELTABLE up to the array, which that type declares with a single
            // element; the cast below relies on this. cAccel must equal the number of entries
            // filled in.
            USHORT cAccel, codepage;
            ACCEL a[8];
        } table = {8,
                   850,
                   {{AF_VIRTUALKEY | AF_ALT, VK_F4, 10013},
                    {AF_VIRTUALKEY, VK_F11, 10035},
                    {AF_VIRTUALKEY | AF_SHIFT, VK_F10, 10037},
                    {AF_CHAR | AF_CONTROL, 'k', 300},
                    {AF_CHAR, '?', 301},
                    {AF_SCANCODE | AF_ALT, 0x1e, 302},
                    {AF_VIRTUALKEY | AF_SYSCOMMAND, VK_F12, SC_MINIMIZE},
                    {AF_VIRTUALKEY | AF_HELP, VK_F1, 303}}};
        haccel = WinCreateAccelTable(hab, reinterpret_cast<PACCELTABLE>(&table));
        ASSERT_NE(haccel, NULLHANDLE);
    }
    void TearDown() override {
        WinDestroyAccelTable(haccel);
        ResTest::TearDown();
    }

    // Packs a WM_CHAR as PM does: mp1 holds the flags, a repeat count of 1 and the scan code, mp2
    // the character and the virtual key. Window 7 differs from the targets the tests pass, so a
    // rewritten hwnd is noticed.
    static QMSG Char(USHORT fs, USHORT chr, USHORT vk, UCHAR scan = 0) {
        QMSG q = {};
        q.hwnd = 7;
        q.msg = WM_CHAR;
        q.mp1 = MPFROMSH2CH(fs, 1, scan);
        q.mp2 = MPFROM2SHORT(chr, vk);
        return q;
    }

    HACCEL haccel = NULLHANDLE;
};

TEST_F(Accelerators, KeyPressesBecomeCommands) {
    struct Case {
        const char* name;
        QMSG in;
        ULONG msg;  // 0: not translated
        USHORT cmd;
    };
    const USHORT VK = KC_VIRTUALKEY;
    // For virtual keys Shift, Ctrl and Alt must match the entry exactly, so Ctrl+Alt+F4 misses the
    // Alt+F4 entry. A character entry does not mind Shift, which is already part of the character:
    // '?' matches with KC_SHIFT set although its entry has no AF_SHIFT. Letters match in either
    // case, and a released key gives no command.
    const Case cases[] = {
        {"Alt+F4", Char(VK | KC_ALT, 0, VK_F4), WM_COMMAND, 10013},
        {"F4 alone", Char(VK, 0, VK_F4), 0, 0},
        {"Ctrl+Alt+F4", Char(VK | KC_ALT | KC_CTRL, 0, VK_F4), 0, 0},
        {"Alt+F4 released", Char(VK | KC_ALT | KC_KEYUP, 0, VK_F4), 0, 0},
        {"F11", Char(VK, 0, VK_F11), WM_COMMAND, 10035},
        {"Shift+F11", Char(VK | KC_SHIFT, 0, VK_F11), 0, 0},
        {"Shift+F10", Char(VK | KC_SHIFT, 0, VK_F10), WM_COMMAND, 10037},
        {"F10 without Shift", Char(VK, 0, VK_F10), 0, 0},
        {"Ctrl+k", Char(KC_CHAR | KC_CTRL, 'k', 0), WM_COMMAND, 300},
        {"Ctrl+K (Caps Lock)", Char(KC_CHAR | KC_CTRL, 'K', 0), WM_COMMAND, 300},
        {"k without Ctrl", Char(KC_CHAR, 'k', 0), 0, 0},
        {"? typed with Shift", Char(KC_CHAR | KC_SHIFT, '?', 0), WM_COMMAND, 301},
        {"Alt+scan 1e", Char(KC_SCANCODE | KC_CHAR | KC_ALT, 'a', 0, 0x1e), WM_COMMAND, 302},
        {"scan 1e without Alt", Char(KC_SCANCODE | KC_CHAR, 'a', 0, 0x1e), 0, 0},
        {"F12 system command", Char(VK, 0, VK_F12), WM_SYSCOMMAND, SC_MINIMIZE},
        {"F1 help", Char(VK, 0, VK_F1), WM_HELP, 303},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMSG q = c.in;
        BOOL translated = WinTranslateAccel(hab, 99, haccel, &q);
        if (!c.msg) {
            EXPECT_FALSE(translated);
            EXPECT_EQ(std::memcmp(&q, &c.in, sizeof q), 0) << "an unmatched message stays as it was";
            continue;
        }
        ASSERT_TRUE(translated);
        EXPECT_EQ(q.hwnd, 99u);
        EXPECT_EQ(q.msg, c.msg);
        // The whole of mp1 is compared, not just its low half, so the upper 16 bits must be zero.
        EXPECT_EQ(LONGFROMMP(q.mp1), c.cmd);
        EXPECT_EQ(SHORT1FROMMP(q.mp2), CMDSRC_ACCELERATOR);
        // FALSE here says that the command did not come from the pointing device.
        EXPECT_EQ(SHORT2FROMMP(q.mp2), FALSE);
    }
}

TEST_F(Accelerators, OnlyKeysOfValidTablesAreTranslated) {
    QMSG q = Char(KC_VIRTUALKEY | KC_ALT, 0, VK_F4);
    q.msg = WM_BUTTON1DOWN;
    EXPECT_FALSE(WinTranslateAccel(hab, 99, haccel, &q));
    EXPECT_EQ(q.msg, static_cast<ULONG>(WM_BUTTON1DOWN));
    // A fresh key message is needed, since the first check turned q into a button message; now the
    // handle alone is wrong.
    q = Char(KC_VIRTUALKEY | KC_ALT, 0, VK_F4);
    EXPECT_FALSE(WinTranslateAccel(hab, 99, 12345, &q));
    EXPECT_EQ(WinGetLastError(hab), static_cast<ERRORID>(PMERR_INVALID_HACCEL));
    EXPECT_EQ(q.msg, static_cast<ULONG>(WM_CHAR));
    EXPECT_FALSE(WinTranslateAccel(hab, 99, haccel, nullptr));
}

TEST_F(Accelerators, SystemTableHasTheWindowKeys) {
    HACCEL sys = pm::res::SystemAccelTable();
    ASSERT_NE(sys, NULLHANDLE);
    // F10 stands here twice: alone it gives SC_APPMENU, with Alt SC_MAXIMIZE, so the modifiers
    // decide between entries for the same key.
    const struct {
        USHORT fs, vk, cmd;
    } keys[] = {{KC_ALT, VK_F4, SC_CLOSE},      {KC_ALT, VK_F5, SC_RESTORE},    {KC_ALT, VK_F7, SC_MOVE},
                {KC_ALT, VK_F8, SC_SIZE},       {KC_ALT, VK_F9, SC_MINIMIZE},   {KC_ALT, VK_F10, SC_MAXIMIZE},
                {KC_ALT, VK_SPACE, SC_SYSMENU}, {KC_SHIFT, VK_ESC, SC_SYSMENU}, {0, VK_F10, SC_APPMENU}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.vk);
        QMSG q = Char(KC_VIRTUALKEY | k.fs, 0, k.vk);
        ASSERT_TRUE(WinTranslateAccel(hab, 5, sys, &q));
        EXPECT_EQ(q.msg, static_cast<ULONG>(WM_SYSCOMMAND));
        EXPECT_EQ(SHORT1FROMMP(q.mp1), k.cmd);
    }
    EXPECT_FALSE(WinDestroyAccelTable(sys)) << "the system's table stays";
    QMSG q = Char(KC_VIRTUALKEY | KC_ALT, 0, VK_F4);
    EXPECT_TRUE(WinTranslateAccel(hab, 5, sys, &q));
}

TEST_F(Accelerators, TablesAttachToFramesAndTheQueue) {
    FRAMECDATA fcd = {};
    fcd.cb = sizeof fcd;
    fcd.flCreateFlags = FCF_TITLEBAR;
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "F", 0, 0, 0, 200, 100, NULLHANDLE, HWND_TOP, 1,
                                 &fcd, nullptr);
    ASSERT_NE(frame, NULLHANDLE);
    EXPECT_EQ(WinQueryAccelTable(hab, frame), NULLHANDLE);
    EXPECT_TRUE(WinSetAccelTable(hab, haccel, frame));
    EXPECT_EQ(WinQueryAccelTable(hab, frame), haccel);
    EXPECT_EQ(WinQueryAccelTable(hab, NULLHANDLE), NULLHANDLE) << "the frame's table is not the queue's";

    HACCEL queueTable = WinLoadAccelTable(hab, NULLHANDLE, IDW_MAIN);
    ASSERT_NE(queueTable, NULLHANDLE);
    EXPECT_TRUE(WinSetAccelTable(hab, queueTable, NULLHANDLE));
    EXPECT_EQ(WinQueryAccelTable(hab, NULLHANDLE), queueTable);
    // The table is destroyed while it is still attached to the queue, and the query must then give
    // NULLHANDLE, not the stale handle.
    EXPECT_TRUE(WinDestroyAccelTable(queueTable));
    EXPECT_EQ(WinQueryAccelTable(hab, NULLHANDLE), NULLHANDLE) << "a destroyed table is no table";

    EXPECT_FALSE(WinSetAccelTable(hab, 4242, frame));
    EXPECT_EQ(WinGetLastError(hab), static_cast<ERRORID>(PMERR_INVALID_HACCEL));
    // A refused handle leaves the earlier table attached.
    EXPECT_EQ(WinQueryAccelTable(hab, frame), haccel);
    EXPECT_TRUE(WinSetAccelTable(hab, NULLHANDLE, frame));
    EXPECT_EQ(WinQueryAccelTable(hab, frame), NULLHANDLE);
    WinDestroyWindow(frame);
    // haccel is still valid, so the error can only concern the destroyed window.
    EXPECT_FALSE(WinSetAccelTable(hab, haccel, frame));
    EXPECT_EQ(WinGetLastError(hab), static_cast<ERRORID>(PMERR_INVALID_HWND));
}

// The log is a static local and outlives a single test, so a test has to clear it before relying
// on its contents.
std::vector<std::pair<ULONG, ULONG>>& Commands() {
    static std::vector<std::pair<ULONG, ULONG>> log;
    return log;
}

// Logs each of the three messages as one pair, with the command in the low 16 bits and its source
// in the high 16, or 0 for WM_CLOSE. WM_SYSCOMMAND is logged and still passed on; the other two
// end here.
MRESULT EXPENTRY RecordingClient(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND || msg == WM_SYSCOMMAND || msg == WM_CLOSE) {
        Commands().push_back({msg, msg == WM_CLOSE ? 0 : LONGFROMMP(mp1) | (ULONG(SHORT1FROMMP(mp2)) << 16)});
        if (msg != WM_SYSCOMMAND) return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The program's keys typed at its frame reach the client as commands; its
// Alt+F4 wins over the system's close.
TEST_F(Accelerators, ProgramKeysTypedAtTheFrameReachTheClient) {
    ASSERT_TRUE(WinRegisterClass(hab, "AccelClient", RecordingClient, 0, 16));
    FRAMECDATA fcd = {};
    fcd.cb = sizeof fcd;
    fcd.flCreateFlags = FCF_TITLEBAR | FCF_SYSMENU;
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "Keys", WS_VISIBLE, 50, 50, 300, 200, NULLHANDLE,
                                 HWND_TOP, IDW_MAIN, &fcd, nullptr);
    ASSERT_NE(frame, NULLHANDLE);
    HWND client = WinCreateWindow(frame, "AccelClient", "", WS_VISIBLE, 0, 0, 0, 0, NULLHANDLE, HWND_TOP,
                                  FID_CLIENT, nullptr, nullptr);
    ASSERT_NE(client, NULLHANDLE);
    // The client was added after the frame was made; this message has the frame take it up and lay
    // it out.
    WinSendMsg(frame, WM_UPDATEFRAME, 0, 0);
    HACCEL table = WinLoadAccelTable(hab, NULLHANDLE, IDW_MAIN);
    ASSERT_TRUE(WinSetAccelTable(hab, table, frame));
    WinSetActiveWindow(HWND_DESKTOP, frame);
    WinSetFocus(HWND_DESKTOP, client);
    // Cleared after the windows are created and activated, so that the log holds just what the
    // keys cause.
    Commands().clear();

    pmtest::RunSteps(hab, hmq,
                     {[] { headless::Key(VK_F4, KC_ALT); }, [] { headless::Key(VK_F4); },
                      [] { headless::Key(VK_F10, KC_SHIFT); }, [] { headless::Key(VK_F9); }});

    const ULONG fromKeys = ULONG(CMDSRC_ACCELERATOR) << 16;
    // Four keys give three entries, because plain F4 matches nothing. Comparing the whole log also
    // rules out a WM_CLOSE or a system command caused by Alt+F4.
    EXPECT_EQ(Commands(), (std::vector<std::pair<ULONG, ULONG>>{{WM_COMMAND, 10013 | fromKeys},
                                                                {WM_COMMAND, 10037 | fromKeys},
                                                                {WM_COMMAND, 10038 | fromKeys}}));
    WinDestroyWindow(frame);
    WinDestroyAccelTable(table);
}

}  // namespace
}  // namespace restest
