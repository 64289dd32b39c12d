// The places the file dialog offers in one step: the current folder, home,
// the sample templates that come with the program, and the root.
#pragma once

#include <string>
#include <vector>

namespace pm::dialogs {

struct Place {
    std::string label;
    std::string folder;
};

// The sample templates folder: <exeDir>/templates (the build tree), then
// <exeDir>/../share/quilpost/templates (an install), then
// quilpost/templates in each folder of xdgDataDirs (":"-separated; null or
// empty: /usr/local/share:/usr/share). "" when none of them exists.
std::string SampleTemplatesFolder(const std::string& exeDir, const char* xdgDataDirs);

// The places that exist now, in the order shown; folders that are missing
// (no home, no sample templates) are left out.
std::vector<Place> FilePlaces();

}  // namespace pm::dialogs
