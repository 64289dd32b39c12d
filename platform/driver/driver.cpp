// Choosing the host driver: PM_DRIVER names it ("sdl", the default, or
// "headless"); a test may install its own. A name that is none of them is
// refused rather than taken for another.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "driver/drivers.h"

namespace pm::driver {

namespace {
std::unique_ptr<Driver>& Slot() {
    static std::unique_ptr<Driver> driver;
    return driver;
}

struct Bootstrap {
    const char* name;
    Driver* (*make)();
};
const Bootstrap kDrivers[] = {{"sdl", MakeSdlDriver}, {"headless", MakeHeadlessDriver}};

Driver* MakeNamed(const char* name) {
    if (name == nullptr || *name == '\0') return kDrivers[0].make();
    for (const Bootstrap& b : kDrivers)
        if (std::strcmp(name, b.name) == 0) return b.make();
    std::fprintf(stderr, "PM_DRIVER=%s: there is no such driver; the drivers are", name);
    for (const Bootstrap& b : kDrivers) std::fprintf(stderr, " %s", b.name);
    std::fprintf(stderr, "\n");
    std::exit(2);
}
}  // namespace

std::uint32_t Driver::NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Driver& Current() {
    std::unique_ptr<Driver>& driver = Slot();
    if (!driver) {
        driver.reset(MakeNamed(std::getenv("PM_DRIVER")));
    }
    return *driver;
}

void Install(Driver* driver) {
    Slot().reset(driver);
}

}  // namespace pm::driver
