// The SDL host on a real X server (Xvfb): pixels reach the screen, and keys
// typed with xdotool arrive as PM keys with their text.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "driver/drivers.h"
#include "driver/sdl/sdl_driver.h"
#include "os2.h"

namespace {

using pm::driver::Driver;
using pm::driver::Event;
using pm::driver::EventType;
using pm::driver::HostWindow;

bool OnPath(const char* tool) {
    std::string command = std::string("command -v ") + tool + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// An environment variable set for one scope and restored after it.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

TEST(SdlHost, WithoutADisplayInitSaysSo) {
    EnvVar display("DISPLAY", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        video("SDL_VIDEODRIVER", nullptr);
    std::unique_ptr<Driver> d(pm::driver::MakeSdlDriver());
    std::string why;
    EXPECT_FALSE(d->Init(&why));
    EXPECT_EQ(why, "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");
}

TEST(SdlHost, KeyTablesFollowThePcKeyboard) {
    using pm::driver::SdlKeyToVk;
    using pm::driver::SdlScanToPc;
    EXPECT_EQ(SdlKeyToVk(SDLK_TAB, KMOD_NONE), unsigned(VK_TAB));
    EXPECT_EQ(SdlKeyToVk(SDLK_TAB, KMOD_LSHIFT), unsigned(VK_BACKTAB));
    EXPECT_EQ(SdlKeyToVk(SDLK_RETURN, KMOD_NONE), unsigned(VK_NEWLINE));
    EXPECT_EQ(SdlKeyToVk(SDLK_KP_ENTER, KMOD_NONE), unsigned(VK_ENTER));
    EXPECT_EQ(SdlKeyToVk(SDLK_KP_8, KMOD_NONE), unsigned(VK_UP));
    EXPECT_EQ(SdlKeyToVk(SDLK_KP_8, KMOD_NUM), 0u);
    EXPECT_EQ(SdlKeyToVk(SDLK_PAUSE, KMOD_LCTRL), unsigned(VK_BREAK));
    EXPECT_EQ(SdlKeyToVk(SDLK_F12, KMOD_NONE), unsigned(VK_F12));
    EXPECT_EQ(SdlKeyToVk(SDLK_a, KMOD_NONE), 0u);
    EXPECT_EQ(SdlScanToPc(SDL_SCANCODE_A), 0x1Eu);
    EXPECT_EQ(SdlScanToPc(SDL_SCANCODE_Z), 0x2Cu);
    EXPECT_EQ(SdlScanToPc(SDL_SCANCODE_0), 0x0Bu);
    EXPECT_EQ(SdlScanToPc(SDL_SCANCODE_F11), 0x57u);
    EXPECT_EQ(SdlScanToPc(SDL_SCANCODE_KP_PERIOD), 0x53u);
    EXPECT_EQ(SdlScanToPc(SDL_SCANCODE_APPLICATION), 0x5Du);
    EXPECT_EQ(SdlScanToPc(SDL_SCANCODE_RSHIFT), 0x36u);
}

// One alarm is one sound, queued without waiting for it.
TEST(SdlHost, AnAlarmIsOneToneThatDoesNotBlock) {
    std::string wav = std::string(::testing::TempDir()) + "sdl_tone_" + std::to_string(getpid()) + ".raw";
    EnvVar video("SDL_VIDEODRIVER", "dummy"), audio("SDL_AUDIODRIVER", "disk"),
        file("SDL_DISKAUDIOFILE", wav.c_str()), delay("SDL_DISKAUDIODELAY", "0");
    std::unique_ptr<Driver> d(pm::driver::MakeSdlDriver());
    std::string why;
    ASSERT_TRUE(d->Init(&why)) << why;
    d->Alarm(WA_ERROR, 330, 250);
    auto* sdl = static_cast<pm::driver::SdlDriver*>(d.get());
    EXPECT_GT(sdl->QueuedSoundBytes(), 0u);  // queued, not played while we waited
    while (sdl->QueuedSoundBytes() > 0) SDL_Delay(5);
    d->Shutdown();
    FILE* f = std::fopen(wav.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<Sint16> samples;
    Sint16 buffer[4096];
    while (std::size_t n = std::fread(buffer, sizeof buffer[0], 4096, f))
        samples.insert(samples.end(), buffer, buffer + n);
    std::fclose(f);
    std::remove(wav.c_str());
    std::size_t sounding = 0;
    for (Sint16 v : samples) sounding += v != 0;
    // 250 ms of the error tone at 44.1 kHz (less a device buffer or two still
    // in flight at the close), and no second sound.
    EXPECT_GT(sounding, 44100u * 200 / 1000);
    EXPECT_LT(sounding, 44100u * 300 / 1000);
}

struct TypedCase {
    const char* xdotool;  // what the person types
    EventType type;
    unsigned vk, scan, mods;
    const char* text;
};

// Text that comes without a key (a character not on the keymap, an input
// method) is a Text event, except while Alt is held; SDL's dummy host
// takes pushed events.
TEST(SdlHost, TextWithoutAKeyIsTextUnlessAltIsHeld) {
    EnvVar video("SDL_VIDEODRIVER", "dummy");
    std::unique_ptr<Driver> d(pm::driver::MakeSdlDriver());
    std::string why;
    ASSERT_TRUE(d->Init(&why)) << why;
    HostWindow w = d->CreateWindow(0, 0, 10, 10);
    // The host reads the modifiers as the text comes.
    std::vector<Event> texts;
    auto type = [&](const char* text, SDL_Keymod mod) {
        SDL_SetModState(mod);
        SDL_Event ev;
        SDL_zero(ev);
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = static_cast<Uint32>(w);
        SDL_strlcpy(ev.text.text, text, sizeof ev.text.text);
        SDL_PushEvent(&ev);
        Event buffer[8];
        while (int n = d->WaitEvents(buffer, 8, 0)) {
            for (int i = 0; i < n; ++i) {
                if (buffer[i].type == EventType::Text) texts.push_back(buffer[i]);
            }
        }
    };
    type("\xE2\x82\xAC", KMOD_NONE);
    type("f", KMOD_LALT);
    type("\xC3\x9F", KMOD_LSHIFT);
    SDL_SetModState(KMOD_NONE);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_STREQ(texts[0].text, "\xE2\x82\xAC");
    EXPECT_EQ(texts[0].window, w);
    EXPECT_STREQ(texts[1].text, "\xC3\x9F");
    EXPECT_EQ(texts[1].mods, pm::driver::kModShift);
}

// The longest text SDL's text event holds (an input method's commit of 15
// "\xC3\xA9" and an "a", 31 bytes) comes through whole.
TEST(SdlHost, AFullTextEventArrivesWhole) {
    EnvVar video("SDL_VIDEODRIVER", "dummy");
    std::unique_ptr<Driver> d(pm::driver::MakeSdlDriver());
    std::string why;
    ASSERT_TRUE(d->Init(&why)) << why;
    HostWindow w = d->CreateWindow(0, 0, 10, 10);
    std::string commit;
    for (int i = 0; i < 15; ++i) commit += "\xC3\xA9";
    commit += "a";
    SDL_SetModState(KMOD_NONE);
    SDL_Event ev;
    SDL_zero(ev);
    ev.type = SDL_TEXTINPUT;
    ev.text.windowID = static_cast<Uint32>(w);
    ASSERT_LT(commit.size(), sizeof ev.text.text);
    SDL_strlcpy(ev.text.text, commit.c_str(), sizeof ev.text.text);
    SDL_PushEvent(&ev);
    std::string arrived;
    Event buffer[8];
    while (int n = d->WaitEvents(buffer, 8, 0)) {
        for (int i = 0; i < n; ++i) {
            if (buffer[i].type == EventType::Text) arrived += buffer[i].text;
        }
    }
    EXPECT_EQ(arrived, commit);
}

// A screenshot read back from a PNG file; the file is removed once read.
class Picture {
public:
    explicit Picture(const std::string& png) : shot_(cairo_image_surface_create_from_png(png.c_str())) {
        std::remove(png.c_str());
        cairo_surface_flush(shot_);
    }
    ~Picture() { cairo_surface_destroy(shot_); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    cairo_status_t Status() const { return cairo_surface_status(shot_); }
    // The RGB value of a pixel, (0, 0) at the top left.
    std::uint32_t At(int x, int y) const {
        unsigned char* row = cairo_image_surface_get_data(shot_) + y * cairo_image_surface_get_stride(shot_);
        return reinterpret_cast<std::uint32_t*>(row)[x] & 0xFFFFFF;
    }

private:
    cairo_surface_t* shot_;
};

// A private X server for the suite, started with -displayfd so that it
// picks a free display and tells us when it is ready.
class SdlOnXvfb : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("import")) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
                   "320x240x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Up to the newline, and the pipe stays open: Xvfb writes the number
        // and the newline apart and dies when the second write fails.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        if (number.empty()) {
            close(fds[0]);
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return;
        }
        displayFd_ = fds[0];
        server_ = pid;
        display_ = ":" + number;
    }
    static void TearDownTestSuite() {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
        server_ = 0;
        if (displayFd_ >= 0) close(displayFd_);
        displayFd_ = -1;
    }
    void SetUp() override {
        if (server_ <= 0) GTEST_SKIP() << "Xvfb, xdotool or import is not installed";
        display.reset(new EnvVar("DISPLAY", display_.c_str()));
        wayland.reset(new EnvVar("WAYLAND_DISPLAY", nullptr));
        video.reset(new EnvVar("SDL_VIDEODRIVER", nullptr));
        d.reset(pm::driver::MakeSdlDriver());
        std::string why;
        ASSERT_TRUE(d->Init(&why)) << why;
    }
    void TearDown() override {
        d.reset();
        video.reset();
        wayland.reset();
        display.reset();
    }
    HostWindow ShownWindow(int x, int y, int cx, int cy, std::uint32_t colour) {
        HostWindow w = d->CreateWindow(x, y, cx, cy);
        EXPECT_NE(w, 0u);
        d->ShowWindow(w, true);
        pm::driver::Surface s;
        EXPECT_TRUE(d->GetSurface(w, &s));
        for (int row = 0; row < s.height; ++row) {
            auto* line = reinterpret_cast<std::uint32_t*>(static_cast<char*>(s.pixels) + row * s.stride);
            for (int col = 0; col < s.width; ++col) line[col] = colour;
        }
        d->Present(w, nullptr, 0);
        return w;
    }
    int Run(const std::string& command) {
        std::string line = "DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1";
        return std::system(line.c_str());
    }
    // xdotool types a character missing from the keymap by mapping it to a
    // spare key for a moment: the program must read its events meanwhile,
    // so xdotool runs in the background while the test waits for them.
    pid_t TypeInBackground(const std::string& args) {
        std::string line = "DISPLAY=" + display_ + " exec xdotool " + args + " >/dev/null 2>&1";
        pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        return pid;
    }
    static int Finished(pid_t pid) {
        int status = -1;
        if (pid > 0) waitpid(pid, &status, 0);
        return status;
    }
    // Events until the one wanted has come, or until the host has been
    // quiet for a long while (then the test fails instead of hanging).
    std::vector<Event> EventsUntil(bool (*done)(const Event&)) {
        std::vector<Event> all;
        Event buffer[16];
        for (;;) {
            int n = d->WaitEvents(buffer, 16, 3000);
            if (n == 0) return all;
            for (int i = 0; i < n; ++i) {
                all.push_back(buffer[i]);
                if (done(buffer[i])) return all;
            }
        }
    }

    // Type one case and check the press it makes.
    void Expect(HostWindow w, const TypedCase& c);

    static inline pid_t server_ = 0;
    static inline int displayFd_ = -1;
    static inline std::string display_;
    std::unique_ptr<EnvVar> display, wayland, video;
    std::unique_ptr<Driver> d;
};

TEST_F(SdlOnXvfb, PresentedPixelsReachTheScreen) {
    HostWindow w = ShownWindow(20, 30, 64, 48, 0x3366CC);
    pm::driver::Surface s;
    ASSERT_TRUE(d->GetSurface(w, &s));
    EXPECT_EQ(s.width, 64);
    EXPECT_EQ(s.height, 48);
    EXPECT_EQ(s.stride, cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, 64));
    // A red square drawn with cairo, presented as one rectangle.
    cairo_surface_t* cs = cairo_image_surface_create_for_data(
        static_cast<unsigned char*>(s.pixels), CAIRO_FORMAT_RGB24, s.width, s.height, s.stride);
    cairo_t* cr = cairo_create(cs);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_rectangle(cr, 8, 8, 8, 8);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(cs);
    const int rect[4] = {8, 8, 8, 8};
    d->Present(w, rect, 1);

    std::string png = std::string(::testing::TempDir()) + "sdl_root_" + std::to_string(getpid()) + ".png";
    ASSERT_EQ(Run("import -window root " + png), 0);
    Picture shot(png);
    ASSERT_EQ(shot.Status(), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(shot.At(20 + 2, 30 + 2), 0x3366CCu);
    EXPECT_EQ(shot.At(20 + 63, 30 + 47), 0x3366CCu);
    EXPECT_EQ(shot.At(20 + 12, 30 + 12), 0xFF0000u);
    EXPECT_NE(shot.At(20 + 64, 30 + 48), 0x3366CCu);
}

TEST_F(SdlOnXvfb, TypedKeysArriveAsPmKeysWithTheirText) {
    HostWindow w = ShownWindow(0, 0, 100, 100, 0xFFFFFF);
    d->FocusWindow(w);
    EventsUntil([](const Event& e) { return e.type == EventType::FocusGained; });
    const TypedCase cases[] = {
        {"key a", EventType::Key, 0, 0x1E, 0, "a"},
        {"key shift+a", EventType::Key, 0, 0x1E, pm::driver::kModShift, "A"},
        {"key Return", EventType::Key, VK_NEWLINE, 0x1C, 0, "\r"},
        {"key KP_Enter", EventType::Key, VK_ENTER, 0x1C, 0, "\r"},
        {"key Tab", EventType::Key, VK_TAB, 0x0F, 0, "\t"},
        {"key shift+Tab", EventType::Key, VK_BACKTAB, 0x0F, pm::driver::kModShift, ""},
        {"key space", EventType::Key, VK_SPACE, 0x39, 0, " "},
        {"key Escape", EventType::Key, VK_ESC, 0x01, 0, "\x1b"},
        {"key F1", EventType::Key, VK_F1, 0x3B, 0, ""},
        {"key ctrl+c", EventType::Key, 0, 0x2E, pm::driver::kModCtrl, "c"},
        {"key alt+f", EventType::Key, 0, 0x21, pm::driver::kModAlt, "f"},
    };
    for (const TypedCase& c : cases) Expect(w, c);
}

// On a German keyboard: a key that types a letter beyond ASCII, and AltGr,
// which types a character and is not Alt (no mnemonic).
TEST_F(SdlOnXvfb, AGermanKeyboardTypesUmlautsAndAltGrCharacters) {
    ASSERT_EQ(Run("setxkbmap -layout de"), 0);
    HostWindow w = ShownWindow(0, 0, 100, 100, 0xFFFFFF);
    d->FocusWindow(w);
    EventsUntil([](const Event& e) { return e.type == EventType::FocusGained; });
    const TypedCase cases[] = {
        {"key udiaeresis", EventType::Key, 0, 0x1A, 0, "\xC3\xBC"},  // right of P
        {"key shift+udiaeresis", EventType::Key, 0, 0x1A, pm::driver::kModShift, "\xC3\x9C"},
        {"key ISO_Level3_Shift+q", EventType::Key, 0, 0x10, 0, "@"},
        {"key alt+f", EventType::Key, 0, 0x21, pm::driver::kModAlt, "f"},
    };
    for (const TypedCase& c : cases) Expect(w, c);
    Run("setxkbmap -layout us");
}

bool IsModifier(unsigned vk) {
    return vk == VK_SHIFT || vk == VK_CTRL || vk == VK_ALT || vk == VK_ALTGRAF;
}

void SdlOnXvfb::Expect(HostWindow w, const TypedCase& c) {
    SCOPED_TRACE(c.xdotool);
    pid_t typist = TypeInBackground(c.xdotool);
    // Everything up to the release of the key that is not a modifier.
    std::vector<Event> events = EventsUntil([](const Event& e) {
        return e.type == EventType::Text || (e.type == EventType::Key && !e.down && !IsModifier(e.vk));
    });
    ASSERT_EQ(Finished(typist), 0);
    const Event* press = nullptr;
    int texts = 0;
    for (const Event& e : events) {
        if (e.type == EventType::Text) ++texts;
        if (e.type == c.type && (e.type == EventType::Text || (e.down && !IsModifier(e.vk)))) press = &e;
    }
    ASSERT_NE(press, nullptr);
    for (const Event& e : events) {
        if (e.type == EventType::Key && !e.down && e.scan == c.scan) {
            EXPECT_EQ(e.vk, c.vk) << "release";
        }
    }
    EXPECT_EQ(press->window, w);
    EXPECT_STREQ(press->text, c.text);
    if (c.type == EventType::Key) {
        EXPECT_EQ(press->vk, c.vk);
        EXPECT_EQ(press->scan, c.scan);
        EXPECT_EQ(press->mods, c.mods);
        EXPECT_EQ(texts, 0) << "the key's text came apart from it";
    }
}

MRESULT EXPENTRY TwoColours(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT: {
            RECTL r;
            HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
            WinQueryWindowRect(hwnd, &r);
            WinFillRect(hps, &r, CLR_RED);
            RECTL corner = {0, 0, 10, 10};  // PM: the lower left corner
            WinFillRect(hps, &corner, CLR_BLUE);
            WinEndPaint(hps);
            WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, 1, 50);
            return 0;
        }
        case WM_TIMER:
            WinPostMsg(hwnd, WM_QUIT, 0, 0);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The window system on the real host: a window lands where PM coordinates
// put it, the right way up.
TEST_F(SdlOnXvfb, AWindowOfTheWindowSystemShowsTheRightWayUp) {
    d->Shutdown();
    pm::driver::Install(d.release());
    HAB hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "TwoColours", TwoColours, 0, 0));
    LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    ASSERT_EQ(screenCy, 240);
    // Host top left (10, 20), 80 x 50.
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "TwoColours", "", WS_VISIBLE, 10, screenCy - 20 - 50, 80, 50,
                                NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(hwnd, NULLHANDLE);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);

    std::string png = std::string(::testing::TempDir()) + "sdl_pm_" + std::to_string(getpid()) + ".png";
    int captured = Run("import -window root " + png);
    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    pm::driver::Install(pm::driver::MakeHeadlessDriver());
    ASSERT_EQ(captured, 0);
    Picture shot(png);
    ASSERT_EQ(shot.Status(), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(shot.At(10 + 40, 20 + 10), 0xFF0000u);
    EXPECT_EQ(shot.At(10 + 2, 20 + 49), 0x0000FFu);  // the bottom row of the window
    EXPECT_EQ(shot.At(10 + 2, 20 + 2), 0xFF0000u);
    EXPECT_EQ(shot.At(10 + 79, 20 + 49), 0xFF0000u);
    EXPECT_NE(shot.At(10 + 80, 20 + 49), 0xFF0000u);
}

TEST_F(SdlOnXvfb, WakeFromAnotherThreadEndsAWaitAndClipboardRoundTrips) {
    std::thread waker([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        d->Wake();
        d->Wake();
    });
    Event e;
    int n;
    do n = d->WaitEvents(&e, 1, -1);
    while (n == 1 && e.type != EventType::Wake);
    waker.join();
    EXPECT_EQ(e.type, EventType::Wake);

    ASSERT_TRUE(d->SetClipboardText("Frau M\xC3\xBCller\r\nHauptstr. 2"));
    std::string text;
    ASSERT_TRUE(d->GetClipboardText(&text));
    EXPECT_EQ(text, "Frau M\xC3\xBCller\r\nHauptstr. 2");
}

}  // namespace

namespace {

// What X says of a host window: xprop's and xwininfo's text.
std::string Output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

std::string XIdOfDecimal(std::string id) {
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
    if (id.empty()) return "";
    char hex[32];
    std::snprintf(hex, sizeof hex, "0x%lx", std::stoul(id));
    return hex;
}

// The X window of the window titled so, as xdotool finds it ("" when none).
std::string XId(const std::string& display, const std::string& title) {
    (void)display;
    return XIdOfDecimal(Output("xdotool search --all --name '^" + title + "$' 2>/dev/null | head -n 1"));
}

}  // namespace

// A pull-down is override-redirect, typed as a popup menu and kept off the
// task bar; a dialog names its owner as transient-for. With a window manager
// running, the popup is not managed (not in its client list) and never
// becomes the active window.
TEST_F(SdlOnXvfb, PopupsAreUnmanagedAndDialogsAreTransientForTheirOwner) {
    if (!OnPath("xprop") || !OnPath("xwininfo")) GTEST_SKIP() << "xprop or xwininfo is not installed";
    for (bool withManager : {false, true}) {
        pid_t manager = 0;
        if (withManager) {
            if (!OnPath("openbox")) continue;
            manager = fork();
            if (manager == 0) {
                setenv("DISPLAY", display_.c_str(), 1);
                execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int i = 0; i < 100 && !pm::driver::X11WindowManagerRunning(display_.c_str()); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ASSERT_TRUE(pm::driver::X11WindowManagerRunning(display_.c_str()));
            // The check window comes early in openbox's start; a window shown
            // before it manages windows may never be mapped, and SDL waits
            // for the map without end.
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            d.reset(pm::driver::MakeSdlDriver());
            std::string why;
            ASSERT_TRUE(d->Init(&why)) << why;
        }
        Event settle[16];
        HostWindow main = ShownWindow(10, 10, 200, 150, 0xFFFFFF);
        HostWindow dialog = d->CreateWindow(40, 40, 100, 80);
        d->SetTransientFor(dialog, main);
        d->ShowWindow(dialog, true);
        HostWindow popup = d->CreatePopup(20, 30, 80, 60);
        ASSERT_NE(popup, 0u);
        d->SetTitle(main, "main-test");
        d->SetTitle(dialog, "dialog-test");
        d->SetTitle(popup, "popup-test");
        d->FocusWindow(dialog);
        for (int i = 0; i < 3; ++i) d->WaitEvents(settle, 16, 60);
        d->ShowWindow(popup, true);
        d->RaiseWindow(popup);
        d->FocusWindow(popup);
        for (int i = 0; i < 5; ++i) d->WaitEvents(settle, 16, 60);  // let the host settle

        setenv("DISPLAY", display_.c_str(), 1);
        std::string popupId = XId(display_, "popup-test"), mainId = XId(display_, "main-test"),
                    dialogId = XId(display_, "dialog-test");
        ASSERT_FALSE(popupId.empty());
        EXPECT_NE(Output("xwininfo -display " + display_ + " -all -id " + popupId)
                      .find("Override Redirect State: yes"),
                  std::string::npos);
        std::string popupProps = Output("xprop -display " + display_ + " -id " + popupId);
        EXPECT_NE(popupProps.find("_NET_WM_WINDOW_TYPE_POPUP_MENU"), std::string::npos) << popupProps;
        EXPECT_NE(popupProps.find("_NET_WM_STATE_SKIP_TASKBAR"), std::string::npos) << popupProps;
        std::string transient =
            Output("xprop -display " + display_ + " -id " + dialogId + " WM_TRANSIENT_FOR");
        EXPECT_NE(transient.find(mainId), std::string::npos) << transient;
        if (withManager) {
            std::string root =
                Output("xprop -display " + display_ + " -root _NET_CLIENT_LIST _NET_ACTIVE_WINDOW");
            EXPECT_NE(root.find(mainId), std::string::npos) << root;
            EXPECT_EQ(root.find(popupId), std::string::npos) << root;
        }
        d->DestroyWindow(popup);
        d->DestroyWindow(dialog);
        d->DestroyWindow(main);
        if (manager > 0) {
            d.reset();
            kill(manager, SIGTERM);
            waitpid(manager, nullptr, 0);
        }
    }
}

// The scale comes from PM_SCALE, else GDK_SCALE, else Xft.dpi; nonsense and
// extremes fall back or are bounded.
TEST(SdlScale, ComesFromPmScaleThenGdkScaleThenXftDpi) {
    struct Case {
        const char* pmScale;
        const char* gdkScale;
        double xftDpi;
        double expected;
    } cases[] = {
        {nullptr, nullptr, 0, 1},     {"2", "1", 96, 2},
        {"1.5", nullptr, 0, 1.5},     {"", "2", 0, 2},
        {nullptr, nullptr, 144, 1.5}, {nullptr, nullptr, 192, 2},
        {"abc", nullptr, 192, 2},     {"0.5", nullptr, 0, 1},
        {"9", nullptr, 0, 4},         {"1.6", nullptr, 0, 1.5},
        {"-2", nullptr, 0, 1},        {"nan", nullptr, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pm::driver::ChooseScale(c.pmScale, c.gdkScale, c.xftDpi), c.expected)
            << (c.pmScale ? c.pmScale : "-") << " " << (c.gdkScale ? c.gdkScale : "-") << " " << c.xftDpi;
    }
}

// At scale 2 a window's host pixels are twice its PM size, and a press is
// reported in PM pixels.
TEST_F(SdlOnXvfb, AtScaleTwoWindowsAreTwiceAsLargeAndThePointerIsInPmPixels) {
    d.reset();
    EnvVar scale("PM_SCALE", "2");
    d.reset(pm::driver::MakeSdlDriver());
    std::string why;
    ASSERT_TRUE(d->Init(&why)) << why;
    EXPECT_EQ(d->Scale(), 2);
    int cx = 0, cy = 0;
    d->ScreenSize(&cx, &cy);
    EXPECT_EQ(cx, 160);
    EXPECT_EQ(cy, 120);
    HostWindow w = ShownWindow(10, 10, 50, 40, 0x00FF00);
    pm::driver::Surface s;
    ASSERT_TRUE(d->GetSurface(w, &s));
    EXPECT_EQ(s.width, 100);
    EXPECT_EQ(s.height, 80);
    Event settle[16];
    for (int i = 0; i < 5; ++i) d->WaitEvents(settle, 16, 60);
    ASSERT_EQ(Run("xdotool mousemove 60 50 click 1"), 0);
    std::vector<Event> events =
        EventsUntil([](const Event& e) { return e.type == EventType::MouseButton && e.down; });
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().x, 20);
    EXPECT_EQ(events.back().y, 15);
}

// Xft.dpi from the display's resources gives the scale when neither
// PM_SCALE nor GDK_SCALE is set.
TEST_F(SdlOnXvfb, XftDpiOfTheDisplayGivesTheScale) {
    ASSERT_EQ(
        Run("xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER 'Xft.antialias:\t1\nXft.dpi:\t192\n'"),
        0);
    EXPECT_EQ(pm::driver::X11ResourceDpi(display_.c_str()), 192);
    d.reset();
    EnvVar pmScale("PM_SCALE", nullptr), gdkScale("GDK_SCALE", nullptr);
    d.reset(pm::driver::MakeSdlDriver());
    std::string why;
    ASSERT_TRUE(d->Init(&why)) << why;
    EXPECT_EQ(d->Scale(), 2);
    d.reset();
    ASSERT_EQ(Run("xprop -root -remove RESOURCE_MANAGER"), 0);
    EXPECT_EQ(pm::driver::X11ResourceDpi(display_.c_str()), 0);
}
