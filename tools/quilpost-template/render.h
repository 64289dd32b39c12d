// Print data rendered by Ghostscript as the envelope looks in the hand.
#pragma once

#include <cairo.h>

#include <optional>
#include <string>
#include <vector>

#include "layout.h"

namespace qt {

// The paper a converted job is printed on: its PWG name and its size in
// millimetres, upright as the name gives it.
struct Paper {
    std::string name;
    double width = 0;
    double height = 0;
};
// A PWG media name ("iso_dl_110x220mm"), a paper name (A4, Letter) or an
// envelope the tool knows (DL, "#10"); empty when it names no size.
std::optional<Paper> FindPaper(const std::string& name);
// The paper a driverless printer takes when a job names none: its usual default.
Paper DefaultPaper();

// Where CUPS puts a page on the paper of a converted job, as it lays out any
// document (print scaling "auto"): a page whose orientation is not the
// paper's is turned a quarter clockwise; one larger than the paper is
// shrunk into the printer's margins; any other is centred.
struct OnPaper {
    bool turned = false;
    bool shrunk = false;
    double scale = 1;
    double left = 0;  // millimetres from the paper's top left to the laid-out page's
    double top = 0;
};
// The margins a driverless printer keeps, as the IPP Everywhere printers do.
constexpr double kDriverlessMargin = 6.35;
// Millimetres: sizes closer than this are the same size (a page set in whole points).
constexpr double kSameSize = 0.5;
OnPaper LayOutOnPaper(double pageWidth, double pageHeight, const Paper& paper);
// What a driverless printer does with a page that is not its media, in a
// sentence ("" when it prints it as it is): the page and paper sizes in millimetres.
std::string LayoutOnPaperText(double pageWidth, double pageHeight, const Paper& paper, const OnPaper& on);

// Ghostscript arguments that have it say the size of each page it prints
// ("-c", the procedure, "-f": the file follows), and that size in
// millimetres read from what it said.
std::vector<std::string> TellPageSizeArguments();
bool PageSizeTold(const std::string& output, double* width, double* height);

// The first page of the PostScript print data at dpi, turned upright and
// outlined where the paper is larger than the envelope. With a paper, the
// page is laid out on it as CUPS does for a printer that takes no
// PostScript (a driverless one); without, it is the page as a PostScript
// printer prints it.
struct Rendered {
    cairo_surface_t* surface = nullptr;  // the caller's to destroy
    double pageWidth = 0;                // millimetres: the page the print data set
    double pageHeight = 0;
    OnPaper onPaper;  // where it went on the paper
};
// False with the reason in *why.
bool RenderInTheHand(const std::string& printData, const std::optional<LayoutInfo>& layout, int dpi,
                     const std::optional<Paper>& paper, Rendered* rendered, std::string* why);

}  // namespace qt
