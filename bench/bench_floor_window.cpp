// The floor of the program's start-up on an X server: a bare SDL2 + cairo +
// pango program that draws what the main window shows (title bar, six
// labelled entry fields, a combo box, two check boxes, three push buttons)
// into the window's surface before the window is mapped, presents it once,
// and then waits to be ended as the program does. Links nothing else.
#include <SDL.h>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <stdio.h>

namespace {

constexpr int kWidth = 648, kHeight = 420;

void Text(cairo_t* cr, PangoLayout* layout, double x, double y, const char* text, double r, double g,
          double b) {
    pango_layout_set_text(layout, text, -1);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

void Box(cairo_t* cr, double x, double y, double w, double h, double grey) {
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void Draw(cairo_t* cr) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_from_string("DejaVu Sans Condensed 9");
    pango_layout_set_font_description(layout, font);
    cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0, 0, 0x80 / 255.0);  // the active title bar
    cairo_rectangle(cr, 0, 0, kWidth, 22);
    cairo_fill(cr);
    PangoFontDescription* bold = pango_font_description_copy(font);
    pango_font_description_set_weight(bold, PANGO_WEIGHT_BOLD);
    pango_layout_set_font_description(layout, bold);
    Text(cr, layout, 30, 4, "QUILPOST for OS/2", 1, 1, 1);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(bold);
    const char* labels[] = {"Name", "Company", "Street", "Street 2", "City", "Country"};
    for (int i = 0; i < 6; ++i) {
        Text(cr, layout, 12, 40 + 28 * i, labels[i], 0, 0, 0);
        Box(cr, 90, 36 + 28 * i, 280, 22, 1.0);
    }
    Text(cr, layout, 12, 212, "Envelope Type", 0, 0, 0);
    Box(cr, 110, 208, 260, 22, 1.0);
    const char* checks[] = {"Auto-Minimize after printing", "Auto-Close after printing"};
    for (int i = 0; i < 2; ++i) {
        Box(cr, 12, 244 + 24 * i, 14, 14, 1.0);
        Text(cr, layout, 32, 242 + 24 * i, checks[i], 0, 0, 0);
    }
    const char* buttons[] = {"Print", "Clear", "Paste"};
    for (int i = 0; i < 3; ++i) {
        Box(cr, 400, 40 + 40 * i, 100, 28, 0.85);
        Text(cr, layout, 432, 46 + 40 * i, buttons[i], 0, 0, 0);
    }
    pango_font_description_free(font);
    g_object_unref(layout);
}

}  // namespace

int main(int argc, char** argv) {
    // bench_floor_window N: N full redraws and presents, the mean microseconds of one on stdout.
    int redraws = argc > 1 ? SDL_atoi(argv[1]) : 0;
    // The window surface in plain memory, as the program's host uses it (no GL renderer).
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("QUILPOST floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          kWidth, kHeight, SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN);
    SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return 1;
    cairo_surface_t* target =
        cairo_image_surface_create_for_data(static_cast<unsigned char*>(surface->pixels), CAIRO_FORMAT_RGB24,
                                            surface->w, surface->h, surface->pitch);
    cairo_t* cr = cairo_create(target);
    Draw(cr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    SDL_ShowWindow(window);
    SDL_UpdateWindowSurface(window);
    if (redraws > 0) {
        Uint64 start = SDL_GetPerformanceCounter();
        for (int i = 0; i < redraws; ++i) {
            cr = cairo_create(target);
            Draw(cr);
            cairo_destroy(cr);
            cairo_surface_flush(target);
            SDL_UpdateWindowSurface(window);
        }
        double seconds = double(SDL_GetPerformanceCounter() - start) / double(SDL_GetPerformanceFrequency());
        printf("%f\n", seconds * 1e6 / redraws);
        cairo_surface_destroy(target);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
    }
    // Like the program, it keeps its window until it is ended (at most a few seconds).
    for (Uint32 start = SDL_GetTicks(); SDL_GetTicks() - start < 5000;) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100) && event.type == SDL_QUIT) break;
    }
    cairo_surface_destroy(target);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
