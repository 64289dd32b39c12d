// The system values the shell keeps (alarm on/off, the alarm tones). The
// window manager's WinQuerySysValue answers these through ShellSysValue.
#pragma once

#include "os2.h"

namespace pm::shell {

// True with *value for SV_ALARM, SV_WARNINGFREQ, SV_NOTEFREQ, SV_ERRORFREQ,
// SV_WARNINGDURATION, SV_NOTEDURATION and SV_ERRORDURATION; false otherwise.
bool ShellSysValue(LONG iSysValue, LONG* value);

}  // namespace pm::shell
