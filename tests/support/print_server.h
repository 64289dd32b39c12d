// A private print server for the printing tests and the benchmarks: each is
// an executable of its own, so this stays header-only.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace pmtest {

// A private print server started by tools/cups/cups-server in a folder of
// its own, with the queues "raw" and "ps"; it points CUPS_SERVER at itself
// while it lives and stops when destroyed.
class PrintServer {
public:
    // defaultQueue: "raw", "ps" or "none".
    explicit PrintServer(const std::string& defaultQueue);
    ~PrintServer();
    bool Running() const { return running_; }
    const std::string& Error() const { return error_; }
    const std::string& Dir() const { return dir_; }
    std::string Socket() const { return dir_ + "/cups.sock"; }
    std::string JobFile(int jobId) const { return dir_ + "/jobs/" + std::to_string(jobId); }
    // Runs the script's "default" command.
    bool SetDefault(const std::string& queue);
    // Points CUPS_SERVER at this server again (after a test pointed it elsewhere).
    void Use() const;
    // The server of the whole test run: the one `make check` started (its
    // CUPS_SERVER), else one started for this process.
    static PrintServer* Shared();
    // The script's folder, for a server that is already running.
    static std::unique_ptr<PrintServer> Adopt(const std::string& dir);

private:
    PrintServer() = default;
    std::string dir_;
    std::string error_;
    std::string previousServer_;
    bool running_ = false;
    bool owned_ = false;
};

bool CupsdInstalled();
std::string ScriptPath();

namespace detail {

inline std::string RunCommand(const std::string& command, int* status) {
    std::string out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) {
        *status = -1;
        return out;
    }
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    *status = pclose(p);
    return out;
}

inline std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

inline std::string CurrentServer() {
    const char* s = std::getenv("CUPS_SERVER");
    return s ? s : "";
}
}  // namespace detail

inline bool CupsdInstalled() {
    return access("/usr/sbin/cupsd", X_OK) == 0 && access("/usr/sbin/lpadmin", X_OK) == 0;
}

inline std::string ScriptPath() {
    return std::string(QUILPOST_SOURCE_DIR) + "/tools/cups/cups-server";
}

inline PrintServer::PrintServer(const std::string& defaultQueue) {
    previousServer_ = detail::CurrentServer();
    char pattern[] = "/tmp/quilpost-cups-XXXXXX";
    if (!mkdtemp(pattern)) {
        error_ = "mkdtemp failed";
        return;
    }
    dir_ = pattern;
    chmod(dir_.c_str(), 0755);  // the print filters run as another user
    owned_ = true;
    int status = 0;
    std::string out = detail::RunCommand(detail::Quote(ScriptPath()) + " start " + detail::Quote(dir_) +
                                             " --default " + defaultQueue + " 2>&1",
                                         &status);
    if (status != 0 || out.find("export CUPS_SERVER=" + Socket()) == std::string::npos) {
        error_ = "cups-server start failed: " + out;
        return;
    }
    running_ = true;
    Use();
}

inline PrintServer::~PrintServer() {
    if (!owned_) return;
    int status = 0;
    if (running_)
        detail::RunCommand(detail::Quote(ScriptPath()) + " stop " + detail::Quote(dir_) + " 2>&1", &status);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
    if (previousServer_.empty())
        unsetenv("CUPS_SERVER");
    else
        setenv("CUPS_SERVER", previousServer_.c_str(), 1);
}

inline std::unique_ptr<PrintServer> PrintServer::Adopt(const std::string& dir) {
    std::unique_ptr<PrintServer> s(new PrintServer);
    s->dir_ = dir;
    s->running_ = true;
    s->owned_ = false;
    return s;
}

inline bool PrintServer::SetDefault(const std::string& queue) {
    int status = 0;
    detail::RunCommand(
        detail::Quote(ScriptPath()) + " default " + detail::Quote(dir_) + " " + queue + " 2>&1", &status);
    return status == 0;
}

inline void PrintServer::Use() const {
    setenv("CUPS_SERVER", Socket().c_str(), 1);
}

inline PrintServer* PrintServer::Shared() {
    static std::unique_ptr<PrintServer> shared;
    if (shared) return shared.get();
    std::string server = detail::CurrentServer();
    const std::string suffix = "/cups.sock";
    if (server.size() > suffix.size() &&
        server.compare(server.size() - suffix.size(), suffix.size(), suffix) == 0) {
        std::string dir = server.substr(0, server.size() - suffix.size());
        if (std::filesystem::exists(dir + "/etc/cupsd.conf") && std::filesystem::is_directory(dir + "/jobs"))
            shared = Adopt(dir);
    }
    if (!shared) shared.reset(new PrintServer("raw"));
    return shared.get();
}

}  // namespace pmtest
