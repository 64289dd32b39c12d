// Template substitution: six address lines and a template taken from the
// input, substituted in a block allocated as a template load allocates it,
// with the PostScript flag on and off. The print data must be what a plain
// reading of the rule gives, of the length size - 18 + the lines' characters
// and escapes, directly behind the untouched template, and nothing may be
// written past the block. Too few markers are an error that leaves the data
// as it was.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstring>

#include "fuzz/support.h"
#include "print/print.h"

namespace {

using namespace qfuzz;

constexpr ULONG kTemplateMemory = PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_TILE;

// The print data by the rule, or false when fewer than six markers are found.
bool Expected(const std::string& tmpl, const std::vector<std::string>& lines, bool postScript,
              std::string* out) {
    out->clear();
    size_t pending = 0, i = 0;
    int count = 0;
    while (count < 6 && i + 3 <= tmpl.size()) {
        if (tmpl.compare(i, 3, "aaa") != 0) {
            i++;
            continue;
        }
        out->append(tmpl, pending, i - pending);
        const std::string& line = lines[count++];
        for (size_t k = 0; k < line.size() && k < TEMPLATE_LINE_MAX && line[k] != '\0'; k++) {
            char c = line[k];
            if (postScript && (c == '(' || c == ')' || c == '\\')) *out += '\\';
            *out += c;
        }
        pending = i + 3;
        i += 4;  // the byte behind a marker never starts the next one
    }
    if (count < 6) return false;
    out->append(tmpl, pending, std::string::npos);
    return true;
}

ULONG InsertedLength(const std::vector<std::string>& lines, bool postScript) {
    ULONG n = 0;
    for (const std::string& line : lines) {
        for (size_t k = 0; k < line.size() && k < TEMPLATE_LINE_MAX && line[k] != '\0'; k++) {
            char c = line[k];
            n += postScript && (c == '(' || c == ')' || c == '\\') ? 2 : 1;
        }
    }
    return n;
}

void Substitute(const std::string& tmpl, const std::vector<std::string>& lines, bool postScript) {
    ULONG size = static_cast<ULONG>(tmpl.size());
    ULONG blockSize = 2 * size + TEMPLATE_EXTRA;
    PVOID block = nullptr;
    if (DosAllocMem(&block, blockSize, kTemplateMemory) != NO_ERROR)
        Fail("DosAllocMem of %u bytes failed", blockSize);
    std::memcpy(block, tmpl.data(), size);

    std::string expected;
    bool found = Expected(tmpl, lines, postScript, &expected);

    std::vector<std::string> storage = lines;
    PSZ linePointers[TEMPLATE_MARKERS];
    for (int k = 0; k < TEMPLATE_MARKERS; k++) linePointers[k] = storage[k].data();
    PCHAR data = static_cast<PCHAR>(block);
    ULONG length = size;
    BOOL flag = postScript;
    TEMPLATEERROR error = SubstituteMarkers(&data, &length, linePointers, &flag);

    PCHAR base = static_cast<PCHAR>(block);
    if (std::memcmp(base, tmpl.data(), size) != 0) Fail("the template in the block was changed");
    // A committed block is zero-filled up to its last page's end: a byte
    // written past the block shows there.
    size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    size_t mapped = (blockSize + page - 1) / page * page;
    for (size_t at = blockSize; at < mapped; at++)
        if (base[at] != 0)
            Fail("byte %zu of the block's page was written, past the block of %u", at, blockSize);

    if (!found) {
        if (error != TEMPLATE_TOO_FEW_MARKERS)
            Fail("error %d on a template with fewer than six markers", error);
        if (data != base || length != size) Fail("a failed substitution changed the data or its length");
    } else {
        if (error != TEMPLATE_OK) Fail("error %d on a template with six markers", error);
        if (data != base + size) Fail("the print data does not start behind the template");
        ULONG formula = size - 18 + InsertedLength(lines, postScript);
        if (length != formula) Fail("print data of %u bytes, the formula gives %u", length, formula);
        if (length != expected.size() || std::memcmp(data, expected.data(), length) != 0)
            Fail("the print data differs from the rule's:\n  expected %s\n  got      %s",
                 Shown(expected).c_str(), Shown(std::string(data, length)).c_str());
    }
    DosFreeMem(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    InWorkFolder here;
    StartPm();
    FuzzedDataProvider input(data, size);
    std::vector<std::string> lines;
    // Lines longer than an address field too: only 50 characters are printed.
    for (int k = 0; k < TEMPLATE_MARKERS; k++) lines.push_back(input.ConsumeRandomLengthString(64));
    std::string tmpl = input.ConsumeRemainingBytesAsString();
    Substitute(tmpl, lines, false);
    Substitute(tmpl, lines, true);
    return 0;
}
