// The windows of the help viewer: the frame's client (buttons, history,
// the index and the search) and the text pane that shows one panel.
#pragma once

#include <memory>
#include <string>

#include "help/ipf.h"
#include "os2.h"

namespace pm::help {

constexpr char kHelpWindowClass[] = "PM_HelpWindow";
constexpr char kHelpTextClass[] = "PM_HelpText";
MRESULT EXPENTRY HelpWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY HelpTextProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Text pane messages. HTM_SETPANEL: mp1 a const Panel* (copied), mp2
// MPFROM2SHORT(scroll offset in pixels, selected link or -1).
constexpr ULONG HTM_SETPANEL = WM_USER + 0x700;
// Answers MPFROM2SHORT(scroll offset, selected link).
constexpr ULONG HTM_QUERYPOSITION = WM_USER + 0x701;
// Answers the number of links shown.
constexpr ULONG HTM_QUERYLINKCOUNT = WM_USER + 0x702;
// To the owner: WM_CONTROL (id, HTN_LINK), mp2 the panel the link leads to.
constexpr USHORT HTN_LINK = 1;

// Ids of the help window's parts.
enum : USHORT {
    kIdText = 100,
    kIdPrevious = 101,
    kIdSearch = 102,
    kIdPrint = 103,
    kIdIndex = 104,
    kIdContents = 105,
    kIdClose = 106,
    kIdUsingHelp = 107,
    kIdKeysHelp = 108,
};

// The help viewer of one help instance: a frame window titled as the
// instance asks, reused for every request.
HWND CreateHelpViewer(HAB hab, const Library* lib, const std::string& title);
// Shows a panel (pushing it onto the history) and brings the viewer up.
void ViewerShowPanel(HWND frame, int res);
void ViewerShowIndex(HWND frame);
void ViewerShowContents(HWND frame);
// The page shown (a panel's res, or kIndexPage, kContentsPage or
// kSearchPage; 0 while the viewer is hidden) and the words typed into the
// index or the search.
int ViewerCurrentPage(HWND frame);
std::string ViewerFilter(HWND frame);

constexpr int kIndexPage = -100000;
constexpr int kContentsPage = -100001;
constexpr int kSearchPage = -100002;

// Sends the panel, laid out as PostScript, to the default printer as an
// ordinary job. False with a reason for the user in *error.
bool PrintPanel(const Panel& panel, const std::string& title, std::string* error);
// The panel laid out on A4 pages as PostScript.
std::string RenderPostScript(const Panel& panel);

}  // namespace pm::help
