#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/quilpost.h"
#include "harness.h"
#include "ids.h"

namespace qtest {

// Every test runs the program in a fresh folder on a fresh headless desktop.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Use(1024, 768);
        folder_ = std::make_unique<TempFolder>();
    }
    void TearDown() override { folder_.reset(); }

    // A settings file that needs no question at start.
    static void WriteSettings(const std::string& text) { WriteFile("QUILPOST.INI", text); }
    static std::string Settings() { return ReadFile("QUILPOST.INI"); }
    // Ends the program with Alt+F4 in a step of its own.
    static void CloseWithAltF4() {
        headless::Step([] { headless::Key(VK_F4, KC_ALT); });
    }

    std::unique_ptr<TempFolder> folder_;
};

inline const char* kPlainSettings = "      -1      -1  --\r\nEnvelope goes flap down and to the left\r\n";

}  // namespace qtest

#include "mainwindow/mainwindow.h"
#include "ui/toolkit.h"

namespace qtest {

// The main window built as at start-up, without the program's own loop:
// the test calls the program's operations and scripted steps answer the
// message boxes they show.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        quitSeen_ = false;
        headless::Use(1024, 768);
        folder_ = std::make_unique<TempFolder>();
    }
    // Builds the main window over the settings file given.
    void Start(const std::string& settings, std::vector<std::string> args = {}) {
        WriteFile("QUILPOST.INI", settings);
        StartWithoutFile(std::move(args));
    }
    // Builds the main window over whatever QUILPOST.INI there is, or none.
    void StartWithoutFile(std::vector<std::string> args = {}) {
        args_ = {"quilpost"};
        args_.insert(args_.end(), args.begin(), args.end());
        argv_.clear();
        for (std::string& a : args_) argv_.push_back(a.data());
        argv_.push_back(nullptr);
        InitProgramGlobals(static_cast<int>(args_.size()), argv_.data());
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 1024);
        InitToolkitQueue(hab, hmq);
        CreateMainWindow(0);
        ASSERT_TRUE(hwndMainFrame);
        ShowMainWindow(0);
        started_ = true;
    }
    void TearDown() override {
        if (started_) {
            if (hwndMainFrame) WinDestroyWindow(hwndMainFrame);
            TermToolkitQueue(hab, hmq);
            WinDestroyMsgQueue(hmq);
            WinTerminate(hab);
        }
        started_ = false;
        folder_.reset();
    }
    // Handles what is queued now (paints, posted messages) without waiting.
    static void Pump() {
        QMSG qmsg;
        while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
            if (qmsg.msg == WM_QUIT) {
                quitSeen_ = true;
                continue;
            }
            WinDispatchMsg(hab, &qmsg);
        }
    }
    // Runs the main window's loop until every scripted step has run.
    static void RunLoopUntilStepsAreDone() {
        headless::Step([] { WinPostMsg(hwndMainClient, WM_USER, 0, 0); });
        QMSG qmsg;
        while (headless::PendingSteps() > 0 && WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
            WinDispatchMsg(hab, &qmsg);
    }
    static bool QuitQueued() {
        Pump();
        return quitSeen_;
    }
    static std::string Field(USHORT id) { return WindowText(MainControl(id)); }
    static void SetField(USHORT id, const std::string& text) {
        WinSetWindowText(MainControl(id), text.c_str());
    }
    static bool Checked(USHORT id) {
        return SHORT1FROMMR(WinSendMsg(MainControl(id), BM_QUERYCHECK, 0, 0)) != 0;
    }
    static std::vector<std::string> EnvelopeTypes() {
        std::vector<std::string> items;
        HWND box = MainControl(IDC_ENVTYPE);
        SHORT count = SHORT1FROMMR(WinSendMsg(box, LM_QUERYITEMCOUNT, 0, 0));
        for (SHORT i = 0; i < count; i++) {
            CHAR text[512] = "";
            WinSendMsg(box, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
            items.push_back(text);
        }
        return items;
    }
    static SHORT SelectedType() {
        return (SHORT)SHORT1FROMMR(
            WinSendMsg(MainControl(IDC_ENVTYPE), LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    }

    std::unique_ptr<TempFolder> folder_;
    std::vector<std::string> args_;
    std::vector<char*> argv_;
    bool started_ = false;
    static inline bool quitSeen_ = false;
};

// An entry text: the name filled with blanks to 60 characters, ">>", the path.
inline std::string Entry(const std::string& name, const std::string& path) {
    std::string text = name;
    if (text.size() < 60) text.append(60 - text.size(), ' ');
    return text + ">>" + path;
}

}  // namespace qtest
