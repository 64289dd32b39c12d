// Command-line options of the subcommands, and the tool's messages.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qt {

constexpr int kExitOk = 0;
constexpr int kExitFound = 1;  // a check found an error, or a file could not be made
constexpr int kExitUsage = 2;  // a wrong command line

// "--name value", "--name=value" and flags; everything else is positional.
class Options {
public:
    Options(std::string command, std::string help) : command_(std::move(command)), help_(std::move(help)) {}
    // -1 when the command goes on; otherwise the exit status (after --help,
    // or an unknown or incomplete option, which has been reported).
    int Parse(const std::vector<std::string>& args, const std::set<std::string>& valued,
              const std::set<std::string>& flags);
    bool Has(const std::string& name) const { return values_.count(name) > 0; }
    std::string Value(const std::string& name, const std::string& fallback = "") const;
    const std::vector<std::string>& Positional() const { return positional_; }
    // Reports a wrong command line and returns kExitUsage.
    int Wrong(const std::string& what) const;
    // Wrong keeps its text there instead of printing it (a program's own dialog).
    void CollectErrors(std::string* into) { collected_ = into; }

private:
    std::string command_;
    std::string help_;
    std::map<std::string, std::string> values_;
    std::vector<std::string> positional_;
    std::string* collected_ = nullptr;
};

bool ParseNumber(const std::string& text, double* value);
// "X,Y" in millimetres.
bool ParsePoint(const std::string& text, double* x, double* y);
// "Line 1|Line 2|…": at most six lines.
std::vector<std::string> SplitLines(const std::string& text);

// "quilpost-template: FILE: what" on standard error.
void FileError(const std::string& file, const std::string& what);

}  // namespace qt
