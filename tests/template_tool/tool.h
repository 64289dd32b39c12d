// Running quilpost-template as a user does, and looking at what Ghostscript makes of its templates.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tt {

struct Result {
    int status = -1;
    std::string output;  // standard output and error
};

// The tool with these arguments, each quoted for the shell; `runner` (a
// command line of its own) starts it, such as one that drops root.
Result Tool(const std::vector<std::string>& args, const std::string& runner = "");

// A folder of this test's own, removed afterwards.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};

bool GhostscriptInstalled();

// A grey page rendered by Ghostscript; ink is darker than half.
struct Page {
    int width = 0, height = 0;
    double dpi = 0;
    std::vector<unsigned char> pixels;
    bool Ink(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] < 128; }
};
// Renders the first page; the error text in *error when it cannot.
bool Render(const std::string& psPath, double dpi, Page* page, std::string* error);

// The rectangle holding all ink, in millimetres from the page's top left corner.
struct Box {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};
Box InkBox(const Page& page);

}  // namespace tt
