// The headless desktop's script (pmheadless.h): what the screen shows, as PNG
// files and pixels.
#include <cairo.h>

#include <cstdio>

#include "driver/headless/headless_driver.h"
#include "os2.h"
#include "pmheadless.h"
#include "win/wm_internal.h"

namespace {

using pm::driver::ActiveHeadless;
using pm::driver::HeadlessDriver;
using pm::driver::HostWindow;

// The surface borrows the vector's memory rather than copying it, so pixels must hold at least cx
// * cy values and must not be resized before the surface is destroyed. Rows follow each other
// without padding, hence the stride of cx * 4 bytes.
bool WritePng(std::vector<std::uint32_t>& pixels, int cx, int cy, const char* path) {
    if (!path || cx <= 0 || cy <= 0) return false;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels.data()), CAIRO_FORMAT_RGB24, cx, cy, cx * 4);
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, path);
    // Runs after a failure too: cairo reports a failed creation through an error surface, not a
    // null pointer.
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "headless: cannot write %s: %s\n", path, cairo_status_to_string(status));
        return false;
    }
    return true;
}

}  // namespace

namespace headless {

bool SaveScreenshot(HWND hwnd, const char* pngPath) {
    HeadlessDriver& d = ActiveHeadless();
    std::vector<std::uint32_t> pixels;
    int cx = 0, cy = 0;
    if (hwnd == HWND_DESKTOP) {
        d.ComposeDesktop(&pixels, &cx, &cy);
        return WritePng(pixels, cx, cy, pngPath);
    }
    HWND top = pm::win::TopLevelOf(hwnd);
    HostWindow host = top ? pm::win::HostWindowOf(top) : 0;
    pm::driver::HeadlessWindow state;
    // Needed before any pixels are asked for: state gives the host's size, and its place on the
    // screen for the child's offset below.
    if (!host || !d.WindowState(host, &state)) return false;
    int x = 0, y = 0;
    cx = state.cx;
    cy = state.cy;
    if (hwnd != top) {
        // The child's rectangle on the screen, then within the host window.
        RECTL r = {};
        if (!WinQueryWindowRect(hwnd, &r)) return false;
        POINTL corners[2] = {{r.xLeft, r.yBottom}, {r.xRight, r.yTop}};
        if (!WinMapWindowPoints(hwnd, HWND_DESKTOP, corners, 2)) return false;
        int screenCx = 0, screenCy = 0;
        d.ScreenSize(&screenCx, &screenCy);
        x = static_cast<int>(corners[0].x) - state.x;
        // Window coordinates count up from the bottom of the screen, host pixels down from the
        // top. With a screen 768 high, a child's top edge at 700 and a host at y 50, the child
        // starts at row 768 - 700 - 50 = 18 of the host.
        y = screenCy - static_cast<int>(corners[1].y) - state.y;
        cx = static_cast<int>(corners[1].x - corners[0].x);
        cy = static_cast<int>(corners[1].y - corners[0].y);
    }
    int gotCx = 0, gotCy = 0;
    if (!d.WindowPixels(host, x, y, cx, cy, &pixels, &gotCx, &gotCy)) return false;
    return WritePng(pixels, gotCx, gotCy, pngPath);
}

ULONG PixelAt(LONG xScreen, LONG yScreen) {
    HeadlessDriver& d = ActiveHeadless();
    int screenCx = 0, screenCy = 0;
    d.ScreenSize(&screenCx, &screenCy);
    // The lowest row is y = 0, so on a screen 768 high it becomes row 767.
    int hx = static_cast<int>(xScreen), hy = screenCy - 1 - static_cast<int>(yScreen);
    // A point off the screen can't be confused with a colour, since real pixels are masked to 24
    // bits below.
    if (hx < 0 || hy < 0 || hx >= screenCx || hy >= screenCy) return 0xFFFFFFFF;
    HostWindow host = d.HostAt(hx, hy);
    pm::driver::HeadlessWindow state;
    std::vector<std::uint32_t> pixel;
    if (!host || !d.WindowState(host, &state) ||
        !d.WindowPixels(host, hx - state.x, hy - state.y, 1, 1, &pixel))
        return pm::driver::kDesktopColour;
    return pixel[0] & 0xFFFFFF;
}

}  // namespace headless
