// Message boxes on the headless desktop, answered by keys and clicks.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "fixture.h"
#include "win/wm.h"

namespace {

// Holds the low half of mp1 from each WM_HELP that reaches OwnerProc. It lives at file scope
// because a window procedure gets no fixture pointer, so SetUp has to clear it before each test.
std::vector<ULONG> ownerMessages;

// Keeps WM_HELP to itself and returns 0, so a test can count the requests; other messages take the
// default path.
MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_HELP) {
        ownerMessages.push_back(SHORT1FROMMP(mp1));
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Takes one hook code per filter call, whether or not the message is then discarded.
std::vector<ULONG> filterCalls;
bool discardEsc = false;

// Records first, then decides. TRUE takes the message away from the box, FALSE lets it through.
// The KC_VIRTUALKEY test comes before the key comparison because mp2 carries a valid virtual key
// only when that flag is set.
BOOL EXPENTRY RecordingFilter(HAB, PQMSG pqmsg, ULONG msgf) {
    filterCalls.push_back(msgf);
    if (discardEsc && pqmsg->msg == WM_CHAR && (CHARMSG_FS(pqmsg->mp1) & KC_VIRTUALKEY) &&
        CHARMSG_VKEY(pqmsg->mp2) == VK_ESC) {
        return TRUE;
    }
    return FALSE;
}

// WinMessageBox runs its own message loop and returns only once the box is answered, so a test
// queues its input with headless::Step before making the call. The steps then run inside that
// call, while the box is up. This is also why they may capture the test's locals by reference:
// those outlive the call.
class MessageBox : public HeadlessDesktop {
protected:
    // The base SetUp must run first, since registering the class and creating the window need its
    // anchor block and queue. The file-scope recorders survive from test to test and are reset
    // here.
    void SetUp() override {
        HeadlessDesktop::SetUp();
        ownerMessages.clear();
        filterCalls.clear();
        discardEsc = false;
        ASSERT_TRUE(WinRegisterClass(hab, "TestOwner", OwnerProc, 0, 8));
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        ownerFrame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "TestOwner", "Owner", 0, NULLHANDLE, 0, &ownerClient);
        ASSERT_NE(ownerFrame, NULLHANDLE);
        // Shown and active at 500 by 300, the owner is a known starting point: its middle is (350,
        // 250), and activation should come back to it when a box closes.
        WinSetWindowPos(ownerFrame, HWND_TOP, 100, 100, 500, 300,
                        SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    }
    // The window goes before the queue and anchor block it was created with, so the base TearDown
    // runs last.
    void TearDown() override {
        WinDestroyWindow(ownerFrame);
        HeadlessDesktop::TearDown();
    }
    // The box on the screen while a step runs: the active window.
    static HWND Box() { return WinQueryActiveWindow(HWND_DESKTOP); }
    // Needs two lookups because the buttons are children of the box's client, not of its frame.
    // Use it only inside a step: at other times the active window is not the box.
    static HWND Button(USHORT id) { return WinWindowFromID(WinWindowFromID(Box(), FID_CLIENT), id); }

    HWND ownerFrame = NULLHANDLE;
    HWND ownerClient = NULLHANDLE;
};

// One keystroke. A nonzero vk wins and ch is then ignored; ch is sent only when vk is 0.
struct Press {
    unsigned vk;  // a VK_ key, or 0 for a character
    char ch;
    unsigned mods;
};

// Each row lists the keys typed into one box and the answer they must give. In "arrows move on"
// the focus starts on Yes, goes Right to No, Right again wraps to Yes, Left wraps back to No, and
// Enter answers MBID_NO. Esc answers Cancel where there is such a button and the only button where
// there is just one; Yes/No and Abort/Retry/Ignore leave it unanswered, so those rows need a
// second key.
TEST_F(MessageBox, KeysAnswerEveryButtonSet) {
    struct Case {
        const char* what;
        ULONG style;
        std::vector<Press> keys;
        ULONG result;
    } cases[] = {
        {"OK by Enter", MB_OK, {{VK_ENTER, 0, 0}}, MBID_OK},
        {"OK by Esc", MB_OK | MB_ICONHAND, {{VK_ESC, 0, 0}}, MBID_OK},
        {"OK by the main Enter key", MB_OK, {{VK_NEWLINE, 0, 0}}, MBID_OK},
        {"OK Cancel by Esc", MB_OKCANCEL, {{VK_ESC, 0, 0}}, MBID_CANCEL},
        {"second default", MB_OKCANCEL | MB_DEFBUTTON2, {{VK_ENTER, 0, 0}}, MBID_CANCEL},
        {"Yes No by mnemonic", MB_YESNO | MB_ICONQUESTION, {{0, 'n', 0}}, MBID_NO},
        {"Yes No by Alt+mnemonic", MB_YESNO, {{0, 'Y', KC_ALT}}, MBID_YES},
        {"Yes No ignores Esc", MB_YESNO | MB_MOVEABLE, {{VK_ESC, 0, 0}, {0, 'y', 0}}, MBID_YES},
        {"Yes No Cancel by Esc", MB_YESNOCANCEL, {{VK_ESC, 0, 0}}, MBID_CANCEL},
        {"third default", MB_YESNOCANCEL | MB_DEFBUTTON3, {{VK_SPACE, 0, 0}}, MBID_CANCEL},
        {"Abort Retry Ignore", MB_ABORTRETRYIGNORE, {{0, 'i', 0}}, MBID_IGNORE},
        {"Abort Retry Ignore ignores Esc",
         MB_ABORTRETRYIGNORE,
         {{VK_ESC, 0, 0}, {VK_ENTER, 0, 0}},
         MBID_ABORT},
        {"Tab moves on", MB_RETRYCANCEL, {{VK_TAB, 0, 0}, {VK_ENTER, 0, 0}}, MBID_CANCEL},
        {"arrows move on",
         MB_YESNO,
         {{VK_RIGHT, 0, 0}, {VK_RIGHT, 0, 0}, {VK_LEFT, 0, 0}, {VK_ENTER, 0, 0}},
         MBID_NO},
        {"Backtab wraps", MB_ENTERCANCEL, {{VK_BACKTAB, 0, 0}, {VK_ENTER, 0, 0}}, MBID_CANCEL},
        {"Cancel alone", MB_CANCEL, {{VK_ESC, 0, 0}}, MBID_CANCEL},
        {"Enter alone", MB_ENTER, {{VK_ESC, 0, 0}}, MBID_ENTER},
        {"a default beyond the buttons is the first", MB_OK | MB_DEFBUTTON3, {{VK_ENTER, 0, 0}}, MBID_OK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Press> keys = c.keys;
        headless::Step([keys] {
            for (const Press& p : keys) {
                if (p.vk) {
                    headless::Key(p.vk, p.mods);
                } else {
                    headless::Char(p.ch, p.mods);
                }
            }
        });
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, ownerFrame, "Question?", "QUILPOST", 0, c.style), c.result);
        // A step left over would fire into the next row's box and answer it with the wrong keys.
        EXPECT_EQ(headless::PendingSteps(), 0);
    }
}

// Yes is the default here, so MBID_NO can only come from the click having found its button.
TEST_F(MessageBox, AClickOnAButtonAnswers) {
    headless::Step([] {
        HWND no = Button(MBID_NO);
        ASSERT_NE(no, NULLHANDLE);
        headless::ClickCentre(no);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, ownerFrame, "Save changes now?", "QUILPOST", 10076,
                            MB_MOVEABLE | MB_ICONQUESTION | MB_YESNO),
              (ULONG)MBID_NO);
}

// The box exists only during the call, so the step copies what it sees into locals and the checks
// follow once the box is gone. Enter comes last in the step because it ends the box.
TEST_F(MessageBox, TheBoxIsOwnedModalAndGoneAfterwards) {
    HWND seen = NULLHANDLE;
    bool ownerEnabledMeanwhile = true;
    std::string title, hostTitle, text;
    USHORT id = 0;
    headless::Step([&] {
        seen = Box();
        ownerEnabledMeanwhile = WinIsWindowEnabled(ownerFrame);
        char buf[64] = "";
        WinQueryWindowText(seen, sizeof buf, buf);
        title = buf;
        hostTitle = headless::HostTitle(seen);
        id = WinQueryWindowUShort(seen, QWS_ID);
        // The text is a static of the client, as in any dialog.
        HWND client = WinWindowFromID(seen, FID_CLIENT);
        // Walks the client's children from the top of the z-order down; if several statics match,
        // the last one's text is kept.
        for (HWND c = WinQueryWindow(client, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
            char cls[16] = "";
            WinQueryClassName(c, sizeof cls, cls);
            // "#5" is the class name under which Presentation Manager reports its static controls.
            if (std::strcmp(cls, "#5") == 0) {
                WinQueryWindowText(c, sizeof buf, buf);
                text = buf;
            }
        }
        // The box sits over the middle of its owner.
        SWP box, owner;
        WinQueryWindowPos(seen, &box);
        WinQueryWindowPos(ownerFrame, &owner);
        // Halving an odd size drops a half unit, hence the tolerance of 1.
        EXPECT_NEAR(box.x + box.cx / 2, owner.x + owner.cx / 2, 1);
        EXPECT_NEAR(box.y + box.cy / 2, owner.y + owner.cy / 2, 1);
        headless::Key(VK_ENTER);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, ownerFrame, "Can not read file.", "QUILPOST", 10082,
                            MB_MOVEABLE | MB_ICONEXCLAMATION),
              (ULONG)MBID_OK);
    ASSERT_NE(seen, NULLHANDLE);
    EXPECT_NE(seen, ownerFrame);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_EQ(title, "QUILPOST");
    EXPECT_EQ(hostTitle, "QUILPOST");
    EXPECT_EQ(text, "Can not read file.");
    EXPECT_EQ(id, 10082);
    // By the time the call returns, the handle must be dead and the owner enabled and active
    // again.
    EXPECT_FALSE(WinIsWindow(hab, seen));
    EXPECT_TRUE(WinIsWindowEnabled(ownerFrame));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), ownerFrame);
}

// In an OK/Cancel box Esc would answer MBID_CANCEL. Getting MBID_OK shows that the filter
// swallowed Esc and that the Enter behind it still arrived.
TEST_F(MessageBox, EveryMessageGoesThroughTheMessageFilter) {
    ASSERT_TRUE(WinSetHook(hab, hmq, HK_MSGFILTER, (PFN)(void*)RecordingFilter, NULLHANDLE));
    discardEsc = true;  // the filter takes Esc away: the box never sees it
    headless::Step([] {
        headless::Key(VK_ESC);
        headless::Key(VK_ENTER);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, ownerFrame, "Text", "Title", 0, MB_OKCANCEL), (ULONG)MBID_OK);
    // Released before the assertions, because a failing ASSERT leaves the test at once and would
    // skip the release.
    WinReleaseHook(hab, hmq, HK_MSGFILTER, (PFN)(void*)RecordingFilter, NULLHANDLE);
    ASSERT_FALSE(filterCalls.empty());
    for (ULONG msgf : filterCalls) EXPECT_EQ(msgf, (ULONG)MSGF_MESSAGEBOX);
}

// WM_QUIT closes a box that nobody answered. The result is the Cancel answer, even for Yes/No,
// which has no such button, but MBID_OK for a box with OK alone.
TEST_F(MessageBox, AQuitEndsTheBoxAndReachesTheOuterLoop) {
    struct Case {
        ULONG style;
        ULONG result;
    } cases[] = {{MB_OKCANCEL, MBID_CANCEL}, {MB_OK, MBID_OK}, {MB_YESNO, MBID_CANCEL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        HMQ queue = hmq;
        headless::Step([queue] { WinPostQueueMsg(queue, WM_QUIT, MPFROMSHORT(42), 0); });
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, ownerFrame, "Text", "Title", 0, c.style), c.result);
        QMSG qmsg;
        // The quit must be back in the queue with its 42 intact, or the program's main loop would
        // never learn of it. PM_REMOVE also keeps it from ending the next case's box.
        ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(SHORT1FROMMP(qmsg.mp1), 42);
        EXPECT_TRUE(WinIsWindowEnabled(ownerFrame));
    }
}

// Three steps in order: F1, a click on Help, then Enter. The later ones can only reach the box if
// help did not close it.
TEST_F(MessageBox, HelpGoesToTheOwnerAndTheBoxStays) {
    headless::Step([] { headless::Key(VK_F1); });
    headless::Step([] {
        HWND help = Button(MBID_HELP);
        ASSERT_NE(help, NULLHANDLE);
        headless::ClickCentre(help);
    });
    headless::Step([] { headless::Key(VK_ENTER); });
    // The client is passed as owner because OwnerProc is the client's window procedure, not the
    // frame's. The id 10108 comes back in each WM_HELP, once for the key and once for the click.
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, ownerClient, "Text", "Title", 10108, MB_OK | MB_HELP),
              (ULONG)MBID_OK);
    EXPECT_EQ(ownerMessages, (std::vector<ULONG>{10108, 10108}));
}

TEST_F(MessageBox, SystemModalForItsLifeOnly) {
    HWND sysModal = NULLHANDLE;
    headless::Step([&] {
        sysModal = WinQuerySysModalWindow(HWND_DESKTOP);
        headless::Key(VK_ENTER);
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Text", "Title", 0, MB_OK | MB_SYSTEMMODAL),
              (ULONG)MBID_OK);
    EXPECT_NE(sysModal, NULLHANDLE);
    EXPECT_EQ(WinQuerySysModalWindow(HWND_DESKTOP), NULLHANDLE);
}

// The text holds two line feeds and then 40 words of five characters, 200 in a row, which must
// wrap. The second box has the same buttons and one short line, and gives the height to compare
// with.
TEST_F(MessageBox, LongTextWrapsAndLineFeedsBreak) {
    std::string text = "QUILPOST.INI not found.  \nCreate one now?\n";
    for (int i = 0; i < 40; ++i) text += "word ";
    LONG cx = 0, cy = 0, oneLineCy = 0;
    headless::Step([&] {
        SWP swp;
        WinQueryWindowPos(Box(), &swp);
        cx = swp.cx;
        cy = swp.cy;
        headless::Key(VK_ENTER);
    });
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "QUILPOST", 0, MB_YESNO | MB_ICONQUESTION);
    headless::Step([&] {
        SWP swp;
        WinQueryWindowPos(Box(), &swp);
        oneLineCy = swp.cy;
        headless::Key(VK_ENTER);
    });
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Short.", "QUILPOST", 0, MB_YESNO);
    EXPECT_GT(cx, 0);
    // The bound comes to 768 + 120 = 888, narrower than the 1024 wide desktop.
    EXPECT_LT(cx, 1024 * 3 / 4 + 120);  // wrapped, not one endless line
    // Asks for more than 36 units of extra height over the short box.
    EXPECT_GT(cy, oneLineCy + 3 * 12);  // the two lines and the wrapped words add height
}

// Plays a drag on the title bar and compares the box position before and after. The fixed box gets
// exactly the same events and must stay where it was.
TEST_F(MessageBox, OnlyAMoveableBoxFollowsItsTitleBar) {
    struct Case {
        ULONG style;
        bool moves;
    } cases[] = {{MB_OK | MB_MOVEABLE, true}, {MB_OK, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        LONG dx = 0, dy = 0;
        pm::driver::HitArea area = pm::driver::HitArea::Normal;
        headless::Step([&] {
            HWND box = Box();
            HWND title = WinWindowFromID(box, FID_TITLEBAR);
            ASSERT_NE(title, NULLHANDLE);
            // What a window manager would be told of the title bar.
            SWP titlePos;
            WinQueryWindowPos(title, &titlePos);
            SWP boxPos;
            WinQueryWindowPos(box, &boxPos);
            // Window positions count y upwards from the bottom, while the hit test wants it
            // downwards from the top, so y is turned over. In a box 150 high, a title bar centre
            // 140 from the bottom is 10 from the top.
            area = pm::win::HitTest(pm::win::HostWindowOf(box), titlePos.x + titlePos.cx / 2,
                                    boxPos.cy - (titlePos.y + titlePos.cy / 2));
            SWP before;
            WinQueryWindowPos(box, &before);
            RECTL rc;
            WinQueryWindowRect(title, &rc);
            POINTL pt = {rc.xRight / 2, rc.yTop / 2};
            WinMapWindowPoints(title, HWND_DESKTOP, &pt, 1);  // screen points: the title bar moves meanwhile
            // One pointer event per step: each is delivered after the last was handled.
            headless::ButtonDown(HWND_DESKTOP, pt.x, pt.y);
            headless::Step([pt] { headless::MouseMove(HWND_DESKTOP, pt.x + 40, pt.y - 30); });
            headless::Step([pt] { headless::ButtonUp(HWND_DESKTOP, pt.x + 40, pt.y - 30); });
            // The outer step has returned by the time this one runs, so box and before are
            // captured by value. dx and dy belong to the test body, which is still waiting in
            // WinMessageBox, so references to them hold.
            headless::Step([box, before, &dx, &dy] {
                SWP now;
                WinQueryWindowPos(box, &now);
                dx = now.x - before.x;
                dy = now.y - before.y;
                headless::Key(VK_ENTER);
            });
        });
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, ownerFrame, "Text", "Title", 0, c.style), (ULONG)MBID_OK);
        EXPECT_EQ(area, c.moves ? pm::driver::HitArea::Drag : pm::driver::HitArea::Normal);
        if (c.moves) {
            EXPECT_EQ(dx, 40);
            // Negative because y grows upwards: the pointer went 30 down the screen.
            EXPECT_EQ(dy, -30);
        } else {
            EXPECT_EQ(dx, 0);
            EXPECT_EQ(dy, 0);
        }
    }
}

// A bad style, an unknown owner and an unknown parent must each fail before a box opens. No step
// is queued, so a box that did open would have no scripted answer.
TEST_F(MessageBox, BadCallsAreErrors) {
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "x", "y", 0, 9), (ULONG)MBID_ERROR);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, (HWND)0x4444, "x", "y", 0, MB_OK), (ULONG)MBID_ERROR);
    EXPECT_EQ(WinMessageBox((HWND)0x4444, HWND_DESKTOP, "x", "y", 0, MB_OK), (ULONG)MBID_ERROR);
    EXPECT_EQ(headless::PendingSteps(), 0);
}

TEST_F(MessageBox, ScreenshotsOfEachIcon) {
    const std::string dir = std::string(QUILPOST_BINARY_DIR) + "/shots";
    // The result is ignored on purpose of repeat runs: the directory is usually there already, and
    // SaveScreenshot reports whether the file could be written.
    mkdir(dir.c_str(), 0755);
    struct Case {
        const char* name;
        ULONG style;
        const char* text;
    } cases[] = {
        {"question", MB_ICONQUESTION | MB_YESNO, "Save changes now?"},
        {"warning", MB_ICONEXCLAMATION | MB_OK, "Can not read file."},
        {"information", MB_ICONASTERISK | MB_OKCANCEL | MB_HELP,
         "The envelope went to the printer.\nIt is printed."},
        {"error", MB_ICONHAND | MB_OK, "Clipboard does not contain a valid format."},
        {"none", MB_ABORTRETRYIGNORE, "QUILPOST.INI not found.  \nCreate one now?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir + "/msgbox-" + c.name + ".png";
        bool saved = false;
        ULONG centre = 0;
        // The picture and the pixel are taken before Enter, while the box is still on the screen.
        // Enter takes whichever button is the default, so the answer itself is not checked.
        headless::Step([&] {
            saved = headless::SaveScreenshot(Box(), path.c_str());
            SWP swp;
            WinQueryWindowPos(Box(), &swp);
            centre = headless::PixelAt(swp.x + swp.cx / 2, swp.y + swp.cy / 2);
            headless::Key(VK_ENTER);
        });
        WinMessageBox(HWND_DESKTOP, ownerFrame, c.text, "QUILPOST", 0, c.style | MB_MOVEABLE);
        EXPECT_EQ(headless::PendingSteps(), 0);
        EXPECT_TRUE(saved);
        EXPECT_NE(centre, 0x008080u);  // the box, not the desktop
    }
}

}  // namespace
