// The help window driven as a person drives it: links by Tab, Enter and
// the mouse, Previous and Esc, the index narrowed by typing, the search,
// the contents, and pictures of a panel.
#include "help/helplayout.h"
#include "help_fixture.h"

namespace qtest {
namespace {

// Queues steps that press keys, click or read the help window, then runs the whole program once
// and lets the queue drive it. A step acts on what the steps before it left on screen, so the
// effect of a key is read in a later step than the one that sent it. Findings go into locals
// captured by reference, many of which are compared once the program has ended. The panels of this
// small library, 10000, 9999 and 10004 in that order, fix the counts and panel numbers that the
// tests expect.
const char* kLibrary =
    ":h1 res=10000.General help\n:i1 id=env.envelopes\n"
    ":p.Start here. See :link reftype=hd res=9999.the keys:elink. or "
    ":link reftype=hd res=10004.the main window:elink..\n"
    ":h1 res=9999.Keys help\n:i1.keys\n:p.Keys for printing.\n"
    ":h2 res=10004.Main window\n:i1.main window\n:i1.margins\n:i2 refid=env.printing on\n"
    ":p.The main window is for printing envelopes.\n";

HWND Text() {
    return WinWindowFromID(WinWindowFromID(HelpTest::Viewer(), FID_CLIENT), pm::help::kIdText);
}
// Entries of the index, the search results and the contents are links too, so this one count
// serves for ordinary panels and for those lists.
int Links() {
    return LONGFROMMR(WinSendMsg(Text(), pm::help::HTM_QUERYLINKCOUNT, 0, 0));
}
// The cast to SHORT matters: the upper half of the reply comes out unsigned, and only as a signed
// number does 0xFFFF become the -1 that stands for no selected link.
int Selected() {
    return SHORT(SHORT2FROMMR(WinSendMsg(Text(), pm::help::HTM_QUERYPOSITION, 0, 0)));
}

class HelpWindow : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        UseLibrary(kLibrary);
    }
    // Runs the program with these steps, then ends it from its main window.
    void Run(std::vector<std::function<void()>> steps) {
        // Queued before RunProgram, which returns only when the program has ended. The callers'
        // locals outlive that call, so the steps may hold references to them.
        for (auto& s : steps) headless::Step(s);
        headless::Step([] {
            // The help window may be in front by now and would take Alt+F4 for itself, leaving the
            // program running.
            WinSetActiveWindow(HWND_DESKTOP, hwndMainFrame);
            headless::Key(VK_F4, KC_ALT);
        });
        EXPECT_EQ(RunProgram(), 0u);
    }
};

TEST_F(HelpWindow, TabShiftTabEnterFollowLinksAndEscWalksBack) {
    std::vector<int> seen;
    bool mainActiveAfterClose = false;
    auto record = [&] { seen.push_back(ShownPanel()); };
    Run({[] { headless::Key(VK_F2); },
         [&] {
             record();
             EXPECT_EQ(Links(), 2);
             // Nothing is selected when a panel opens, so the first Tab goes to link 0 and the
             // second to link 1.
             EXPECT_EQ(Selected(), -1);
             headless::Key(VK_TAB);
         },
         [] {
             EXPECT_EQ(Selected(), 0);
             headless::Key(VK_TAB);
         },
         [] {
             EXPECT_EQ(Selected(), 1);
             headless::Key(VK_TAB, KC_SHIFT);
         },
         [] {
             EXPECT_EQ(Selected(), 0);
             headless::Key(VK_NEWLINE);
         },
         [&] {
             record();
             headless::Key(VK_ESC);
         },
         [&] {
             record();
             EXPECT_EQ(Selected(), 0) << "the link followed is selected again";
             headless::Key(VK_ESC);
         },
         [&] {
             record();
             mainActiveAfterClose = WinQueryActiveWindow(HWND_DESKTOP) == hwndMainFrame;
         }});
    // The last 0 does not prove by itself that the window closed, because the help manager's own
    // panel is reported as 0 too. The check of the active window settles it.
    EXPECT_EQ(seen, (std::vector<int>{10000, 9999, 10000, 0}));
    EXPECT_TRUE(mainActiveAfterClose);
}

// A click on a link follows it: the first pixel of the link colour in the
// text pane is on the first link.
TEST_F(HelpWindow, AClickOnALinkFollowsIt) {
    int after = 0;
    Run({[] { headless::Key(VK_F2); },
         [] {
             RECTL r;
             WinQueryWindowRect(Text(), &r);
             // Window coordinates grow upward, so counting y down from the top edge meets the
             // first text line first, and x then finds its leftmost link.
             for (LONG y = r.yTop - 1; y > r.yBottom; --y) {
                 for (LONG x = 0; x < r.xRight - 20; ++x) {
                     POINTL pt = {x, y};
                     // PixelAt wants desktop coordinates while Click takes those of the window, so
                     // only this copy of the point is mapped.
                     WinMapWindowPoints(Text(), HWND_DESKTOP, &pt, 1);
                     if (headless::PixelAt(pt.x, pt.y) == pm::help::kLinkColor) {
                         headless::Click(Text(), x + 2, y);
                         // Without this return every further link pixel would be clicked as well,
                         // and the step would end in the failure below.
                         return;
                     }
                 }
             }
             ADD_FAILURE() << "no link drawn";
         },
         [&] { after = ShownPanel(); }});
    EXPECT_EQ(after, 9999);
}

// "ma" cuts seven entries to two, and Backspace leaves "m" with the same two. Both belong to panel
// 10004, so the last check shows that Enter opened a match but not which of them.
TEST_F(HelpWindow, TypingNarrowsTheIndexAndEnterOpensTheEntry) {
    int shown = 0, all = 0, narrowed = 0, back = 0, opened = 0;
    std::string filter;
    Run({[] { headless::Key(VK_F11); },
         [&] {
             shown = ShownPanel();
             all = Links();
             headless::Type("ma");
         },
         [&] {
             filter = pm::help::ViewerFilter(HelpTest::Viewer());
             narrowed = Links();
             headless::Key(VK_BACKSPACE);
         },
         [&] {
             back = Links();
             headless::Type("a");
         },
         [] { headless::Key(VK_NEWLINE); }, [&] { opened = ShownPanel(); }});
    EXPECT_EQ(filter, "ma");
    // envelopes, envelopes/printing on, keys, main window, margins, and the
    // help window's own two entries.
    EXPECT_EQ(all, 7);
    EXPECT_EQ(narrowed, 2);  // main window, margins
    EXPECT_EQ(back, 2);      // "m" gives the same two
    EXPECT_EQ(shown, pm::help::kIndexPage);
    EXPECT_EQ(opened, 10004);
}

// Only entries whose line begins with what was typed are listed: a
// second-level entry reads "parent, text" and is narrowed by its parent.
TEST_F(HelpWindow, TheIndexListsTheEntriesThatBeginWithWhatWasTyped) {
    const struct {
        const char* typed;
        int listed;
    } cases[] = {
        {"e", 2},  // envelopes; envelopes, printing on
        {"k", 1},  // keys, not "Help, using, keys of the help window"
        {"p", 0},  // not "envelopes, printing on"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        int listed = -1;
        Run({[] { headless::Key(VK_F11); }, [&] { headless::Type(c.typed); }, [&] { listed = Links(); },
             [] { headless::Key(VK_F4, KC_ALT); }});
        EXPECT_EQ(listed, c.listed);
    }
}

// Back on the index from an entry it opened, the index is whole again.
TEST_F(HelpWindow, PreviousReturnsToTheWholeIndex) {
    int all = 0, back = 0, page = 0;
    std::string filter = "?";
    Run({[] { headless::Key(VK_F11); }, [&] { all = Links(); },
         [] {
             headless::Type("ma");
             headless::Key(VK_NEWLINE);
         },
         [] { headless::Key(VK_ESC); },
         [&] {
             page = ShownPanel();
             filter = pm::help::ViewerFilter(HelpTest::Viewer());
             back = Links();
         }});
    EXPECT_EQ(page, pm::help::kIndexPage);
    EXPECT_EQ(filter, "");
    EXPECT_EQ(back, all);
}

TEST_F(HelpWindow, SearchListsThePanelsThatContainThePhrase) {
    // Starting at -1 keeps a step that never ran from passing as the expected count of 0.
    int results = 0, none = -1, opened = 0;
    Run({[] { headless::Key(VK_F2); }, [] { headless::Char('s', KC_CTRL); },
         [] { headless::Type("printing"); },
         [&] {
             results = Links();
             headless::Key(VK_NEWLINE);
         },
         [&] {
             opened = ShownPanel();
             // Esc leads from the opened panel back to the search, where typing goes on. Whether
             // "zzz" replaces "printing" or is added to it, no panel contains the outcome.
             headless::Key(VK_ESC);
         },
         [] { headless::Type("zzz"); }, [&] { none = Links(); }});
    EXPECT_EQ(results, 2);  // Keys help, Main window
    EXPECT_EQ(opened, 9999);
    EXPECT_EQ(none, 0);
}

TEST_F(HelpWindow, ContentsListsEveryPanelAndTheButtonsWork) {
    int contents = 0, page = 0, previous = 0;
    Run({[] { headless::Key(VK_F2); }, [] { PressButton("~Contents"); },
         [&] {
             page = ShownPanel();
             contents = Links();
             PressButton("~Previous");
         },
         [&] { previous = ShownPanel(); }});
    EXPECT_EQ(page, pm::help::kContentsPage);
    // The level-two panel 10004 counts beside the two level-one panels.
    EXPECT_EQ(contents, 3);
    EXPECT_EQ(previous, 10000);
}

TEST_F(HelpWindow, ActionBarAndF1InTheHelpWindowItself) {
    int fromMenu = 0, usingHelp = -1;
    bool visible = false;
    Run({[] { headless::Key(VK_F2); }, [] { headless::Char('o', KC_ALT); }, [] { headless::Char('i'); },
         [&] {
             fromMenu = ShownPanel();
             headless::Key(VK_F1);
         },
         [&] {
             usingHelp = ShownPanel();
             visible = WinIsWindowVisible(HelpTest::Viewer());
             Shot("help-using");
         }});
    EXPECT_EQ(fromMenu, pm::help::kIndexPage);
    EXPECT_EQ(usingHelp, 0) << "the help manager's own panel on using help";
    EXPECT_TRUE(visible);
}

// Pictures for looking at (shots/help-*.png), and what must be in them:
// the heading in its colour near the top, black body text below.
TEST_F(HelpWindow, PicturesOfAPanelAndTheIndex) {
    // Takes the place of the library set in SetUp, so it has to come before Run starts the
    // program.
    UseShippedLibrary();
    bool heading = false;
    Run({[] { headless::Key(VK_F2); },
         [&] {
             Shot("help-general");
             RECTL r;
             WinQueryWindowRect(Text(), &r);
             // Both loops test `heading` because each pixel assigns it anew: leaving only the
             // inner loop would let the next row overwrite a hit with false.
             for (LONG y = r.yTop - 10; y > r.yTop - 40 && !heading; --y)
                 for (LONG x = 10; x < 120 && !heading; ++x) {
                     POINTL pt = {x, y};
                     WinMapWindowPoints(Text(), HWND_DESKTOP, &pt, 1);
                     heading = headless::PixelAt(pt.x, pt.y) == pm::help::kHeadingColor;
                 }
         },
         [] { headless::Char('i', KC_CTRL); }, [] { headless::Type("pr"); }, [] { Shot("help-index"); },
         [] { headless::Key(VK_NEWLINE); }, [] { Shot("help-panel"); }});
    EXPECT_TRUE(heading);
}

// The shipped library: the New Envelope Type dialog's Help button and F1 on
// its fields show their panels, and the index and the search lead there.
class ShippedHelp : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        UseShippedLibrary();
    }
};

TEST_F(ShippedHelp, TheNewEnvelopeTypeDialogAndThePreviewHaveTheirPanels) {
    std::vector<int> shown;
    auto record = [&shown] { shown.push_back(ShownPanel()); };
    headless::Step([] { MenuKeys("fgn"); });
    headless::Step([] { headless::Key(VK_F1); });  // on the size list, which has the focus
    headless::Step([&] {
        record();
        headless::Key(VK_ESC);
    });
    headless::Step([] { PressButton("Help"); });
    headless::Step([&] {
        record();
        headless::Key(VK_ESC);
    });
    headless::Step([] { headless::Char('o', KC_ALT); });
    headless::Step([] { headless::Key(VK_F1); });
    headless::Step([&] {
        record();
        headless::Key(VK_ESC);
    });
    headless::Step([] { headless::Key(VK_ESC); });  // the dialog
    // The index, narrowed by typing, and the search.
    headless::Step([] { headless::Key(VK_F11); });
    headless::Step([] { headless::Type("envelope type, New Envelope Type"); });
    headless::Step([] { headless::Key(VK_NEWLINE); });
    headless::Step([&] {
        record();
        headless::Char('s', KC_CTRL);
    });
    headless::Step([] { headless::Type("ruled frame"); });
    headless::Step([&] {
        EXPECT_GT(Links(), 0);
        headless::Key(VK_NEWLINE);
    });
    headless::Step([&] {
        record();
        headless::Key(VK_ESC);
    });
    headless::Step([] {
        WinSetActiveWindow(HWND_DESKTOP, hwndMainFrame);
        headless::Key(VK_F4, KC_ALT);
    });
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(shown, (std::vector<int>{IDH_NEWENVSIZE, IDH_NEWENV, IDH_NEWENVOFFSET, IDH_NEWENV,
                                       IDH_NEWENVCALIBRATE}));
}

}  // namespace
}  // namespace qtest
