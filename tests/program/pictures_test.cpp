// Every window a person meets, opened in turn by keyboard and mouse, and its
// picture written as a PNG: the pictures a real X server must show too
// (tests/e2e/x_pixels.sh compares them). With QUILPOST_PICTURES set the
// program runs in the folder QUILPOST_PICTURES_FOLDER, at the scale
// QUILPOST_PICTURES_SCALE, and the pictures go to QUILPOST_PICTURES;
// otherwise to BUILD/shots/headless-NAME.png.
#include <cairo.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "fixture.h"

namespace qtest {
namespace {

// One step of the walk: the picture of the window in front, taken first
// (none for a step that only moves on), then keys as xdotool names them:
// "alt+f", "Return", a letter; "type TEMPLATE" types the template's path,
// "click X Y" clicks the main window at host pixel X, Y of scale 1.
struct WalkStep {
    const char* picture;
    std::vector<std::string> keys;
};

const std::vector<WalkStep>& WindowWalk() {
    static const std::vector<WalkStep> walk = {
        {"main", {"alt+f"}},
        {"file-menu", {"g"}},
        {"setup-menu", {"s"}},
        {"set-default", {"Return"}},
        {"save-question", {"n"}},
        {nullptr, {"alt+f", "g", "d"}},
        {"delete", {"alt+F4"}},
        {nullptr, {"alt+f", "g", "a"}},
        {"file-dialog", {"type TEMPLATE", "Return"}},
        {"add", {"Return"}},
        {"name-needed", {"Return"}},
        {nullptr, {"alt+h"}},
        {"help-menu", {"p"}},
        {"about", {"Return"}},
        {nullptr, {"alt+g"}},
        {"clipboard-error", {"Return"}},
        {nullptr, {"F1"}},
        {"help", {"alt+F4"}},
        {nullptr, {"click 233 170"}},
        {"combo-list", {"Escape"}},
        {nullptr, {"alt+f", "g", "n"}},
        {"new-envelope", {"Escape"}},
    };
    return walk;
}

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string TemplatePath() {
    return (std::filesystem::current_path() / "test.BIN").string();
}

// The files the walk needs in the working folder: one envelope type over a
// small template, the main window at 100, 100.
void WriteWalkFiles() {
    WriteFile("test.BIN", "%!\n(aaa) show (aaa) show (aaa) show (aaa) show (aaa) show (aaa) show\n");
    std::string name = "Test template";
    name.resize(60, ' ');
    WriteFile("QUILPOST.INI", "     100     100  --\r\nReminder\r\n" + name + ">>" + TemplatePath() + "\r\n");
}

// The top-level window in front, popups included.
HWND FrontWindow() {
    for (HWND w = WinQueryWindow(HWND_DESKTOP, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
        if (WinIsWindowVisible(w)) return w;
    return NULLHANDLE;
}

// How many colours a PNG written by SaveScreenshot has, up to three.
std::size_t Colours(const std::string& png) {
    std::set<std::uint32_t> colours;
    cairo_surface_t* s = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) {
        const unsigned char* data = cairo_image_surface_get_data(s);
        int stride = cairo_image_surface_get_stride(s);
        for (int y = 0; y < cairo_image_surface_get_height(s) && colours.size() < 3; ++y)
            for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
                colours.insert(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
    }
    cairo_surface_destroy(s);
    return colours.size();
}

void Press(const std::string& key) {
    if (key.rfind("type ", 0) == 0) {
        headless::Type(TemplatePath().c_str());
        return;
    }
    if (key.rfind("click ", 0) == 0) {
        int x = 0, y = 0;
        std::sscanf(key.c_str(), "click %d %d", &x, &y);
        SWP swp = {};
        WinQueryWindowPos(hwndMainFrame, &swp);
        headless::Click(hwndMainFrame, x, swp.cy - 1 - y);
        return;
    }
    unsigned mods = key.rfind("alt+", 0) == 0 ? KC_ALT : 0;
    std::string name = mods ? key.substr(4) : key;
    static const std::map<std::string, unsigned> kNamed = {
        {"Return", VK_NEWLINE}, {"Escape", VK_ESC}, {"F1", VK_F1}, {"F4", VK_F4}};
    if (auto it = kNamed.find(name); it != kNamed.end())
        headless::Key(it->second, mods);
    else
        headless::Char(name[0], mods);
}

// The walk as the end-to-end test reads it: "picture NAME" and "key KEY" lines.
void WriteWalkScript(const std::string& path) {
    std::ofstream out(path);
    for (const WalkStep& step : WindowWalk()) {
        if (step.picture) out << "picture " << step.picture << "\n";
        for (const std::string& key : step.keys) out << "key " << key << "\n";
        out << "step\n";
    }
}

TEST(WindowWalk, EveryWindowIsDrawnWholeAndItsPictureKept) {
    std::string out = Env("QUILPOST_PICTURES");
    double scale =
        Env("QUILPOST_PICTURES_SCALE").empty() ? 1 : std::atof(Env("QUILPOST_PICTURES_SCALE").c_str());
    std::string prefix = out.empty() ? "headless-" : "";
    std::unique_ptr<TempFolder> temp;
    std::filesystem::path previous = std::filesystem::current_path();
    if (out.empty()) {
        out = std::string(QUILPOST_BINARY_DIR) + "/shots";
        temp = std::make_unique<TempFolder>();
    } else {
        std::filesystem::current_path(Env("QUILPOST_PICTURES_FOLDER"));
        WriteWalkScript(out + "/walk.txt");
    }
    mkdir(out.c_str(), 0755);
    headless::Use(1024, 768);
    headless::SetScale(scale);
    WriteWalkFiles();
    std::string settings = ReadFile("QUILPOST.INI");
    std::vector<std::string> written;
    for (const WalkStep& step : WindowWalk()) {
        headless::Step([&, step] {
            if (step.picture) {
                HWND front = FrontWindow();
                ASSERT_TRUE(front) << step.picture;
                std::string png = out + "/" + prefix + step.picture + ".png";
                ASSERT_TRUE(headless::SaveScreenshot(front, png.c_str())) << step.picture;
                written.push_back(png);
            }
            for (const std::string& key : step.keys) Press(key);
        });
    }
    headless::Step([] { headless::Key(VK_F4, KC_ALT); });
    headless::Step([] {
        if (WinQueryActiveWindow(HWND_DESKTOP) != hwndMainFrame) headless::Char('n');
    });
    EXPECT_EQ(RunProgram(), 0u);
    std::size_t pictures = 0;
    for (const WalkStep& step : WindowWalk()) pictures += step.picture != nullptr;
    EXPECT_EQ(written.size(), pictures);
    for (const std::string& png : written) EXPECT_GT(Colours(png), 2u) << png << " is flat";
    // The X run that follows starts from the same files.
    WriteFile("QUILPOST.INI", settings);
    std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace qtest
