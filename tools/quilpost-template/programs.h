// Running Ghostscript, temporary files, and the program's own print data.
#pragma once

#include <string>
#include <vector>

namespace qt {

// The full path of a program on PATH, or empty.
std::string FindProgram(const std::string& name);
// Runs argv[0] with the arguments, standard input from /dev/null, and
// collects standard output and error. Stopped after timeoutSeconds.
// The exit status, or -1 when it could not run or was stopped.
int RunProgram(const std::vector<std::string>& argv, int timeoutSeconds, std::string* output);

// A file in the temporary folder, removed when this goes.
class TempFile {
public:
    explicit TempFile(const std::string& suffix);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& Path() const { return path_; }
    bool Write(const std::string& bytes) const;

private:
    std::string path_;
};

bool ReadWholeFile(const std::string& path, std::string* bytes, std::string* error);
// The output name that means standard output.
inline const char kStandardOutput[] = "-";
// Writes as the program writes its settings: a new file beside it, made by
// this call alone, flushed and renamed over the old one; only a regular
// file (or none) is replaced, so a failure leaves the old file as it was
// and a device, a pipe or a folder is never touched. kStandardOutput
// writes to standard output.
bool WriteWholeFile(const std::string& path, const std::string& bytes, std::string* error);

// The print data the program makes of the template: its first six markers
// replaced by the lines, escaped for a PostScript printer when postScript.
// False when the template has fewer than six markers.
bool MakePrintData(const std::string& tmpl, const std::vector<std::string>& lines, bool postScript,
                   std::string* data);
// The byte offsets of every marker, as the program finds them.
std::vector<size_t> MarkerOffsets(const std::string& data);

}  // namespace qt
