// The headless desktop's script (pmheadless.h): keyboard and mouse input as a
// PC keyboard and a mouse on a screen would deliver it. It stands above the
// driver: windows are turned into host windows here, and the driver is asked
// about host windows only.
#include <cstdio>
#include <cstring>

#include "base/utf8.h"
#include "driver/headless/headless_driver.h"
#include "os2.h"
#include "pmheadless.h"
#include "shell/codepage.h"
#include "win/wm_internal.h"

namespace {

using pm::driver::ActiveHeadless;
using pm::driver::Event;
using pm::driver::EventType;
using pm::driver::HeadlessDriver;
using pm::driver::HostWindow;

// Far more than any double-click time: presses of separate calls never pair.
constexpr std::uint32_t kGestureGapMs = 5000;

// PC scan codes (set 1) of the VK_ keys, indexed by VK_ value.
constexpr unsigned char kVkScan[] = {
    0,    0,    0,    0,     // none, buttons
    0x46,                    // VK_BREAK (Ctrl+Scroll Lock)
    0x0E, 0x0F, 0x0F, 0x1C,  // BACKSPACE TAB BACKTAB NEWLINE
    0x2A, 0x1D, 0x38, 0x38,  // SHIFT CTRL ALT ALTGRAF
    0x45, 0x3A, 0x01, 0x39,  // PAUSE CAPSLOCK ESC SPACE
    0x49, 0x51, 0x4F, 0x47,  // PAGEUP PAGEDOWN END HOME
    0x4B, 0x48, 0x4D, 0x50,  // LEFT UP RIGHT DOWN
    0x37, 0x52, 0x53, 0x46,  // PRINTSCRN INSERT DELETE SCRLLOCK
    0x45, 0x1C, 0x54,        // NUMLOCK ENTER SYSRQ
    0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x57, 0x58,  // F1-F12
};

// The bound keeps a key past the table's last entry, F12, from reading beyond the array; it gets
// scan 0 instead. The sizeof is an entry count because each entry is one byte.
unsigned VkScan(unsigned vk) {
    return vk < sizeof kVkScan ? kVkScan[vk] : 0;
}

// Only these three keys count as held modifiers in InjectKey. VK_ALTGRAF gives 0 like an ordinary
// key, so pressing it leaves heldMods as it was.
unsigned ModOfVk(unsigned vk) {
    switch (vk) {
        case VK_SHIFT:
            return KC_SHIFT;
        case VK_CTRL:
            return KC_CTRL;
        case VK_ALT:
            return KC_ALT;
        default:
            return 0;
    }
}

// A nonzero vk makes PressCharacter take the text from VkText; with vk 0 the key is known by its
// scan code and the character itself is the text. All zero means no key was found, and the text is
// still delivered.
struct CharKey {
    unsigned vk = 0;
    unsigned scan = 0;
    bool shift = false;
};

// The key of an ASCII character on a US keyboard.
CharKey KeyOfChar(unsigned char ch) {
    // The two tables run in parallel: a column is the same key without and with Shift. Scan codes
    // rise by one along a row, which is why the backquote ends the third row: 0x1E + 11 = 0x29.
    static const char kRows[][14] = {"1234567890-=", "qwertyuiop[]", "asdfghjkl;'`", "\\zxcvbnm,./"};
    static const char kShifted[][14] = {"!@#$%^&*()_+", "QWERTYUIOP{}", "ASDFGHJKL:\"~", "|ZXCVBNM<>?"};
    static const unsigned kFirstScan[] = {0x02, 0x10, 0x1E, 0x2B};
    CharKey key;
    switch (ch) {
        case ' ':
            return {VK_SPACE, 0x39, false};
        case '\r':
        case '\n':
            return {VK_NEWLINE, 0x1C, false};
        case '\t':
            return {VK_TAB, 0x0F, false};
        case '\b':
            return {VK_BACKSPACE, 0x0E, false};
        case 0x1B:
            return {VK_ESC, 0x01, false};
        default:
            break;
    }
    // strchr also finds the terminating zero, so without this a zero character would match the end
    // of the first row and get 0x02 + 12 = 0x0E, the scan code of Backspace.
    if (ch == 0) return key;
    for (int row = 0; row < 4; ++row) {
        if (const char* at = std::strchr(kRows[row], ch)) {
            // For 'd' the row starts at 0x1E and the column is 2, giving 0x20; 'D' gets the same
            // code below, with shift set.
            key.scan = kFirstScan[row] + static_cast<unsigned>(at - kRows[row]);
            return key;
        }
        if (const char* at = std::strchr(kShifted[row], ch)) {
            key.scan = kFirstScan[row] + static_cast<unsigned>(at - kShifted[row]);
            key.shift = true;
            return key;
        }
    }
    return key;
}

void InjectKey(unsigned vk, unsigned scan, unsigned mods, bool down, const std::string& text) {
    HeadlessDriver& d = ActiveHeadless();
    // The held set changes before the event is built, so the press of Shift already carries
    // KC_SHIFT, and its release no longer does unless the caller passes it in mods.
    unsigned modifier = ModOfVk(vk);
    if (down)
        d.heldMods |= modifier;
    else
        d.heldMods &= ~modifier;
    Event e;
    e.type = EventType::Key;
    // The focus is asked for anew at each event, so a release can go to another window than its
    // press if the focus moved in between.
    e.window = d.FocusHost();
    e.vk = vk;
    e.scan = scan;
    // Modifiers given for this one event join those held down by earlier presses; bits other than
    // these three are dropped.
    e.mods = (mods | d.heldMods) & (KC_SHIFT | KC_CTRL | KC_ALT);
    e.down = down;
    if (down) pm::driver::SetEventText(&e, text.c_str());
    d.Inject(e);
}

void PressCharacter(const CharKey& key, unsigned mods, const std::string& text) {
    // For a key with a vk the text argument is ignored, so a typed newline delivers whatever
    // VkText gives for VK_NEWLINE.
    if (key.vk) {
        InjectKey(key.vk, key.scan, mods, true, pm::driver::VkText(key.vk));
        InjectKey(key.vk, key.scan, mods, false, "");
    } else {
        InjectKey(0, key.scan, mods, true, text);
        InjectKey(0, key.scan, mods, false, "");
    }
}

// A point of hwnd (PM coordinates) as a point of the host screen.
bool ScreenPointOf(HWND hwnd, LONG x, LONG y, int* hx, int* hy) {
    POINTL pt = {x, y};
    if (hwnd != HWND_DESKTOP && !WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1)) {
        std::fprintf(stderr, "headless: mouse input for %#lx, which is not a window\n",
                     static_cast<unsigned long>(hwnd));
        return false;
    }
    // PM counts y upwards from the bottom row and the host downwards from the top, hence the flip:
    // on a screen 600 high, y 0 becomes 599.
    int cx = 0, cy = 0;
    ActiveHeadless().ScreenSize(&cx, &cy);
    *hx = static_cast<int>(pt.x);
    *hy = cy - 1 - static_cast<int>(pt.y);
    return true;
}

// Fill in the window and window-relative position of a mouse event at a
// host screen point; false when no window is there.
bool Target(HeadlessDriver& d, int hx, int hy, Event* e) {
    // While a button is held its window gets all the mouse input, wherever the pointer is, so the
    // relative position set below can be negative or lie beyond the window.
    HostWindow host = d.captureHost ? d.captureHost : d.HostAt(hx, hy);
    pm::driver::HeadlessWindow state;
    if (!host || !d.WindowState(host, &state)) {
        int cx = 0, cy = 0;
        d.ScreenSize(&cx, &cy);
        std::fprintf(stderr, "headless: no window at screen point (%d, %d); the mouse input is dropped\n", hx,
                     cy - 1 - hy);
        return false;
    }
    e->window = host;
    e->x = hx - state.x;
    e->y = hy - state.y;
    // Mouse calls take no modifiers of their own: a Shift+click needs KeyDown(VK_SHIFT) before it
    // and KeyUp after it.
    e->mods = d.heldMods;
    return true;
}

void MoveTo(HeadlessDriver& d, int hx, int hy) {
    Event e;
    e.type = EventType::MouseMove;
    // The position is recorded even when no window is there to get the move, so a following Button
    // at the same point does not try the move again.
    d.pointerKnown = true;
    d.pointerX = hx;
    d.pointerY = hy;
    if (Target(d, hx, hy, &e)) d.Inject(e);
}

void Button(HWND hwnd, LONG x, LONG y, int button, bool down, int clicks) {
    HeadlessDriver& d = ActiveHeadless();
    int hx = 0, hy = 0;
    if (!ScreenPointOf(hwnd, x, y, &hx, &hy)) return;
    // A real mouse reaches a point before it is pressed there, so a move comes first unless the
    // pointer is already on the spot.
    if (!d.pointerKnown || d.pointerX != hx || d.pointerY != hy) MoveTo(d, hx, hy);
    // The clock jumps before a first press only. The second press of DoubleClick has clicks 2 and
    // comes without the gap, so it can still pair with the first.
    if (down && clicks == 1) d.AdvanceClock(kGestureGapMs);
    Event e;
    e.type = EventType::MouseButton;
    e.button = button;
    e.down = down;
    e.clicks = clicks;
    // The target is found before the button state changes: a press on no window leaves no capture
    // behind, and the last release still goes to the capturing window.
    if (!Target(d, hx, hy, &e)) return;
    unsigned bit = 1u << (button & 7);
    if (down) {
        // The first button down starts the capture and the last one up ends it; further buttons
        // pressed meanwhile do not move it to another window.
        if (d.buttonsDown == 0) d.captureHost = e.window;
        d.buttonsDown |= bit;
    } else {
        d.buttonsDown &= ~bit;
        if (d.buttonsDown == 0) d.captureHost = 0;
    }
    d.Inject(e);
}

// A child window stands for its top-level window, as only that one is looked up as a host window.
// The result is 0 when there is none.
HostWindow HostOf(HWND hwnd) {
    HWND top = pm::win::TopLevelOf(hwnd);
    return top ? pm::win::HostWindowOf(top) : 0;
}

}  // namespace

namespace headless {

void Use(int screenCx, int screenCy) {
    // A headless driver already in use is reset in place; the cast gives null for another kind of
    // driver, and then a new one is installed.
    auto* current = dynamic_cast<HeadlessDriver*>(&pm::driver::Current());
    if (current)
        current->Reset(screenCx, screenCy);
    else
        pm::driver::Install(new HeadlessDriver(screenCx, screenCy));
}

void Step(std::function<void()> step) {
    ActiveHeadless().AddStep(std::move(step));
}
int PendingSteps() {
    return ActiveHeadless().PendingSteps();
}
void SetStuckTimeout(int ms) {
    ActiveHeadless().SetStuckTimeout(ms);
}

void Key(unsigned vk, unsigned mods) {
    KeyDown(vk, mods);
    KeyUp(vk, mods);
}

// A modifier pressed here stays in heldMods for all later key and mouse events until KeyUp
// releases it.
void KeyDown(unsigned vk, unsigned mods) {
    InjectKey(vk, VkScan(vk), mods, true, pm::driver::VkText(vk));
}
void KeyUp(unsigned vk, unsigned mods) {
    InjectKey(vk, VkScan(vk), mods, false, "");
}

void Char(char ch, unsigned mods) {
    unsigned char byte = static_cast<unsigned char>(ch);
    if (byte >= 0x80) {
        // A byte from 0x80 up is a code page character with no key looked up for it: the event has
        // vk and scan 0 and carries the character as UTF-8.
        PressCharacter(CharKey{}, mods, pm::cp::ToUtf8(&ch, 1));
        return;
    }
    // The key's shift flag is not used here: 'A' with mods 0 goes out as the A key and the text
    // "A" without KC_SHIFT. Type adds it by itself.
    PressCharacter(KeyOfChar(byte), mods, std::string(1, ch));
}

void Type(const char* utf8) {
    if (!utf8) return;
    for (const char* p = utf8; *p;) {
        unsigned char lead = static_cast<unsigned char>(*p);
        std::size_t have = pm::utf8::CharLength(p, std::strlen(p));
        std::string character(p, have);
        p += have;
        if (lead < 0x80) {
            CharKey key = KeyOfChar(lead);
            // Shift travels as a flag of this press and release only; no VK_SHIFT key is sent and
            // heldMods stays as it is.
            PressCharacter(key, key.shift ? KC_SHIFT : 0, character);
        } else {
            PressCharacter(CharKey{}, 0, character);
        }
    }
}

void TypeText(const char* utf8) {
    if (!utf8) return;
    HeadlessDriver& d = ActiveHeadless();
    // One event a character.
    for (const char* p = utf8; *p;) {
        std::size_t n = pm::utf8::CharLength(p, std::strlen(p));
        // The text comes without any key event, unlike Type, which sends a press and a release for
        // each character.
        Event e;
        e.type = EventType::Text;
        e.window = d.FocusHost();
        pm::driver::SetEventText(&e, std::string(p, n).c_str());
        d.Inject(e);
        p += n;
    }
}

void CommitText(const char* utf8) {
    if (!utf8) return;
    HeadlessDriver& d = ActiveHeadless();
    // As many whole characters an event as it holds, as a host's text input
    // delivers an input method's commit.
    for (const char* p = utf8; *p;) {
        Event e;
        e.type = EventType::Text;
        e.window = d.FocusHost();
        std::size_t taken = pm::driver::SetEventText(&e, p);
        // With nothing taken p would not advance and the loop would never end.
        if (!taken) break;
        d.Inject(e);
        p += taken;
    }
}

void MouseMove(HWND hwnd, LONG x, LONG y) {
    int hx = 0, hy = 0;
    if (ScreenPointOf(hwnd, x, y, &hx, &hy)) MoveTo(ActiveHeadless(), hx, hy);
}

void ButtonDown(HWND hwnd, LONG x, LONG y, int button) {
    Button(hwnd, x, y, button, true, 1);
}
void ButtonUp(HWND hwnd, LONG x, LONG y, int button) {
    Button(hwnd, x, y, button, false, 1);
}

void Click(HWND hwnd, LONG x, LONG y, int button) {
    Button(hwnd, x, y, button, true, 1);
    Button(hwnd, x, y, button, false, 1);
}

// The first click passes clicks 1 and the second 2, both at the same point, so neither a move nor
// a clock jump comes between them.
void DoubleClick(HWND hwnd, LONG x, LONG y, int button) {
    Click(hwnd, x, y, button);
    Button(hwnd, x, y, button, true, 2);
    Button(hwnd, x, y, button, false, 2);
}

void ClickCentre(HWND hwnd, int button) {
    RECTL r = {};
    if (!WinQueryWindowRect(hwnd, &r)) {
        std::fprintf(stderr, "headless: ClickCentre on %#lx, which is not a window\n",
                     static_cast<unsigned long>(hwnd));
        return;
    }
    // The rectangle is in the window's own coordinates, which Click expects. The halves round
    // down: a window of 101 by 40 is clicked at (50, 20).
    Click(hwnd, (r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2, button);
}

void HostClose(HWND hwndTop) {
    HostWindow host = HostOf(hwndTop);
    if (!host) {
        std::fprintf(stderr, "headless: HostClose on %#lx, which has no host window\n",
                     static_cast<unsigned long>(hwndTop));
        return;
    }
    Event e;
    e.type = EventType::Close;
    e.window = host;
    ActiveHeadless().Inject(e);
}

void HostQuit() {
    Event e;
    e.type = EventType::Quit;
    ActiveHeadless().Inject(e);
}

void SetClipboardText(const std::string& utf8) {
    ActiveHeadless().SetClipboardText(utf8);
}
void ClearClipboard() {
    ActiveHeadless().ClearClipboard();
}
bool ClipboardText(std::string* utf8) {
    return ActiveHeadless().GetClipboardText(utf8);
}

std::vector<ULONG> Alarms() {
    std::vector<unsigned> alarms = ActiveHeadless().Alarms();
    // A vector of unsigned does not convert to one of ULONG, so the elements are converted one by
    // one.
    return std::vector<ULONG>(alarms.begin(), alarms.end());
}

std::vector<ToneRecord> Tones() {
    std::vector<ToneRecord> tones;
    for (const pm::driver::HeadlessTone& t : ActiveHeadless().Tones())
        tones.push_back({t.frequencyHz, t.durationMs});
    return tones;
}

void ClearAlarms() {
    ActiveHeadless().ClearAlarms();
}

int PointerShape() {
    return ActiveHeadless().Pointer();
}

// An empty string means either an empty title or no host window; the two cannot be told apart
// here.
std::string HostTitle(HWND hwndTop) {
    pm::driver::HeadlessWindow state;
    return ActiveHeadless().WindowState(HostOf(hwndTop), &state) ? state.title : std::string();
}

bool HostIconSize(HWND hwndTop, int* cx, int* cy) {
    pm::driver::HeadlessWindow state;
    // A window without an icon counts as failure just like a missing window, and *cx and *cy are
    // then left untouched. Either pointer may be null.
    if (!ActiveHeadless().WindowState(HostOf(hwndTop), &state) || state.iconCx == 0) return false;
    if (cx) *cx = state.iconCx;
    if (cy) *cy = state.iconCy;
    return true;
}

void SetHostShowsMinimized(bool on) {
    ActiveHeadless().SetShowsMinimized(on);
}

bool HostMinimized(HWND hwndTop) {
    pm::driver::HeadlessWindow state;
    return ActiveHeadless().WindowState(HostOf(hwndTop), &state) && state.minimized;
}

void SetScale(double scale) {
    ActiveHeadless().SetScale(scale);
}

void MapWithFirstFrame(bool on) {
    ActiveHeadless().SetMapWithFirstFrame(on);
}

bool HostShown(HWND hwndTop) {
    pm::driver::HeadlessWindow state;
    return ActiveHeadless().WindowState(HostOf(hwndTop), &state) && state.visible;
}

}  // namespace headless
