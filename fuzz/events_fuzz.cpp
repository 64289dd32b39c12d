// Input events against the whole program: the input decoded as up to 64 key
// presses, typed characters and clicks at points of the active window (the
// main window, or a dialog, box, menu or list it opened), delivered through
// the headless desktop to the real main window and everything it opens.
// Between two events the program's invariants must hold: the two option
// boxes are never both checked, the fields keep their limits and take no
// control characters, every envelope type has its name block and ">>", the
// main window exists. Afterwards Esc, Enter and Alt+F4 bring the program
// back to its main window alone, with no window left over; it never crashes
// or hangs.
#include <cstdlib>
#include <cstring>

#include "address/address.h"
#include "app/quilpost.h"
#include "common/help.h"
#include "fuzz/support.h"
#include "settings/envtypes.h"
#include "settings/settingsfile.h"
#include "ui/toolkit.h"

namespace {

using namespace qfuzz;

constexpr size_t kMaxEvents = 64;
constexpr int kMaxCleanupKeys = 40;
constexpr ULONG kEndMark = WM_USER + 0x7E5B;

const unsigned kKeys[] = {VK_TAB,    VK_BACKTAB, VK_NEWLINE,   VK_ENTER, VK_ESC, VK_SPACE,  VK_LEFT,
                          VK_RIGHT,  VK_UP,      VK_DOWN,      VK_HOME,  VK_END, VK_PAGEUP, VK_PAGEDOWN,
                          VK_DELETE, VK_INSERT,  VK_BACKSPACE, VK_F1,    VK_F4,  VK_F10,    VK_ALT,
                          VK_F5,     VK_F6,      VK_F7,        VK_F8,    VK_F9,  VK_SHIFT,  VK_CTRL};

std::string settingsText;
SWP homePosition;
int framesAtHome = 0;
int windowsAtHome = 0;
constexpr int kKeptWindows = 16;

unsigned Mods(uint8_t b) {
    switch (b % 8) {
        case 5:
            return KC_SHIFT;
        case 6:
            return KC_CTRL;
        case 7:
            return KC_ALT;
        default:
            return 0;
    }
}

// The window a person would be working in now.
HWND ActiveWindow() {
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    return active && WinIsWindowVisible(active) ? active : hwndMainFrame;
}

void ClickAt(HWND hwnd, uint8_t a, uint8_t b, int button, bool twice) {
    SWP swp;
    if (!WinQueryWindowPos(hwnd, &swp) || swp.cx <= 0 || swp.cy <= 0 || (swp.fl & SWP_MINIMIZE)) return;
    LONG x = a * swp.cx / 256, y = b * swp.cy / 256;
    if (twice)
        headless::DoubleClick(hwnd, x, y, button);
    else
        headless::Click(hwnd, x, y, button);
}

struct Event {
    uint8_t op, a, b;
    void Deliver() const {
        switch (op % 8) {
            case 0:
            case 1:
                headless::Key(kKeys[a % (sizeof kKeys / sizeof kKeys[0])], Mods(b));
                break;
            case 2:
                // Printable characters mostly, now and then one of the code page's upper half.
                headless::Char(b & 0x80 ? static_cast<char>(0x80 | a) : static_cast<char>(' ' + a % 95),
                               b % 16 == 15   ? KC_ALT
                               : b % 16 == 14 ? KC_CTRL
                                              : 0);
                break;
            case 3:
                headless::Char(static_cast<char>('a' + a % 26), KC_ALT);
                break;
            case 4:
            case 5:
                ClickAt(ActiveWindow(), a, b, 1, false);
                break;
            case 6:
                ClickAt(ActiveWindow(), a, b, 1, true);
                break;
            default:
                ClickAt(ActiveWindow(), a, b, 2, false);
                break;
        }
    }
};

// A window as a report names it: class, text, shown or not.
std::string Describe(HWND hwnd) {
    if (!hwnd) return "none";
    CHAR cls[32] = "";
    WinQueryClassName(hwnd, sizeof cls, cls);
    return std::string(cls) + ":" + Shown(WindowText(hwnd)) +
           (WinIsWindowVisible(hwnd) ? "(shown)" : "(hidden)");
}

void CheckField(USHORT id, size_t limit, const char* what) {
    std::string text = WindowText(MainControl(id));
    if (text.size() > limit) Fail("the %s holds %zu characters: %s", what, text.size(), Shown(text).c_str());
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7F) Fail("the %s holds a control character: %s", what, Shown(text).c_str());
}

void CheckInvariants() {
    if (!hwndMainFrame || !WinIsWindow(hab, hwndMainFrame) || !hwndMainClient)
        Fail("the main window is gone");
    if (Checked(IDC_AUTOMINIMIZE) && Checked(IDC_AUTOCLOSE)) Fail("both after-printing options are checked");
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (active && !WinIsWindowVisible(active))
        Fail("the active window is hidden: %s", Describe(active).c_str());
    for (USHORT id : AddressFieldIds) CheckField(id, ADDRESS_LINE_ROOM - 1, "address field");
    CheckField(IDC_REMINDER, 99, "reminder");
    for (const std::string& type : EnvelopeTypes())
        if (type.size() < ENVTYPE_NAME_BLOCK + 2 || type.find(">>") != ENVTYPE_NAME_BLOCK)
            Fail("an envelope type without its name block and \">>\": %s", Shown(type).c_str());
}

std::string DesktopWindowList() {
    std::string list;
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
        list += " " + Describe(w);
    return list;
}

bool IsFrame(HWND hwnd) {
    CHAR cls[32] = "";
    WinQueryClassName(hwnd, sizeof cls, cls);
    return std::string(cls) == "#1";
}

// Once shown, the help window is kept, hidden, for the next request: it is
// no window left behind.
bool IsKeptHelpWindow(HWND hwnd) {
    if (WinIsWindowVisible(hwnd)) return false;
    CHAR cls[32] = "";
    HWND client = WinWindowFromID(hwnd, FID_CLIENT);
    return client && WinQueryClassName(client, sizeof cls, cls) > 0 && std::string(cls) == "PM_HelpWindow";
}

// Top-level frames (a dialog or box left behind is one), and all top-level
// windows: pull-downs and lists are made when first needed and then kept,
// so those may grow, but only a little.
int DesktopWindows(bool framesOnly) {
    int n = 0;
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
        if ((!framesOnly || IsFrame(w)) && !IsKeptHelpWindow(w)) n++;
    return n;
}

// Back at the main window: no modal window, no menu or drag holding the
// mouse, no other window on the screen.
bool Home() {
    if (TopModalFrame() || WinQueryCapture(HWND_DESKTOP)) return false;
    if (WinQueryActiveWindow(HWND_DESKTOP) != hwndMainFrame) return false;
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
        if (w != hwndMainFrame && WinIsWindowVisible(w)) return false;
    return true;
}

void Cleanup(int keys) {
    CheckInvariants();
    if (Home()) {
        // What is still queued (a posted command that opens a menu) is
        // handled first: the end mark must reach this loop, not a new one.
        QMSG pending;
        if (!WinPeekMsg(hab, &pending, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
            WinPostQueueMsg(hmq, kEndMark, 0, 0);
            return;
        }
        if (keys < kMaxCleanupKeys) {
            headless::Step([keys] { Cleanup(keys + 1); });
            return;
        }
    }
    if (keys >= kMaxCleanupKeys) {
        std::string visible;
        for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
            if (w != hwndMainFrame && WinIsWindowVisible(w)) visible += " " + Shown(WindowText(w));
        if (const char* shot = getenv("QUILPOST_FUZZ_SHOT")) headless::SaveScreenshot(HWND_DESKTOP, shot);
        SWP main;
        WinQueryWindowPos(hwndMainFrame, &main);
        Fail(
            "Esc, Enter and Alt+F4 do not lead back to the main window: active %s, modal %s, capture %s, "
            "main window %s%s%s, shown:%s",
            Describe(WinQueryActiveWindow(HWND_DESKTOP)).c_str(), Shown(WindowText(TopModalFrame())).c_str(),
            WinQueryCapture(HWND_DESKTOP) ? "held" : "none",
            WinIsWindowVisible(hwndMainFrame) ? "shown" : "hidden",
            WinIsWindowEnabled(hwndMainFrame) ? "" : " disabled",
            (main.fl & SWP_MINIMIZE) ? " minimized" : "", visible.c_str());
    }
    // A box owned by the desktop may lie hidden behind the main window,
    // which a click brought to the front: it is brought back, as a person
    // does from the window list. Otherwise Esc (it closes lists, menus and
    // boxes with Cancel), Enter (a box without Cancel), Alt+F4 (the
    // program's dialogs, where Esc does nothing).
    HWND other = NULLHANDLE;
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w && !other; w = WinQueryWindow(w, QW_NEXT))
        if (w != hwndMainFrame && WinIsWindowVisible(w) && IsFrame(w)) other = w;
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    if (!active && !TopModalFrame() && !WinQueryCapture(HWND_DESKTOP))
        // Minimized with Alt+F9 or its button: the task bar entry brings it back.
        WinSetWindowPos(hwndMainFrame, HWND_TOP, 0, 0, 0, 0,
                        SWP_RESTORE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    else if (other && active == hwndMainFrame && !WinQueryCapture(HWND_DESKTOP))
        WinSetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    else
        switch (keys % 4) {
            case 2:
                // Enter on a Help button brings the help window up again:
                // Alt+F4 leaves the dialog instead.
                if (WindowText(WinQueryFocus(HWND_DESKTOP)) == "Help")
                    headless::Key(VK_F4, KC_ALT);
                else
                    headless::Key(VK_NEWLINE);
                break;
            case 3:
                headless::Key(VK_F4, KC_ALT);
                break;
            default:
                headless::Key(VK_ESC);
                break;
        }
    headless::Step([keys] { Cleanup(keys + 1); });
}

// Runs the queue until the end mark; WM_QUIT (Close, Alt+F4, auto-close)
// is dropped, as the program would end only after it.
void RunUntilEndMark() {
    QMSG qmsg;
    while (true) {
        if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) continue;
        if (qmsg.msg == kEndMark && qmsg.hwnd == NULLHANDLE) return;
        WinDispatchMsg(hab, &qmsg);
    }
}

void WriteTemplates() {
    std::string six = "%!\n", three = "%!\n";
    for (int i = 0; i < 6; i++) six += "(aaa) show\n";
    for (int i = 0; i < 3; i++) three += "(aaa) show\n";
    WriteFile("six.bin", six);
    WriteFile("three.bin", three);
    auto entry = [](const std::string& name, const std::string& file) {
        return name + std::string(ENVTYPE_NAME_BLOCK - name.size(), ' ') + ">>" + WorkFolder() + "/" + file;
    };
    settingsText = "      -1      -1  --\r\nEnvelope goes flap down and to the left\r\n" +
                   entry("Six markers", "six.bin") + "\r\n" + entry("Three markers", "three.bin") + "\r\n";
}

void Start() {
    static bool started = false;
    if (started) return;
    started = true;
    WorkFolder();
    WriteTemplates();
    // The program's own help library, found through HELP as an installed one is.
    WriteFile("Quilpost.Hlp", ReadFile(QUILPOST_SOURCE_DIR "/resources/quilpost.ipf"));
    setenv("HELP", WorkFolder().c_str(), 1);
    StartPm();
    CreateHelp();
    StartMainWindow(settingsText);
    WinQueryWindowPos(hwndMainFrame, &homePosition);
    framesAtHome = DesktopWindows(true);
    windowsAtHome = DesktopWindows(false);
}

// The same start for every input: the settings file, the address, the
// clipboard, the window's place and the focus.
void Reset() {
    WriteFile(SETTINGS_FILE, settingsText);
    WinSetWindowPos(hwndMainFrame, HWND_TOP, homePosition.x, homePosition.y, homePosition.cx, homePosition.cy,
                    SWP_RESTORE | SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    LoadSettings();
    ClearAddress();
    SettingsDirty = FALSE;
    headless::SetClipboardText("Ms. Fuzz\nPostfach 1\n\nBern");
    WinSetFocus(HWND_DESKTOP, MainControl(IDC_ADDRESS1));
    Pump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InWorkFolder here;
    Start();
    Reset();
    for (size_t i = 0; i + 3 <= size && i / 3 < kMaxEvents; i += 3) {
        Event e{data[i], data[i + 1], data[i + 2]};
        headless::Step([e] {
            CheckInvariants();
            e.Deliver();
        });
    }
    headless::Step([] { Cleanup(0); });
    RunUntilEndMark();
    if (headless::PendingSteps() != 0) Fail("%d scripted steps never ran", headless::PendingSteps());
    if (!WinIsWindowEnabled(hwndMainFrame)) Fail("the main window is left disabled");
    int frames = DesktopWindows(true), windows = DesktopWindows(false);
    if (frames != framesAtHome || windows > windowsAtHome + kKeptWindows)
        Fail("%d top-level frames and %d windows after the run, %d and %d at the start: left behind:%s",
             frames, windows, framesAtHome, windowsAtHome, DesktopWindowList().c_str());
    return 0;
}
