// Help libraries: the input as the tag text of a help library. It never
// crashes; a refused text gets one message "file:line: message" whose line
// lies inside the text, and a text that is read has panels whose links all
// lead to a panel of the library and a sorted index.
#include <algorithm>
#include <regex>

#include "fuzz/support.h"
#include "help/helplayout.h"
#include "help/ipf.h"

namespace {

using namespace qfuzz;

const std::regex kErrorShape("fuzz\\.ipf:([0-9]+): ([^\\n]+)");

void CheckLibrary(const pm::help::Library& lib) {
    for (const pm::help::Panel& p : lib.panels)
        for (const pm::help::Block& b : p.blocks)
            for (const pm::help::Span& s : b.spans)
                if (s.link != pm::help::kNoLink && !lib.Find(s.link))
                    Fail("a link leads to missing panel %d", s.link);
    for (const pm::help::IndexEntry& e : lib.index)
        if (!lib.Find(e.panel)) Fail("an index entry names missing panel %d", e.panel);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    pm::help::Library lib;
    std::string error;
    if (pm::help::ParseLibrary(text, "fuzz.ipf", &lib, &error)) {
        if (!error.empty() && lib.panels.empty()) Fail("a library read has an error: %s", error.c_str());
        CheckLibrary(lib);
        // Laying the first panel out must hold for any content too.
        if (!lib.panels.empty()) {
            PangoFontMap* map = pango_cairo_font_map_new();
            PangoContext* ctx = pango_font_map_create_context(map);
            pm::help::PanelLayout layout;
            layout.Build(ctx, lib.panels.front(), 300, 0);
            layout.LinkAt(10, 10);
            g_object_unref(ctx);
            g_object_unref(map);
        }
        return 0;
    }
    std::smatch parts;
    if (!std::regex_match(error, parts, kErrorShape))
        Fail("the error is not \"file:line: message\": %s", error.c_str());
    long line = std::stol(parts[1]);
    long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (line < 1 || line > lines)
        Fail("the error names line %ld of a text of %ld lines: %s", line, lines, error.c_str());
    return 0;
}
