// Printing a help panel: laid out by cairo as PostScript on A4 pages and
// sent to the default printer as an ordinary job, which the print server
// converts for whatever printer it is.
#include <cairo-ps.h>

#include <string>

#include "help/helplayout.h"
#include "help/helpwindow.h"
#include "shell/codepage.h"
#include "spl/cups_dest.h"

namespace pm::help {
namespace {

constexpr double kPageWidth = 595.0, kPageHeight = 842.0;  // A4 in points
constexpr double kMargin = 56.0;

cairo_status_t Collect(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

// The panel as PostScript, broken into pages between lines.
std::string RenderPostScript(const Panel& panel) {
    std::string out;
    cairo_surface_t* surface = cairo_ps_surface_create_for_stream(Collect, &out, kPageWidth, kPageHeight);
    cairo_t* cr = cairo_create(surface);
    PangoContext* ctx = pango_cairo_create_context(cr);
    pango_cairo_context_set_resolution(ctx, 72.0);
    PanelLayout layout;
    layout.Build(ctx, panel, kPageWidth - 2 * kMargin, -1);
    const double usable = kPageHeight - 2 * kMargin;
    double top = 0;
    std::vector<PanelLayout::LineBox> lines = layout.Lines();
    std::size_t next = 0;
    while (top < layout.Height()) {
        double bottom = top + usable;
        // The page ends before the first line that would not fit whole.
        while (next < lines.size() && lines[next].bottom <= bottom) next++;
        if (next < lines.size() && lines[next].top > top && lines[next].top < bottom)
            bottom = lines[next].top;
        cairo_save(cr);
        cairo_rectangle(cr, kMargin, kMargin, kPageWidth - 2 * kMargin, bottom - top);
        cairo_clip(cr);
        cairo_translate(cr, kMargin, kMargin - top);
        layout.Draw(cr, top, bottom);
        cairo_restore(cr);
        cairo_show_page(cr);
        if (bottom <= top) break;
        top = bottom;
    }
    g_object_unref(ctx);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    cairo_surface_destroy(surface);
    return out;
}

bool PrintPanel(const Panel& panel, const std::string& title, std::string* error) {
    std::string queue;
    ERRORID found = pm::spl::DefaultQueue(&queue);
    if (found != PMERR_OK) {
        *error = found == PMERR_SPL_NO_DEFAULT_PRINTER
                     ? "There is no default printer to print the help topic on."
                     : "The print server does not answer.";
        return false;
    }
    std::string ps = RenderPostScript(panel);
    std::string jobTitle = pm::cp::ToUtf8(title + " - " + panel.title);
    std::string reason;
    ERRORID printed = pm::spl::PrintPostScript(queue, jobTitle, ps, &reason);
    if (printed == PMERR_SPL_SPOOLER_NOT_REACHABLE) {
        *error = "The print server does not answer.";
        return false;
    }
    if (printed != PMERR_OK) {
        *error = "The help topic could not be printed on " + queue + ": " + reason;
        return false;
    }
    return true;
}

}  // namespace pm::help
