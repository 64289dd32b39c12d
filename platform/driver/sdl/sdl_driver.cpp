// Placeholder until the SDL driver lands.
#include "driver/drivers.h"

namespace pm::driver {
namespace {
class SdlDriver : public Driver {
public:
    const char* Name() const override { return "sdl"; }
};
}  // namespace
Driver* MakeSdlDriver() { return new SdlDriver; }
}  // namespace pm::driver
