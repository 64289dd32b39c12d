#include "spl/dnssd.h"

#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/malloc.h>
#include <avahi-common/simple-watch.h>
#include <avahi-common/strlst.h>
#include <dlfcn.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "spl/cups_exchange.h"

namespace pm::spl {
namespace {

// The avahi client library, loaded on first use (libcups has loaded it
// already where CUPS discovers printers).
#define PM_AVAHI_FUNCTIONS(X)      \
    X(avahi_client_free)           \
    X(avahi_client_new)            \
    X(avahi_free)                  \
    X(avahi_service_browser_free)  \
    X(avahi_service_browser_new)   \
    X(avahi_service_resolver_free) \
    X(avahi_service_resolver_new)  \
    X(avahi_simple_poll_free)      \
    X(avahi_simple_poll_get)       \
    X(avahi_simple_poll_iterate)   \
    X(avahi_simple_poll_new)       \
    X(avahi_string_list_find)      \
    X(avahi_string_list_get_pair)

struct AvahiLibrary {
#define PM_AVAHI_POINTER(name) decltype(&::name) name = nullptr;
    PM_AVAHI_FUNCTIONS(PM_AVAHI_POINTER)
#undef PM_AVAHI_POINTER
};

AvahiLibrary avahi;

bool AvahiLoaded() {
    static std::once_flag once;
    static bool loaded = false;
    std::call_once(once, [] {
        void* handle = dlopen("libavahi-client.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        loaded = true;
#define PM_AVAHI_RESOLVE(name)                                              \
    avahi.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name)); \
    loaded = loaded && avahi.name != nullptr;
        PM_AVAHI_FUNCTIONS(PM_AVAHI_RESOLVE)
#undef PM_AVAHI_RESOLVE
    });
    return loaded;
}

bool SameQueueName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// A host name or resource with what a URI cannot hold percent-encoded.
std::string Encoded(const std::string& s, const char* keep) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (std::isalnum(c) || std::strchr(keep, c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

constexpr const char* kSecure = "_ipps._tcp";
constexpr const char* kPlain = "_ipp._tcp";
// Once a printer is found without TLS, its announcement with TLS may still come this much later.
constexpr auto kSecureGrace = std::chrono::milliseconds(300);

// One search, shared by the caller that waits for it and the thread that
// asks the avahi daemon: a caller that gives up leaves it to the thread,
// which ends at its next turn.
struct Search {
    std::string queue;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    Announced result = Announced::None;
    AnnouncedPrinter printer;
    std::atomic<bool> abandoned{false};
};

struct Lookup;
// One service being resolved: whether it lives on this machine is known
// only from its browser's announcement.
struct Match {
    Lookup* lookup;
    bool local;
};

// What the thread keeps while it asks the daemon.
struct Lookup {
    Search* search = nullptr;
    AvahiClient* client = nullptr;
    int browsing = 0;   // browsers that have not said "all for now"
    int resolving = 0;  // resolvers under way
    std::list<Match> matches;
    bool secureFound = false, plainFound = false;
    AnnouncedPrinter secure, plain;
    std::chrono::steady_clock::time_point plainAt;
};

// Where the print server reaches the printer. A printer on this machine
// is reached on localhost; one elsewhere by its service name, which the
// print server looks up itself, so the queue follows the printer when its
// address changes.
std::string DeviceUri(bool tls, bool local, const char* name, const char* type, const char* domain,
                      uint16_t port, AvahiStringList* txt) {
    std::string scheme = tls ? "ipps://" : "ipp://";
    if (!local) return scheme + Encoded(std::string(name) + "." + type + "." + domain, "-_.~") + "/";
    std::string resource = "ipp/print";
    if (AvahiStringList* rp = avahi.avahi_string_list_find(txt, "rp")) {
        char *key = nullptr, *value = nullptr;
        if (avahi.avahi_string_list_get_pair(rp, &key, &value, nullptr) == 0 && value) resource = value;
        avahi.avahi_free(key);
        avahi.avahi_free(value);
    }
    return scheme + "localhost:" + std::to_string(port) + "/" + Encoded(resource, "-_.~/");
}

void OnResolved(AvahiServiceResolver* r, AvahiIfIndex, AvahiProtocol, AvahiResolverEvent event,
                const char* name, const char* type, const char* domain, const char*, const AvahiAddress*,
                uint16_t port, AvahiStringList* txt, AvahiLookupResultFlags, void* context) {
    auto* match = static_cast<Match*>(context);
    Lookup* l = match->lookup;
    --l->resolving;
    if (event == AVAHI_RESOLVER_FOUND) {
        bool tls = std::strcmp(type, kSecure) == 0;
        AnnouncedPrinter found{name, DeviceUri(tls, match->local, name, type, domain, port, txt)};
        if (tls && !l->secureFound) {
            l->secureFound = true;
            l->secure = found;
        } else if (!tls && !l->plainFound) {
            l->plainFound = true;
            l->plain = found;
            l->plainAt = std::chrono::steady_clock::now();
        }
    }
    avahi.avahi_service_resolver_free(r);
}

void OnBrowsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol, AvahiBrowserEvent event,
               const char* name, const char* type, const char* domain, AvahiLookupResultFlags flags,
               void* context) {
    auto* l = static_cast<Lookup*>(context);
    switch (event) {
        case AVAHI_BROWSER_NEW:
            if (!SameQueueName(AnnouncedQueueName(name), l->search->queue)) break;
            // The printer's address is the print server's affair: it is reached by name.
            l->matches.push_back({l, (flags & AVAHI_LOOKUP_RESULT_LOCAL) != 0});
            if (avahi.avahi_service_resolver_new(l->client, interface, protocol, name, type, domain,
                                                 AVAHI_PROTO_UNSPEC, AVAHI_LOOKUP_NO_ADDRESS, OnResolved,
                                                 &l->matches.back()))
                ++l->resolving;
            break;
        case AVAHI_BROWSER_ALL_FOR_NOW:
        case AVAHI_BROWSER_FAILURE:
            --l->browsing;
            break;
        default:
            break;
    }
}

bool Settled(const Lookup& l) {
    if (l.secureFound) return true;
    if (l.plainFound && std::chrono::steady_clock::now() - l.plainAt >= kSecureGrace) return true;
    return l.browsing <= 0 && l.resolving <= 0;
}

void Finish(Search* s, Announced result, const AnnouncedPrinter& printer) {
    std::lock_guard<std::mutex> lock(s->mutex);
    s->done = true;
    s->result = result;
    s->printer = printer;
    s->ended.notify_all();
}

// The thread's work: both kinds of printer service browsed at once, each
// match resolved, until the daemon has told all it knows.
void Browse(const std::shared_ptr<Search>& search) {
    AvahiSimplePoll* poll = avahi.avahi_simple_poll_new();
    Lookup l;
    l.search = search.get();
    int error = 0;
    l.client = poll ? avahi.avahi_client_new(avahi.avahi_simple_poll_get(poll),
                                             static_cast<AvahiClientFlags>(0), nullptr, nullptr, &error)
                    : nullptr;
    AvahiServiceBrowser* browsers[2] = {nullptr, nullptr};
    const char* types[2] = {kSecure, kPlain};
    for (int i = 0; l.client && i < 2; ++i) {
        browsers[i] =
            avahi.avahi_service_browser_new(l.client, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, types[i], nullptr,
                                            static_cast<AvahiLookupFlags>(0), OnBrowsed, &l);
        if (browsers[i]) ++l.browsing;
    }
    auto deadline = std::chrono::steady_clock::now() + kExchangeLimit;
    bool timedOut = false;
    while (!Settled(l) && !search->abandoned) {
        if (std::chrono::steady_clock::now() >= deadline || avahi.avahi_simple_poll_iterate(poll, 50) < 0) {
            timedOut = true;
            break;
        }
    }
    Announced result = l.secureFound || l.plainFound ? Announced::Found
                       : timedOut                    ? Announced::NoAnswer
                                                     : Announced::None;
    Finish(search.get(), result, l.secureFound ? l.secure : l.plain);
    for (AvahiServiceBrowser* b : browsers)
        if (b) avahi.avahi_service_browser_free(b);
    if (l.client) avahi.avahi_client_free(l.client);
    if (poll) avahi.avahi_simple_poll_free(poll);
}

}  // namespace

std::string AnnouncedQueueName(const std::string& service) {
    std::string queue;
    for (unsigned char c : service) {
        if (c < 0x80 && std::isalnum(c)) {
            queue += static_cast<char>(c);
        } else if (queue.empty() || queue.back() != '_') {
            queue += '_';
        }
    }
    while (!queue.empty() && queue.back() == '_') queue.pop_back();
    return queue;
}

// The daemon is asked on a thread of its own: its client library waits
// for the daemon's answers without a bound of ours. The caller waits at
// most the exchange limit and ends its wait on SIGTERM.
Announced FindAnnouncedPrinter(const std::string& queue, AnnouncedPrinter* printer) {
    if (queue.empty() || !AvahiLoaded()) return Announced::None;
    auto search = std::make_shared<Search>();
    search->queue = queue;
    try {
        std::thread([search] { Browse(search); }).detach();
    } catch (const std::system_error&) {
        return Announced::None;
    }
    ExchangeBound bound(nullptr);
    std::unique_lock<std::mutex> lock(search->mutex);
    while (!search->done && !bound.Over()) search->ended.wait_for(lock, std::chrono::milliseconds(20));
    if (!search->done) {
        search->abandoned = true;
        return Announced::NoAnswer;
    }
    *printer = search->printer;
    return search->result;
}

}  // namespace pm::spl
