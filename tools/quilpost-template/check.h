// What the program will do with a template: its markers, their places, its language.
#pragma once

#include <string>
#include <vector>

#include "codepage.h"

namespace qt {

enum class Kind { PostScript, Pcl5, PclXl, Unknown };
std::string KindName(Kind kind);
Kind DetectLanguage(const std::string& data);

struct Finding {
    enum Level { Note, Warning, Error } level;
    std::string text;
};

struct Analysis {
    Kind kind = Kind::Unknown;
    size_t markers = 0;
    std::vector<Finding> findings;
    // Millimetres: the first page as Ghostscript set it; 0 when it did not run.
    double pageWidth = 0, pageHeight = 0;
    bool HasErrors() const;
    size_t Count(Finding::Level level) const;
};

// runGhostscript: also runs the print data through Ghostscript, when it is there.
Analysis Analyse(const std::string& data, bool runGhostscript);
// The findings as the check command prints them, each line starting with the file's name.
std::string Report(const std::string& file, const Analysis& analysis);

// Six lines of 50 wide characters with accents, parentheses and backslashes, in UTF-8.
std::vector<std::string> WorstCaseAddress();
// The same in the code page, for print data.
std::vector<std::string> WorstCaseAddress(const CodePage& cp);

int CheckCommand(const std::vector<std::string>& args);

}  // namespace qt
