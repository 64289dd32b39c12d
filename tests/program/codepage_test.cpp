// Letters of Central and Eastern Europe: the code page a settings folder is
// in, its record beside QUILPOST.INI, and addresses typed and pasted in
// each code page.
#include "shell/codepage.h"

#include <stdlib.h>
#include <unistd.h>

#include "address/address.h"
#include "fixture.h"
#include "settings/codepagerecord.h"

namespace qtest {
namespace {

// The name is taken relative to the current directory, and F_OK asks for existence, not for the
// right to read.
bool FileExists(const char* name) {
    return access(name, F_OK) == 0;
}

// DosQueryCp() lists the current code page first, so room for one entry is enough. If it fills in
// nothing, the result is 0.
ULONG ProcessCodePage() {
    ULONG cp[1] = {0}, got = 0;
    DosQueryCp(sizeof cp, cp, &got);
    return cp[0];
}

// The locale and PM_CODEPAGE of one case; the process code page back to 850 after it.
class Environment {
public:
    // All four variables are cleared first, because LC_ALL and LC_CTYPE outrank LANG and a value
    // from the tester's shell would decide the case instead. The values are copied, since the
    // pointer from getenv() need not survive later changes to the environment.
    Environment(const char* lang, const char* pmCodePage = nullptr) {
        for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "PM_CODEPAGE"}) {
            const char* value = getenv(name);
            saved_.push_back({name, value ? value : "", value != nullptr});
            unsetenv(name);
        }
        if (lang) setenv("LANG", lang, 1);
        if (pmCodePage) setenv("PM_CODEPAGE", pmCodePage, 1);
    }
    ~Environment() {
        for (const Saved& s : saved_) {
            // A variable that was unset is removed again, because an empty value is not the same
            // as none.
            if (s.set)
                setenv(s.name, s.value.c_str(), 1);
            else
                unsetenv(s.name);
        }
        // The code page belongs to the whole process, so without this reset the next test would
        // start in the one left by this case.
        DosSetProcessCp(850);
        ResetCodePageRecord();
    }

private:
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved_;
};

// The language decides and the encoding suffix does not: "hu_HU.ISO-8859-2" still gives 852.
// Serbian depends on its script, so "@latin" moves it from 866 to 852. "polish" gives 850, so its
// first two letters alone are not taken for "pl".
TEST(LocaleCodePage, CentralEuropeanAndCyrillicLanguagesGetTheirCodePage) {
    const struct {
        const char* locale;
        ULONG codePage;
    } cases[] = {
        {"pl_PL.UTF-8", 852}, {"cs_CZ.UTF-8", 852},
        {"sk_SK", 852},       {"hu_HU.ISO-8859-2", 852},
        {"sl_SI", 852},       {"hr_HR", 852},
        {"ro_RO.UTF-8", 852}, {"ru_RU.UTF-8", 866},
        {"uk_UA.UTF-8", 866}, {"bg_BG", 866},
        {"sr_RS", 866},       {"sr_RS@latin", 852},
        {"de_DE.UTF-8", 850}, {"fr_FR", 850},
        {"pt_BR", 850},       {"C", 850},
        {"C.UTF-8", 850},     {"", 850},
        {"polish", 850},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(LocaleCodePage(c.locale), c.codePage);
    }
}

// Starts the program in the folder, answers "Create one now?" with Yes
// when asked, and ends it; the process code page while it ran.
ULONG RunOnce() {
    ULONG seen = 0;
    // All three steps are queued first, because RunProgram() returns when the program has ended.
    // This one uses up its turn even when no question appears, so the same sequence serves new and
    // existing folders.
    headless::Step([&] {
        if (ActiveBoxText().find("not found") != std::string::npos) PressButton("~Yes");
    });
    headless::Step([&] { seen = ProcessCodePage(); });
    // Alt+F4 ends the program; without it RunProgram() would not come back.
    headless::Step([] { headless::Key(VK_F4, KC_ALT); });
    EXPECT_EQ(RunProgram(), 0u);
    return seen;
}

TEST_F(ProgramTest, ANewFolderTakesItsCodePageFromTheLocaleAndRecordsIt) {
    Environment env("pl_PL.UTF-8");
    EXPECT_EQ(RunOnce(), 852u);
    EXPECT_EQ(ReadFile(CODEPAGE_RECORD_FILE), "852\r\n");
    // Skips the first 20 characters, two numbers of width 8, two blanks and two more characters,
    // so the comparison starts at the first line break.
    EXPECT_EQ(Settings().substr(20), "\r\nEnvelope goes flap down and to the left\r\n");
    // Started again in another locale, the folder keeps its code page.
    setenv("LANG", "ru_RU.UTF-8", 1);
    // The first run left the process in 852. Back at 850, the second result has to come from the
    // record and not from what was left over.
    DosSetProcessCp(850);
    EXPECT_EQ(RunOnce(), 852u);
}

TEST_F(ProgramTest, AnOldFileWithoutARecordKeeps850AndGetsNoRecord) {
    Environment env("pl_PL.UTF-8");
    // The Polish locale would give a new folder 852; a settings file that already exists without a
    // record counts as 850 instead.
    WriteSettings("      -1      -1  --\r\nM\x81ller \x9a\r\n");  // "Müller Ü" in 850
    EXPECT_EQ(RunOnce(), 850u);
    EXPECT_FALSE(FileExists(CODEPAGE_RECORD_FILE));
    EXPECT_EQ(Settings().substr(20), "\r\nM\x81ller \x9a\r\n");
}

TEST_F(ProgramTest, ANewFolderInAnotherLocaleIs850AndNeedsNoRecord) {
    Environment env("de_DE.UTF-8");
    EXPECT_EQ(RunOnce(), 850u);
    // A folder without a record is read as 850, so there is nothing to note down.
    EXPECT_FALSE(FileExists(CODEPAGE_RECORD_FILE));
    EXPECT_TRUE(FileExists("QUILPOST.INI"));
}

TEST_F(ProgramTest, PmCodePageWinsOverTheFolderAndTheFileIsConvertedBothWays) {
    // The folder is 852; the user runs the program in 1250 for once.
    Environment env("C", "1250");
    WriteFile(CODEPAGE_RECORD_FILE, "852\r\n");
    // The "d" is written as \x64 because a plain d after \xa2 would be read as another hex digit.
    const std::string dvorak852 = "Dvo\xfd\xa0k \x9d\xa2\x64\xab";  // "Dvořák Łódź" in 852
    WriteSettings("      -1      -1  AI\r\n" + dvorak852 + "\r\n");
    ASSERT_EQ(DosSetProcessCp(1250), NO_ERROR);
    std::string reminder;
    headless::Step([&] { reminder = WindowText(MainControl(IDC_REMINDER)); });
    headless::Step([] { headless::Key(VK_F4, KC_ALT); });
    EXPECT_EQ(RunProgram(), 0u);
    // Compared in UTF-8, since the bytes differ between the code pages: "ř" is \xfd in 852 and
    // \xf8 in 1250.
    EXPECT_EQ(pm::cp::ToUtf8(reminder), "Dvo\xc5\x99\xc3\xa1k \xc5\x81\xc3\xb3\x64\xc5\xba");
    // After the run the file holds the 852 bytes again, although the window worked in 1250.
    EXPECT_EQ(Settings().substr(20), "\r\n" + dvorak852 + "\r\n");
    EXPECT_EQ(ReadFile(CODEPAGE_RECORD_FILE), "852\r\n");
}

TEST_F(ProgramTest, AFileWithLettersTheProcessLacksIsNeverWrittenOver) {
    Environment env("C", "850");
    WriteFile(CODEPAGE_RECORD_FILE, "852\r\n");
    const std::string settings = "      -1      -1  --\r\n\x9d\xa2\x64\xab\r\n";  // "Łódź" in 852
    WriteSettings(settings);
    std::string reminder;
    headless::Step([&] { reminder = WindowText(MainControl(IDC_REMINDER)); });
    headless::Step([] { headless::Key(VK_F4, KC_ALT); });
    EXPECT_EQ(RunProgram(), 0u);
    EXPECT_EQ(reminder,
              "L\xa2"
              "dz");  // shown with stand-ins, as 850 has them
    EXPECT_EQ(Settings(), settings);
}

TEST_F(ProgramTest, ARecordNamingNoCodePageKeepsTheFileAsItIs) {
    Environment env("pl_PL.UTF-8");
    // No number, a number that is not accepted, and a valid number with more text behind it: each
    // one runs in 850 in spite of the Polish locale.
    for (const char* record : {"abc\r\n", "932\r\n", "852 and more\r\n"}) {
        SCOPED_TRACE(record);
        // Both files are written anew in each round, so that one run cannot affect the next.
        WriteFile(CODEPAGE_RECORD_FILE, record);
        WriteSettings("      -1      -1  --\r\nRem\r\n");
        EXPECT_EQ(RunOnce(), 850u);
        EXPECT_EQ(ReadFile(CODEPAGE_RECORD_FILE), record);
        EXPECT_EQ(Settings(), "      -1      -1  --\r\nRem\r\n");
    }
}

// Addresses as people write them; each code page keeps those whose letters it has.
struct Address {
    // Also the key by which a CodePageCase names its addresses; a misspelling there makes Kept()
    // answer false and turns the expectation round.
    const char* language;
    // The typing loop reads three lines by index, so a text with fewer would run past the vector.
    std::string text;  // three lines, LF between them
};

// The source must stay in UTF-8, which is what both the typing and the clipboard are given. The
// second Ukrainian address stands apart because 866 lacks its "і" and "ґ", which 1251 has.
const Address kAddresses[] = {
    {"Polish", "Zażółć Gęślą-Jaźń\nul. Źródlana 7\n90-001 Łódź"},
    {"Czech", "Příliš Žluťoučký\nKůň 12\n602 00 Brno-Čer"},
    {"Hungarian", "Árvíztűrő Tükörfúrógép\nŐz utca 3\n1011 Budapest"},
    {"Russian", "Съешь же ещё этих\nмягких французских булок\n101000 Москва"},
    {"Ukrainian", "Їжак Євген\nвул. Хрещатик 1\n01001 Київ"},
    {"Ukrainian with i and g", "Ігор Ґалаґан\nвул. Січових Стрільців\nЛьвів"},
    {"German", "Jürgen Größe\nStraßenäcker 5\n80331 München"},
    {"French", "Hélène Çaçà\nrue de l'Hôpital\n75001 Paris"},
};

struct CodePageCase {
    ULONG codePage;
    // Must not be empty: the first entry is the address shown in the screenshot.
    std::vector<const char*> kept;  // the addresses it keeps letter for letter
};

const CodePageCase kCodePageCases[] = {
    {852, {"Polish", "Czech", "Hungarian", "German"}},
    {1250, {"Polish", "Czech", "Hungarian", "German"}},
    {866, {"Russian", "Ukrainian"}},
    {1251, {"Russian", "Ukrainian", "Ukrainian with i and g"}},
    {850, {"German", "French"}},
};

bool Kept(const CodePageCase& c, const char* language) {
    for (const char* k : c.kept)
        if (std::string(k) == language) return true;
    return false;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Each round cuts off the piece before one LF. What remains is added after the loop, so "a\nb"
    // gives two lines and a text without LF gives one.
    for (size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
        lines.push_back(text.substr(start, lf - start));
    lines.push_back(text.substr(start));
    return lines;
}

class AddressCodePageTest : public MainWindowTest, public ::testing::WithParamInterface<CodePageCase> {
protected:
    std::vector<std::string> FieldsAsUtf8() {
        std::vector<std::string> lines;
        for (USHORT id : {IDC_ADDRESS1, IDC_ADDRESS2, IDC_ADDRESS3})
            lines.push_back(pm::cp::ToUtf8(Field(id)));
        return lines;
    }
};

TEST_P(AddressCodePageTest, TypedAndPastedAddressesKeepTheLettersTheCodePageHas) {
    Environment env("C");
    // Set before Start(), so that the window is created in the code page under test; `env` puts
    // 850 back at the end.
    ASSERT_EQ(DosSetProcessCp(GetParam().codePage), NO_ERROR);
    Start(kPlainSettings);
    for (const Address& a : kAddresses) {
        SCOPED_TRACE(a.language);
        std::vector<std::string> typed = Lines(a.text);
        headless::SetClipboardText(a.text);
        GetClipboardText();
        std::vector<std::string> pasted = FieldsAsUtf8();

        // Without this the typed letters would join the pasted ones in the fields.
        ClearAddress();
        const USHORT ids[] = {IDC_ADDRESS1, IDC_ADDRESS2, IDC_ADDRESS3};
        for (size_t i = 0; i < 3; i++) {
            WinSetFocus(HWND_DESKTOP, MainControl(ids[i]));
            headless::Type(typed[i].c_str());
            // Each line's keys are handled while its field still has the focus, before the next
            // round moves it.
            Pump();
        }
        std::vector<std::string> keyed = FieldsAsUtf8();
        EXPECT_EQ(keyed, pasted);
        if (Kept(GetParam(), a.language)) {
            EXPECT_EQ(pasted, typed);
        } else {
            // What the code page lacks becomes its stand-in, never a letter of another alphabet.
            EXPECT_NE(pasted, typed);
            for (const std::string& line : pasted)
                for (char c : line) EXPECT_NE(c, '?') << line;
        }
    }
    for (const Address& a : kAddresses)
        if (std::string(a.language) == GetParam().kept[0]) headless::SetClipboardText(a.text);
    GetClipboardText();
    // The code page is part of the name, so the cases do not overwrite each other's picture.
    std::string shot =
        QUILPOST_BINARY_DIR "/shots/program-codepage-" + std::to_string(GetParam().codePage) + ".png";
    headless::Step([&] { headless::SaveScreenshot(hwndMainFrame, shot.c_str()); });
    RunLoopUntilStepsAreDone();
}

INSTANTIATE_TEST_SUITE_P(CodePages, AddressCodePageTest, ::testing::ValuesIn(kCodePageCases),
                         [](const ::testing::TestParamInfo<CodePageCase>& info) {
                             return "cp" + std::to_string(info.param.codePage);
                         });

TEST_F(MainWindowTest, EnvelopeTypeNamesShowInTheFoldersCodePage) {
    Environment env("C");
    ASSERT_EQ(DosSetProcessCp(852), NO_ERROR);
    // The folder's code page is set to match the process before Start() reads the entry.
    SettingsCodePage = 852;
    // "Koperta Łódź" in 852
    Start(std::string(kPlainSettings) + Entry("Koperta \x9d\xa2\x64\xab", "/t/DL.BIN") + "\r\n");
    ASSERT_EQ(EnvelopeTypes().size(), 1u);
    // Fifteen bytes of UTF-8: eight for "Koperta ", then 2 + 2 + 1 + 2 for "Łódź". The cut leaves
    // out the rest of the entry.
    EXPECT_EQ(pm::cp::ToUtf8(EnvelopeTypes()[0]).substr(0, 15), "Koperta \xc5\x81\xc3\xb3\x64\xc5\xba");
}

}  // namespace
}  // namespace qtest
