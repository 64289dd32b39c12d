// ipfc: checks a help library's tag text and writes the library the help
// manager reads.  ipfc -o Library.Hlp source.ipf
// Every fault is reported as "file:line: message" and fails the build; the
// library written is the checked text itself.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "../support/write_file.h"
#include "help/ipf.h"

namespace {

int Usage() {
    std::fprintf(stderr, "usage: ipfc -o output.hlp source.ipf\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output, input;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (a.rfind("-o", 0) == 0 && a.size() > 2) {
            output = a.substr(2);
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (input.empty()) {
            input = a;
        } else {
            return Usage();
        }
    }
    if (input.empty() || output.empty()) return Usage();
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s:1: cannot be opened: %s\n", input.c_str(), std::strerror(errno));
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    pm::help::Library lib;
    std::string error;
    if (!pm::help::ParseLibrary(text.str(), input, &lib, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!tools::WriteFileWhole(output, text.str())) {
        std::fprintf(stderr, "ipfc: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
