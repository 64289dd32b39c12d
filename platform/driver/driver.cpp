// Choosing the host driver: PM_DRIVER names it ("sdl", the default, or
// "headless"); a test may install its own.
#include <chrono>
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
}  // namespace

std::uint32_t Driver::NowMs() {
    using namespace std::chrono;
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

Driver& Current() {
    std::unique_ptr<Driver>& driver = Slot();
    if (!driver) {
        const char* name = std::getenv("PM_DRIVER");
        if (name && std::strcmp(name, "headless") == 0) {
            driver.reset(MakeHeadlessDriver());
        } else {
            driver.reset(MakeSdlDriver());
        }
    }
    return *driver;
}

void Install(Driver* driver) {
    Slot().reset(driver);
}

}  // namespace pm::driver
