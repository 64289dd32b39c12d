// Adding an envelope type as a person does: the file dialog, then the Add
// Envelope Type dialog, then the question.
#include <sys/stat.h>

#include "fixture.h"
#include "settings/dialogs.h"
#include "settings/settingsfile.h"

namespace qtest {
namespace {

// Whether a list box of the window (or of its descendants) holds the item.
bool ListsHold(HWND hwnd, const std::string& item) {
    for (HWND child = WinQueryWindow(hwnd, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
        CHAR cls[16] = "";
        WinQueryClassName(child, sizeof cls, cls);
        if (std::string(cls) == "#7") {
            SHORT count = SHORT1FROMMR(WinSendMsg(child, LM_QUERYITEMCOUNT, 0, 0));
            for (SHORT i = 0; i < count; i++) {
                CHAR text[CCHMAXPATH] = "";
                WinSendMsg(child, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
                if (item == text) return true;
            }
        }
        if (ListsHold(child, item)) return true;
    }
    return false;
}
bool ActiveWindowChild(const std::string& item) {
    return ListsHold(WinQueryActiveWindow(HWND_DESKTOP), item);
}

TEST_F(MainWindowTest, AFileChosenInTheFileDialogBecomesANewEnvelopeType) {
    WriteFile("US10.BIN", "aaa aaa aaa aaa aaa aaa");
    WriteFile("notes.txt", "not a template");
    mkdir("sub", 0755);
    Start(kPlainSettings);
    std::string title;
    MenuKeys("fga");
    headless::Step([&] {
        title = ActiveBoxTitle();
        headless::SaveScreenshot(WinQueryActiveWindow(HWND_DESKTOP),
                                 QUILPOST_BINARY_DIR "/shots/program-filedlg.png");
        // The pattern lists the template and not the text file.
        EXPECT_TRUE(ActiveWindowChild("US10.BIN"));
        EXPECT_FALSE(ActiveWindowChild("notes.txt"));
        EXPECT_TRUE(ActiveWindowChild("sub"));
        headless::Type("US10.BIN");
        headless::Key(VK_NEWLINE);
    });
    headless::Step([this] {
        ASSERT_TRUE(hwndAddEnvFrame);
        EXPECT_EQ(WindowText(hwndAddEnvFrame), "Add Envelope Type");
        HWND path = WinWindowFromID(hwndAddEnvClient, IDC_ADDENVPATH);
        EXPECT_EQ(WindowText(path), folder_->Path() + "/US10.BIN");
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(hwndAddEnvClient, IDC_ADDENVNAME));
        headless::Type("Com 10");
        headless::SaveScreenshot(hwndAddEnvFrame, QUILPOST_BINARY_DIR "/shots/program-addenv.png");
        headless::Key(VK_NEWLINE);  // the default button is Add
    });
    AnswerBox("~Yes");
    RunLoopUntilStepsAreDone();
    EXPECT_EQ(title, "Template File Name");
    EXPECT_EQ(EnvelopeTypes(), std::vector<std::string>{Entry("Com 10", folder_->Path() + "/US10.BIN")});
    EXPECT_FALSE(hwndAddEnvFrame);
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), hwndMainFrame);
}

// A name that is no readable regular file is refused without waiting: a
// FIFO would wait for a writer, and a device is no template.
TEST_F(MainWindowTest, AnUnreadableChoiceSaysSoAndOpensTheFileDialogAgain) {
    struct Choice {
        const char* name;
        void (*make)();
    };
    const Choice choices[] = {
        {"MISSING.BIN", [] {}},
        {"PIPE.BIN", [] { ASSERT_EQ(mkfifo("PIPE.BIN", 0644), 0); }},
        {"ZERO.BIN", [] { ASSERT_EQ(symlink("/dev/zero", "ZERO.BIN"), 0); }},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        c.make();
        Start(kPlainSettings);
        std::string message;
        MenuKeys("fga");
        headless::Step([&] {
            headless::Type(c.name);
            headless::Key(VK_NEWLINE);
        });
        AnswerBox("OK", &message);
        headless::Step([] {
            EXPECT_EQ(ActiveBoxTitle(), "Template File Name");
            PressButton("Cancel");
        });
        RunLoopUntilStepsAreDone();
        EXPECT_EQ(message, "Can not read file.");
        EXPECT_FALSE(hwndAddEnvFrame);
        EXPECT_TRUE(EnvelopeTypes().empty());
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

TEST_F(MainWindowTest, WhileTheFileDialogIsUpAClickOnTheMainWindowIsSwallowedWithABeep) {
    Start(kPlainSettings);
    std::vector<ULONG> alarms;
    std::string activeTitle;
    MenuKeys("fga");
    headless::Step([] {
        headless::ClearAlarms();
        // The left end of the title bar: the centred dialog covers its middle.
        headless::Click(WinWindowFromID(hwndMainFrame, FID_TITLEBAR), 30, 10);
    });
    headless::Step([&] {
        alarms = headless::Alarms();
        activeTitle = ActiveBoxTitle();
        PressButton("Cancel");
    });
    RunLoopUntilStepsAreDone();
    EXPECT_EQ(alarms, std::vector<ULONG>{WA_WARNING});
    EXPECT_EQ(activeTitle, "Template File Name");
}

}  // namespace
}  // namespace qtest

namespace qtest {
namespace {

// The template path field shows the end of a path too long for it: the
// file name, which tells types apart.
TEST_F(MainWindowTest, TheTemplatePathShowsItsEndWhenItDoesNotFit) {
    std::string deep = "a-long-folder-of-envelope-templates/and-one-more-level/us10-postscript";
    for (std::size_t at = deep.find('/'); at != std::string::npos; at = deep.find('/', at + 1))
        mkdir(deep.substr(0, at).c_str(), 0755);
    mkdir(deep.c_str(), 0755);
    WriteFile(deep + "/COM10.BIN", "aaa aaa aaa aaa aaa aaa");
    Start(kPlainSettings);
    MenuKeys("fga");
    headless::Step([&] {
        headless::Type((deep + "/COM10.BIN").c_str());
        headless::Key(VK_NEWLINE);
    });
    headless::Step([&] {
        ASSERT_TRUE(hwndAddEnvFrame);
        HWND path = WinWindowFromID(hwndAddEnvClient, IDC_ADDENVPATH);
        std::string text = WindowText(path);
        SHORT first = SHORT1FROMMR(WinSendMsg(path, EM_QUERYFIRSTCHAR, 0, 0));
        EXPECT_GT(first, 0);
        EXPECT_LE(first, static_cast<SHORT>(text.size() - std::string("us10-postscript/COM10.BIN").size()));
        headless::SaveScreenshot(hwndAddEnvFrame, QUILPOST_BINARY_DIR "/shots/program-addenv-long.png");
        PressButton("Cancel");
    });
    RunLoopUntilStepsAreDone();
}

// After the Add Envelope Type dialog ends, by Add or by Cancel, the keys go
// to the field that had them before the dialog opened.
TEST_F(MainWindowTest, AfterTheAddDialogTheKeysGoBackToTheFieldThatHadThem) {
    for (const char* button : {"Cancel", "~Add"}) {
        SCOPED_TRACE(button);
        WriteFile("US10.BIN", "aaa aaa aaa aaa aaa aaa");
        Start(kPlainSettings);
        WinSetFocus(HWND_DESKTOP, MainControl(IDC_ADDRESS3));
        MenuKeys("fga");
        headless::Step([] {
            headless::Type("US10.BIN");
            headless::Key(VK_NEWLINE);
        });
        headless::Step([button] {
            ASSERT_TRUE(hwndAddEnvFrame);
            headless::Type("Com 10");
            PressButton(button);
        });
        if (std::string(button) == "~Add") AnswerBox("~Yes");
        headless::Step([] { headless::Type("Ann"); });
        RunLoopUntilStepsAreDone();
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), MainControl(IDC_ADDRESS3));
        EXPECT_EQ(Field(IDC_ADDRESS3), "Ann");
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace qtest
