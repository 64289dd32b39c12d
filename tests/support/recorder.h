// What reaches a test window, as one log of messages: each with its window,
// its parameters as 32-bit values and whether it came through the queue
// (posted) or was sent; and the comparison of such a log with the sequence a
// test expects, which prints both, one message a line, when they differ.
// Header-only for every test folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "os2.h"

namespace pmtest {

// In an expected entry, a window or parameter of kAny matches every value.
constexpr ULONG kAny = 0xDEADBEEF;

struct Msg {
    enum class Via : unsigned char { Any, Sent, Posted };

    HWND hwnd = kAny;
    ULONG msg = 0;
    ULONG mp1 = 0;
    ULONG mp2 = 0;
    Via via = Via::Any;     // recorded: how it came; expected: Any, or how it must come
    bool optional = false;  // expected: the sequence matches with or without it

    Msg() = default;
    // For any window.
    Msg(ULONG m, ULONG p1, ULONG p2) : msg(m), mp1(p1), mp2(p2) {}
    Msg(HWND w, ULONG m, ULONG p1, ULONG p2) : hwnd(w), msg(m), mp1(p1), mp2(p2) {}

    Msg Sent() const { return With(Via::Sent); }
    Msg Posted() const { return With(Via::Posted); }
    Msg Optional() const {
        Msg m = *this;
        m.optional = true;
        return m;
    }

private:
    Msg With(Via v) const {
        Msg m = *this;
        m.via = v;
        return m;
    }
};

// kAny and Via::Any on either side match; the optional mark is not compared.
inline bool operator==(const Msg& a, const Msg& b) {
    auto eq = [](ULONG x, ULONG y) { return x == kAny || y == kAny || x == y; };
    bool via = a.via == Msg::Via::Any || b.via == Msg::Via::Any || a.via == b.via;
    return eq(a.hwnd, b.hwnd) && a.msg == b.msg && eq(a.mp1, b.mp1) && eq(a.mp2, b.mp2) && via;
}

inline const char* MessageName(ULONG msg) {
    struct Name {
        ULONG msg;
        const char* name;
    };
    static const Name kNames[] = {
        {WM_CREATE, "WM_CREATE"},
        {WM_DESTROY, "WM_DESTROY"},
        {WM_ENABLE, "WM_ENABLE"},
        {WM_SHOW, "WM_SHOW"},
        {WM_MOVE, "WM_MOVE"},
        {WM_SIZE, "WM_SIZE"},
        {WM_ADJUSTWINDOWPOS, "WM_ADJUSTWINDOWPOS"},
        {WM_CALCVALIDRECTS, "WM_CALCVALIDRECTS"},
        {WM_SETWINDOWPARAMS, "WM_SETWINDOWPARAMS"},
        {WM_QUERYWINDOWPARAMS, "WM_QUERYWINDOWPARAMS"},
        {WM_HITTEST, "WM_HITTEST"},
        {WM_ACTIVATE, "WM_ACTIVATE"},
        {WM_SETFOCUS, "WM_SETFOCUS"},
        {WM_SETSELECTION, "WM_SETSELECTION"},
        {WM_COMMAND, "WM_COMMAND"},
        {WM_SYSCOMMAND, "WM_SYSCOMMAND"},
        {WM_HELP, "WM_HELP"},
        {WM_PAINT, "WM_PAINT"},
        {WM_TIMER, "WM_TIMER"},
        {WM_CLOSE, "WM_CLOSE"},
        {WM_QUIT, "WM_QUIT"},
        {WM_PRESPARAMCHANGED, "WM_PRESPARAMCHANGED"},
        {WM_CONTROL, "WM_CONTROL"},
        {WM_VSCROLL, "WM_VSCROLL"},
        {WM_HSCROLL, "WM_HSCROLL"},
        {WM_INITMENU, "WM_INITMENU"},
        {WM_MENUSELECT, "WM_MENUSELECT"},
        {WM_MENUEND, "WM_MENUEND"},
        {WM_QUERYDLGCODE, "WM_QUERYDLGCODE"},
        {WM_INITDLG, "WM_INITDLG"},
        {WM_FOCUSCHANGE, "WM_FOCUSCHANGE"},
        {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
        {WM_OWNERPOSCHANGE, "WM_OWNERPOSCHANGE"},
        {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
        {WM_BUTTON1DOWN, "WM_BUTTON1DOWN"},
        {WM_BUTTON1UP, "WM_BUTTON1UP"},
        {WM_BUTTON1DBLCLK, "WM_BUTTON1DBLCLK"},
        {WM_BUTTON2DOWN, "WM_BUTTON2DOWN"},
        {WM_BUTTON2UP, "WM_BUTTON2UP"},
        {WM_CHAR, "WM_CHAR"},
        {WM_BUTTON1CLICK, "WM_BUTTON1CLICK"},
        {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
        {WM_BEGINDRAG, "WM_BEGINDRAG"},
        {WM_ENDDRAG, "WM_ENDDRAG"},
    };
    for (const Name& n : kNames) {
        if (n.msg == msg) return n.name;
    }
    return nullptr;
}

inline void PrintTo(const Msg& m, std::ostream* os) {
    char buf[128];
    auto field = [](ULONG v, char* out, std::size_t room) {
        if (v == kAny) {
            std::snprintf(out, room, "any");
        } else {
            std::snprintf(out, room, "0x%08x", unsigned(v));
        }
    };
    char hwnd[16], mp1[16], mp2[16];
    field(m.hwnd, hwnd, sizeof hwnd);
    field(m.mp1, mp1, sizeof mp1);
    field(m.mp2, mp2, sizeof mp2);
    if (const char* name = MessageName(m.msg)) {
        std::snprintf(buf, sizeof buf, "{%s, mp1 %s, mp2 %s, hwnd %s", name, mp1, mp2, hwnd);
    } else if (m.msg == WM_USER) {
        std::snprintf(buf, sizeof buf, "{WM_USER, mp1 %s, mp2 %s, hwnd %s", mp1, mp2, hwnd);
    } else if (m.msg > WM_USER) {
        std::snprintf(buf, sizeof buf, "{WM_USER+%u, mp1 %s, mp2 %s, hwnd %s", unsigned(m.msg - WM_USER), mp1,
                      mp2, hwnd);
    } else {
        std::snprintf(buf, sizeof buf, "{0x%04x, mp1 %s, mp2 %s, hwnd %s", unsigned(m.msg), mp1, mp2, hwnd);
    }
    *os << buf;
    if (m.via == Msg::Via::Sent) *os << ", sent";
    if (m.via == Msg::Via::Posted) *os << ", posted";
    if (m.optional) *os << ", optional";
    *os << "}";
}

// A log, one message a line.
inline std::string Describe(const std::vector<Msg>& log) {
    std::ostringstream os;
    for (const Msg& m : log) {
        PrintTo(m, &os);
        os << "\n";
    }
    return os.str();
}

// Whether the log is the expected sequence, where an optional entry may be
// missing. On a difference, both sequences in full and where they part.
inline ::testing::AssertionResult SequenceIs(const std::vector<Msg>& actual,
                                             const std::vector<Msg>& expected) {
    std::size_t a = 0, e = 0;
    while (e < expected.size()) {
        if (a < actual.size() && actual[a] == expected[e]) {
            ++a;
            ++e;
        } else if (expected[e].optional) {
            ++e;
        } else {
            break;
        }
    }
    if (e == expected.size() && a == actual.size()) return ::testing::AssertionSuccess();
    std::ostringstream os;
    os << "the messages part at entry " << a << " of the actual sequence";
    if (e < expected.size()) {
        os << ", where ";
        PrintTo(expected[e], &os);
        os << " was expected";
    } else {
        os << ", which goes on after the expected one ends";
    }
    os << "\nactual:\n" << Describe(actual) << "expected:\n" << Describe(expected);
    return ::testing::AssertionFailure() << os.str();
}

// Which messages came through the queue: an input hook notes each message a
// queue hands out, and the window that records it next takes the note. A
// message that matches no note was sent.
struct QueueWatch {
    QMSG last{};
    bool pending = false;

    static QueueWatch& Get() {
        static QueueWatch watch;
        return watch;
    }
    static BOOL EXPENTRY Hook(HAB, PQMSG pqmsg, ULONG fs) {
        QueueWatch& w = Get();
        w.pending = fs == PM_REMOVE && pqmsg;
        if (w.pending) w.last = *pqmsg;
        return FALSE;
    }
    static void Watch(HAB hab, HMQ hmq) {
        Get().pending = false;
        WinSetHook(hab, hmq, HK_INPUT, reinterpret_cast<PFN>(reinterpret_cast<void*>(&Hook)), NULLHANDLE);
    }
    static Msg::Via Take(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        QueueWatch& w = Get();
        if (!w.pending || w.last.hwnd != hwnd || w.last.msg != msg || w.last.mp1 != mp1 || w.last.mp2 != mp2)
            return Msg::Via::Sent;
        w.pending = false;
        return Msg::Via::Posted;
    }
};

// One message as the window procedure saw it.
inline Msg Observed(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Msg m(hwnd, msg, static_cast<ULONG>(LONGFROMMP(mp1)), static_cast<ULONG>(LONGFROMMP(mp2)));
    m.via = QueueWatch::Take(hwnd, msg, mp1, mp2);
    return m;
}

using MessageHook = std::function<void(HWND, ULONG, MPARAM, MPARAM)>;

// What the window procedure records, and what the test does on each message
// recorded (the hook, when set, is called after the message is logged).
struct Recorder {
    std::vector<Msg> log;
    MessageHook hook;

    void Record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        log.push_back(Observed(hwnd, msg, mp1, mp2));
        if (hook) hook(hwnd, msg, mp1, mp2);
    }
    // The messages of one kind, in order.
    std::vector<Msg> Only(ULONG msg) const {
        std::vector<Msg> out;
        for (const Msg& m : log) {
            if (m.msg == msg) out.push_back(m);
        }
        return out;
    }
};

}  // namespace pmtest

#define EXPECT_SEQUENCE(actual, ...) EXPECT_TRUE(::pmtest::SequenceIs((actual), __VA_ARGS__))
