/*
 * Connects the tool to the system: it finds and runs other programs, keeps temporary files, reads
 * and writes whole files, and fills in a template's markers. FindProgram yields a full path, which
 * RunProgram needs because it executes argv[0] without searching PATH. Failures come back as
 * return values, and the functions that read or write a file by its path also put a reason in
 * *error. Marker handling and the replacing of a file are done by calls such as SubstituteMarkers
 * and CommitFileContents; the code here prepares their buffers and translates their results.
 */
#include "programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "print/print.h"
#include "settings/safewrite.h"

namespace qt {

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t colon = dirs.find(':', start);
        std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty entry, as between the colons of "/opt/bin::/usr/bin", is skipped and not taken
        // as the current directory.
        if (!dir.empty()) {
            std::string candidate = dir + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return "";
}

namespace {

// Seconds on the monotonic clock, so that setting the system's date cannot stretch or shorten a
// deadline.
double Now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, int timeoutSeconds, std::string* output) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return -1;
    }
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // _exit leaves alone the exit handlers and stdio buffers that fork copied from the parent.
        // The caller sees a failed execv as exit status 127.
        _exit(127);
    }
    // The parent gives up its write end: while that stayed open, read would not report the end of
    // the output once the child is done.
    close(fds[1]);
    double deadline = Now() + timeoutSeconds;
    bool stopped = false;
    char buf[4096];
    while (true) {
        // Whole milliseconds: a limit of 10 seconds starts at about 10000, and less than one
        // millisecond left becomes 0, which counts as expired.
        int left = static_cast<int>((deadline - Now()) * 1000);
        if (left <= 0) {
            kill(pid, SIGKILL);
            stopped = true;
            break;
        }
        pollfd p = {fds[0], POLLIN, 0};
        int r = poll(&p, 1, left);
        if (r < 0 && errno == EINTR) continue;
        // A poll that timed out returns 0 and goes round again, so that the deadline test above
        // does the killing.
        if (r <= 0) continue;
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        output->append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    // The child is waited for even after a kill, or it would stay behind as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (stopped || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// mkstemps replaces the six X's in place, so it gets a writable copy ending in a zero byte and the
// length of the suffix to leave alone. The file exists from here on, which reserves its name. On
// failure path_ stays empty, and Write and the destructor test for that.
TempFile::TempFile(const std::string& suffix) {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/quilpost-template-XXXXXX" + suffix;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd >= 0) {
        close(fd);
        path_ = name.data();
    }
}

TempFile::~TempFile() {
    if (!path_.empty()) unlink(path_.c_str());
}

bool TempFile::Write(const std::string& bytes) const {
    if (path_.empty()) return false;
    FILE* f = std::fopen(path_.c_str(), "wb");
    if (f == nullptr) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so that the file is closed after a short write too; it also reports
    // errors that appear when the buffer is flushed.
    return std::fclose(f) == 0 && ok;
}

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error) {
    // Not blocking on the open, so that a named pipe cannot hold the tool up.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = std::strerror(errno);
        return false;
    }
    struct stat st = {};
    // Asked of the open descriptor, not of the path, so the file checked is the file read. The
    // zeroed st keeps the folder test below false when fstat itself fails.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        *error = S_ISDIR(st.st_mode) ? "it is a folder, not a template file" : "it is not a regular file";
        return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    bytes->clear();
    char buf[65536];
    ssize_t n;
    // Zero is the end of the file. After a read error *bytes keeps what had arrived by then.
    while ((n = read(fd, buf, sizeof buf)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = std::strerror(errno);
            close(fd);
            return false;
        }
        bytes->append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return true;
}

namespace {

bool WriteToStandardOutput(const std::string& bytes, std::string* error) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            *error = std::string("cannot be written to standard output: ") + std::strerror(errno);
            return false;
        }
        // write may take fewer bytes than offered: if 4096 of 10000 go out, the next round offers
        // the remaining 5904.
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string CommitFailure(APIRET rc) {
    switch (rc) {
        case ERROR_DISK_FULL:
            return "the disk is full";
        case ERROR_ACCESS_DENIED:
            return "the folder or the file may not be written";
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
            return "no such folder";
        default:
            return "error " + std::to_string(rc);
    }
}

}  // namespace

bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error) {
    if (path == kStandardOutput) return WriteToStandardOutput(bytes, error);
    APIRET rc = NO_ERROR;
    switch (CommitFileContents(path.c_str(), bytes.data(), static_cast<ULONG>(bytes.size()), &rc)) {
        case COMMIT_WRITTEN:
            return true;
        case COMMIT_NOT_ALLOWED: {
            struct stat st = {};
            // Chooses the message alone: a path that stat cannot examine is reported as read-only.
            bool regular = stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
            *error = regular ? "not written: the file is read-only"
                             : "not written: it is not a regular file (-o - writes to standard output)";
            return false;
        }
        default:
            *error = "cannot be written: " + CommitFailure(rc);
            return false;
    }
}

std::vector<size_t> MarkerOffsets(const std::string& data) {
    std::vector<size_t> offsets;
    ULONG size = static_cast<ULONG>(data.size());
    ULONG scan = 0;
    // scan carries the search position from one call to the next; a result not below size ends the
    // loop.
    for (ULONG at; (at = NextTemplateMarker(data.data(), size, &scan)) < size;) offsets.push_back(at);
    return offsets;
}

bool MakePrintData(const std::string& tmpl, const std::vector<std::string>& lines, bool postScript,
                   std::string* data) {
    ULONG size = static_cast<ULONG>(tmpl.size());
    // Room for the text to grow: a template of 1000 bytes gets 2000 plus TEMPLATE_EXTRA.
    std::vector<char> block(2 * static_cast<size_t>(size) + TEMPLATE_EXTRA);
    std::memcpy(block.data(), tmpl.data(), tmpl.size());
    // Sized once, so the pointers in p stay valid. Markers without a line get an empty string, and
    // lines beyond TEMPLATE_MARKERS are ignored.
    std::vector<std::string> copies(TEMPLATE_MARKERS);
    PSZ p[TEMPLATE_MARKERS];
    for (int i = 0; i < TEMPLATE_MARKERS; i++) {
        if (static_cast<size_t>(i) < lines.size()) copies[i] = lines[i];
        p[i] = copies[i].data();
    }
    PCHAR start = block.data();
    ULONG length = size;
    BOOL ps = postScript ? TRUE : FALSE;
    if (SubstituteMarkers(&start, &length, p, &ps) != TEMPLATE_OK) return false;
    // start and length were passed by address, so the result is taken from them and not from the
    // beginning of block.
    data->assign(start, length);
    return true;
}

}  // namespace qt
