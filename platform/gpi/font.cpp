// Fonts through fontconfig and pango at 96 dpi, with one set of cairo font
// options for every layout, so metrics and rendering agree everywhere.
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "gpi/gpi_private.h"
#include "shell/codepage.h"

namespace pm::gpi {
namespace {

// Turns a face name and point size into a cached Font and answers questions about metrics and text
// widths from it. A window's "size.face" string is parsed, its family mapped, and FontFor finds or
// builds the record, measuring it once. Text then passes through Utf8 into the font's cache of
// shaped layouts, from which widths and character offsets are read. One pango context stands
// behind the layouts and the measuring. The total of kept mask bytes is shared by the fonts, so
// each mask kept or dropped has to be counted there.
constexpr double kDpi = 96.0;
constexpr const char* kSansFamily = "DejaVu Sans";
constexpr const char* kMonoFamily = "DejaVu Sans Mono";
constexpr const char* kSerifFamily = "DejaVu Serif";
// The screen PS's font ("System Proportional"): dialog units come from it.
constexpr int kSystemPointSize = 10;
// What windows and controls draw in when they name no font ("WarpSans"): a
// narrower face, so that a field sized in dialog units holds the text it was
// sized for, as a field of the system font's width does in PM. DejaVu Sans at
// 10 points puts about 28 of a name's 32 characters into such a field.
constexpr const char* kWindowFamily = "DejaVu Sans Condensed";
constexpr int kWindowPointSize = 9;

// Built by the static's initializer on the first call and kept for the life of the process.
// Callers borrow the pointer and must not unref it.
PangoContext* Context() {
    static PangoContext* context = [] {
        // A font map of our own: the default one is shared with whatever else
        // in the process sets a resolution on it.
        PangoFontMap* map = pango_cairo_font_map_new();
        // The resolution turns points into pixels: 10 points become 10 * 96 / 72 = 13.33 pixels.
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), kDpi);
        PangoContext* ctx = pango_font_map_create_context(map);
        // The context holds a reference to the map of its own, so the map outlives this unref.
        g_object_unref(map);
        // Image surfaces default to hint metrics on; set every option anyway,
        // so measuring and drawing never depend on the surface.
        cairo_font_options_t* options = cairo_font_options_create();
        // Hinted metrics make advances whole pixels. FaceMetrics rounds up on the strength of this
        // setting, so the two must change together.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
        // The context takes a copy of the options, which is why ours can be destroyed right after.
        pango_cairo_context_set_font_options(ctx, options);
        cairo_font_options_destroy(options);
        pango_cairo_context_set_resolution(ctx, kDpi);
        pango_context_set_round_glyph_positions(ctx, TRUE);
        return ctx;
    }();
    return context;
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
LONG Round(double v) {
    return LONG(std::lround(v));
}

// Pango's metrics of a font, read from the font's own tables: with metrics
// hinted, as every layout here has them, pango rounds ascent, descent and
// height up to whole pixels. Pango's own call would also lay out a sample
// text for the average width, which waits until it is asked for.
bool FaceMetrics(PangoFont* font, Font* f) {
    // The HarfBuzz font belongs to the PangoFont and is not freed here. On false no field of f has
    // been touched, and Measure turns to PangoMetrics instead.
    hb_font_t* hb = font ? pango_font_get_hb_font(font) : nullptr;
    if (!hb) return false;
    hb_font_extents_t e{};
    hb_font_get_extents_for_direction(hb, HB_DIRECTION_LTR, &e);
    auto pixels = [](double units) { return units / double(PANGO_SCALE); };
    // Rounds up to whole pixels in pango units, 1024 to the pixel: an ascender of 12500 units
    // (12.2 pixels) becomes 13312, which is 13.
    f->ascent = Round(pixels(PANGO_UNITS_CEIL(e.ascender)));
    // The descender is negative below the baseline; the sign is turned so that descent is a
    // positive depth.
    f->descent = Round(pixels(PANGO_UNITS_CEIL(-e.descender)));
    LONG height = Round(pixels(PANGO_UNITS_CEIL(e.ascender - e.descender + e.line_gap)));
    // Ascent and descent are rounded up separately, so their sum can pass the rounded height. With
    // 12.2 and 3.1 pixels and no line gap they give 13 + 4 = 17 against a height of 16, and the
    // leading is held at 0 instead of -1.
    f->externalLeading = std::max<LONG>(0, height - (f->ascent + f->descent));
    // These starting values serve a font whose tables lack an entry: lines one pixel thick, the
    // underline a pixel below the baseline, the strikeout at half the ascender.
    hb_position_t underlineSize = PANGO_SCALE, underlinePos = -PANGO_SCALE, strikeSize = PANGO_SCALE,
                  strikePos = e.ascender / 2;
    hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_UNDERLINE_SIZE, &underlineSize);
    hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_UNDERLINE_OFFSET, &underlinePos);
    hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_STRIKEOUT_SIZE, &strikeSize);
    hb_ot_metrics_get_position(hb, HB_OT_METRICS_TAG_STRIKEOUT_OFFSET, &strikePos);
    f->underlineSize = std::max<LONG>(1, Round(pixels(underlineSize)));
    // The font's offset is negative below the baseline, while underlinePos counts downward and is
    // at least 1. An offset of -1024 units gives 1 + 1 = 2.
    f->underlinePos = std::max<LONG>(1, Round(-pixels(underlinePos)) + 1);
    f->strikeoutSize = std::max<LONG>(1, Round(pixels(strikeSize)));
    f->strikeoutPos = Round(pixels(strikePos));
    return true;
}

// Stands in for FaceMetrics when the font gives no HarfBuzz font. Pango's call brings the average
// width along, so widthMeasured is set and AverageCharWidth need not ask again.
void PangoMetrics(Font* f) {
    PangoFontMetrics* m = pango_context_get_metrics(Context(), f->desc, pango_language_from_string("en-us"));
    f->ascent = Round(pango_font_metrics_get_ascent(m) / double(PANGO_SCALE));
    f->descent = Round(pango_font_metrics_get_descent(m) / double(PANGO_SCALE));
    f->aveCharWidth = Round(pango_font_metrics_get_approximate_char_width(m) / double(PANGO_SCALE));
    f->widthMeasured = true;
    LONG height = Round(pango_font_metrics_get_height(m) / double(PANGO_SCALE));
    f->externalLeading = std::max<LONG>(0, height - (f->ascent + f->descent));
    f->underlineSize =
        std::max<LONG>(1, Round(pango_font_metrics_get_underline_thickness(m) / double(PANGO_SCALE)));
    f->underlinePos =
        std::max<LONG>(1, Round(-pango_font_metrics_get_underline_position(m) / double(PANGO_SCALE)) + 1);
    f->strikeoutSize =
        std::max<LONG>(1, Round(pango_font_metrics_get_strikethrough_thickness(m) / double(PANGO_SCALE)));
    f->strikeoutPos = Round(pango_font_metrics_get_strikethrough_position(m) / double(PANGO_SCALE));
    pango_font_metrics_unref(m);
}

// Needs desc and pointSize set beforehand. If the font does not load, the line metrics still come
// from PangoMetrics, but the x height, the lower case extents and the largest advance stay 0.
void Measure(Font* f) {
    // The em in pixels: 10 points give 13.33, rounded to 13, and 9 points give exactly 12.
    f->emHeight = Round(f->pointSize * kDpi / 72.0);
    PangoFont* font = pango_context_load_font(Context(), f->desc);
    if (!FaceMetrics(font, f)) PangoMetrics(f);
    f->maxCharInc = 0;
    if (font) {
        // The scaled font is borrowed from the PangoFont, so it may be used only until the unref
        // below.
        cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
        if (sf && cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS) {
            cairo_font_extents_t fe;
            cairo_scaled_font_extents(sf, &fe);
            // Rounded up, so a fractional largest advance is not understated.
            f->maxCharInc = LONG(std::ceil(fe.max_x_advance));
            cairo_text_extents_t te;
            cairo_scaled_font_text_extents(sf, "x", &te);
            f->xHeight = Round(te.height);
            cairo_scaled_font_text_extents(sf, "d", &te);
            // The bearing runs from the baseline to the top of the ink and is negative above it,
            // hence the minus.
            f->lowerAscent = Round(-te.y_bearing);
            // Height plus bearing is the part below the baseline: ink 10 high with a bearing of -7
            // reaches 3 pixels down.
            cairo_scaled_font_text_extents(sf, "p", &te);
            f->lowerDescent = Round(te.height + te.y_bearing);
        }
        PangoFontDescription* real = pango_font_describe(font);
        // Records the family that was really loaded, which can differ from the one asked for;
        // GpiQueryFontMetrics reports this name. The string belongs to the description, so it is
        // copied before the free.
        if (const char* family = pango_font_description_get_family(real)) f->family = family;
        pango_font_description_free(real);
        g_object_unref(font);
    }
    if (f->family.empty()) f->family = kSansFamily;
}

std::string Lower(std::string s) {
    // The cast matters because tolower is undefined for negative values, which a signed char holds
    // for bytes from 0x80 up.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Compares the whole name without regard to ASCII case: "Tms Rmn" gives "DejaVu Serif". An
// unlisted name keeps its spelling and gets a second choice, so "Foo" gives "Foo,DejaVu Sans".
std::string MapFamily(const std::string& face) {
    std::string f = Lower(face);
    if (f == "warpsans") return kWindowFamily;
    static const char* const kSans[] = {
        "helv",       "helvetica",  "system proportional", "system proportional non-iso",
        "sans",       "sans-serif", "workplace sans",      "arial",
        "dejavu sans"};
    static const char* const kMono[] = {"courier",   "courier new", "system monospaced", "system vio",
                                        "monospace", "mono",        "dejavu sans mono"};
    static const char* const kSerif[] = {"tms rmn", "times new roman", "times", "serif", "dejavu serif"};
    for (const char* s : kSans)
        if (f == s) return kSansFamily;
    for (const char* s : kMono)
        if (f == s) return kMonoFamily;
    for (const char* s : kSerif)
        if (f == s) return kSerifFamily;
    // Any other family through fontconfig, with the system family behind it.
    return face + "," + kSansFamily;
}

}  // namespace

// Entries are not removed, and the map holds them by unique_ptr, so a returned Font keeps its
// address however the cache grows. The caller does not own it.
Font* FontFor(const std::string& family, int pointSize, bool bold) {
    static std::map<std::string, std::unique_ptr<Font>> cache;
    // The key spells out what tells fonts apart, such as "DejaVu Sans/10/b" for the bold one.
    std::string key = family + "/" + std::to_string(pointSize) + (bold ? "/b" : "");
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    auto f = std::make_unique<Font>();
    f->pointSize = pointSize;
    f->bold = bold;
    f->desc = pango_font_description_new();
    pango_font_description_set_family(f->desc, family.c_str());
    pango_font_description_set_size(f->desc, pointSize * PANGO_SCALE);
    pango_font_description_set_weight(f->desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    f->layout = pango_layout_new(Context());
    pango_layout_set_font_description(f->layout, f->desc);
    // Comes after the description is complete, because Measure loads the font from it.
    Measure(f.get());
    // Taken before the move below leaves f empty; the Font itself does not move.
    Font* raw = f.get();
    cache.emplace(key, std::move(f));
    return raw;
}

LONG AverageCharWidth(Font* f) {
    // A flag marks the width as known, not a nonzero value, so a measured 0 is not measured again.
    if (!f->widthMeasured) {
        PangoFontMetrics* m =
            pango_context_get_metrics(Context(), f->desc, pango_language_from_string("en-us"));
        f->aveCharWidth = Round(pango_font_metrics_get_approximate_char_width(m) / double(PANGO_SCALE));
        pango_font_metrics_unref(m);
        f->widthMeasured = true;
    }
    return f->aveCharWidth;
}

Font* SystemFontEntry() {
    // Keeping the pointer spares building a key and searching the cache on each call, and is sound
    // because FontFor's entries stay.
    static Font* font = FontFor(kSansFamily, kSystemPointSize, false);
    return font;
}

Font* WindowFontEntry() {
    static Font* font = FontFor(kWindowFamily, kWindowPointSize, false);
    return font;
}

// Reads "10.Helv.Bold" as size 10, family "DejaVu Sans" and bold. The three results are written
// only on success, so after false the caller's values are as they were.
bool ParseFontNameSize(const char* text, std::string* family, int* pointSize, bool* bold) {
    if (!text) return false;
    const char* dot = std::strchr(text, '.');
    // The size must have at least one digit, so a text starting with the dot is refused.
    if (!dot || dot == text) return false;
    int size = 0;
    for (const char* p = text; p < dot; ++p) {
        if (*p < '0' || *p > '9') return false;
        size = size * 10 + (*p - '0');
        // Tested after each digit, so a long run of digits cannot overflow: size is at most 500 *
        // 10 + 9 before it is refused.
        if (size > 500) return false;
    }
    if (size < 1) return false;
    std::string face = dot + 1;
    bool isBold = false;
    // Attributes follow the face as ".Bold" (PM) or " Bold".
    for (const char* suffix : {".Bold", " Bold", ".bold", " bold"}) {
        std::size_t n = std::strlen(suffix);
        // The face must be longer than the suffix, so a name is not cut down to nothing. The loop
        // goes on after a match, and "Helv Bold.Bold" loses both endings.
        if (face.size() > n && face.compare(face.size() - n, n, suffix) == 0) {
            face.erase(face.size() - n);
            isBold = true;
        }
    }
    while (!face.empty() && face.back() == ' ') face.pop_back();
    // A face of nothing but blanks has been trimmed away by now and names no font.
    if (face.empty()) return false;
    *family = MapFamily(face);
    *pointSize = size;
    *bold = isBold;
    return true;
}

Font* FontOfWindow(HWND hwnd) {
    if (hwnd != NULLHANDLE) {
        // The buffer starts zeroed and its last byte is held back from the call, so the string
        // stays terminated even when it is filled.
        char buf[FACESIZE * 2 + 16] = {};
        std::string family;
        int size = 0;
        bool bold = false;
        if (WindowFontNameSize(hwnd, buf, sizeof buf - 1) && ParseFontNameSize(buf, &family, &size, &bold))
            return FontFor(family, size, bold);
    }
    // Reached for a null handle, a window that gives no font text and a text that does not parse.
    return WindowFontEntry();
}

std::string Utf8(const char* text, std::size_t len) {
    if (!text || len == 0) return std::string();
    std::string s = pm::cp::ToUtf8(text, len);
    if (g_utf8_validate(s.data(), gssize(s.size()), nullptr)) {
        for (char& c : s)
            if (c == '\0') c = ' ';
        return s;
    }
    // A converter that cannot read the code page: keep ASCII, show the rest as "?".
    s.clear();
    for (std::size_t i = 0; i < len; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // Each input byte gives exactly one character, which keeps the count TextOffsets relies
        // on.
        s += (c == 0 || c >= 0x80) ? '?' : char(c);
    }
    return s;
}

namespace {
// The limit is per font: the 513th distinct text pushes out the one used longest ago.
constexpr std::size_t kShapedPerFont = 512;
std::size_t keptMaskBytes = 0;  // of every font's kept coverages

std::size_t Bytes(const SurfaceOwner& mask) {
    if (!mask) return 0;
    // The stride counts row padding too: an A8 mask 10 wide and 13 high with a stride of 12 counts
    // as 156 bytes.
    return std::size_t(cairo_image_surface_get_stride(mask.get())) *
           std::size_t(cairo_image_surface_get_height(mask.get()));
}

void DropMask(Font::Shaped* entry) {
    // Must precede the reset, since the size is read from the surface. An entry without a mask
    // subtracts 0.
    keptMaskBytes -= Bytes(entry->mask);
    entry->mask.reset();
    entry->draws = 0;  // made again only after two more drawings
}
}  // namespace

// Takes over the mask; on false it is released with the parameter and the entry gets none. The
// entry should hold no mask yet, because the bytes of a replaced one would not be subtracted.
bool KeepMask(Font* font, Font::Shaped* shaped, SurfaceOwner mask) {
    std::size_t need = Bytes(mask);
    // Tested first, so a mask that could not fit even alone does not cost the other texts theirs.
    if (need > kMaskBudget) return false;
    // The font's least recently drawn texts give up their coverage first.
    for (auto it = font->shapedAge.rbegin();
         keptMaskBytes + need > kMaskBudget && it != font->shapedAge.rend(); ++it) {
        // Both containers hold the same keys, so the lookup succeeds. DropMask leaves the age list
        // alone, and the iteration stays valid.
        Font::Shaped& entry = font->shaped.find(*it)->second;
        if (&entry != shaped) DropMask(&entry);
    }
    // Only this font's masks were given up, so those of other fonts can still fill the budget.
    if (keptMaskBytes + need > kMaskBudget) return false;
    keptMaskBytes += need;
    shaped->mask = std::move(mask);
    return true;
}

std::size_t KeptMaskBytes() {
    return keptMaskBytes;
}

PangoLayout* ShapedLayout(Font* font, const char* text, std::size_t len) {
    return ShapedEntry(font, text, len)->layout;
}

// A hit moves the text to the front of the age list; a miss shapes it in a new entry, after
// evicting the oldest if the cache is full.
Font::Shaped* ShapedEntry(Font* font, const char* text, std::size_t len) {
    std::string utf8 = Utf8(text, len);
    auto it = font->shaped.find(utf8);
    if (it != font->shaped.end()) {
        // Splicing moves the list node without copying it, so the iterator stored in age stays
        // valid.
        font->shapedAge.splice(font->shapedAge.begin(), font->shapedAge, it->second.age);
        return &it->second;
    }
    if (font->shaped.size() >= kShapedPerFont) {
        auto oldest = font->shaped.find(font->shapedAge.back());
        // Erasing alone would leave the mask's bytes in the total and the layout's reference held,
        // as the layout is a plain pointer.
        DropMask(&oldest->second);
        g_object_unref(oldest->second.layout);
        font->shaped.erase(oldest);
        font->shapedAge.pop_back();
    }
    PangoLayout* layout = pango_layout_new(pango_layout_get_context(font->layout));
    pango_layout_set_font_description(layout, font->desc);
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
    // The list takes a copy of the text because the map takes the string itself by move below.
    font->shapedAge.push_front(utf8);
    Font::Shaped entry;
    entry.layout = layout;
    entry.age = font->shapedAge.begin();
    return &font->shaped.emplace(std::move(utf8), std::move(entry)).first->second;
}

void SetLayoutText(PangoLayout* layout, const char* text, std::size_t len) {
    std::string utf8 = Utf8(text, len);
    // Clears attributes left from an earlier text, which would otherwise apply to the new one.
    pango_layout_set_attributes(layout, nullptr);
    pango_layout_set_text(layout, utf8.c_str(), int(utf8.size()));
}

PangoFontDescription* SystemFont() {
    return SystemFontEntry()->desc;
}
PangoContext* ScreenContext() {
    return Context();
}

PangoLayout* Layout(HPS hps) {
    Ps* ps = LookupPS(hps);
    // This layout belongs to the Font and is shared by the PSs that use it, so its text has to be
    // set anew before use.
    return ps ? ps->font->layout : nullptr;
}

LONG TextWidth(HPS hps, const char* text, LONG len) {
    Ps* ps = LookupPS(hps);
    if (!ps || !text) return 0;
    // A negative length means a zero-terminated string, which is not so in TextOffsets.
    if (len < 0) len = LONG(std::strlen(text));
    if (len == 0) return 0;
    int w = 0, h = 0;
    pango_layout_get_pixel_size(ShapedLayout(ps->font, text, std::size_t(len)), &w, &h);
    return w;
}

void TextOffsets(HPS hps, const char* text, LONG len, LONG* offsets) {
    if (len < 0) len = 0;
    // Written even for a length of 0, so the caller needs room for at least one value.
    offsets[0] = 0;
    Ps* ps = LookupPS(hps);
    if (!ps || !text || len == 0) {
        for (LONG i = 1; i <= len; ++i) offsets[i] = 0;
        return;
    }
    PangoLayout* layout = ShapedLayout(ps->font, text, std::size_t(len));
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    // Every code page byte is one character of the layout's UTF-8 text.
    const char* utf8 = pango_layout_get_text(layout);
    const char* at = utf8;
    for (LONG i = 1; i < len; ++i) {
        // The full width stands in once the layout has run out of characters.
        LONG x = w;
        if (*at) {
            at = g_utf8_next_char(at);
            PangoRectangle pos;
            pango_layout_index_to_pos(layout, int(at - utf8), &pos);
            if (*at) x = PANGO_PIXELS(pos.x);
        }
        // Keeps the row from decreasing: positions 0, 7, 6 are stored as 0, 7, 7.
        offsets[i] = std::max(offsets[i - 1], x);
    }
    offsets[len] = std::max(offsets[len - 1], LONG(w));
}

void FontExtents(HPS hps, LONG* ascent, LONG* descent) {
    Ps* ps = LookupPS(hps);
    // A bad handle gets the system font's values instead of none; either output pointer may be
    // null.
    Font* f = ps ? ps->font : SystemFontEntry();
    if (ascent) *ascent = f->ascent;
    if (descent) *descent = f->descent;
}

}  // namespace pm::gpi

using namespace pm::gpi;

extern "C" BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
    Ps* ps = LookupPS(hps);
    if (!ps) return FALSE;
    if (!pfmMetrics || lMetricsLength < 0) {
        Fail(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    Font* f = ps->font;
    FONTMETRICS fm;
    // Fields not set below reach the caller as 0.
    std::memset(&fm, 0, sizeof fm);
    // Cut to leave room for the terminator, which the copies below include.
    std::string family = f->family.substr(0, FACESIZE - 1);
    std::string face = f->bold ? (f->family + " Bold").substr(0, FACESIZE - 1) : family;
    std::memcpy(fm.szFamilyname, family.c_str(), family.size() + 1);
    std::memcpy(fm.szFacename, face.c_str(), face.size() + 1);
    fm.usCodePage = USHORT(pm::cp::CodePage());
    fm.lEmHeight = f->emHeight;
    fm.lXHeight = f->xHeight;
    fm.lMaxAscender = f->ascent;
    fm.lMaxDescender = f->descent;
    fm.lLowerCaseAscent = f->lowerAscent;
    fm.lLowerCaseDescent = f->lowerDescent;
    fm.lMaxBaselineExt = f->ascent + f->descent;
    // An ascent of 13 and descent of 4 over an em of 13 leave 4; a sum smaller than the em gives
    // 0.
    fm.lInternalLeading = std::max<LONG>(0, fm.lMaxBaselineExt - f->emHeight);
    fm.lExternalLeading = f->externalLeading;
    fm.lAveCharWidth = AverageCharWidth(f);
    // The largest advance is 0 when Measure got no usable scaled font, and the average width
    // stands in.
    fm.lMaxCharInc = f->maxCharInc ? f->maxCharInc : fm.lAveCharWidth;
    fm.lEmInc = f->emHeight;
    fm.sCharSlope = 0;
    fm.sInlineDir = 0;
    fm.sCharRot = 0;
    fm.usWeightClass = f->bold ? 7 : 5;
    fm.usWidthClass = 5;
    fm.sXDeviceRes = 96;
    fm.sYDeviceRes = 96;
    // The next three characters are stored as offsets from this one: 254 means code 255, and '?'
    // (63) is stored as 62.
    fm.sFirstChar = 1;
    fm.sLastChar = 254;
    fm.sDefaultChar = '?' - 1;
    fm.sBreakChar = ' ' - 1;
    // Point sizes are in tenths here, so 10 points are reported as 100.
    fm.sNominalPointSize = SHORT(f->pointSize * 10);
    fm.sMinimumPointSize = 10;
    fm.sMaximumPointSize = 7200;
    fm.lSubscriptXSize = fm.lSuperscriptXSize = f->emHeight * 2 / 3;
    fm.lSubscriptYSize = fm.lSuperscriptYSize = f->emHeight * 2 / 3;
    fm.lSubscriptYOffset = f->descent;
    fm.lSuperscriptYOffset = f->xHeight;
    fm.lUnderscoreSize = f->underlineSize;
    fm.lUnderscorePosition = f->underlinePos;
    fm.lStrikeoutSize = f->strikeoutSize;
    fm.lStrikeoutPosition = f->strikeoutPos;
    // Copies no more than the caller's length, so a shorter buffer receives just the leading
    // fields.
    std::memcpy(pfmMetrics, &fm, std::min<std::size_t>(std::size_t(lMetricsLength), sizeof fm));
    return TRUE;
}
