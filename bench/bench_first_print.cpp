// The first print of a program against its later ones, for bench_table's
// print rows. It links what the program links, so libcups is loaded as the
// program loads it: the started program is left a second, as a person reads
// the window before pressing Print; then it prints. Prints the first print's
// milliseconds and the median of the later ones'.
//   bench_first_print TEMPLATE
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "common/globals.h"
#include "os2.h"
#include "print/print.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

constexpr int kPrints = 6;
char kLine[] = "Mr. J. (Jim) Smith";
PSZ kLines[6] = {kLine, kLine, kLine, kLine, kLine, kLine};

// One print as the Print command makes it, to the job handed to the spooler; milliseconds.
double OnePrint(const std::string& templatePath) {
    auto start = Clock::now();
    BOOL postScript = FALSE;
    PVOID block = nullptr;
    PCHAR data;
    ULONG length;
    if (!FindDefaultPrinter(hab, &postScript) ||
        PreparePrintData(templatePath.c_str(), &block, &data, &length, kLines, &postScript) != TEMPLATE_OK)
        return -1;
    BOOL sent = SpoolPrintData(hab, data, length);
    DosFreeMem(block);
    return sent ? Seconds(start) * 1e3 : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    std::string templatePath = argv[1];
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    QMSG qmsg;
    auto start = Clock::now();
    while (Seconds(start) < 1.0) {
        while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    double first = OnePrint(templatePath);
    std::vector<double> later;
    // A person prints again after a while, when the print server has long
    // finished the job before.
    for (int i = 1; i < kPrints; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        later.push_back(OnePrint(templatePath));
    }
    if (first < 0 || *std::min_element(later.begin(), later.end()) < 0) return 1;
    std::printf("%f %f\n", first, Median(later));
    return 0;
}
