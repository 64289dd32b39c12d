/*
 * Backs the tests with a scratch working folder, a run of the program in-process, and lookups that
 * find windows by id or text. The box and button helpers look up the active window afresh at each
 * call, so they belong inside steps that run while the program waits.
 */
#include "harness.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "support/run_program.h"

namespace qtest {

TempFolder::TempFolder() {
    // A writable array, because mkdtemp replaces the X's in place.
    char pattern[] = "/tmp/quilpost-test-XXXXXX";
    path_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
}

TempFolder::~TempFolder() {
    // Step out of the folder before deleting it; the error_code overload keeps a failed removal
    // from throwing out of the destructor.
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ULONG RunProgram(const std::vector<std::string>& args) {
    ULONG code = pmtest::RunQuilpost(args);
    if (code == pmtest::kReturnedWithoutExit) ADD_FAILURE() << "the program returned without DosExit";
    return code;
}

HWND MainControl(USHORT id) {
    return WinWindowFromID(hwndMainClient, id);
}

HWND FindDescendant(HWND hwnd, const std::string& text) {
    // Depth first: a child's whole subtree is searched before its next sibling.
    for (HWND child = WinQueryWindow(hwnd, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT)) {
        if (WindowText(child) == text) return child;
        if (HWND found = FindDescendant(child, text)) return found;
    }
    return NULLHANDLE;
}

std::string ActiveBoxText() {
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    return active ? pmtest::StaticTexts(active) : "";
}

std::string ActiveBoxTitle() {
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    return active ? WindowText(active) : "";
}

void PressButton(const std::string& text) {
    HWND active = WinQueryActiveWindow(HWND_DESKTOP);
    HWND button = active ? FindDescendant(active, text) : NULLHANDLE;
    ASSERT_TRUE(button) << "no button \"" << text << "\" in the active window \"" << WindowText(active)
                        << "\"";
    headless::ClickCentre(button);
}

void AnswerBox(const std::string& button, std::string* text) {
    // The step runs after this function has returned, hence the captures by value; *text must
    // outlive the run.
    headless::Step([button, text] {
        if (text) *text = ActiveBoxText();
        PressButton(button);
    });
}

}  // namespace qtest
