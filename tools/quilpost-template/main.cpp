// quilpost-template: makes, checks, calibrates and previews envelope templates.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "check.h"
#include "cli.h"
#include "envelopes.h"
#include "make.h"

namespace {

const char* kUsage =
    "Usage: quilpost-template COMMAND [options]\n"
    "\n"
    "Makes, checks, calibrates and previews QUILPOST envelope templates.\n"
    "\n"
    "  sizes       the envelope sizes it knows\n"
    "  new         write a template: quilpost-template new --size DL --language postscript -o dl.BIN\n"
    "  calibrate   write a calibration page that shows how far the printer is off\n"
    "  check       tell what the program will do with a template\n"
    "  preview     render the print data as a PNG: quilpost-template preview dl.BIN -o dl.png\n"
    "\n"
    "quilpost-template COMMAND --help tells more.\n";

}  // namespace

int main(int argc, char** argv) {
    // Without a command the usage text is an error, so it goes to stderr with kExitUsage.
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return qt::kExitUsage;
    }
    std::string command = argv[1];
    // The test of argc above makes argv + 2 a valid start. With a command and nothing after it the
    // range is empty, and the command itself has to report what it misses.
    std::vector<std::string> args(argv + 2, argv + argc);
    // Help that was asked for is a normal result: it goes to stdout, where it can be piped, and
    // ends with kExitOk.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return qt::kExitOk;
    }
    // What a command returns becomes the exit status of the process unchanged.
    if (command == "sizes") return qt::SizesCommand(args);
    if (command == "new") return qt::NewCommand(args);
    if (command == "calibrate") return qt::CalibrateCommand(args);
    if (command == "check") return qt::CheckCommand(args);
    if (command == "preview") return qt::PreviewCommand(args);
    std::fprintf(stderr, "quilpost-template: no command \"%s\"\n\n%s", command.c_str(), kUsage);
    return qt::kExitUsage;
}
