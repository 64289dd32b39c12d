// Where help libraries are found and how one is read.
#pragma once

#include <string>
#include <vector>

#include "help/ipf.h"
#include "os2.h"

namespace pm::help {

// The largest library read; a larger file is HMERR_READ_LIB_FILE.
constexpr unsigned long long kLibraryBound = 16ULL << 20;

// The folders searched, in order: those of HELP (separated by ":" or ";"),
// the executable's own folder, ../share/quilpost beside it, then quilpost
// under each folder of XDG_DATA_DIRS (/usr/local/share:/usr/share).
std::vector<std::string> LibraryFolders();
// The first file of that name in those folders, or "" when there is none.
std::string FindLibrary(const std::string& name);
// 0, or HMERR_OPEN_LIB_FILE, HMERR_READ_LIB_FILE or HMERR_INVALID_LIB_FILE
// with a message for the log in *error.
ULONG ReadLibrary(const std::string& path, Library* lib, std::string* error);
// The library's text as the file holds it: 0, HMERR_OPEN_LIB_FILE or
// HMERR_READ_LIB_FILE as above.
ULONG ReadLibraryText(const std::string& path, std::string* text, std::string* error);

}  // namespace pm::help
