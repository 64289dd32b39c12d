// The settings file: any bytes as QUILPOST.INI, loaded into the main
// window's controls and saved again. What is saved must load back into the
// same controls, and saving those gives the same file again.
#include <cstring>

#include "app/quilpost.h"
#include "fuzz/support.h"
#include "settings/envtypes.h"
#include "settings/settingsfile.h"

namespace {

using namespace qfuzz;

struct Controls {
    bool autoMinimize = false, autoClose = false;
    std::string reminder;
    std::vector<std::string> types;
    LONG x = 0, y = 0;
    bool operator==(const Controls&) const = default;
};

Controls Read() {
    Controls c;
    c.autoMinimize = Checked(IDC_AUTOMINIMIZE);
    c.autoClose = Checked(IDC_AUTOCLOSE);
    c.reminder = WindowText(MainControl(IDC_REMINDER));
    c.types = EnvelopeTypes();
    c.x = SavedPosition.x;
    c.y = SavedPosition.y;
    return c;
}

// Controls that the file will not set, so that a load that leaves one alone shows.
void Scramble() {
    WinSendMsg(MainControl(IDC_AUTOMINIMIZE), BM_SETCHECK, MPFROMSHORT(1), 0);
    WinSendMsg(MainControl(IDC_AUTOCLOSE), BM_SETCHECK, MPFROMSHORT(1), 0);
    WinSetWindowText(MainControl(IDC_REMINDER), "left over");
    WinSendMsg(MainControl(IDC_ENVTYPE), LM_DELETEALL, 0, 0);
    WinSendMsg(MainControl(IDC_ENVTYPE), LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("left over"));
    SavedPosition.x = SavedPosition.y = 12345;
}

// What a save writes of these controls, as it loads back: with both options
// on the file says "AC".
Controls AsSaved(Controls c) {
    if (c.autoClose) c.autoMinimize = false;
    return c;
}

// The file's lines without their line ends: CR LF, LF or CR end a line.
std::vector<std::string> Lines(const std::string& file) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < file.size()) {
        size_t end = file.find_first_of("\r\n", start);
        if (end == std::string::npos) end = file.size();
        lines.push_back(file.substr(start, end - start));
        start = end + (file.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

// Whether the controls can hold every line of the file whole: no NUL, a
// reminder within its field's 99 characters, and no entry longer than an
// entry's room.
bool HeldWhole(const std::string& file) {
    if (file.find('\0') != std::string::npos) return false;
    std::vector<std::string> lines = Lines(file);
    for (size_t line = 1; line < lines.size(); line++)
        if (lines[line].size() > (line == 1 ? 99u : ENVTYPE_ENTRY_MAX)) return false;
    return true;
}

std::string Describe(const Controls& c) {
    std::string s = std::string("options ") + (c.autoMinimize ? "AI" : "--") + (c.autoClose ? "AC" : "--") +
                    " position " + std::to_string(c.x) + "," + std::to_string(c.y) + " reminder " +
                    Shown(c.reminder) + " types";
    for (const std::string& t : c.types) s += " " + Shown(t);
    return s;
}

void ExpectSame(const Controls& got, const Controls& expected, const char* what) {
    if (!(got == expected))
        Fail("%s:\n  expected %s\n  got      %s", what, Describe(expected).c_str(), Describe(got).c_str());
}

// Whether the reader finds a second line: a line end with a byte after it.
bool HasSecondLine(const std::string& file) {
    return Lines(file).size() >= 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InWorkFolder here;
    StartMainWindow("      -1      -1  --\r\nEnvelope goes flap down and to the left\r\n");
    std::string input(reinterpret_cast<const char*>(data), size);

    Scramble();
    Controls before = Read();
    WriteFile(SETTINGS_FILE, input);
    BOOL complete = LoadSettings();
    if ((complete != FALSE) != HasSecondLine(input))
        Fail("LoadSettings returned %s for a file %s a second line", complete ? "TRUE" : "FALSE",
             HasSecondLine(input) ? "with" : "without");
    Controls loaded = Read();
    if (!complete && (loaded.reminder != before.reminder || loaded.types != before.types))
        Fail("an incomplete file changed the reminder or the list: %s", Describe(loaded).c_str());

    if ((SettingsFileKept != FALSE) == HeldWhole(input))
        Fail("the file was %s although its lines %s be held whole", SettingsFileKept ? "kept" : "not kept",
             HeldWhole(input) ? "can" : "cannot");
    SaveSettings();
    std::string saved = ReadFile(SETTINGS_FILE);
    if (SettingsDirty) Fail("SaveSettings left the settings marked as changed");
    if (SettingsFileKept) {
        // Never written over, and a second save keeps it too.
        if (saved != input) Fail("a file that cannot be held whole was written: %s", Shown(saved).c_str());
        Pump();
        return 0;
    }
    size_t lines = 0;
    for (size_t at = 0; at < saved.size(); at++) {
        if (saved[at] != '\n') continue;
        if (at == 0 || saved[at - 1] != '\r')
            Fail("a saved line does not end in CR LF: %s", Shown(saved).c_str());
        lines++;
    }
    if (saved.empty() || saved.back() != '\n' || lines != 2 + loaded.types.size())
        Fail("the saved file does not hold two lines and one a type: %s", Shown(saved).c_str());

    Scramble();
    if (!LoadSettings()) Fail("the saved file does not load: %s", Shown(saved).c_str());
    Controls reloaded = Read();
    ExpectSame(reloaded, AsSaved(loaded), "the saved file loads into other controls");

    SaveSettings();
    std::string again = ReadFile(SETTINGS_FILE);
    if (again != saved)
        Fail("saving the reloaded controls writes another file:\n  first  %s\n  second %s",
             Shown(saved).c_str(), Shown(again).c_str());
    Pump();
    return 0;
}
