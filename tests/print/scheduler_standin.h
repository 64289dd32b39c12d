// A print server that misbehaves, on a socket of its own: it takes every
// connection and then never answers, or hangs up at once, or passes what
// it gets on to the real server while it counts connections and requests,
// or does so but hangs up when a file (a PPD) is asked for.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ptest {

class SchedulerStandIn {
public:
    enum class Mode { Silent, HangUp, Relay, HangUpOnDownload };

    // relayTo: the real server's socket, for the relaying modes.
    SchedulerStandIn(const std::string& socketPath, Mode mode, const std::string& relayTo = "");
    ~SchedulerStandIn();
    bool Listening() const { return listener_ >= 0; }
    const std::string& Socket() const { return path_; }

    int Connections() const { return connections_; }
    // The IPP operation of every request seen, in order (0x000B: Get-Printer-Attributes, 0x4001:
    // CUPS-Get-Default, 0x0005: Create-Job), and the paths of plain GET requests (a PPD).
    std::vector<int> Operations() const;
    std::vector<std::string> Downloads() const;
    void Forget();

private:
    void Serve();
    void Relay(int client);
    // Returns how many downloads the data asked for.
    int Scan(const char* data, size_t n, std::string* pending);

    std::string path_, relayTo_;
    Mode mode_;
    int listener_ = -1;
    int wake_[2] = {-1, -1};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<int> operations_;
    std::vector<std::string> downloads_;
    std::vector<int> open_;
    std::thread thread_;
};

}  // namespace ptest
