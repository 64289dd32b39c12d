/*
 * Runs quilpost-template and Ghostscript as shell commands through popen and hands back what they
 * print, standard output and error merged. A rendered page takes a detour through a PGM file next
 * to the PostScript source, is read back into a Page, and InkBox then scans its pixels for the
 * rectangle of ink. The fixture gives each test a fresh temporary folder and removes it with its
 * content.
 */
#include "tool.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/files.h"

namespace tt {

namespace {

// The shell allows no escape inside single quotes, so a quote closes the string, adds an escaped
// one and opens it again: it's becomes 'it'\''s'. An empty argument becomes '' and still counts as
// one.
std::string Quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Slurp(FILE* p) {
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    return text;
}

}  // namespace

Result Tool(const std::vector<std::string>& args, const std::string& runner) {
    std::string command =
        runner + " env -u PM_CODEPAGE " + Quoted(std::string(QUILPOST_BINARY_DIR) + "/quilpost-template");
    for (const std::string& a : args) command += " " + Quoted(a);
    command += " 2>&1";
    Result r;
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return r;
    r.output = Slurp(p);
    int status = pclose(p);
    // A command ended by a signal has no exit code and gives -1, as does a popen that fails.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void ToolTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "template-tool-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // mkdtemp has replaced the X's in place. If it failed, dir_ stays empty and TearDown removes
    // nothing.
    dir_ = pattern;
}

void ToolTest::TearDown() {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
}

bool GhostscriptInstalled() {
    return access("/usr/bin/gs", X_OK) == 0;
}

bool Render(const std::string& psPath, double dpi, Page* page, std::string* error) {
    std::string pgm = psPath + ".pgm";
    std::string command = "gs -q -dSAFER -dBATCH -dNOPAUSE -dLastPage=1 -sDEVICE=pgmraw -r" +
                          std::to_string(static_cast<int>(dpi)) + " -sOutputFile=" + Quoted(pgm) + " " +
                          Quoted(psPath) + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) return false;
    *error = Slurp(p);
    if (pclose(p) != 0 || error->find("Error") != std::string::npos) return false;
    std::string data = pmtest::ReadFile(pgm);
    // The header may hold a comment line after "P5".
    size_t comment = data.find('#');
    // Only a '#' right after "P5\n" starts a comment; one further on may be a pixel byte.
    size_t numbers = data.compare(0, 3, "P5\n") == 0 && comment == 3 ? data.find('\n', comment) + 1 : 2;
    int w = 0, h = 0, max = 0, used = 0;
    if (data.compare(0, 2, "P5") != 0 ||
        std::sscanf(data.c_str() + numbers, "%d %d %d%n", &w, &h, &max, &used) != 3 || max != 255) {
        *error = "no grey page";
        return false;
    }
    // sscanf counted from `numbers`, not from the start. For "P5\n2 3\n255\n" it reads 8 bytes
    // from offset 2, so the pixels begin at 8 + 2 + 1 = 11.
    used += static_cast<int>(numbers) + 1;  // and the one white-space byte after the header
    if (data.size() < static_cast<size_t>(used) + static_cast<size_t>(w) * h) {
        *error = "a short page";
        return false;
    }
    page->width = w;
    page->height = h;
    page->dpi = dpi;
    page->pixels.assign(data.begin() + used, data.begin() + used + static_cast<long>(w) * h);
    return true;
}

Box InkBox(const Page& page) {
    int left = page.width, right = -1, top = page.height, bottom = -1;
    for (int y = 0; y < page.height; y++)
        for (int x = 0; x < page.width; x++)
            if (page.Ink(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Box b;
    if (right < 0) return b;
    double mm = 25.4 / page.dpi;
    // The last inked pixel counts in full, hence the + 1: at 254 dpi, ink in columns 10 to 19 runs
    // from 1 mm to 2 mm.
    b = {left * mm, top * mm, (right + 1) * mm, (bottom + 1) * mm, false};
    return b;
}

}  // namespace tt
