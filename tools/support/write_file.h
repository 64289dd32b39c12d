// Shared by the build's compilers: an output is written beside its target
// and renamed over it, so that a failed or interrupted run never leaves half
// a file behind.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

namespace tools {

inline bool WriteFileWhole(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size()))) return false;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    return !ec;
}

}  // namespace tools
