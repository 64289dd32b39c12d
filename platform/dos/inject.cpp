// Fault injection for tests of the base services' callers.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "dos/dos_internal.h"
#include "dos/dos_testing.h"

namespace pm::dos {

namespace {
// One planned failure of a call: remaining is used up first, then times. With afterNCalls 2 and
// times 1, two calls pass, the third gets rc, and the entry is erased, so the fourth passes again.
struct Injection {
    APIRET rc;
    int remaining;  // successful calls before the first failure
    int times;      // failures in a row
};
std::mutex lock;
bool recording = false;
std::vector<std::string>& Recorded() {
    static std::vector<std::string> calls;
    return calls;
}
std::map<std::string, Injection>& Injections() {
    static std::map<std::string, Injection> injections;
    return injections;
}
}  // namespace

void InjectFailure(const char* call, APIRET rc, int afterNCalls, int times) {
    // A times of 0 must not get in: the countdown in InjectedFailure would go to -1, miss the test
    // for 0 and leave the entry in place.
    if (!call || times < 1) return;
    std::lock_guard<std::mutex> guard(lock);
    // A second injection for the same call replaces the first, along with its counts.
    Injections()[call] = Injection{rc, afterNCalls < 0 ? 0 : afterNCalls, times};
}

void RecordCall(const char* call, const char* name) {
    std::lock_guard<std::mutex> guard(lock);
    if (recording) Recorded().push_back(std::string(call) + " " + (name ? name : ""));
}

void StartRecordingCalls() {
    std::lock_guard<std::mutex> guard(lock);
    recording = true;
    Recorded().clear();
}

std::vector<std::string> StopRecordingCalls() {
    std::lock_guard<std::mutex> guard(lock);
    recording = false;
    // The result is built before guard is released, so the list is moved out under the lock.
    return std::move(Recorded());
}

void ClearInjectedFailures() {
    std::lock_guard<std::mutex> guard(lock);
    Injections().clear();
}

// Writes *rc only when it returns true.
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
    if (--it->second.times == 0) injections.erase(it);
    return true;
}

}  // namespace pm::dos
