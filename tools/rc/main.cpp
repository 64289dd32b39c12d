// rc: compiles a resource script into a C++ source that links the program's
// resources in.  rc [-I dir]... [-D name[=value]]... -o out.cpp script.rc
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../support/write_file.h"
#include "rc.h"

namespace {
// Exit status 2 marks a bad command line; main returns 1 when compiling or writing fails.
int Usage() {
    std::fprintf(stderr, "usage: rc [-I dir]... [-D name[=value]]... -o output.cpp script.rc\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    rc::Options options;
    std::string output, input;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes an option's value from the same argument or from the next one: "-Iinc" and "-I
        // inc" both give "inc". The second form advances i, so the loop does not read the value
        // again as an input file. With no argument left it gives "", which for -o ends in Usage
        // after the loop.
        auto value = [&](const char* flag) -> std::string {
            if (a.size() > std::strlen(flag)) return a.substr(std::strlen(flag));
            if (i + 1 < argc) return argv[++i];
            return "";
        };
        if (a.rfind("-I", 0) == 0) {
            options.includeDirs.push_back(value("-I"));
        } else if (a.rfind("-D", 0) == 0) {
            std::string d = value("-D");
            // The split is at the first "=" only: "A=b=c" gives A the value "b=c", "A=" gives it
            // an empty one and plain "A" gives it 1.
            std::size_t eq = d.find('=');
            options.defines.emplace_back(d.substr(0, eq), eq == std::string::npos ? "1" : d.substr(eq + 1));
        } else if (a.rfind("-o", 0) == 0) {
            output = value("-o");
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (input.empty()) {
            input = a;
        } else {
            return Usage();
        }
    }
    if (input.empty() || output.empty()) return Usage();
    rc::Result result = rc::CompileFile(input, options);
    if (!result.ok) {
        std::fprintf(stderr, "%s\n", result.error.c_str());
        return 1;
    }
    // Only the file name goes into the generated source, so the directory part of the command line
    // does not change the output.
    std::string name = std::filesystem::path(input).filename().string();
    if (!tools::WriteFileWhole(output, rc::BlobToCpp(result.blob, name))) {
        std::fprintf(stderr, "rc: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
