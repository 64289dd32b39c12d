// Resource scripts: the input as a script for the resource compiler, with
// the program's include folders. It never crashes; a script it refuses gets
// one message "file:line: message", whose line lies inside the script when
// the script itself is named.
#include <algorithm>
#include <regex>

#include "fuzz/support.h"
#include "rc.h"

namespace {

using namespace qfuzz;

const std::regex kErrorShape("([^\\n]+):([0-9]+): ([^\\n]+)");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InWorkFolder here;
    std::string script(reinterpret_cast<const char*>(data), size);
    WriteFile("fuzz.rc", script);
    rc::Options options;
    options.includeDirs = {QUILPOST_SOURCE_DIR "/platform/include", QUILPOST_SOURCE_DIR "/resources"};
    rc::Result result = rc::CompileFile("fuzz.rc", options);
    if (result.ok) {
        if (!result.error.empty()) Fail("a compiled script has an error: %s", result.error.c_str());
        return 0;
    }
    std::smatch parts;
    if (!std::regex_match(result.error, parts, kErrorShape))
        Fail("the error is not \"file:line: message\": %s", Shown(result.error).c_str());
    long line = std::stol(parts[2]);
    long lines = static_cast<long>(std::count(script.begin(), script.end(), '\n')) + 1;
    if (line < 1 || (parts[1] == "fuzz.rc" && line > lines))
        Fail("the error names line %ld of a script of %ld lines: %s", line, lines, result.error.c_str());
    return 0;
}
