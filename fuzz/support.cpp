#include "fuzz/support.h"

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/quilpost.h"
#include "mainwindow/mainwindow.h"
#include "ui/toolkit.h"

namespace qfuzz {

namespace {

std::string folder;

void RemoveWorkFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

bool IsClass(HWND hwnd, PSZ builtin) {
    CHAR name[16] = "";
    WinQueryClassName(hwnd, sizeof name, name);
    return std::string(name) == "#" + std::to_string((uintptr_t)builtin & 0xffff);
}

// The program's windows and PM are ended before the process's own statics,
// so that what they hold is freed rather than left behind as a leak.
void EndPm() {
    if (hwndMainFrame) WinDestroyWindow(hwndMainFrame);
    TermToolkitQueue(hab, hmq);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

}  // namespace

const std::string& WorkFolder() {
    if (folder.empty()) {
        char pattern[] = "/tmp/quilpost-fuzz-XXXXXX";
        if (!mkdtemp(pattern)) Fail("cannot make a folder under /tmp");
        folder = pattern;
        std::atexit(RemoveWorkFolder);
    }
    return folder;
}

InWorkFolder::InWorkFolder() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(WorkFolder());
}

InWorkFolder::~InWorkFolder() {
    std::filesystem::current_path(previous_);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Fail("cannot write %s", path.c_str());
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void StartPm() {
    static bool started = false;
    if (started) return;
    started = true;
    WorkFolder();
    // A print server that is not there and a profile whose printer has a
    // queue of its own name: a Print goes through discovery and the spooler
    // and fails there, instead of reaching a printer of this machine.
    setenv("CUPS_SERVER", (folder + "/no-print-server").c_str(), 1);
    WriteFile("profile.ini",
              "[PM_SPOOLER]\nPRINTER=FUZZQ;\n[PM_SPOOLER_PRINTER]\nFUZZQ=LPT1;IBMNULL.NULL;FUZZQ;;\n");
    setenv("PM_PROFILE", (folder + "/profile.ini").c_str(), 1);
    headless::Use(1024, 768);
    static char name[] = "quilpost";
    static char* argv[] = {name, nullptr};
    InitProgramGlobals(1, argv);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 1024);
    InitToolkitQueue(hab, hmq);
    std::atexit(EndPm);
}

void StartMainWindow(const std::string& settings) {
    StartPm();
    if (hwndMainFrame) return;
    WriteFile("QUILPOST.INI", settings);
    CreateMainWindow(0);
    if (!hwndMainFrame || !hwndMainClient) Fail("the main window was not built");
    ShowMainWindow(0);
    Pump();
}

bool Pump() {
    // Through one real wait: a step posts the end mark, so whatever is
    // queued before it (paints, posted messages) is handled first, and the
    // headless desktop sees a program that waits rather than one that polls.
    constexpr ULONG kEndMark = WM_USER + 0x7E5A;
    headless::Step([] { WinPostQueueMsg(hmq, kEndMark, MPFROMLONG(0x7E5A), 0); });
    bool quit = false;
    QMSG qmsg;
    while (true) {
        if (!WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
            quit = true;
            continue;
        }
        if (qmsg.msg == kEndMark && qmsg.hwnd == NULLHANDLE && LONGFROMMP(qmsg.mp1) == 0x7E5A) break;
        WinDispatchMsg(hab, &qmsg);
    }
    return quit;
}

HWND MainControl(USHORT id) {
    return WinWindowFromID(hwndMainClient, id);
}

std::string WindowText(HWND hwnd) {
    CHAR text[1024] = "";
    WinQueryWindowText(hwnd, sizeof text, text);
    return text;
}

bool Checked(USHORT id) {
    return SHORT1FROMMR(WinSendMsg(MainControl(id), BM_QUERYCHECK, 0, 0)) != 0;
}

std::vector<std::string> EnvelopeTypes() {
    std::vector<std::string> items;
    HWND box = MainControl(IDC_ENVTYPE);
    SHORT count = SHORT1FROMMR(WinSendMsg(box, LM_QUERYITEMCOUNT, 0, 0));
    for (SHORT i = 0; i < count; i++) {
        SHORT length = SHORT1FROMMR(WinSendMsg(box, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), 0));
        std::string text(length > 0 ? length + 1 : 1, '\0');
        WinSendMsg(box, LM_QUERYITEMTEXT, MPFROM2SHORT(i, text.size()), MPFROMP(text.data()));
        text.resize(std::char_traits<char>::length(text.c_str()));
        items.push_back(text);
    }
    return items;
}

std::string StaticTexts(HWND hwnd) {
    std::string text;
    for (HWND child = WinQueryWindow(hwnd, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
        if (IsClass(child, WC_STATIC)) {
            std::string t = WindowText(child);
            if (!t.empty()) text += (text.empty() ? "" : "\n") + t;
        }
        std::string inner = StaticTexts(child);
        if (!inner.empty()) text += (text.empty() ? "" : "\n") + inner;
    }
    return text;
}

// What the libraries below the platform keep for the whole process (font
// caches, type registries) is not the program's to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango\nleak:libcairo.so\nleak:libglib\nleak:libgobject\n"
           "leak:libharfbuzz.so\nleak:libcups.so\n";
}

void Fail(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::fputs("FUZZ FAILURE: ", stderr);
    std::vfprintf(stderr, format, args);
    std::fputc('\n', stderr);
    va_end(args);
    std::fflush(stderr);
    std::abort();
}

std::string Shown(const std::string& bytes) {
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

}  // namespace qfuzz
