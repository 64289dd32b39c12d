// WinAlarm: three short, distinct tones through the host driver, and the
// shell's system values that choose them.
#include "driver/driver.h"
#include "os2.h"
#include "shell/sysvalues.h"
#include "win/wm_internal.h"

namespace pm::shell {

namespace {
struct Tone {
    LONG frequencyHz;
    LONG durationMs;
};
// The one table of the alarms: what the system values report is what sounds.
// A warning high, a note in the middle and short, an error low and long.
constexpr Tone kTones[] = {{880, 120}, {660, 80}, {330, 250}};  // WA_WARNING, WA_NOTE, WA_ERROR
}  // namespace

bool ShellSysValue(LONG iSysValue, LONG* value) {
    switch (iSysValue) {
        case SV_ALARM:
            *value = TRUE;
            return true;
        case SV_WARNINGFREQ:
            *value = kTones[WA_WARNING].frequencyHz;
            return true;
        case SV_NOTEFREQ:
            *value = kTones[WA_NOTE].frequencyHz;
            return true;
        case SV_ERRORFREQ:
            *value = kTones[WA_ERROR].frequencyHz;
            return true;
        case SV_WARNINGDURATION:
            *value = kTones[WA_WARNING].durationMs;
            return true;
        case SV_NOTEDURATION:
            *value = kTones[WA_NOTE].durationMs;
            return true;
        case SV_ERRORDURATION:
            *value = kTones[WA_ERROR].durationMs;
            return true;
        default:
            return false;
    }
}

}  // namespace pm::shell

BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType) {
    if (hwndDesktop != HWND_DESKTOP &&
        hwndDesktop != WinQueryDesktopWindow(pm::win::CurrentHab(), NULLHANDLE)) {
        pm::win::SetLastError(PMERR_INVALID_HWND);
        return FALSE;
    }
    // PM knows three alarms; any other value is refused and sounds nothing.
    if (rgfType > WA_ERROR) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    LONG on = TRUE;
    pm::shell::ShellSysValue(SV_ALARM, &on);
    if (!on) return TRUE;
    static constexpr LONG kFreq[] = {SV_WARNINGFREQ, SV_NOTEFREQ, SV_ERRORFREQ};
    static constexpr LONG kDuration[] = {SV_WARNINGDURATION, SV_NOTEDURATION, SV_ERRORDURATION};
    LONG hz = 0, ms = 0;
    pm::shell::ShellSysValue(kFreq[rgfType], &hz);
    pm::shell::ShellSysValue(kDuration[rgfType], &ms);
    pm::driver::Current().Alarm(rgfType, hz, ms);
    return TRUE;
}
