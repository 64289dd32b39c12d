// The envelope sizes the tool knows, and sizes typed on the command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qt {

// An envelope as it is read: width is the longer side. Millimetres.
struct Envelope {
    std::string pwgName;     // the self-describing name CUPS uses ("iso_dl_110x220mm")
    std::string commonName;  // "DL", "#10"; empty for a custom size
    double width = 0;
    double height = 0;
    int pclPageSize = 0;  // the PCL 5 page size code, 0 when PCL has none
    std::string Label() const { return commonName.empty() ? pwgName : commonName; }
};

const std::vector<Envelope>& KnownEnvelopes();
// "DL", "dl", "iso_dl_110x220mm", "#10", "10", "Com10", "220x110mm", "9.5x4.125in",
// "220x110" (millimetres). Empty when the text names no size.
std::optional<Envelope> FindEnvelope(const std::string& text);

// A sheet the printer may take the envelope for (--page): envelope sizes and
// the common paper sizes, width across the feed.
struct Sheet {
    std::string name;
    double across = 0;  // millimetres across the paper path
    double along = 0;   // millimetres along it
    int pclPageSize = 0;
};
std::optional<Sheet> FindSheet(const std::string& text);

int SizesCommand(const std::vector<std::string>& args);

}  // namespace qt
