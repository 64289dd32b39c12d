/*
 * Runs one thread that accepts connections on a Unix socket, notes the requests it reads and, when
 * relaying, carries bytes both ways to the real server. Serve owns the client and upstream
 * sockets. Scan runs on its thread and fills the lists that Operations, Downloads and Forget reach
 * from other threads under mutex_; the connection counter is atomic and needs no lock. The
 * destructor wakes the thread through a pipe and joins it before closing the descriptors that
 * Serve polls.
 */
#include "scheduler_standin.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>

namespace ptest {
namespace {

int Listen(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // addr starts zeroed, so copying at most size - 1 bytes keeps the closing zero.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    // bind fails on a path that already exists, such as a socket file left by an earlier listener.
    unlink(path.c_str());
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(fd, 16) != 0) {
        if (fd >= 0) close(fd);
        return -1;
    }
    return fd;
}

int ConnectTo(const std::string& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    if (fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
    if (fd >= 0) close(fd);
    return -1;
}

}  // namespace

SchedulerStandIn::SchedulerStandIn(const std::string& socketPath, Mode mode, const std::string& relayTo)
    : path_(socketPath), relayTo_(relayTo), mode_(mode) {
    listener_ = Listen(path_);
    if (listener_ < 0 || pipe2(wake_, O_CLOEXEC) != 0) return;
    thread_ = std::thread([this] { Serve(); });
}

SchedulerStandIn::~SchedulerStandIn() {
    if (thread_.joinable()) {
        char c = 0;
        (void)!write(wake_[1], &c, 1);
        thread_.join();
    }
    for (int fd : {listener_, wake_[0], wake_[1]})
        if (fd >= 0) close(fd);
    unlink(path_.c_str());
}

std::vector<int> SchedulerStandIn::Operations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return operations_;
}

std::vector<std::string> SchedulerStandIn::Downloads() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return downloads_;
}

void SchedulerStandIn::Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    operations_.clear();
    downloads_.clear();
    connections_ = 0;
}

// Notes every request that has arrived whole enough: a GET's path, a POST's IPP operation.
int SchedulerStandIn::Scan(const char* data, size_t n, std::string* pending) {
    int downloads = 0;
    pending->append(data, n);
    for (;;) {
        size_t post = pending->find("POST /"), get = pending->find("GET /");
        // npos is the largest value, so min picks whichever request comes first, or npos when
        // there is neither.
        size_t start = std::min(post, get);
        if (start == std::string::npos) return downloads;
        size_t headerEnd = pending->find("\r\n\r\n", start);
        if (headerEnd == std::string::npos) return downloads;
        size_t body = headerEnd + 4;
        if (start == get) {
            size_t pathEnd = pending->find(' ', start + 4);
            std::lock_guard<std::mutex> lock(mutex_);
            downloads_.push_back(pending->substr(start + 4, pathEnd - start - 4));
            downloads++;
            pending->erase(0, body);
            continue;
        }
        // A chunked body starts with a line giving the chunk size, which has to be passed to reach
        // the IPP data.
        if (pending->substr(start, headerEnd - start).find("chunked") != std::string::npos) {
            size_t lineEnd = pending->find("\r\n", body);
            if (lineEnd == std::string::npos) return downloads;
            body = lineEnd + 2;
        }
        if (pending->size() < body + 4) return downloads;
        // An IPP request starts with two version bytes and then the operation, high byte first:
        // 0x40 0x01 gives 0x4001.
        int op = (static_cast<unsigned char>((*pending)[body + 2]) << 8) |
                 static_cast<unsigned char>((*pending)[body + 3]);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            operations_.push_back(op);
        }
        // Only the bytes up to the operation are dropped; what follows of the body stays in
        // pending and is searched with the next data.
        pending->erase(0, body + 4);
    }
}

void SchedulerStandIn::Serve() {
    std::map<int, int> upstreamOf;        // client -> real server (Relay)
    std::map<int, std::string> requests;  // client -> bytes not yet scanned
    for (;;) {
        std::vector<pollfd> fds = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
        for (auto& [client, upstream] : upstreamOf) {
            fds.push_back({client, POLLIN, 0});
            if (upstream >= 0) fds.push_back({upstream, POLLIN, 0});
        }
        if (poll(fds.data(), fds.size(), -1) < 0) continue;
        if (fds[0].revents) break;
        if (fds[1].revents & POLLIN) {
            int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                connections_++;
                if (mode_ == Mode::HangUp) {
                    close(client);
                } else {
                    // With -1 there is nobody to pass data on to: the client's requests are still
                    // read and noted, but get no answer.
                    upstreamOf[client] = mode_ == Mode::Silent ? -1 : ConnectTo(relayTo_);
                }
            }
        }
        std::vector<int> gone;
        // Entries 0 and 1 are the pipe and the listener. A client accepted just now is not in fds
        // and waits for the next poll.
        for (size_t i = 2; i < fds.size(); ++i) {
            if (!fds[i].revents) continue;
            char buf[65536];
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            bool fromClient = upstreamOf.count(fds[i].fd) > 0;
            int client = fds[i].fd;
            // An upstream socket is traced back to its client, since either end closing takes down
            // the pair.
            if (!fromClient)
                for (auto& [c, u] : upstreamOf)
                    if (u == fds[i].fd) client = c;
            if (n <= 0) {
                gone.push_back(client);
                continue;
            }
            if (fromClient && Scan(buf, static_cast<size_t>(n), &requests[client]) > 0 &&
                mode_ == Mode::HangUpOnDownload) {
                // The client is dropped before the send below, so the request for the file is not
                // passed on.
                gone.push_back(client);
                continue;
            }
            int to = fromClient ? upstreamOf[client] : client;
            if (to >= 0 && send(to, buf, static_cast<size_t>(n), MSG_NOSIGNAL) != n) gone.push_back(client);
        }
        for (int client : gone) {
            // A client can be listed twice in one pass, when both its sockets end; the second
            // entry finds it erased. Closing waits until here so that no descriptor number is
            // reused while fds is being worked through.
            if (!upstreamOf.count(client)) continue;
            if (upstreamOf[client] >= 0) close(upstreamOf[client]);
            close(client);
            upstreamOf.erase(client);
            requests.erase(client);
        }
    }
    for (auto& [client, upstream] : upstreamOf) {
        if (upstream >= 0) close(upstream);
        close(client);
    }
}

}  // namespace ptest
