// Whole-process start-up: the real program (quilpost beside this benchmark)
// started in a fresh folder with a settings file, timed from the spawn to the
// first frame of its main window on the screen, with the peak resident
// memory of the run (the child's getrusage).
//   headless: PM_HEADLESS_EXIT_AFTER_FIRST_PRESENT makes the program end
//             at its first idle wait once the main window is presented.
//   Xvfb/SDL: a private X server (when Xvfb is installed); the frame is on
//             the screen when the window is viewable and its title bar
//             shows the active title colour.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr unsigned long kActiveTitle = 0x000080;  // the active title bar's colour

std::string ProgramPath() {
    return (fs::read_symlink("/proc/self/exe").parent_path() / "quilpost").string();
}

// A folder with a settings file that asks nothing at start.
class RunFolder {
public:
    RunFolder() {
        char pattern[] = "/tmp/quilpost-bench-XXXXXX";
        path_ = mkdtemp(pattern);
        std::string name1 = "COM10", name2 = "DL";
        name1.resize(60, ' ');
        name2.resize(60, ' ');
        std::ofstream(path_ + "/QUILPOST.INI", std::ios::binary)
            << "      -1      -1  --\r\nEnvelope goes flap down and to the left\r\n"
            << name1 << ">>" << path_ << "/com10.bin\r\n"
            << name2 << ">>" << path_ << "/dl.bin\r\n";
    }
    ~RunFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The environment of this process with some variables set and some removed.
std::vector<std::string> Environment(const std::vector<std::string>& set,
                                     const std::vector<std::string>& drop) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& s : set) replaced |= s.compare(0, name.size() + 1, name + "=") == 0;
        for (const std::string& d : drop) replaced |= d == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

// The program started in folder with env; its pid, or -1.
pid_t Spawn(const std::string& folder, const std::vector<std::string>& env) {
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::string program = ProgramPath();
    char* argv[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

struct Ended {
    int status = -1;
    long peakKiB = 0;
};

Ended Reap(pid_t pid) {
    Ended ended;
    struct rusage usage {};
    if (wait4(pid, &ended.status, 0, &usage) == pid) ended.peakKiB = usage.ru_maxrss;
    return ended;
}

void ReportMemory(benchmark::State& state, long peakKiB) {
    state.counters["peak_rss_MiB"] =
        benchmark::Counter(static_cast<double>(peakKiB) / 1024.0, benchmark::Counter::kAvgIterations);
}

void BM_StartupHeadless(benchmark::State& state) {
    if (access(ProgramPath().c_str(), X_OK) != 0) {
        state.SkipWithError("build the program first: quilpost is not beside this benchmark");
        return;
    }
    RunFolder folder;
    std::vector<std::string> env =
        Environment({"PM_DRIVER=headless", "PM_HEADLESS_EXIT_AFTER_FIRST_PRESENT=1"}, {"DISPLAY"});
    long peakSum = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        pid_t pid = Spawn(folder.Path(), env);
        if (pid < 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        Ended ended = Reap(pid);
        auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        if (!WIFEXITED(ended.status) || WEXITSTATUS(ended.status) != 0) {
            state.SkipWithError("the program did not end with exit code 0 after its first frame");
            return;
        }
        state.SetIterationTime(elapsed);
        peakSum += ended.peakKiB;
    }
    ReportMemory(state, peakSum);
}
BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(30);

// A private Xvfb for the whole benchmark run, started on first use.
class PrivateX {
public:
    static PrivateX& Get() {
        static PrivateX x;
        return x;
    }
    bool Ready() const { return display_ != nullptr; }
    const std::string& Name() const { return name_; }
    Display* Dpy() const { return display_; }
    ~PrivateX() {
        if (display_) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    PrivateX() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int n = 40;
        for (; n < 100; ++n) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n),
                        lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) break;
        }
        name_ = ":" + std::to_string(n);
        // -noreset: a server that resets when its last client leaves makes the next start slower.
        std::string xvfb = "/usr/bin/Xvfb";
        std::string screen = "1024x768x24";
        char* argv[] = {xvfb.data(),
                        name_.data(),
                        const_cast<char*>("-screen"),
                        const_cast<char*>("0"),
                        screen.data(),
                        const_cast<char*>("-noreset"),
                        const_cast<char*>("-nolisten"),
                        const_cast<char*>("tcp"),
                        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        for (int tries = 0; pid_ > 0 && tries < 200 && !display_; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            display_ = XOpenDisplay(name_.c_str());
        }
    }
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

std::string WindowName(Display* dpy, Window w) {
    std::string name;
    XTextProperty prop;
    if (XGetWMName(dpy, w, &prop) && prop.value) {
        name.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
        XFree(prop.value);
    }
    return name;
}

// The program's top-level window, viewable, with the active title colour in
// its top rows: its first frame is on the screen.
bool FirstFrameShown(Display* dpy) {
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(dpy, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        if (WindowName(dpy, children[i]).find("QUILPOST") == std::string::npos) continue;
        int rows = std::min(attributes.height, 40);
        XImage* image = XGetImage(dpy, children[i], 0, 0, attributes.width, rows, AllPlanes, ZPixmap);
        if (!image) continue;
        for (int y = 0; y < rows && !shown; ++y)
            for (int x = 0; x < attributes.width && !shown; x += 4)
                shown = (XGetPixel(image, x, y) & 0xFFFFFF) == kActiveTitle;
        XDestroyImage(image);
    }
    if (children) XFree(children);
    return shown;
}

void BM_StartupXvfbSdl(benchmark::State& state) {
    PrivateX& x = PrivateX::Get();
    if (!x.Ready()) {
        state.SkipWithError("no Xvfb here");
        return;
    }
    if (access(ProgramPath().c_str(), X_OK) != 0) {
        state.SkipWithError("build the program first: quilpost is not beside this benchmark");
        return;
    }
    RunFolder folder;
    std::vector<std::string> env =
        Environment({"DISPLAY=" + x.Name(), "SDL_AUDIODRIVER=dummy"}, {"PM_DRIVER"});
    long peakSum = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        pid_t pid = Spawn(folder.Path(), env);
        if (pid < 0) {
            state.SkipWithError("cannot start the program");
            return;
        }
        bool shown = false;
        while (!shown && Clock::now() - start < std::chrono::seconds(20)) {
            shown = FirstFrameShown(x.Dpy());
            if (!shown) {
                if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // ended before showing anything
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        }
        auto elapsed = std::chrono::duration<double>(Clock::now() - start).count();
        kill(pid, SIGKILL);
        Ended ended = Reap(pid);
        if (!shown) {
            state.SkipWithError("the main window never appeared on the X server");
            return;
        }
        state.SetIterationTime(elapsed);
        peakSum += ended.peakKiB;
        // Let the server forget the window before the next start.
        XSync(x.Dpy(), False);
    }
    ReportMemory(state, peakSum);
}
BENCHMARK(BM_StartupXvfbSdl)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
