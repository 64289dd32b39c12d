#include "spl/cups_exchange.h"

#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "spl/cups_lib.h"

namespace pm::spl {
namespace {

// SIGTERM while an exchange waits: the connection is shut down at once
// (shutdown is safe in a signal handler), the exchange fails, and the
// signal goes on to the program's own handler when the exchange ends.
std::atomic<int> watchedFd{-1};
volatile sig_atomic_t termAsked = 0;
std::mutex handlerMutex;
int boundsAlive = 0;
struct sigaction programHandler;

void OnTerm(int) {
    termAsked = 1;
    int fd = watchedFd.load();
    if (fd >= 0) shutdown(fd, SHUT_RDWR);
}

void CatchTerm() {
    std::lock_guard<std::mutex> lock(handlerMutex);
    if (boundsAlive++ > 0) return;
    struct sigaction ours = {};
    ours.sa_handler = OnTerm;
    sigemptyset(&ours.sa_mask);
    sigaction(SIGTERM, &ours, &programHandler);
}

void ReleaseTerm() {
    bool raiseNow = false;
    {
        std::lock_guard<std::mutex> lock(handlerMutex);
        if (--boundsAlive > 0) return;
        sigaction(SIGTERM, &programHandler, nullptr);
        raiseNow = termAsked != 0;
        termAsked = 0;
    }
    if (raiseNow) raise(SIGTERM);
}

// One thread, started at the first exchange, shuts down the connection of
// the exchange under way when its time is up: a print makes hundreds of
// exchanges (one per piece of a large document), too many for a thread each.
class Watcher {
public:
    Watcher() {
        std::thread([this] { Run(); }).detach();
    }
    unsigned long long Begin(int fd, std::chrono::steady_clock::time_point deadline) {
        std::lock_guard<std::mutex> lock(mutex_);
        fd_ = fd;
        deadline_ = deadline;
        active_ = ++watch_;
        changed_.notify_one();
        return active_;
    }
    void End(unsigned long long watch) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (active_ == watch) active_ = 0;
        changed_.notify_one();
    }
    bool Expired(unsigned long long watch) {
        std::lock_guard<std::mutex> lock(mutex_);
        return expired_ == watch;
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (active_ == 0) {
                changed_.wait(lock);
                continue;
            }
            unsigned long long watch = active_;
            if (changed_.wait_until(lock, deadline_, [&] { return active_ != watch; })) continue;
            expired_ = watch;
            if (fd_ >= 0) shutdown(fd_, SHUT_RDWR);
            active_ = 0;
        }
    }
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned long long watch_ = 0, active_ = 0, expired_ = 0;
    int fd_ = -1;
    std::chrono::steady_clock::time_point deadline_;
};

Watcher& TheWatcher() {
    static Watcher* watcher = new Watcher;  // lives as long as the process, like its thread
    return *watcher;
}

struct BoundedReader {
    http_t* http;
    const ExchangeBound* bound;
    size_t left;
};

ssize_t ReadSome(void* context, ipp_uchar_t* buffer, size_t bytes) {
    auto* r = static_cast<BoundedReader*>(context);
    if (r->bound->Over() || bytes > r->left) return -1;
    ssize_t n = Cups().httpRead2(r->http, reinterpret_cast<char*>(buffer), bytes);
    if (n > 0) r->left -= static_cast<size_t>(n);
    return n;
}

// After a whole body the server has nothing more to say until it is asked
// again (it may hang up): bytes behind it mean the body was not what it
// claimed, such as a chunk size that is no number.
bool Quiet(http_t* http) {
    if (Cups().httpGetReady(http) > 0) return false;
    if (!Cups().httpWait(http, 0)) return true;
    char c;
    return recv(Cups().httpGetFd(http), &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

// The body ends here: nothing of it is left, and nothing follows.
bool BodyEnded(http_t* http) {
    if (Cups().httpGetState(http) != HTTP_STATE_WAITING) {
        char rest[64];
        if (Cups().httpRead2(http, rest, sizeof rest) != 0) return false;
    }
    return Cups().httpError(http) == 0 && Cups().httpGetRemaining(http) == 0 && Quiet(http);
}

http_status_t AwaitStatus(http_t* http, const ExchangeBound& bound) {
    http_status_t status;
    do {
        status = Cups().httpUpdate(http);
    } while (status == HTTP_STATUS_CONTINUE && !bound.Over());
    return bound.Over() ? HTTP_STATUS_ERROR : status;
}

ipp_t* ReadAnswer(http_t* http, const ExchangeBound& bound) {
    if (AwaitStatus(http, bound) != HTTP_STATUS_OK) return nullptr;
    ipp_t* answer = Cups().ippNew();
    BoundedReader reader{http, &bound, kMaxAnswerBytes};
    ipp_state_t state;
    do {
        state = Cups().ippReadIO(&reader, ReadSome, 1, nullptr, answer);
    } while (state != IPP_STATE_DATA && state != IPP_STATE_ERROR && !bound.Over());
    if (state != IPP_STATE_DATA || bound.Over() || !BodyEnded(http)) {
        Cups().ippDelete(answer);
        return nullptr;
    }
    return answer;
}

// A body read whole into text (at most kMaxAnswerBytes), or false.
bool ReadBody(http_t* http, const ExchangeBound& bound, std::string* text) {
    char buf[16384];
    ssize_t n;
    while ((n = Cups().httpRead2(http, buf, sizeof buf)) > 0) {
        if (bound.Over() || text->size() + static_cast<size_t>(n) > kMaxAnswerBytes) return false;
        text->append(buf, static_cast<size_t>(n));
    }
    return n == 0 && !bound.Over() && BodyEnded(http);
}

}  // namespace

ExchangeBound::ExchangeBound(http_t* http, std::chrono::milliseconds limit) {
    CatchTerm();
    int fd = http ? Cups().httpGetFd(http) : -1;
    watchedFd = fd;
    watch_ = TheWatcher().Begin(fd, std::chrono::steady_clock::now() + limit);
}

ExchangeBound::~ExchangeBound() {
    TheWatcher().End(watch_);
    watchedFd = -1;
    ReleaseTerm();
}

bool ExchangeBound::Over() const {
    return TheWatcher().Expired(watch_) || termAsked;
}

ipp_t* Exchange(http_t* http, ipp_t* request, const std::string& resource) {
    ExchangeBound bound(http);
    if (bound.Over()) return nullptr;
    http_status_t status = Cups().cupsSendRequest(http, request, resource.c_str(), Cups().ippLength(request));
    if (bound.Over() || (status != HTTP_STATUS_CONTINUE && status != HTTP_STATUS_OK)) return nullptr;
    return ReadAnswer(http, bound);
}

ipp_t* FinishDocument(http_t* http, bool chunked) {
    ExchangeBound bound(http);
    if (bound.Over() || (chunked && Cups().httpWrite2(http, "", 0) < 0)) return nullptr;
    return ReadAnswer(http, bound);
}

bool WriteDocument(http_t* http, const char* data, size_t length) {
    ExchangeBound bound(http);
    return !bound.Over() && Cups().cupsWriteRequestData(http, data, length) == HTTP_STATUS_CONTINUE &&
           !bound.Over();
}

bool Pause(std::chrono::milliseconds time) {
    ExchangeBound bound(nullptr, time);
    while (!bound.Over()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !termAsked;
}

Download DownloadFile(http_t* http, const std::string& resource, std::string* text) {
    ExchangeBound bound(http);
    text->clear();
    Cups().httpClearFields(http);
    if (bound.Over() || Cups().httpGet(http, resource.c_str()) != 0) return Download::Failed;
    http_status_t status = AwaitStatus(http, bound);
    if (status != HTTP_STATUS_OK && status != HTTP_STATUS_NOT_FOUND) return Download::Failed;
    if (!ReadBody(http, bound, text)) return Download::Failed;
    if (status == HTTP_STATUS_NOT_FOUND) {
        text->clear();
        return Download::Missing;
    }
    return Download::Got;
}

}  // namespace pm::spl
