// A print server that answers like CUPS until it is told to misbehave
// (tools/cups/fake-ipp-server), run as a child process for one test.
#pragma once

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace ptest {

// The fake server as a child process, serving on a socket in the test's folder.
class FakeServer {
public:
    // options: further arguments, such as "--fault", "ppd=truncate".
    FakeServer(const std::string& folder, const std::string& kind, const std::vector<std::string>& faults,
               const std::vector<std::string>& options = {})
        : socket_(folder + "/fake.sock"), log_(folder + "/fake.log") {
        std::ofstream(log_, std::ios::trunc);  // a fresh log for each server
        std::string script = std::string(QUILPOST_SOURCE_DIR) + "/tools/cups/fake-ipp-server";
        std::vector<std::string> args = {"python3", script, socket_, "--kind", kind, "--log", log_};
        for (const std::string& f : faults) {
            args.push_back("--fault");
            args.push_back(f);
        }
        args.insert(args.end(), options.begin(), options.end());
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);  // a test that aborts leaves no server behind
            dup2(ready[1], 1);
            close(ready[0]);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("python3", argv.data());
            _exit(127);
        }
        close(ready[1]);
        // "ready" once it listens
        std::string said;
        char c;
        ssize_t n;
        while (said.size() < 16 && ((n = read(ready[0], &c, 1)) == 1 || (n < 0 && errno == EINTR)))
            if (n == 1) {
                if (c == '\n') break;
                said += c;
            }
        close(ready[0]);
        listening_ = said == "ready";
        setenv("CUPS_SERVER", socket_.c_str(), 1);
    }
    ~FakeServer() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Listening() const { return listening_; }
    // Every request seen: IPP operations in hex, "GET path" for files.
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::ifstream in(log_);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // The requests of one operation ("0005": Create-Job), with what they carried.
    std::vector<std::string> Requests(const std::string& op) const {
        std::vector<std::string> found;
        for (const std::string& r : Requests())
            if (r.rfind(op, 0) == 0) found.push_back(r);
        return found;
    }
    bool SawAJob() const { return !Requests("0005").empty() || !Requests("0002").empty(); }

private:
    std::string socket_, log_;
    pid_t pid_ = -1;
    bool listening_ = false;
};

}  // namespace ptest
