// QUILPOST.INI: loading into the controls, writing them back, the start-up
// and exit questions, and a failed write that keeps the old file.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fixture.h"
#include "settings/settingsfile.h"

namespace qtest {
namespace {

// Checks how QUILPOST.INI is read into the controls and written back, comparing whole files byte
// for byte. The table rows feed a starting text to the main window, call SaveSettings and compare
// the result. The other window tests drive a loaded window directly, while the program tests first
// queue steps and box answers and then let RunProgram work through them to the exit. Line one of
// the file holds x and y, right-aligned in eight columns each, then two blanks and the option
// marker; the reminder and the envelope types follow, one a line.
struct RoundTrip {
    const char* name;
    std::string file;
    std::string written;
};

void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class SettingsRoundTripTest : public MainWindowTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SettingsRoundTripTest, LoadThenSaveWritesTheFileAsExpected) {
    Start(GetParam().file);
    SaveSettings();
    EXPECT_EQ(ReadFile("QUILPOST.INI"), GetParam().written);
}

// Entry gives a type's line as the file stores it. The list on the main window holds the same
// text, so these constants serve both checks.
const std::string kA = Entry("Com 10", "/templates/us10.BIN");
const std::string kB = Entry("DL", "/templates/dl.BIN");

// A direct save writes the position that was loaded, not the window's place: x 12345678 comes back
// although it lies off the screen. In that row x is columns 0 to 7, the 9 in column 8 is skipped,
// and y starts at column 9, giving 876543. The row names become part of the test names, so they
// must be unique and use just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    File, SettingsRoundTripTest,
    ::testing::Values(
        RoundTrip{"crlf_as_is", "     120     340  AI\r\nRem\r\n" + kA + "\r\n" + kB + "\r\n",
                  "     120     340  AI\r\nRem\r\n" + kA + "\r\n" + kB + "\r\n"},
        RoundTrip{"lf_only_written_back_as_crlf", "     120     340  --\nRem\n" + kA + "\n",
                  "     120     340  --\r\nRem\r\n" + kA + "\r\n"},
        RoundTrip{"cr_only_written_back_as_crlf", "     120     340  --\rRem\r" + kA + "\r" + kB + "\r",
                  "     120     340  --\r\nRem\r\n" + kA + "\r\n" + kB + "\r\n"},
        RoundTrip{"mixed_line_ends_read_alike", "     120     340  --\r\nRem\n" + kA + "\r" + kB,
                  "     120     340  --\r\nRem\r\n" + kA + "\r\n" + kB + "\r\n"},
        RoundTrip{"both_markers_turn_both_on_and_AC_is_written", "       5       6  AIAC\r\nRem\r\n",
                  "       5       6  AC\r\nRem\r\n"},
        RoundTrip{"empty_reminder_kept", "       1       2  --\r\n\r\n" + kA + "\r\n",
                  "       1       2  --\r\n\r\n" + kA + "\r\n"},
        RoundTrip{"empty_entry_line_dropped", "       1       2  --\r\nR\r\n" + kA + "\r\n\r\n" + kB + "\r\n",
                  "       1       2  --\r\nR\r\n" + kA + "\r\n" + kB + "\r\n"},
        RoundTrip{"last_line_without_line_end", "       1       2  --\r\nR\r\n" + kA,
                  "       1       2  --\r\nR\r\n" + kA + "\r\n"},
        RoundTrip{"line_one_only_keeps_template_state_and_the_position", "      30      40  AC",
                  "      30      40  AC\r\nEnvelope goes flap down and to the left\r\n"},
        RoundTrip{"short_line_one_gives_y_zero", "     77\r\nR\r\n", "      77       0  --\r\nR\r\n"},
        RoundTrip{"column_8_is_not_read", "123456789876543  --\r\nR\r\n", "12345678  876543  --\r\nR\r\n"},
        RoundTrip{"empty_file_changes_nothing", "",
                  "      -1      -1  --\r\nEnvelope goes flap down and to the left\r\n"}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, LoadingSelectsTheDefaultAndSetsTheOptionsWithoutMarkingAChange) {
    Start("       0       0  AI\r\nRem\r\n" + kA + "\r\n" + kB + "\r\n");
    EXPECT_EQ(EnvelopeTypes(), (std::vector<std::string>{kA, kB}));
    EXPECT_EQ(SelectedType(), 0);
    EXPECT_TRUE(Checked(IDC_AUTOMINIMIZE));
    EXPECT_FALSE(Checked(IDC_AUTOCLOSE));
    // Loading checks the boxes by program; if that counted as a change, the exit question would
    // come up for a user who touched nothing.
    EXPECT_FALSE(SettingsDirty);
    SWP swp = {};
    WinQueryWindowPos(hwndMainFrame, &swp);
    EXPECT_EQ(swp.x, 0) << "position 0, 0 is restored";
    EXPECT_EQ(swp.y, 0);
}

struct Position {
    const char* line1;
    LONG x, y;  // where the frame stands after loading
};

TEST_F(MainWindowTest, OnlyAPositionInsideTheScreenIsRestored) {
    // x must lie in 0 to 1023 and y in 0 to 767 to be accepted. The first row passes and is then
    // pulled back by the 648 by 420 frame: 1024 - 648 = 376 and 768 - 420 = 348. The rejected rows
    // leave the frame at its template place, 104, 60.
    const Position cases[] = {
        {"    1023     767  --", 376, 348},  // restored, then its title bar brought onto the screen
        {"    1024     100  --", 104, 60},   // x equal to the screen width: template place
        {"     100     768  --", 104, 60},  {"      -1      -1  --", 104, 60},
        {"      -5      10  --", 104, 60},
    };
    for (const Position& c : cases) {
        SCOPED_TRACE(c.line1);
        Start(std::string(c.line1) + "\r\nRem\r\n");
        SWP swp = {};
        WinQueryWindowPos(hwndMainFrame, &swp);
        EXPECT_EQ(swp.x, c.x);
        EXPECT_EQ(swp.y, c.y);
        // Gives the next row a fresh window. The loop must end with SetUp, because the test
        // framework calls TearDown once more after the body.
        TearDown();
        SetUp();
    }
}

TEST_F(MainWindowTest, MissingFileAnsweredYesWritesANewFileAndSkipsTheRest) {
    std::string text;
    // Queued before the start, because the box appears inside StartWithoutFile, which does not
    // return until it is answered.
    AnswerBox("~Yes", &text);
    headless::ClearAlarms();
    StartWithoutFile({"/C"});
    EXPECT_EQ(text, "QUILPOST.INI not found.  \nCreate one now?");
    EXPECT_EQ(headless::Alarms(), std::vector<ULONG>{WA_WARNING});
    // The new file carries -1, -1, which a later load rejects as a position, so the window keeps
    // its template place.
    EXPECT_EQ(ReadFile("QUILPOST.INI"),
              "      -1      -1  --\r\nEnvelope goes flap down and to the left\r\n");
    EXPECT_FALSE(QuitQueued());
}

// Unlike the direct save above, the program's exit stores where the window stands, so the file
// gets 104, 60 and not -1, -1.
TEST_F(ProgramTest, MissingFileAnsweredNoEndsTheProgramAndStillWritesTheFile) {
    AnswerBox("~No");
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(Settings(), "     104      60  --\r\nEnvelope goes flap down and to the left\r\n");
}

TEST_F(ProgramTest, ExitQuestionYesKeepsTheChangesNoReloadsTheFile) {
    for (const char* answer : {"~Yes", "~No"}) {
        SCOPED_TRACE(answer);
        headless::Use(1024, 768);
        WriteSettings("     200     100  --\r\nOld reminder\r\n");
        std::string question;
        headless::Step([] {
            headless::ClickCentre(MainControl(IDC_AUTOMINIMIZE));
            WinSetWindowText(MainControl(IDC_REMINDER), "New reminder");
        });
        headless::Step([] { headless::Key(VK_F4, KC_ALT); });
        // Queued after the Alt+F4 step, since steps run in order and the question opens as a
        // result of that key.
        AnswerBox(answer, &question);
        EXPECT_EQ(RunProgram(), 0u);
        EXPECT_EQ(question, "Would you like to save the latest changes to QUILPOST settings?");
        // The answer decides about both edits together: No also drops the reminder, which on its
        // own would be saved without a question.
        if (std::string(answer) == "~Yes")
            EXPECT_EQ(Settings(), "     200     100  AI\r\nNew reminder\r\n");
        else
            EXPECT_EQ(Settings(), "     200     100  --\r\nOld reminder\r\n");
    }
}

TEST_F(ProgramTest, AnEditedReminderAloneIsSavedWithoutAQuestion) {
    WriteSettings("     200     100  --\r\nOld reminder\r\n");
    headless::Step([] { WinSetWindowText(MainControl(IDC_REMINDER), "Flap up"); });
    CloseWithAltF4();
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(Settings(), "     200     100  --\r\nFlap up\r\n");
}

TEST_F(MainWindowTest, AReadOnlySettingsFileIsLeftUntouched) {
    Start("       1       2  --\r\nRem\r\n");
    chmod("QUILPOST.INI", 0444);
    // Set by hand so that the check at the end proves SaveSettings cleared the flag, even though
    // nothing was written.
    SettingsDirty = TRUE;
    SetField(IDC_REMINDER, "changed");
    SaveSettings();
    EXPECT_EQ(ReadFile("QUILPOST.INI"), "       1       2  --\r\nRem\r\n");
    EXPECT_FALSE(SettingsDirty) << "the save is done as far as the program is concerned";
    chmod("QUILPOST.INI", 0644);
}

TEST_F(MainWindowTest, ALinkedSettingsFileIsWrittenThroughToItsTarget) {
    WriteFile("real.ini", "       1       2  --\r\nRem\r\n");
    ASSERT_EQ(symlink("real.ini", "QUILPOST.INI"), 0);
    // The link is already in place as the settings file, so no text is written here and no box
    // about a missing file needs an answer.
    StartWithoutFile();
    SetField(IDC_REMINDER, "through");
    SaveSettings();
    struct stat st;
    // lstat looks at the link itself. A save that put a new file in the link's place would show up
    // here as a regular file, with real.ini still holding the old reminder.
    ASSERT_EQ(lstat("QUILPOST.INI", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadFile("real.ini"), "       1       2  --\r\nthrough\r\n");
}

}  // namespace
}  // namespace qtest
