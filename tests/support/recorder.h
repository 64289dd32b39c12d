// A log of what reaches a test window (its owner or client records the
// messages its controls send), header-only for every test folder.
#pragma once

#include <cstdio>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "os2.h"

namespace pmtest {

// One message as the window saw it; mp1 and mp2 as 32-bit values.
struct Msg {
    ULONG msg;
    ULONG mp1;
    ULONG mp2;
    bool operator==(const Msg& o) const { return msg == o.msg && mp1 == o.mp1 && mp2 == o.mp2; }
};

inline void PrintTo(const Msg& m, std::ostream* os) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{0x%04x, 0x%08x, 0x%08x}", unsigned(m.msg), unsigned(m.mp1),
                  unsigned(m.mp2));
    *os << buf;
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

using MessageHook = std::function<void(HWND, ULONG, MPARAM, MPARAM)>;

// What the window procedure records, and what the test does on each message
// recorded (the hook, when set, is called after the message is logged).
struct Recorder {
    std::vector<Msg> log;
    MessageHook hook;

    void Record(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
        log.push_back({msg, static_cast<ULONG>(LONGFROMMP(mp1)), static_cast<ULONG>(LONGFROMMP(mp2))});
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
