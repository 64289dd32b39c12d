// One table of ratios: every row times QUILPOST and its floor in the same
// run, in pairs whose order alternates, and reports the medians and the
// median of the pairs' ratios, so that a machine shared with other work
// slows both sides alike.
//   substitution   SubstituteMarkers against plain memcpy of the same buffer
//                  (PostScript-like body, markers near the end), hot and cold,
//                  shown only; its goal is its share of a 70 KB print
//   start-up       the program (headless, to its first frame) with 10,000 and
//                  30,000 envelope types against one type
//   dialogs        Delete Envelope Type opening with 40,000 types against 1,
//                  and at most 50 ms
//   print          the print path (discovery, template, spool job, the job
//                  complete in the spooler) against an in-process libcups raw
//                  job and `lp -o raw` of the same bytes; 2 KB to 10 MB, and a
//                  template the tool made with an embedded font; and the DL
//                  PostScript sample converted for a driverless printer, to
//                  the job accepted, against `lp` with the same media
//   address list   "/L" with 1,000 addresses, to the last job submitted,
//                  against a shell loop of `lp -o raw` over the same print
//                  files; its peak memory against a list of 10; the Print
//                  Address List dialog opened on 10,000 addresses
//   newenvelope   File > Preview of the DL sample until its window is drawn,
//                  against `gs` rendering the same print data from a shell;
//                  the New Envelope Type dialog opened over 40,000 envelope
//                  types against one type
//   first print    on the X server, the first print of a started program
//                  against its later ones (bench_first_print)
//   first F1       on the X server, the first help window against a bare
//                  frame of its size
//   X start-up     the program on a private Xvfb until its main window is on
//                  the screen, against bench_floor_window (SDL2 + cairo +
//                  pango drawing the same controls), time and peak memory
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cups/cups.h>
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
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "address/addrlist.h"
#include "app/quilpost.h"
#include "common/globals.h"
#include "common/help.h"
#include "help/helplayout.h"
#include "help/ipf.h"
#include "ids.h"
#include "mainwindow/mainwindow.h"
#include "os2.h"
#include "pmheadless.h"
#include "print/print.h"
#include "ui/toolkit.h"

// The window manager's compose step (win/wm.h, whose names clash with Xlib's).
namespace pm::win {
void ComposeAll();
}

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Takes its own copy, so the sort leaves the caller's measurements in order. An odd count gives
// the middle value, an even one the mean of the middle two: {1, 2, 4, 10} gives 3. An empty list
// gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ---- the table

struct Row {
    Row(std::string name, std::string unit) : name(std::move(name)), unit(std::move(unit)) {}
    std::string name;
    std::string unit;  // "us", "ms", "MiB"
    double ours = 0, floor = 0, ratio = 0;
    double goal = 0;   // the ratio to stay at or below; 0: shown only
    double limit = 0;  // or the time, in the row's unit, ours stays at or below
    std::string note;
    bool failed = false;
};

// Filled in the order the groups run; PrintTable prints it and main draws the final verdict from
// it. A group that cannot run adds a row with failed set.
std::vector<Row> rows;

// One measurement of a side; negative: it failed.
using Measure = std::function<double()>;

// Calls each side once per pair and adds one row to the table. Both callables must return the same
// unit, and the floor must return more than 0 because it is the divisor.
void Paired(const std::string& name, const std::string& unit, double goal, int pairs, const Measure& ours,
            const Measure& floor, const std::string& note = "") {
    std::vector<double> a, b, r;
    Row row{name, unit};
    row.goal = goal;
    row.note = note;
    // These results are dropped, but side effects remain: a print side still uses up a job number,
    // and the X start-up sides still record a peak.
    ours();  // warm both before timing
    floor();
    for (int i = 0; i < pairs; ++i) {
        double x, y;
        // Even pairs run ours first and odd pairs the floor first, so a load that rises or falls
        // steadily does not always hit the same side.
        if (i % 2 == 0) {
            x = ours();
            y = floor();
        } else {
            y = floor();
            x = ours();
        }
        // One bad measurement fails the whole row. The pairs gathered so far still go into the
        // medians, but PrintTable shows dashes for a failed row.
        if (x < 0 || y <= 0) {
            row.failed = true;
            break;
        }
        a.push_back(x);
        b.push_back(y);
        r.push_back(x / y);
    }
    row.ours = Median(a);
    row.floor = Median(b);
    // The median of the ratios, not the ratio of the medians. The pairs 2/1, 9/3 and 4/4 have
    // ratios 2, 3 and 1, so this gives 2, while the medians 4 and 3 would give 1.33.
    row.ratio = Median(r);
    rows.push_back(row);
    // Progress goes to stderr, so stdout carries just the table and the verdict.
    std::fprintf(stderr, "  measured: %s\n", name.c_str());
}

void PrintTable() {
    std::printf("\n%-52s %12s %12s %8s %8s\n", "Row (QUILPOST / floor)", "QUILPOST", "floor", "ratio",
                "goal");
    for (const Row& row : rows) {
        if (row.failed) {
            std::printf("%-52s %12s %12s %8s %8s  %s\n", row.name.c_str(), "-", "-", "-", "-",
                        "could not be measured");
            continue;
        }
        char goal[32] = "";
        if (row.goal > 0) std::snprintf(goal, sizeof goal, "<=%.2f", row.goal);
        if (row.limit > 0) std::snprintf(goal, sizeof goal, "<=%g%s", row.limit, row.unit.c_str());
        bool met = row.limit > 0 ? row.ours <= row.limit : row.ratio <= row.goal;
        const char* verdict = row.goal <= 0 && row.limit <= 0 ? "" : met ? "met" : "NOT MET";
        std::printf("%-52s %9.3f %-2s %9.3f %-2s %7.2fx %8s  %s %s\n", row.name.c_str(), row.ours,
                    row.unit.c_str(), row.floor, row.unit.c_str(), row.ratio, goal, verdict,
                    row.note.c_str());
    }
}

// ---- substitution

// Printer data that looks like a PostScript page: text with an "a" every
// 16 bytes or so but no marker until the last kilobyte.
std::string MakeTemplate(size_t size) {
    // The size must be at least 64, as size - 64 is unsigned. For 4,096 bytes the loops add 51
    // filler lines of 78 bytes (3,978) and 54 spaces, so the markers start at byte 4,032; they
    // take 31 bytes and newlines fill the last 33.
    const std::string filler =
        "/Helvetica findfont 10 scalefont setfont 72 720 moveto (an example area) show\n";
    std::string t;
    t.reserve(size);
    while (t.size() + filler.size() < size - 64) t += filler;
    while (t.size() < size - 64) t += ' ';
    t += "(aaa)(aaa)(aaa)(aaa)(aaa)(aaa)\n";
    t.resize(size, '\n');
    return t;
}

char kLine[] = "Mr. J. (Jim) Smith";
// All six lines point at the same text. It is a writable array because PSZ is not a pointer to
// const.
PSZ kLines[6] = {kLine, kLine, kLine, kLine, kLine, kLine};

// Blocks laid out as a template load lays them out; `copies` of them so a
// cold run touches more memory than the caches hold.
struct Blocks {
    size_t size;
    std::vector<std::vector<char>> blocks;
    size_t next = 0;
    Blocks(size_t size, size_t copies) : size(size) {
        std::string t = MakeTemplate(size);
        for (size_t i = 0; i < copies; ++i) {
            // The first size bytes hold the template and the floor copies into the size bytes
            // behind them. The template is loaded just once, so repeated runs need that first part
            // to stay as it was.
            blocks.emplace_back(2 * size + TEMPLATE_EXTRA);
            std::memcpy(blocks.back().data(), t.data(), size);
        }
    }
    // Both sides advance the same cursor. With one copy each call returns the same block, which
    // keeps it hot; with 128 copies and 128 repeats one measurement visits each block once. There
    // must be at least one block, since the count is a divisor.
    std::vector<char>& Next() {
        std::vector<char>& b = blocks[next];
        next = (next + 1) % blocks.size();
        return b;
    }
};

// Reads and writes of a volatile cannot be dropped, so adding a result byte here keeps the
// compiler from removing the work being timed.
volatile size_t sink;

void SubstitutionRow(const std::string& name, size_t size, size_t copies, int repeat) {
    Blocks blocks(size, copies);
    auto ours = [&] {
        auto start = Clock::now();
        for (int i = 0; i < repeat; ++i) {
            std::vector<char>& b = blocks.Next();
            PCHAR data = b.data();
            ULONG length = static_cast<ULONG>(size);
            BOOL postScript = TRUE;
            if (SubstituteMarkers(&data, &length, kLines, &postScript) != TEMPLATE_OK) return -1.0;
            sink = sink + static_cast<size_t>(data[0]);
        }
        return Seconds(start) * 1e6 / repeat;
    };
    auto floor = [&] {
        auto start = Clock::now();
        for (int i = 0; i < repeat; ++i) {
            std::vector<char>& b = blocks.Next();
            std::memcpy(b.data() + size, b.data(), size);
            sink = sink + static_cast<size_t>(b[size]);
        }
        return Seconds(start) * 1e6 / repeat;
    };
    // Information only: what counts is its share of a print (see SubstitutionShareRow).
    Paired(name, "us", 0, 21, ours, floor);
}

const Row* FindRow(const std::string& name) {
    for (const Row& row : rows)
        if (row.name == name && !row.failed) return &row;
    return nullptr;
}

// The substitution of a 70 KB template against the whole print of it.
void SubstitutionShareRow() {
    const Row* substitution = FindRow("substitution 70 KB hot / memcpy");
    const Row* print = FindRow("print -> job complete, 70 KB / libcups job");
    Row row{"substitution 70 KB / print 70 KB", "us"};
    row.failed = substitution == nullptr || print == nullptr;
    if (!row.failed) {
        row.ours = substitution->ours;
        row.floor = print->ours * 1e3;
        row.ratio = row.ours / row.floor;
        char share[48];
        std::snprintf(share, sizeof share, "(%.2f%% of the print)", 100 * row.ratio);
        row.note = share;
    }
    row.goal = 0.02;
    rows.push_back(row);
}

// ---- processes

std::string BesideMe(const char* name) {
    // Resolves the running binary through /proc, so the result is an absolute path that does not
    // depend on the current folder. Spawn relies on that, because the child changes folder before
    // the program is started.
    return (fs::read_symlink("/proc/self/exe").parent_path() / name).string();
}

// Entries of set have the form NAME=value, those of drop are bare names. Inherited copies of a set
// variable are left out before the new ones are appended, so no name ends up with both an old and
// a new value.
std::vector<std::string> Environment(const std::vector<std::string>& set,
                                     const std::vector<std::string>& drop) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        // The "=" is part of the comparison so that a name matches whole: an inherited PM is not
        // taken for PM_DRIVER=headless.
        for (const std::string& s : set) replaced |= s.compare(0, name.size() + 1, name + "=") == 0;
        for (const std::string& d : drop) replaced |= d == name;
        if (!replaced) env.push_back(entry);
    }
    env.insert(env.end(), set.begin(), set.end());
    return env;
}

pid_t Spawn(const std::string& program, const std::string& folder, const std::vector<std::string>& env,
            std::vector<std::string> args = {}) {
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    std::string path = program;
    std::vector<char*> argv{path.data()};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// A folder with a settings file of n envelope types that asks nothing at start.
class RunFolder {
public:
    explicit RunFolder(int types) {
        // mkdtemp replaces the X's in place, so the pattern must be a writable array and not a
        // literal.
        char pattern[] = "/tmp/quilpost-bench-XXXXXX";
        path_ = mkdtemp(pattern);
        std::ofstream out(path_ + "/QUILPOST.INI", std::ios::binary);
        out << "      -1      -1  --\r\nEnvelope goes flap down and to the left\r\n";
        for (int i = 0; i < types; ++i) {
            std::string name = "Envelope type " + std::to_string(i);
            // Pads the name with blanks to a fixed 60-character column, so that the ">>" stands at
            // the same place in each line.
            name.resize(60, ' ');
            out << name << ">>" << path_ << "/t" << i << ".bin\r\n";
        }
    }
    ~RunFolder() {
        // With an error code remove_all reports failure without throwing, which matters inside a
        // destructor.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Seconds from the spawn to the end of a program that ends by itself; peak RSS in MiB.
double RunToEnd(const std::string& program, const std::string& folder, const std::vector<std::string>& env,
                double* peakMiB = nullptr, const std::vector<std::string>& args = {}) {
    auto start = Clock::now();
    pid_t pid = Spawn(program, folder, env, args);
    if (pid < 0) return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
    if (peakMiB) *peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return Seconds(start);
}

void StartupRows() {
    std::string program = BesideMe("quilpost");
    if (access(program.c_str(), X_OK) != 0) {
        rows.push_back(Row{"start-up (quilpost is not built)", "ms"});
        rows.back().failed = true;
        return;
    }
    std::vector<std::string> env =
        Environment({"PM_DRIVER=headless", "PM_HEADLESS_EXIT_AFTER_FIRST_PRESENT=1"}, {"DISPLAY"});
    RunFolder one(1), tenThousand(10000), thirtyThousand(30000);
    auto run = [&](const RunFolder& f) {
        return [&] {
            double s = RunToEnd(program, f.Path(), env);
            // A failure stays negative and unscaled, which is how Paired recognises it; a good
            // time goes from seconds to milliseconds.
            return s < 0 ? s : s * 1e3;
        };
    };
    Paired("start-up headless, 10,000 types / 1 type", "ms", 1.2, 15, run(tenThousand), run(one));
    // A goal of 0 makes this row informative: it cannot miss a goal, but it still spoils the final
    // verdict if it fails.
    Paired("start-up headless, 30,000 types / 1 type", "ms", 0, 9, run(thirtyThousand), run(one),
           "(linear: about 3x the 10,000 row's excess)");
}

// ---- printing

std::string ServerScript() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Climbs from the binary's folder towards the root and takes the first match, so a build
    // folder nested in the source tree works. From /src/build/bench it tries that folder,
    // /src/build and /src. If nothing matches, the path relative to the current folder is
    // returned.
    for (fs::path p = exe.parent_path(); !p.empty() && p != p.root_path(); p = p.parent_path())
        if (fs::exists(p / "tools/cups/cups-server")) return (p / "tools/cups/cups-server").string();
    return "tools/cups/cups-server";
}

// A private print server for the print rows, with "raw" as the default queue.
struct Server {
    std::string dir;
    bool running = false;
    int nextJob = 1;
    Server() {
        char pattern[] = "/tmp/quilpost-bench-cups-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir = pattern;
        // mkdtemp creates the folder with mode 0700; other accounts, such as one the spooler may
        // run its work under, could not enter it.
        chmod(dir.c_str(), 0755);
        running = std::system(("'" + ServerScript() + "' start '" + dir + "' >/dev/null").c_str()) == 0;
        // libcups and lp both read CUPS_SERVER, so this process and the lp children it starts
        // reach the private server. It has to be set before the first CUPS call.
        if (running) setenv("CUPS_SERVER", (dir + "/cups.sock").c_str(), 1);
        // Either variable would override the server's default queue.
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        unsetenv("PM_PROFILE");
    }
    ~Server() {
        // The server is stopped before its folder is removed, because its socket and job files lie
        // in there.
        if (running) std::system(("'" + ServerScript() + "' stop '" + dir + "' >/dev/null 2>&1").c_str());
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // The job is complete when the spooler has written its whole file.
    bool WaitForJob() {
        // Job ids are counted here, not asked for, so each accepted job needs exactly one wait. A
        // job sent without a wait would make all later waits look for the wrong file.
        std::string path = dir + "/jobs/" + std::to_string(nextJob++);
        // 400,000 waits of 50 microseconds give up after 20 seconds at the earliest; the short
        // step keeps the polling error small against the times measured.
        for (int i = 0; i < 400000; i++) {
            if (access(path.c_str(), F_OK) == 0) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return false;
    }
};

constexpr int kPrintsInChild = 6;  // bench_first_print's prints

// On the X server, as the program prints on a desktop.
void FirstPrintRow(const std::string& display) {
    Server server;
    if (!server.running) return;
    std::string templatePath = server.dir + "/T70000.BIN";
    std::ofstream(templatePath, std::ios::binary) << MakeTemplate(70000);
    std::vector<double> first, later, ratio;
    for (int run = 0; run < 7; ++run) {
        std::string out = server.dir + "/first.out";
        std::string command = "env -u PM_DRIVER DISPLAY=" + display + " SDL_AUDIODRIVER=dummy '" +
                              BesideMe("bench_first_print") + "' '" + templatePath + "' >'" + out + "'";
        int status = std::system(command.c_str());
        if (status != 0) break;
        for (int job = 0; job < kPrintsInChild; ++job) server.WaitForJob();
        double f = -1, l = -1;
        std::ifstream(out) >> f >> l;
        if (status != 0 || f <= 0 || l <= 0) break;
        first.push_back(f);
        later.push_back(l);
        ratio.push_back(f / l);
    }
    Row row{"first print after start / a later print, 70 KB (Xvfb)", "ms"};
    row.failed = ratio.size() < 7;
    row.ours = Median(first);
    row.floor = Median(later);
    row.ratio = Median(ratio);
    row.goal = 1.2;
    rows.push_back(row);
}

// A template the tool makes for code page 852, with its font embedded; empty when the tool is not built.
std::string EmbeddedFontTemplate(const std::string& dir) {
    std::error_code ec;
    fs::path tool = fs::read_symlink("/proc/self/exe", ec).parent_path() / "quilpost-template";
    std::string path = dir + "/embedded.BIN";
    std::string command = "'" + tool.string() + "' new --size DL --language postscript --codepage 852 -o '" +
                          path + "' >/dev/null 2>&1";
    if (ec || std::system(command.c_str()) != 0) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PostScript template on a driverless printer: from Print to the job
// accepted as application/postscript on its media, against lp of the same
// bytes with the same media.
void ConvertedPrintRow(HAB hab, Server& server) {
    std::string printers = fs::path(ServerScript()).parent_path() / "ipp-printers";
    if (std::system(("'" + printers + "' start '" + server.dir + "' >/dev/null 2>&1").c_str()) != 0) {
        rows.push_back(
            Row{"print (no driverless test printer: are cups-ipp-utils and dbus installed?)", "ms"});
        rows.back().failed = true;
        return;
    }
    setenv("LPDEST", "everywhere", 1);
    std::string sample = BesideMe("templates/dl-postscript.BIN");
    std::string printed;
    {
        PVOID block = nullptr;
        PCHAR data;
        ULONG length;
        BOOL postScript = TRUE;
        if (PreparePrintData(sample.c_str(), &block, &data, &length, kLines, &postScript) != TEMPLATE_OK)
            return;
        printed.assign(data, length);
        DosFreeMem(block);
    }
    std::string lpInput = server.dir + "/converted.ps";
    std::ofstream(lpInput, std::ios::binary) << printed;
    auto ours = [&] {
        auto start = Clock::now();
        BOOL postScript = FALSE;
        PVOID block = nullptr;
        ULONG size;
        CHAR media[TEMPLATE_MEDIA_MAX];
        if (!FindDefaultPrinter(hab, &postScript) ||
            LoadTemplate(sample.c_str(), &block, &size) != TEMPLATE_OK)
            return -1.0;
        postScript = TemplateLanguage((PCSZ)block, size) == TEMPLATE_LANGUAGE_POSTSCRIPT;
        PCHAR data = (PCHAR)block;
        ULONG length = size;
        TemplateMedia((PCSZ)block, size, media, sizeof media);
        ULONG job = SubstituteMarkers(&data, &length, kLines, &postScript) == TEMPLATE_OK &&
                            (PrinterData & CAPS_DATA_CONVERTS_POSTSCRIPT)
                        ? SpoolJob(hab, data, length, media)
                        : 0;
        DosFreeMem(block);
        if (job == 0) return -1.0;
        QMSG qmsg;
        WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_NOREMOVE);  // the next print is a new one
        return Seconds(start) * 1e3;
    };
    auto lp = [&] {
        auto start = Clock::now();
        char lpName[] = "lp", s[] = "-s", o[] = "-o", media[] = "media=iso_dl_110x220mm", d[] = "-d",
             q[] = "everywhere";
        char* argv[] = {lpName, s, o, media, d, q, lpInput.data(), nullptr};
        pid_t pid;
        int status = 0;
        if (posix_spawnp(&pid, "lp", nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0 ||
            status != 0)
            return -1.0;
        return Seconds(start) * 1e3;
    };
    Paired("print -> job accepted, DL PostScript converted / lp", "ms", 1.0, 11, ours, lp);
    unsetenv("LPDEST");
    std::system(("'" + printers + "' stop '" + server.dir + "' >/dev/null 2>&1").c_str());
}

void PrintRows(HAB hab) {
    Server server;
    if (!server.running) {
        rows.push_back(Row{"print (no private print server: is cupsd installed?)", "ms"});
        rows.back().failed = true;
        return;
    }
    std::vector<std::pair<std::string, std::string>> templates;
    for (size_t size : {size_t{2} << 10, size_t{70000}, size_t{200} << 10, size_t{10} << 20}) {
        std::string label = size == 70000      ? "70 KB"
                            : size < (1 << 20) ? std::to_string(size >> 10) + " KB"
                                               : std::to_string(size >> 20) + " MB";
        templates.push_back({label, MakeTemplate(size)});
    }
    std::string embedded = EmbeddedFontTemplate(server.dir);
    if (!embedded.empty())
        templates.push_back({std::to_string(embedded.size() >> 10) + " KB font", embedded});
    for (size_t t = 0; t < templates.size(); t++) {
        const std::string& label = templates[t].first;
        size_t size = templates[t].second.size();
        std::string templatePath = server.dir + "/T" + std::to_string(t) + ".BIN";
        std::ofstream(templatePath, std::ios::binary) << templates[t].second;
        // The bytes the print sends, for the floors.
        std::string printed;
        {
            PVOID block = nullptr;
            PCHAR data;
            ULONG length;
            BOOL postScript = FALSE;
            if (PreparePrintData(templatePath.c_str(), &block, &data, &length, kLines, &postScript) !=
                TEMPLATE_OK)
                return;
            printed.assign(data, length);
            DosFreeMem(block);
        }
        std::string lpInput = server.dir + "/lp" + std::to_string(t) + ".bin";
        std::ofstream(lpInput, std::ios::binary) << printed;

        auto ours = [&] {
            auto start = Clock::now();
            BOOL postScript = FALSE;
            PVOID block = nullptr;
            PCHAR data;
            ULONG length;
            if (!FindDefaultPrinter(hab, &postScript) ||
                PreparePrintData(templatePath.c_str(), &block, &data, &length, kLines, &postScript) !=
                    TEMPLATE_OK)
                return -1.0;
            BOOL sent = SpoolPrintData(hab, data, length);
            DosFreeMem(block);
            if (!sent || !server.WaitForJob()) return -1.0;
            QMSG qmsg;
            WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_NOREMOVE);  // the next print is a new one
            return Seconds(start) * 1e3;
        };
        auto libcups = [&] {
            auto start = Clock::now();
            int job = cupsCreateJob(CUPS_HTTP_DEFAULT, "raw", "QUILPOST PRINT", 0, nullptr);
            if (job == 0 || cupsStartDocument(CUPS_HTTP_DEFAULT, "raw", job, "QUILPOST PRINT",
                                              CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE)
                return -1.0;
            for (size_t at = 0; at < printed.size(); at += SPOOL_CHUNK) {
                size_t n = std::min<size_t>(SPOOL_CHUNK, printed.size() - at);
                if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, printed.data() + at, n) != HTTP_STATUS_CONTINUE)
                    return -1.0;
            }
            if (cupsFinishDocument(CUPS_HTTP_DEFAULT, "raw") != IPP_STATUS_OK || !server.WaitForJob())
                return -1.0;
            return Seconds(start) * 1e3;
        };
        auto lp = [&] {
            auto start = Clock::now();
            char lpName[] = "lp", s[] = "-s", o[] = "-o", raw[] = "raw", d[] = "-d", q[] = "raw";
            char* argv[] = {lpName, s, o, raw, d, q, lpInput.data(), nullptr};
            pid_t pid;
            int status = 0;
            if (posix_spawnp(&pid, "lp", nullptr, nullptr, argv, environ) != 0 ||
                waitpid(pid, &status, 0) < 0 || status != 0 || !server.WaitForJob())
                return -1.0;
            return Seconds(start) * 1e3;
        };
        int pairs = size > (1 << 20) ? 7 : 21;
        Paired("print -> job complete, " + label + " / libcups job", "ms", 1.2, pairs, ours, libcups);
        Paired("print -> job complete, " + label + " / lp -o raw", "ms", 0.8, pairs, ours, lp);
    }
    ConvertedPrintRow(hab, server);
}

// ---- the main window on an X server

// A window that went away between two requests is no error here.
int IgnoreXError(Display*, XErrorEvent*) {
    // Xlib's default handler would end the whole benchmark. With this one the failed request just
    // returns zero or null to FirstFrameShown, which skips that window. Xlib ignores the value
    // returned here.
    return 0;
}

class PrivateX {
public:
    PrivateX() {
        XSetErrorHandler(IgnoreXError);
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        // Looks for a display number from 40 to 99 with neither a socket nor a lock file, so that
        // a server already running is left alone.
        int n = 40;
        for (; n < 100; ++n) {
            std::string socket = "/tmp/.X11-unix/X" + std::to_string(n),
                        lock = "/tmp/.X" + std::to_string(n) + "-lock";
            if (access(socket.c_str(), F_OK) != 0 && access(lock.c_str(), F_OK) != 0) break;
        }
        name_ = ":" + std::to_string(n);
        std::string xvfb = "/usr/bin/Xvfb", screen = "1024x768x24";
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
        // Xvfb needs a moment before it accepts connections, so opening is retried for about 5
        // seconds (200 times 25 ms). If the spawn failed, pid_ is -1 and the loop is skipped;
        // display_ then stays null and Ready returns false.
        for (int tries = 0; pid_ > 0 && tries < 200 && !display_; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
            display_ = XOpenDisplay(name_.c_str());
        }
    }
    ~PrivateX() {
        // The connection is closed while the server still runs; Xlib treats a lost connection as
        // fatal and would exit the process. The waitpid then reaps the server.
        if (display_) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Ready() const { return display_ != nullptr; }
    const std::string& Name() const { return name_; }
    Display* Dpy() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    Display* display_ = nullptr;
};

constexpr unsigned long kActiveTitle = 0x000080;  // the active title bar's colour, drawn by both sides

// A viewable top-level window with the active title colour in its top rows: its first frame is on the screen.
bool FirstFrameShown(Display* dpy) {
    Window root = DefaultRootWindow(dpy), parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, root, &root, &parent, &children, &count)) return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(dpy, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        // This rows is a number of pixel rows and hides the table of the same name. The window may
        // be lower than 40, and XGetImage fails for an area outside it.
        int rows = std::min(attributes.height, 40);
        XImage* image = XGetImage(dpy, children[i], 0, 0, attributes.width, rows, AllPlanes, ZPixmap);
        if (!image) continue;
        for (int y = 0; y < rows && !shown; ++y)
            for (int x = 0; x < attributes.width && !shown; x += 4)
                shown = (XGetPixel(image, x, y) & 0xFFFFFF) == kActiveTitle;
        // The image and the list of children are allocated by Xlib for the caller, so both are
        // released here, also after an early hit.
        XDestroyImage(image);
    }
    if (children) XFree(children);
    return shown;
}

double PeakResidentMiB(pid_t pid) {
    // The line reads like "VmHWM:   20480 kB"; atof skips the blanks and stops at the unit, so
    // this gives 20. The process must still be alive, since a dead one has no such line; the
    // result is then 0.
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Seconds from the spawn until the window is on the screen; the peak RSS in MiB of the whole run.
double UntilShown(PrivateX& x, const std::string& program, const std::string& folder,
                  const std::vector<std::string>& env, double* peakMiB) {
    auto start = Clock::now();
    pid_t pid = Spawn(program, folder, env);
    if (pid < 0) return -1;
    bool shown = false;
    while (!shown && Seconds(start) < 20) {
        shown = FirstFrameShown(x.Dpy());
        if (!shown) {
            // The program ended before showing anything. This waitpid has already reaped it, so
            // the kill below must not be reached: the pid may belong to another process by then.
            if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Taken before the pause below, so those 20 ms are not part of the start-up time.
    double elapsed = Seconds(start);
    // Both sides are ended the same way once shown, so their peaks compare. The peak is
    // the process's own (VmHWM): the child's rusage would count what it shared with this
    // process before its exec.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    *peakMiB = PeakResidentMiB(pid);
    // The program would keep running with its window open, so it is killed and reaped; the next
    // run then finds no old window that it could take for its own.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    XSync(x.Dpy(), False);
    return shown ? elapsed : -1;
}

// In a child: the program's globals, its anchor block and its queue, as
// start-up makes them, before any window.
void StartProgramQueue() {
    static char program[] = "quilpost";
    static char* argv[] = {program, nullptr};
    InitProgramGlobals(1, argv);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 1024);
    InitToolkitQueue(hab, hmq);
}

// ---- full repaint on the X server

// In a child on the X server: the main window repainted whole and presented,
// `count` times; prints the mean microseconds of one.
int RepaintChild(int count) {
    StartProgramQueue();
    CreateMainWindow(0);
    if (!hwndMainFrame) return 1;
    ShowMainWindow(0);
    QMSG qmsg;
    auto settle = [&] {
        while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
        pm::win::ComposeAll();
    };
    settle();
    auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        WinInvalidateRect(hwndMainFrame, nullptr, TRUE);
        settle();
    }
    std::printf("%f\n", Seconds(start) * 1e6 / count);
    return 0;
}

// In a child on headless, in a folder of envelope types: the main window
// shown, then the Delete Envelope Type dialog opened as the menu opens it;
// prints the milliseconds until it is drawn and the queue waits for the user.
int DelEnvChild() {
    StartProgramQueue();
    CreateMainWindow(0);
    if (!hwndMainFrame) return 1;
    ShowMainWindow(0);
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    double shown = -1;
    auto start = Clock::now();
    headless::Step([&] {
        shown = Seconds(start) * 1e3;
        WinPostMsg(hwndDelEnvClient, WM_COMMAND, MPFROMSHORT(IDC_DELENVCANCEL),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    });
    WinSendMsg(hwndMainClient, WM_COMMAND, MPFROMSHORT(IDM_DELENVTYPE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    std::printf("%f\n", shown);
    return shown > 0 ? 0 : 1;
}

// Messages handled and the screen composed until nothing is left to do.
void Settle() {
    QMSG qmsg;
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    pm::win::ComposeAll();
}

MRESULT EXPENTRY BareClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL rcl;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &rcl);
        WinFillRect(hps, &rcl, SYSCLR_WINDOW);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The queue waits for its user a moment, as it does before anyone presses a
// key: what the program leaves for an idle queue gets done.
void WaitForUser() {
    ULONG timer = WinStartTimer(hab, NULLHANDLE, 0, 50);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0) && !(qmsg.msg == WM_TIMER && qmsg.hwnd == NULLHANDLE))
        WinDispatchMsg(hab, &qmsg);
    WinStopTimer(hab, NULLHANDLE, timer);
}

int VisibleTopLevels() {
    int n = 0;
    HENUM e = WinBeginEnumWindows(HWND_DESKTOP);
    for (HWND w; (w = WinGetNextWindow(e)) != NULLHANDLE;) n += WinIsWindowVisible(w) ? 1 : 0;
    WinEndEnumWindows(e);
    return n;
}

// In a child on the X server: the program's main window shown, then either
// the first F1 or a bare frame of the help window's size and kind; prints
// the milliseconds until it is on the screen.
int HelpChild(bool bare) {
    StartProgramQueue();
    CreateHelp();
    CreateMainWindow(0);
    if (!hwndMainFrame) return 1;
    ShowMainWindow(0);
    Settle();
    WaitForUser();
    auto start = Clock::now();
    if (bare) {
        WinRegisterClass(hab, "Bare", BareClientProc, CS_SIZEREDRAW, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;
        HWND client = NULLHANDLE;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Bare", "Help", 0, NULLHANDLE, 0, &client);
        WinSetWindowPos(frame, HWND_TOP, 100, 100, 600, 560, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    } else {
        // F1 in the first address line, as a person presses it.
        HWND line = WinWindowFromID(hwndMainClient, IDC_ADDRESS1);
        WinSetFocus(HWND_DESKTOP, line);
        // As the queue hands a key on: the accelerators first.
        QMSG key = {line, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_F1), 0, {0, 0}, 0};
        WinSendMsg(line, WM_TRANSLATEACCEL, MPFROMP(&key), MPVOID);
        WinDispatchMsg(hab, &key);
    }
    for (int i = 0; i < 1000 && VisibleTopLevels() < 2; ++i) Settle();
    Settle();
    double ms = Seconds(start) * 1e3;
    if (VisibleTopLevels() < 2) return 1;
    std::printf("%f\n", ms);
    return 0;
}

// Runs a repaint child and reads the microseconds it printed.
double RepaintRun(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                  const std::vector<std::string>& env) {
    std::string out = folder + "/repaint.out";
    std::vector<char*> argv;
    std::vector<std::string> all = args;
    // The program name goes in before the pointers are taken, because an insertion moves the
    // strings.
    all.insert(all.begin(), program);
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The file is emptied on each start, so a run that prints nothing cannot hand back the number
    // of the run before.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    int status = 0;
    bool ran = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0 &&
               waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    posix_spawn_file_actions_destroy(&actions);
    double us = -1;
    // A failed read stores 0, which the next line turns into -1 like any other failure.
    if (ran) std::ifstream(out) >> us;
    return us > 0 ? us : -1;
}

void RepaintRow(PrivateX& x) {
    RunFolder folder(2);
    std::vector<std::string> env =
        Environment({"DISPLAY=" + x.Name(), "SDL_AUDIODRIVER=dummy"}, {"PM_DRIVER"});
    const std::string count = "200";
    auto ours = [&] {
        // This benchmark starts itself again; main sees --repaint-child and goes to RepaintChild.
        // The floor program gets the same count, so both print the mean of 200 repaints.
        return RepaintRun(BesideMe("bench_table"), {"--repaint-child", count}, folder.Path(), env);
    };
    auto floor = [&] { return RepaintRun(BesideMe("bench_floor_window"), {count}, folder.Path(), env); };
    Paired("full repaint + present of the main window (Xvfb) / floor", "us", 1.25, 9, ours, floor);
}

void DialogRows() {
    RunFolder many(40000), one(1);
    std::vector<std::string> env = Environment({"PM_DRIVER=headless"}, {"DISPLAY"});
    auto open = [&](const RunFolder& f) {
        return [&] { return RepaintRun(BesideMe("bench_table"), {"--delenv-child"}, f.Path(), env); };
    };
    Paired("Delete Envelope Type opens, 40,000 types / 1 type", "ms", 0, 7, open(many), open(one));
    rows.back().limit = 50;
}

void HelpRow(PrivateX& x) {
    RunFolder folder(2);
    std::vector<std::string> env =
        Environment({"DISPLAY=" + x.Name(), "SDL_AUDIODRIVER=dummy"}, {"PM_DRIVER"});
    auto run = [&](const char* mode) {
        return [&, mode] { return RepaintRun(BesideMe("bench_table"), {mode}, folder.Path(), env); };
    };
    Paired("first F1 on the main window (Xvfb) / a bare window of its size", "ms", 1.5, 9, run("--f1-child"),
           run("--bare-child"));
}

void XRows() {
    PrivateX x;
    if (x.Ready()) FirstPrintRow(x.Name());
    if (x.Ready()) HelpRow(x);
    std::string program = BesideMe("quilpost"), floorProgram = BesideMe("bench_floor_window");
    if (!x.Ready() || access(program.c_str(), X_OK) != 0 || access(floorProgram.c_str(), X_OK) != 0) {
        rows.push_back(Row{"X start-up (no Xvfb, or a program not built)", "ms"});
        rows.back().failed = true;
        return;
    }
    RunFolder folder(2);
    std::vector<std::string> env =
        Environment({"DISPLAY=" + x.Name(), "SDL_AUDIODRIVER=dummy"}, {"PM_DRIVER"});
    std::vector<double> oursPeak, floorPeak;
    auto ours = [&] {
        double peak = 0, s = UntilShown(x, program, folder.Path(), env, &peak);
        oursPeak.push_back(peak);
        return s < 0 ? s : s * 1e3;
    };
    auto floor = [&] {
        double peak = 0, s = UntilShown(x, floorProgram, folder.Path(), env, &peak);
        floorPeak.push_back(peak);
        return s < 0 ? s : s * 1e3;
    };
    Paired("start-up to the main window drawn (Xvfb) / floor", "ms", 1.25, 15, ours, floor);
    Row memory{"peak memory of that start-up / floor", "MiB"};
    memory.ours = Median(oursPeak);
    memory.floor = Median(floorPeak);
    memory.ratio = memory.floor > 0 ? memory.ours / memory.floor : 0;
    memory.goal = 1.15;
    memory.failed = memory.floor <= 0;
    rows.push_back(memory);
    RepaintRow(x);
}

// ---- the New Envelope Type dialog and the preview

// Milliseconds from the command until its window is drawn and waits for
// input (headless), which Esc then closes.
double UntilWaiting(const std::function<void()>& command) {
    double ms = -1;
    auto start = Clock::now();
    headless::Step([&] {
        ms = Seconds(start) * 1e3;
        headless::Key(VK_ESC);
    });
    command();
    return ms;
}

// The main window over the folder's settings, for the time of a measurement.
struct MainWindowIn {
    std::string previous;
    explicit MainWindowIn(const std::string& folder) {
        previous = fs::current_path().string();
        fs::current_path(folder);
        static char program[] = "quilpost";
        static char* argv[] = {program, nullptr};
        InitProgramGlobals(1, argv);
        InitToolkitQueue(hab, hmq);
        CreateMainWindow(0);
        ShowMainWindow(0);
        QMSG qmsg;
        while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    }
    ~MainWindowIn() {
        if (hwndMainFrame) WinDestroyWindow(hwndMainFrame);
        TermToolkitQueue(hab, hmq);
        fs::current_path(previous);
    }
};

void NewEnvelopeRows() {
    const char* driver = std::getenv("PM_DRIVER");
    std::string sample = BesideMe("templates/dl-postscript.BIN");
    if (!driver || std::strcmp(driver, "headless") != 0 || access(sample.c_str(), R_OK) != 0 ||
        access("/usr/bin/gs", X_OK) != 0) {
        rows.push_back(Row{"preview and dialog (not headless, no sample or no gs)", "ms"});
        rows.back().failed = true;
        return;
    }
    Server server;  // the preview asks the default printer, as Print does
    {
        RunFolder folder(0);
        std::ofstream(folder.Path() + "/QUILPOST.INI", std::ios::app | std::ios::binary)
            << std::string("DL sample").append(51, ' ') << ">>" << sample << "\r\n";
        std::string printData = folder.Path() + "/print.ps";
        {
            PVOID block = nullptr;
            PCHAR data;
            ULONG length;
            BOOL postScript = FALSE;
            if (PreparePrintData(sample.c_str(), &block, &data, &length, kLines, &postScript) != TEMPLATE_OK)
                return;
            std::ofstream(printData, std::ios::binary).write(data, length);
            DosFreeMem(block);
        }
        MainWindowIn main(folder.Path());
        for (USHORT id : {10010, 10012, 10014, 10015, 10016, 10019})  // the print data's address
            WinSetWindowText(WinWindowFromID(hwndMainClient, id), kLine);
        auto ours = [] { return UntilWaiting(PreviewSelectedType); };
        std::string command =
            "gs -q -dSAFER -dBATCH -dNOPAUSE -dLastPage=1 -sDEVICE=png16m -r96 "
            "-dTextAlphaBits=4 -dGraphicsAlphaBits=4 -sOutputFile='" +
            folder.Path() + "/shell.png' '" + printData + "'";
        auto floor = [&] {
            auto start = Clock::now();
            return std::system(command.c_str()) == 0 ? Seconds(start) * 1e3 : -1.0;
        };
        Paired("File > Preview of the DL sample drawn / gs from a shell", "ms", 0, 11, ours, floor,
               "(goal: drawn within 300 ms)");
    }
    RunFolder one(1), many(40000);
    auto open = [](const RunFolder& f) {
        return [&f] {
            MainWindowIn main(f.Path());
            return UntilWaiting([] { RunNewEnvDialog(0); });
        };
    };
    Paired("New Envelope Type drawn, 40,000 types / 1 type", "ms", 0, 15, open(many), open(one),
           "(the dialog reads no list)");
}

// ---- address lists

std::string AddressCsv(int n) {
    std::string csv = "First Name,Last Name,Home Address,Home City,Home State,Home ZipCode,Home Country\r\n";
    for (int k = 0; k < n; k++)
        csv += "Ann,Lee " + std::to_string(k) + "," + std::to_string(k) +
               " Elm Street,Springfield,IL,62704,USA\r\n";
    return csv;
}

// In a child on the headless desktop: the Print Address List dialog opened
// on the file; prints the milliseconds until it waits for input, shown with
// every address.
int ListDialogChild(const char* file) {
    StartProgramQueue();
    double ms = -1;
    auto start = Clock::now();
    headless::Step([&] {
        ms = Seconds(start) * 1e3;
        WinPostMsg(hwndAddrListClient, WM_COMMAND, MPFROMSHORT(IDC_ADDRLISTCANCEL), 0);
    });
    RunAddrListDialog(file);
    std::printf("%f\n", ms);
    return ms > 0 ? 0 : 1;
}

void AddressListRows() {
    Server server;
    std::string program = BesideMe("quilpost");
    if (!server.running || access(program.c_str(), X_OK) != 0) {
        rows.push_back(Row{"address list (no private print server, or quilpost not built)", "ms"});
        rows.back().failed = true;
        return;
    }
    const int n = 1000;
    std::string folder = server.dir;
    std::ofstream(folder + "/T.BIN", std::ios::binary) << MakeTemplate(2 << 10);
    std::string entry = "List";
    entry.resize(60, ' ');
    std::ofstream(folder + "/QUILPOST.INI", std::ios::binary) << "      -1      -1  AC\r\nR\r\n"
                                                              << entry << ">>" << folder << "/T.BIN\r\n";
    std::ofstream(folder + "/list.csv", std::ios::binary) << AddressCsv(n);
    std::ofstream(folder + "/ten.csv", std::ios::binary) << AddressCsv(10);
    // The same print files for the floor, made as the program makes them.
    addrlist::List list = addrlist::Load(folder + "/list.csv", addrlist::ToProcessCodePage);
    fs::create_directory(folder + "/files");
    for (size_t k = 0; k < list.entries.size(); k++) {
        PSZ lines[6];
        for (int l = 0; l < 6; l++) lines[l] = (PSZ)list.entries[k].lines[l].c_str();
        PVOID block = nullptr;
        PCHAR data;
        ULONG length;
        BOOL postScript = FALSE;
        if (PreparePrintData((folder + "/T.BIN").c_str(), &block, &data, &length, lines, &postScript) !=
            TEMPLATE_OK)
            return;
        char name[32];
        std::snprintf(name, sizeof name, "/files/%04zu.bin", k);
        std::ofstream(folder + name, std::ios::binary).write(data, length);
        DosFreeMem(block);
    }
    std::vector<std::string> env = Environment({"PM_DRIVER=headless"}, {"DISPLAY"});
    std::vector<double> peaks, tenPeaks;
    auto ours = [&] {
        double peak = 0, s = RunToEnd(program, folder, env, &peak, {"/L", "list.csv"});
        peaks.push_back(peak);
        return s < 0 ? s : s * 1e3;
    };
    std::string loop = "for f in '" + folder + "'/files/*.bin; do lp -s -o raw -d raw \"$f\" || exit 1; done";
    auto floor = [&] {
        auto start = Clock::now();
        return std::system(loop.c_str()) == 0 ? Seconds(start) * 1e3 : -1.0;
    };

    Paired("address list /L, 1,000 envelopes submitted / lp -o raw loop", "ms", 0.5, 5, ours, floor);
    for (int i = 0; i < 5; i++) {
        double peak = 0;
        if (RunToEnd(program, folder, env, &peak, {"/L", "ten.csv"}) > 0) tenPeaks.push_back(peak);
    }
    Row memory{"peak memory of /L, 1,000 addresses / 10 addresses", "MiB"};
    memory.ours = Median(peaks);
    memory.floor = Median(tenPeaks);
    memory.ratio = memory.floor > 0 ? memory.ours / memory.floor : 0;
    memory.goal = 1.1;
    memory.failed = memory.floor <= 0;
    rows.push_back(memory);

    std::ofstream(folder + "/big.csv", std::ios::binary) << AddressCsv(10000);
    std::ofstream(folder + "/one.csv", std::ios::binary) << AddressCsv(1);
    std::vector<std::string> childEnv = Environment({"PM_DRIVER=headless"}, {"DISPLAY"});
    auto open = [&](const char* file) {
        return [&, file] {
            return RepaintRun(BesideMe("bench_table"), {"--list-dialog-child", file}, folder, childEnv);
        };
    };
    Paired("list dialog open, 10,000 addresses / 1 address", "ms", 0, 9, open("big.csv"), open("one.csv"));
    // The dialog's own goal is absolute: at most 100 ms for 10,000 addresses.
    Row budget{"list dialog open, 10,000 addresses / 100 ms", "ms"};
    budget.ours = rows.back().ours;
    budget.floor = 100;
    budget.ratio = budget.ours / budget.floor;
    budget.goal = 1.0;
    budget.failed = rows.back().failed;
    rows.push_back(budget);
}

// The load of the machine while the table was measured.
std::string LoadAverage() {
    // The first two fields are the averages over 1 and 5 minutes; the rest of the line is not
    // read.
    std::ifstream in("/proc/loadavg");
    std::string one, five;
    in >> one >> five;
    return one + " (1 min), " + five + " (5 min) on " + std::to_string(std::thread::hardware_concurrency()) +
           " CPUs";
}

}  // namespace

// A help panel laid out whole against the same text in a hundred panels of
// a hundredth each: a layout that grows faster than its text shows here.
std::string HelpBody(const std::string& kind, int n) {
    std::string body;
    if (kind == "example") {
        body = ":xmp.\n";
        for (int i = 0; i < n; ++i) body += "line " + std::to_string(i) + "\n";
        body += ":exmp.";
    } else if (kind == "links") {
        for (int i = 0; i < n; ++i)
            body += ":p.:link reftype=hd res=1.topic " + std::to_string(i) + ":elink.\n";
    } else if (kind == "symbols") {
        body = ":p.";
        for (int i = 0; i < n; ++i) body += "&colon.";
    } else {
        for (int i = 0; i < n; ++i) body += ":i1.entry " + std::to_string(i) + "\n";
    }
    return ":userdoc.\n:h1 res=1.Panel\n" + body + "\n:euserdoc.\n";
}

void HelpLayoutRow(const std::string& name, const std::string& kind, int n) {
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* ctx = pango_font_map_create_context(map);
    auto layOut = [&](int size, int times) {
        pm::help::Library lib;
        std::string error;
        if (!pm::help::ParseLibrary(HelpBody(kind, size), "bench.ipf", &lib, &error)) return -1.0;
        // The index is a page the help window makes of the library's entries.
        pm::help::Panel panel = lib.panels.front();
        if (kind == "index") {
            panel.blocks.clear();
            for (const pm::help::IndexEntry& e : lib.index) {
                pm::help::Block b;
                b.kind = pm::help::BlockKind::ListItem;
                b.compact = true;
                b.depth = 1;
                b.spans.push_back({e.text, pm::help::kPlain, e.panel});
                panel.blocks.push_back(b);
            }
        }
        auto start = Clock::now();
        for (int i = 0; i < times; ++i) {
            pm::help::PanelLayout layout;
            layout.Build(ctx, panel, 600, 0);
        }
        return Seconds(start) * 1e3;
    };
    // Linear in the text: about the time of the hundred small panels, give or take the caches.
    Paired(
        name, "ms", 3.0, 3, [&] { return layOut(n, 1); }, [&] { return layOut(n / 100, 100); });
    g_object_unref(ctx);
    g_object_unref(map);
}

void HelpRows() {
    HelpLayoutRow("help: 100,000-line example / 100 of 1,000", "example", 100000);
    HelpLayoutRow("help: 100,000 links / 100 of 1,000", "links", 100000);
    HelpLayoutRow("help: 500,000 symbols / 100 of 5,000", "symbols", 500000);
    HelpLayoutRow("help index: 100,000 entries / 100 of 1,000", "index", 100000);
}

// bench_table [GROUP...]: only the groups named (substitution, startup, dialogs, print, list,
// newenvelope, help, x).
bool Wanted(int argc, char** argv, const char* group) {
    // No argument selects all groups. A name must match exactly, and an unknown one selects
    // nothing.
    if (argc < 2) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], group) == 0) return true;
    return false;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--repaint-child") == 0) return RepaintChild(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--list-dialog-child") == 0) return ListDialogChild(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--delenv-child") == 0) return DelEnvChild();
    if (argc == 2 && std::strcmp(argv[1], "--f1-child") == 0) return HelpChild(false);
    if (argc == 2 && std::strcmp(argv[1], "--bare-child") == 0) return HelpChild(true);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    std::string loadBefore = LoadAverage();
    std::fprintf(stderr, "measuring (load %s)\n", loadBefore.c_str());

    if (Wanted(argc, argv, "substitution")) {
        SubstitutionRow("substitution 4 KiB hot / memcpy", 4 << 10, 1, 2000);
        SubstitutionRow("substitution 70 KB hot / memcpy", 70000, 1, 500);
        SubstitutionRow("substitution 1 MiB hot / memcpy", 1 << 20, 1, 50);
        SubstitutionRow("substitution 64 MiB / memcpy", 64 << 20, 1, 1);
        SubstitutionRow("substitution 1 MiB cold (128 MiB cycled) / memcpy", 1 << 20, 128, 128);
    }
    if (Wanted(argc, argv, "startup")) StartupRows();
    if (Wanted(argc, argv, "dialogs")) DialogRows();
    if (Wanted(argc, argv, "print")) PrintRows(hab);
    if (Wanted(argc, argv, "substitution") && Wanted(argc, argv, "print")) SubstitutionShareRow();
    if (Wanted(argc, argv, "list")) AddressListRows();
    if (Wanted(argc, argv, "newenvelope")) NewEnvelopeRows();
    if (Wanted(argc, argv, "help")) HelpRows();
    if (Wanted(argc, argv, "x")) XRows();

    PrintTable();
    std::printf("\nload average before: %s; after: %s\n", loadBefore.c_str(), LoadAverage().c_str());
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    bool allMet = true;
    for (const Row& row : rows)
        allMet &= !row.failed && (row.goal <= 0 || row.ratio <= row.goal) &&
                  (row.limit <= 0 || row.ours <= row.limit);
    std::printf("%s\n", allMet ? "every goal met" : "some goals not met");
    return 0;
}
