/*
 * Creates frame windows for the tests on the headless desktop and keeps a log of what their
 * clients receive. One window procedure serves the recording clients and puts chosen messages into
 * a single static recorder, which ClientLog, OnClientMessage and Only read back. SetUp has to
 * register the client class before MakeFrame can use it, and MakeFrame empties the log last, so a
 * test sees only messages it caused itself. Menus are built from the inside out as byte blocks
 * that nest in each other. The remaining helpers turn windows and menu items into rectangles and
 * clicks.
 */
#include "frame_fixture.h"

namespace frametest {

namespace {

const char* kClientClass = "FrameTestClient";

// The recorder outlives a single test, so log and hook carry over unless SetUp and TearDown reset
// them.
pmtest::Recorder& ClientRecorder() {
    static pmtest::Recorder client;
    return client;
}

// Low byte first, and bits above the sixteenth are dropped: 850 is 0x0352 and becomes 52 03.
void Put16(std::vector<unsigned char>& v, unsigned x) {
    v.push_back(static_cast<unsigned char>(x & 0xFF));
    v.push_back(static_cast<unsigned char>(x >> 8));
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (Recorded(msg)) {
        ClientRecorder().Record(hwnd, msg, mp1, mp2);
        // The default procedure answers WM_CLOSE by posting WM_QUIT, which would end the message
        // loop under test.
        if (msg == WM_CLOSE) return 0;  // recorded, not acted on
        // The other recorded kinds go on to the default procedure, among them WM_MENUSELECT, whose
        // answer tells the menu whether to carry on with a choice.
        if (msg == WM_COMMAND || msg == WM_HELP || msg == WM_CONTROL || msg == WM_VSCROLL ||
            msg == WM_HSCROLL)
            return 0;
    }
    if (msg == WM_PAINT) return pmtest::PaintFilled(hwnd, SYSCLR_WINDOW);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// A kind missing from this list never enters the log, so a test that expects none of it would pass
// without proving anything.
bool Recorded(ULONG msg) {
    switch (msg) {
        case WM_COMMAND:
        case WM_SYSCOMMAND:
        case WM_HELP:
        case WM_CONTROL:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_INITMENU:
        case WM_MENUSELECT:
        case WM_MENUEND:
        case WM_CLOSE:
            return true;
        default:
            return false;
    }
}

MenuTemplate& MenuTemplate::Item(USHORT id, const char* text, USHORT attr) {
    entries_.push_back({MIS_TEXT, attr, id, text, {}});
    return *this;
}
MenuTemplate& MenuTemplate::Separator(USHORT id) {
    // Without MIS_TEXT, Bytes writes no string for this entry, not even a terminator.
    entries_.push_back({MIS_SEPARATOR, 0, id, "", {}});
    return *this;
}
MenuTemplate& MenuTemplate::Sub(USHORT id, const char* text, const MenuTemplate& sub, USHORT attr) {
    // The bytes of sub are taken now: items added to it later do not show up here, and it need not
    // outlive this call.
    entries_.push_back({static_cast<USHORT>(MIS_TEXT | MIS_SUBMENU), attr, id, text, sub.Bytes()});
    return *this;
}
// Four 16-bit words (length, zero, code page, item count) come first, then for each item style,
// attributes and id, its text with a terminator, and the nested template. The cascade of One and
// Two takes 8 + (6 + 5) + (6 + 5) = 30 bytes.
std::vector<unsigned char> MenuTemplate::Bytes() const {
    std::vector<unsigned char> v;
    Put16(v, 0);
    Put16(v, 0);
    Put16(v, 850);
    Put16(v, unsigned(entries_.size()));
    for (const Entry& e : entries_) {
        Put16(v, e.style);
        Put16(v, e.attr);
        Put16(v, e.id);
        if (e.style & MIS_TEXT) {
            v.insert(v.end(), e.text.begin(), e.text.end());
            v.push_back(0);
        }
        v.insert(v.end(), e.sub.begin(), e.sub.end());
    }
    // The length is known only now and replaces the first placeholder. It has 16 bits, so a
    // template must stay below 65536 bytes; nested ones already carry their own length.
    v[0] = static_cast<unsigned char>(v.size() & 0xFF);
    v[1] = static_cast<unsigned char>(v.size() >> 8);
    return v;
}

std::vector<unsigned char> StandardMenu() {
    MenuTemplate cascade;
    cascade.Item(kOne, "~One").Item(kTwo, "~Two");
    MenuTemplate file;
    file.Item(kOpen, "~Open")
        .Item(kDisabled, "~Disabled", MIA_DISABLED)
        .Sub(kCascade, "C~ascade", cascade)
        .Separator(kSep)
        .Item(kClose, "~Close\tAlt+F4");
    MenuTemplate help;
    help.Item(kIndex, "Help ~index");
    MenuTemplate bar;
    bar.Sub(kFile, "~File", file).Sub(kHelp, "~Help", help);
    return bar.Bytes();
}

void FrameTest::SetUp() {
    // A fatal failure leaves only the function it happens in; the macro makes this one return too.
    ASSERT_NO_FATAL_FAILURE(SessionTest::SetUp());
    ASSERT_TRUE(WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 16));
    ClientLog().clear();
    OnClientMessage() = nullptr;
}

void FrameTest::TearDown() {
    // The hook may refer to locals of the test that has just ended, so it goes before destroying
    // windows can send anything more.
    OnClientMessage() = nullptr;
    for (HWND f : frames) {
        // Tests may destroy a frame themselves, and its handle then still stands in the list.
        if (WinIsWindow(hab, f)) WinDestroyWindow(f);
    }
    frames.clear();
    SessionTest::TearDown();
}

HWND FrameTest::MakeFrame(ULONG fcf, const char* title, LONG x, LONG y, LONG cx, LONG cy,
                          const std::vector<unsigned char>& menu, bool client) {
    FRAMECDATA fcd = {};
    fcd.cb = sizeof fcd;
    fcd.flCreateFlags = fcf;
    // Created hidden and without size; place and size come at the end, once client and menu exist.
    HWND frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, title, 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP,
                                 1000 + frames.size(), &fcd, nullptr);
    EXPECT_NE(frame, NULLHANDLE);
    if (!frame) return NULLHANDLE;
    frames.push_back(frame);
    if (client) {
        // The frame finds its client by FID_CLIENT and gives it its size, so zeros are enough
        // here.
        WinCreateWindow(frame, kClientClass, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP, FID_CLIENT, nullptr,
                        nullptr);
    }
    if (!menu.empty()) {
        static std::vector<std::vector<unsigned char>>
            keep;  // the menu keeps pointers into nothing, but be safe
        keep.push_back(menu);
        WinCreateMenu(frame, keep.back().data());
    }
    // Client and menu were added after the frame was created, so it is told to take stock of its
    // controls again.
    WinSendMsg(frame, WM_UPDATEFRAME, 0, 0);
    WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    Pump();
    ClientLog().clear();
    return frame;
}

std::vector<Msg>& ClientLog() {
    return ClientRecorder().log;
}

std::function<void(HWND, ULONG, MPARAM, MPARAM)>& OnClientMessage() {
    return ClientRecorder().hook;
}

std::vector<Msg> FrameTest::Only(ULONG msg) {
    return ClientRecorder().Only(msg);
}

// Maps the lower left and upper right corners: a frame at (100, 100) sized 400 by 300 gives {100,
// 100, 500, 400}.
RECTL FrameTest::ScreenRect(HWND hwnd) {
    RECTL rc;
    WinQueryWindowRect(hwnd, &rc);
    POINTL pts[2] = {{rc.xLeft, rc.yBottom}, {rc.xRight, rc.yTop}};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, pts, 2);
    return {pts[0].x, pts[0].y, pts[1].x, pts[1].y};
}

RECTL FrameTest::ItemRect(HWND menu, USHORT id) {
    RECTL rc = {};
    // FALSE looks in this menu only, not in its pull-downs; the rectangle is in the menu's
    // coordinates.
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&rc))));
    return rc;
}

HWND FrameTest::SubMenu(HWND menu, USHORT id) {
    MENUITEM mi = {};
    // TRUE searches the pull-downs as well, so the cascade can be asked for from the bar. A query
    // that fills in nothing leaves the handle null.
    WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), MPFROMP(&mi));
    return mi.hwndSubMenu;
}

HWND FrameTest::ShownMenuOwnedBy(HWND owner) {
    HWND found = NULLHANDLE;
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND w; (w = WinGetNextWindow(e));) {
        // The search does not stop at a match: with several shown, the last one enumerated is
        // returned.
        if (WinQueryWindow(w, QW_OWNER) == owner && WinIsWindowVisible(w)) found = w;
    }
    WinEndEnumWindows(e);
    return found;
}

void FrameTest::ClickItem(HWND menu, USHORT id) {
    POINTL c = Centre(ItemRect(menu, id));
    headless::Click(menu, c.x, c.y);
}

std::string FrameTest::ShotPath(const char* name) {
    return pmtest::ShotPath("frame", name);
}

}  // namespace frametest
