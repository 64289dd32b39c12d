// Plain text address lists: blocks of lines between blank lines.
#include "address/addrlist.h"

namespace addrlist {

bool ReadText(const std::string& utf8, std::vector<RawEntry>* out, std::string*) {
    RawEntry block;
    auto endBlock = [&] {
        // Several blank lines in a row add nothing, and the list stops growing at kMaxEntries + 1.
        if (!block.lines.empty() && out->size() <= kMaxEntries) out->push_back(std::move(block));
        block = RawEntry();
    };
    for (std::size_t at = 0; at < utf8.size();) {
        std::size_t end = utf8.find_first_of("\r\n", at);
        if (end == std::string::npos) end = utf8.size();
        std::string line = utf8.substr(at, end - at);
        // CRLF is one break; counted as two, it would leave an empty line that ends the block
        // after every line.
        at = end + (utf8.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        std::size_t b = line.find_first_not_of(" \t\f\v"), e = line.find_last_not_of(" \t\f\v");
        if (b == std::string::npos) {
            endBlock();
            continue;
        }
        block.lines.push_back(line.substr(b, e - b + 1));
    }
    // The last block may have no blank line after it.
    endBlock();
    return true;
}

}  // namespace addrlist
