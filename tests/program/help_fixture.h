// Help tests run the whole program on the headless desktop, with the help
// library it ships or a small library of a test's own in a folder named by
// HELP.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fixture.h"
#include "help/help_testing.h"
#include "help/helpwindow.h"

namespace qtest {

class HelpTest : public ProgramTest {
public:
    void SetUp() override {
        ProgramTest::SetUp();
        WriteSettings(kPlainSettings);
        unsetenv("HELP");
        pm::help::testing::ResetCounts();
    }
    void TearDown() override {
        unsetenv("HELP");
        pm::help::testing::SearchOnlyTheHelpPath(false);
        ProgramTest::TearDown();
    }
    // The library the build made, beside the test program.
    void UseShippedLibrary() { setenv("HELP", QUILPOST_BINARY_DIR, 1); }
    // A library of the panels given, each with a line of text.
    void UseLibrary(const std::string& body) {
        std::filesystem::create_directories(folder_->File("help"));
        WriteFile(folder_->File("help/Quilpost.Hlp"),
                  ".codepage UTF-8\n:userdoc.\n" + body + "\n:euserdoc.\n");
        setenv("HELP", folder_->File("help").c_str(), 1);
    }
    // No library anywhere the help manager looks.
    void UseNoLibrary() {
        std::filesystem::create_directories(folder_->File("nohelp"));
        setenv("HELP", folder_->File("nohelp").c_str(), 1);
        pm::help::testing::SearchOnlyTheHelpPath(true);
    }
    // The help window, once shown.
    static HWND Viewer() { return HelpInstance ? pm::help::testing::ViewerOf(HelpInstance) : NULLHANDLE; }
    // The panel the help window shows now, 0 when it is not up.
    static int ShownPanel() {
        HWND v = Viewer();
        return v ? pm::help::ViewerCurrentPage(v) : 0;
    }
    static void Shot(const std::string& name) {
        std::filesystem::create_directories(QUILPOST_BINARY_DIR "/shots");
        headless::SaveScreenshot(Viewer(),
                                 (std::string(QUILPOST_BINARY_DIR "/shots/") + name + ".png").c_str());
    }
};

}  // namespace qtest
