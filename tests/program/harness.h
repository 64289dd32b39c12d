// Running QUILPOST in-process on the headless desktop, driven as a person
// drives it: scripted steps press keys and click controls whenever the
// program waits for input.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "os2.h"
#include "pmheadless.h"
#include "support/files.h"
#include "support/session.h"
#include "support/texts.h"

namespace qtest {

// A fresh, empty working folder for one test; removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
    std::string previous_;
};

using pmtest::ReadFile;
using pmtest::WriteFile;

// Runs the program with the arguments given (argv[0] is added) until it
// ends; returns its exit code. The steps must have been scripted before.
ULONG RunProgram(const std::vector<std::string>& args = {});

// Windows and texts.
using pmtest::WindowText;
HWND MainControl(USHORT id);  // a control of the main window's client
// The window of a class "#n" or name, with this text, among hwnd's descendants.
HWND FindDescendant(HWND hwnd, const std::string& text);
// The text of the message box that is active now ("" when none), and its title.
std::string ActiveBoxText();
std::string ActiveBoxTitle();
// Presses the push button with this text (e.g. "~Yes") of the active window.
void PressButton(const std::string& text);
// Steps that answer the message box up at that moment, recording its text.
void AnswerBox(const std::string& button, std::string* text = nullptr);

// Opens a menu item of the main window by keyboard: F10, then the letters.
using pmtest::MenuKeys;

}  // namespace qtest
