// Placeholder until the headless driver lands.
#include "driver/drivers.h"

namespace pm::driver {
namespace {
class HeadlessDriver : public Driver {
public:
    const char* Name() const override { return "headless"; }
};
}  // namespace
Driver* MakeHeadlessDriver() { return new HeadlessDriver; }
}  // namespace pm::driver
