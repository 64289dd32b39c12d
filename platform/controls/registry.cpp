// The built-in window classes, registered from one table at WinInitialize.
#include "win/wm_internal.h"

namespace pm::controls {

namespace {
struct BuiltinClass {
    PSZ name;
    PFNWP proc;
    ULONG style;
    ULONG cbWindowData;
};

// Each control file exports its window procedure; add one row per class.
const BuiltinClass kClasses[] = {
    {nullptr, nullptr, 0, 0},
};
}  // namespace

void RegisterBuiltinClasses(HAB hab) {
    for (const BuiltinClass& c : kClasses) {
        if (c.name) WinRegisterClass(hab, c.name, c.proc, c.style, c.cbWindowData);
    }
}

}  // namespace pm::controls
