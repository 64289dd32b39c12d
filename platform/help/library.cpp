// Finding a help library by name and reading it.
#include "help/library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "help/help_testing.h"
#include "os2.h"

namespace fs = std::filesystem;

namespace pm::help {
namespace {

// Each character of separators ends a piece and empty pieces are dropped: "a::b;" with ":;" gives
// "a" and "b". A null value, as getenv returns for an unset variable, gives an empty list.
std::vector<std::string> SplitPath(const char* value, const char* separators) {
    std::vector<std::string> out;
    if (!value) return out;
    std::string s = value;
    std::size_t start = 0;
    // A start equal to the length is still allowed; it yields an empty piece, which is dropped,
    // and then moves past the end.
    while (start <= s.size()) {
        std::size_t end = s.find_first_of(separators, start);
        if (end == std::string::npos) end = s.size();
        if (end > start) out.push_back(s.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Set through testing::SearchOnlyTheHelpPath, to keep installed libraries out of the search. It
// holds for the whole process.
bool onlyHelpPath = false;

// Reads the link that Linux keeps to the running program; an empty result means that it could not
// be read, and the caller then skips both folders based on it.
std::string ExecutableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

// Reads the environment on every call, so a changed HELP counts at the next search. Folders are
// not checked for existence.
std::vector<std::string> LibraryFolders() {
    std::vector<std::string> folders = SplitPath(std::getenv("HELP"), ":;");
    if (onlyHelpPath) return folders;
    std::string exe = ExecutableFolder();
    if (!exe.empty()) {
        folders.push_back(exe);
        // The ".." is resolved in the text alone: "/opt/app/bin" gives "/opt/app/share/quilpost".
        folders.push_back((fs::path(exe) / ".." / "share" / "quilpost").lexically_normal().string());
    }
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    if (!xdg || !*xdg) xdg = "/usr/local/share:/usr/share";
    for (const std::string& dir : SplitPath(xdg, ":"))
        folders.push_back((fs::path(dir) / "quilpost").string());
    return folders;
}

std::string FindLibrary(const std::string& name) {
    // A NUL inside the name would end it early in the C calls below, so another file than the one
    // named could be found.
    if (name.empty() || name.find('\0') != std::string::npos) return std::string();
    // A name with a folder in it is taken as it stands.
    if (name.find('/') != std::string::npos) return access(name.c_str(), F_OK) == 0 ? name : std::string();
    for (const std::string& folder : LibraryFolders()) {
        std::string candidate = (fs::path(folder) / name).string();
        // With an error code the test does not throw; a folder that is missing or unreadable
        // counts as having no such file.
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::string();
}

// Read without the stream library (whose locale set-up would otherwise be
// start-up's); a FIFO or device is not opened for reading. A library is a
// text of some hundred KiB: one larger than kLibraryBound, or one that
// grows past it while it is read, is refused rather than held.
ULONG ReadLibraryText(const std::string& path, std::string* text, std::string* error) {
    // O_NONBLOCK keeps the open of a FIFO without a writer from waiting; the fstat below then
    // turns it away.
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        *error = path + ": " + std::strerror(errno);
        return HMERR_OPEN_LIB_FILE;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        *error = path + ": not a regular file";
        close(fd);
        return HMERR_OPEN_LIB_FILE;
    }
    if (static_cast<unsigned long long>(st.st_size) > kLibraryBound) {
        *error =
            path + ": larger than a help library may be (" + std::to_string(kLibraryBound >> 20) + " MiB)";
        close(fd);
        return HMERR_READ_LIB_FILE;
    }
    text->clear();
    text->reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal before it got data is tried again and is no failure.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *error = path + ": cannot be read";
            close(fd);
            return HMERR_READ_LIB_FILE;
        }
        if (got == 0) break;
        if (text->size() + static_cast<std::size_t>(got) > kLibraryBound) {
            *error = path + ": larger than a help library may be (" + std::to_string(kLibraryBound >> 20) +
                     " MiB)";
            close(fd);
            return HMERR_READ_LIB_FILE;
        }
        text->append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return 0;
}

// A failure to read is passed on with its own code and message; a fault in the tags becomes
// HMERR_INVALID_LIB_FILE.
ULONG ReadLibrary(const std::string& path, Library* lib, std::string* error) {
    std::string text;
    if (ULONG rc = ReadLibraryText(path, &text, error)) return rc;
    return ParseLibrary(text, path, lib, error) ? 0 : HMERR_INVALID_LIB_FILE;
}

namespace testing {
void SearchOnlyTheHelpPath(bool only) {
    onlyHelpPath = only;
}
}  // namespace testing

}  // namespace pm::help
