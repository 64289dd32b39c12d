#pragma once

#include <string>
#include <vector>

namespace qt {

int NewCommand(const std::vector<std::string>& args);
int CalibrateCommand(const std::vector<std::string>& args);
int PreviewCommand(const std::vector<std::string>& args);

// What new (or calibrate) makes of these options, in memory; false with the
// reason in *error, the options named as on the command line.
bool MakeFromOptions(const std::vector<std::string>& args, bool calibration, std::string* data,
                     std::string* error);

}  // namespace qt
