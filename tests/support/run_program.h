// The program run whole from its entry point, as a test starts it.
#ifndef QUILPOST_TESTS_SUPPORT_RUN_PROGRAM_H
#define QUILPOST_TESTS_SUPPORT_RUN_PROGRAM_H

#include <string>
#include <vector>

#include "app/quilpost.h"
#include "pmheadless.h"

namespace pmtest {

// What RunQuilpost returns when the program came back without DosExit.
inline constexpr ULONG kReturnedWithoutExit = 0xffffffff;

// QuilpostMain with "quilpost" and args as its command line; its exit code.
inline ULONG RunQuilpost(const std::vector<std::string>& args) {
    std::vector<std::string> storage = {"quilpost"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    headless::SetExitHandler(headless::ThrowExit);
    ULONG code = kReturnedWithoutExit;
    try {
        QuilpostMain(static_cast<int>(storage.size()), argv.data());
    } catch (const headless::ExitCalled& exit) {
        code = exit.code;
    }
    headless::SetExitHandler(nullptr);
    return code;
}

}  // namespace pmtest

#endif
