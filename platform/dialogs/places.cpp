// The file dialog's list of places.
#include "dialogs/places.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

namespace pm::dialogs {

namespace {

namespace fs = std::filesystem;

// The error_code overload does not throw: a missing or unreadable path simply counts as no folder.
// Symbolic links are followed.
bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// Resolves symbolic links and ".." as far as the path exists; if that fails, the path is only
// tidied as text, without consulting the disk.
std::string Normal(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return (error ? path.lexically_normal() : canonical).string();
}

// An empty result makes SampleTemplatesFolder skip both candidates that depend on the program's
// location.
std::string ExecutableFolder() {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string() : exe.parent_path().string();
}

}  // namespace

std::string SampleTemplatesFolder(const std::string& exeDir, const char* xdgDataDirs) {
    std::vector<fs::path> candidates;
    if (!exeDir.empty()) {
        candidates.push_back(fs::path(exeDir) / "templates");
        // With exeDir "/usr/bin" this is "/usr/bin/../share/quilpost/templates", which Normal
        // turns into "/usr/share/quilpost/templates" when no links are involved.
        candidates.push_back(fs::path(exeDir) / ".." / "share" / "quilpost" / "templates");
    }
    std::string dataDirs = xdgDataDirs && *xdgDataDirs ? xdgDataDirs : "/usr/local/share:/usr/share";
    std::stringstream list(dataDirs);
    for (std::string dir; std::getline(list, dir, ':');) {
        // Relative entries are not valid in XDG_DATA_DIRS: ignored.
        if (!dir.empty() && dir[0] == '/') candidates.push_back(fs::path(dir) / "quilpost" / "templates");
    }
    // The first existing folder wins, so the order of the pushes above is the priority.
    for (const fs::path& candidate : candidates) {
        if (IsFolder(candidate)) return Normal(candidate);
    }
    return "";
}

std::vector<Place> FilePlaces() {
    std::vector<Place> places;
    std::error_code error;
    fs::path current = fs::current_path(error);
    // Fails, for example, when the working folder has been deleted; the entry is then dropped.
    if (!error) places.push_back({"Current folder", current.string()});
    const char* home = std::getenv("HOME");
    // The test for '/' rejects an empty or relative HOME.
    if (home && *home == '/' && IsFolder(home)) places.push_back({"Home folder", Normal(home)});
    std::string samples = SampleTemplatesFolder(ExecutableFolder(), std::getenv("XDG_DATA_DIRS"));
    if (!samples.empty()) places.push_back({"Sample templates", samples});
    // Added without a check, so the list is never empty.
    places.push_back({"Root folder (/)", "/"});
    return places;
}

}  // namespace pm::dialogs
