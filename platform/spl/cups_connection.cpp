#include "spl/cups_connection.h"

#include <poll.h>

#include <mutex>
#include <utility>

#include "spl/cups_lib.h"

namespace pm::spl {
namespace {

constexpr int kConnectTimeoutMs = 10000;
// libcups's own wait for a socket, behind the bound on each exchange as a
// whole (spl/cups_exchange.h): it also covers a socket that libcups opens
// again by itself in the middle of an exchange, which the bound does not
// watch. It costs a 10 MB job some 3 ms.
constexpr double kSocketTimeoutSeconds = 10.0;

std::mutex keptMutex;
Connection kept;

// libcups would otherwise ask for a password on the terminal and wait.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

// Re-reads CUPS_SERVER and client.conf, so a changed server takes effect.
std::string ServerNowSet() {
    Cups().cupsSetServer(nullptr);
    return std::string(Cups().cupsServer()) + ":" + std::to_string(Cups().ippPort());
}

// Between requests the server sends nothing: anything to read, or a
// hang-up, means it has closed the connection (it restarted, or it drops
// idle clients).
bool StillOpen(http_t* http) {
    int fd = Cups().httpGetFd(http);
    if (fd < 0) return false;
    pollfd p{fd, POLLIN | POLLRDHUP, 0};
    return poll(&p, 1, 0) == 0;
}

Connection Open(const std::string& server) {
    Cups().cupsSetPasswordCB2(NoPassword, nullptr);
    Connection c;
    c.http = Cups().httpConnect2(Cups().cupsServer(), Cups().ippPort(), nullptr, AF_UNSPEC,
                                 Cups().cupsEncryption(), 1, kConnectTimeoutMs, nullptr);
    if (c.http) {
        Cups().httpSetTimeout(c.http, kSocketTimeoutSeconds, nullptr, nullptr);
        c.server = server;
    }
    return c;
}

}  // namespace

Connection TakeConnection() {
    if (!CupsLoaded()) return {};
    std::string server = ServerNowSet();
    Connection c;
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        c = std::exchange(kept, Connection());
    }
    if (c && c.server == server && StillOpen(c.http)) return c;
    CloseConnection(c);
    return Open(server);
}

void ReturnConnection(Connection& c) {
    if (!c) return;
    Connection old;
    {
        std::lock_guard<std::mutex> lock(keptMutex);
        old = std::exchange(kept, std::exchange(c, Connection()));
    }
    CloseConnection(old);
}

void CloseConnection(Connection& c) {
    if (c.http) Cups().httpClose(c.http);
    c = Connection();
}

}  // namespace pm::spl
