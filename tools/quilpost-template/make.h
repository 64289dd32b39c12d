/*
 * Declares the commands that main calls with the arguments after their name.
 */
#pragma once

#include <string>
#include <vector>

namespace qt {

int NewCommand(const std::vector<std::string>& args);
int CalibrateCommand(const std::vector<std::string>& args);
int PreviewCommand(const std::vector<std::string>& args);

}  // namespace qt
