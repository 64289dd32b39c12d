// Fault injection for tests of the base services' callers.
#include <map>
#include <mutex>
#include <string>

#include "dos/dos_internal.h"
#include "dos/dos_testing.h"

namespace pm::dos {

namespace {
struct Injection {
    APIRET rc;
    int remaining;
};
std::mutex lock;
std::map<std::string, Injection>& Injections() {
    static std::map<std::string, Injection> injections;
    return injections;
}
}  // namespace

void InjectFailure(const char* call, APIRET rc, int afterNCalls) {
    if (!call) return;
    std::lock_guard<std::mutex> guard(lock);
    Injections()[call] = Injection{rc, afterNCalls < 0 ? 0 : afterNCalls};
}

void ClearInjectedFailures() {
    std::lock_guard<std::mutex> guard(lock);
    Injections().clear();
}

bool InjectedFailure(const char* call, APIRET* rc) {
    std::lock_guard<std::mutex> guard(lock);
    auto& injections = Injections();
    if (injections.empty()) return false;
    auto it = injections.find(call);
    if (it == injections.end()) return false;
    if (it->second.remaining > 0) {
        --it->second.remaining;
        return false;
    }
    *rc = it->second.rc;
    injections.erase(it);
    return true;
}

}  // namespace pm::dos
