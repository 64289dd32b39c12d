// Printing speed: marker substitution against a plain byte search and copy
// of the same buffer, and a whole spool job to its completed file against
// `lp -o raw` of the same bytes on the same private print server.
#include <benchmark/benchmark.h>
#include <cups/cups.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "os2.h"
#include "print/print.h"
#include "tests/support/print_server.h"

extern char** environ;

namespace {

// Printer data that looks like a PostScript page: text with many "a"
// bytes but no marker until the last kilobyte, so the whole template is scanned.
std::string MakeTemplate(size_t size) {
    const std::string filler =
        "/Helvetica findfont 10 scalefont setfont 72 720 moveto (an example area) show\n";
    std::string t;
    while (t.size() + filler.size() < size - 64) t += filler;
    while (t.size() < size - 64) t += ' ';
    t += "(aaa)(aaa)(aaa)(aaa)(aaa)(aaa)\n";
    t.resize(size, '\n');
    return t;
}

char kLine[] = "Mr. J. (Jim) Smith";
PSZ kLines[6] = {kLine, kLine, kLine, kLine, kLine, kLine};

void BM_SubstituteMarkers(benchmark::State& state) {
    size_t size = static_cast<size_t>(state.range(0));
    std::string t = MakeTemplate(size);
    std::vector<char> block(2 * size + TEMPLATE_EXTRA);
    std::memcpy(block.data(), t.data(), size);
    BOOL postScript = TRUE;
    for (auto _ : state) {
        PCHAR data = block.data();
        ULONG length = static_cast<ULONG>(size);
        if (!SubstituteMarkers(&data, &length, kLines, &postScript)) state.SkipWithError("no markers");
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// The floor: find every "a" with memchr and copy the buffer once.
void BM_MemchrMemcpy(benchmark::State& state) {
    size_t size = static_cast<size_t>(state.range(0));
    std::string t = MakeTemplate(size);
    std::vector<char> block(2 * size + TEMPLATE_EXTRA);
    std::memcpy(block.data(), t.data(), size);
    for (auto _ : state) {
        const char* p = block.data();
        const char* end = p + size;
        size_t hits = 0;
        while ((p = static_cast<const char*>(std::memchr(p, 'a', static_cast<size_t>(end - p))))) {
            hits++;
            p++;
        }
        std::memcpy(block.data() + size, block.data(), size);
        benchmark::DoNotOptimize(hits);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

BENCHMARK(BM_SubstituteMarkers)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);
BENCHMARK(BM_MemchrMemcpy)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20);

// A private print server for the spool benchmarks, started once; job ids
// count from 1 on it.
struct Server {
    pmtest::PrintServer cups{"raw"};
    int nextJob = 1;
    Server() {
        unsetenv("LPDEST");
        unsetenv("PRINTER");
    }
    // Waits for the job's file, which appears complete.
    bool WaitForJob(int id) {
        std::string path = cups.JobFile(id);
        for (int i = 0; i < 200000; i++) {
            if (access(path.c_str(), F_OK) == 0) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return false;
    }
};

Server& TheServer() {
    static Server server;
    return server;
}

char kQueue[] = "raw";
char kDriver[] = "CUPS";

void BM_SpoolPrintData(benchmark::State& state) {
    Server& server = TheServer();
    if (!server.cups.Running()) {
        state.SkipWithError("no private print server (is cupsd installed?)");
        return;
    }
    std::string bytes = MakeTemplate(static_cast<size_t>(state.range(0)));
    PrinterTarget.pszLogAddress = kQueue;
    PrinterTarget.pszDriverName = kDriver;
    for (auto _ : state) {
        if (!SpoolPrintData(NULLHANDLE, bytes.data(), static_cast<ULONG>(bytes.size())) ||
            !server.WaitForJob(server.nextJob++)) {
            state.SkipWithError("the job did not print");
            return;
        }
    }
}

void BM_LpRaw(benchmark::State& state) {
    Server& server = TheServer();
    if (!server.cups.Running()) {
        state.SkipWithError("no private print server (is cupsd installed?)");
        return;
    }
    std::string file = server.cups.Dir() + "/lp-input.bin";
    std::ofstream(file, std::ios::binary) << MakeTemplate(static_cast<size_t>(state.range(0)));
    char lp[] = "lp", o[] = "-o", raw[] = "raw", d[] = "-d", q[] = "raw", s[] = "-s";
    char* argv[] = {lp, s, o, raw, d, q, file.data(), nullptr};
    for (auto _ : state) {
        pid_t pid;
        int status = 0;
        if (posix_spawnp(&pid, "lp", nullptr, nullptr, argv, environ) != 0 || waitpid(pid, &status, 0) < 0 ||
            status != 0 || !server.WaitForJob(server.nextJob++)) {
            state.SkipWithError("lp did not print");
            return;
        }
    }
}

BENCHMARK(BM_SpoolPrintData)
    ->Arg(4 << 10)
    ->Arg(200 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_LpRaw)->Arg(4 << 10)->Arg(200 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
