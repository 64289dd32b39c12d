// What the fuzz targets share: a private working folder, PM and the main
// window on the headless desktop (built once per process), and a way to
// stop with a message that libFuzzer records together with the input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "os2.h"
#include "pmheadless.h"

namespace qfuzz {

// A fresh folder under /tmp for the program's files (QUILPOST.INI, templates),
// removed when the process ends normally.
const std::string& WorkFolder();
// The work folder is the current folder while one lives (one per input):
// the program finds its files there, and libFuzzer's relative paths still
// mean what they meant when it writes a new input or a crash.
class InWorkFolder {
public:
    InWorkFolder();
    ~InWorkFolder();

private:
    std::string previous_;
};
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// The headless desktop, PM and a message queue, once per process. The
// printer is one that cannot be reached, so a Print never leaves the process.
void StartPm();
// The main window as at start-up over this QUILPOST.INI, shown; once per process.
void StartMainWindow(const std::string& settings);
// Handles what is queued now without waiting; true when a WM_QUIT was among it.
bool Pump();

HWND MainControl(USHORT id);
std::string WindowText(HWND hwnd);
bool Checked(USHORT id);
std::vector<std::string> EnvelopeTypes();
// The static texts of a window's descendants, one a line: what a box says.
std::string StaticTexts(HWND hwnd);

// Reports a broken expectation on stderr and aborts: libFuzzer keeps the input.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A byte string with its control bytes and bytes above 0x7E escaped, for reports.
std::string Shown(const std::string& bytes);

}  // namespace qfuzz
