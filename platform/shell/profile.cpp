// The profile: application/key/value strings. There is no profile file of
// the system; values come from three places, in this order:
//   1. what the process wrote with PrfWriteProfileString (kept in memory),
//   2. the profile file named by PM_PROFILE, read at every query
//      ("[application]" lines, then "key=value" lines),
//   3. the print server, for the spooler's printer entries: PM_SPOOLER /
//      PRINTER is the default destination's name and ";", and
//      PM_SPOOLER_PRINTER / name is "port;driver.device;queue;;".
// Once 1 or 2 hold any printer entry, the print server is not asked for
// printer entries at all, so an explicit profile describes the printers whole.
// Nothing is ever written to a file.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "os2.h"
#include "spl/cups_dest.h"
#include "win/wm_internal.h"

namespace pm::shell {
namespace {

using Section = std::map<std::string, std::string>;
using Profile = std::map<std::string, Section>;

const char kSpooler[] = "PM_SPOOLER";
const char kSpoolerPrinter[] = "PM_SPOOLER_PRINTER";
const char kPrinterKey[] = "PRINTER";

std::mutex mutex;
Profile userProfile;    // HINI_USERPROFILE and HINI_PROFILE writes
Profile systemProfile;  // HINI_SYSTEMPROFILE writes

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// The profile file's text; empty when it is missing or no regular file (a
// FIFO would wait for a writer for good).
std::string ProfileText(const char* path) {
    std::string text;
    HFILE file = NULLHANDLE;
    ULONG action = 0;
    if (DosOpen(path, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return text;
    char piece[4096];
    ULONG got = 0;
    while (DosRead(file, piece, sizeof piece, &got) == NO_ERROR && got > 0) text.append(piece, got);
    DosClose(file);
    return text;
}

Profile ReadProfileFile() {
    Profile profile;
    const char* path = std::getenv("PM_PROFILE");
    if (!path || !*path) return profile;
    std::istringstream in(ProfileText(path));
    std::string line;
    Section* section = nullptr;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';') continue;
        if (t.front() == '[' && t.back() == ']') {
            section = &profile[Trim(t.substr(1, t.size() - 2))];
            continue;
        }
        size_t eq = t.find('=');
        if (!section || eq == std::string::npos) continue;
        std::string key = Trim(t.substr(0, eq));
        if (!key.empty()) (*section)[key] = Trim(t.substr(eq + 1));
    }
    return profile;
}

bool IsPrinterApp(const std::string& app) {
    return app == kSpooler || app == kSpoolerPrinter;
}

bool HoldsPrinterEntries(const Profile& p) {
    for (const auto& [app, section] : p)
        if (IsPrinterApp(app) && !section.empty()) return true;
    return false;
}

// The print server's answer for one printer entry; nullopt with *error set when it has none.
std::optional<std::string> PrinterEntry(const std::string& app, const std::string& key, ERRORID* error) {
    if (app == kSpooler) {
        if (key != kPrinterKey) {
            *error = PMERR_NOT_IN_IDX;
            return std::nullopt;
        }
        std::string queue;
        *error = pm::spl::DefaultQueue(&queue);
        if (*error != PMERR_OK) return std::nullopt;
        return pm::spl::ProfileName(queue) + ";";
    }
    pm::spl::Destination dest;
    ERRORID e = pm::spl::LookUpQueue(key, &dest);
    if (e != PMERR_OK) {
        *error = e == PMERR_SPL_QUEUE_NOT_FOUND ? PMERR_NOT_IN_IDX : e;
        return std::nullopt;
    }
    return pm::spl::ProfileDescription(dest);
}

std::vector<std::string> PrinterKeys(const std::string& app) {
    if (app == kSpooler) return {kPrinterKey};
    std::vector<std::string> queues, keys;
    if (pm::spl::QueueNames(&queues) == PMERR_OK)
        for (const std::string& q : queues) keys.push_back(pm::spl::ProfileName(q));
    return keys;
}

// The profiles a handle reads, in the order they are searched.
std::vector<const Profile*> Searched(HINI hini, const Profile& file) {
    if (hini == HINI_USERPROFILE) return {&userProfile};
    if (hini == HINI_SYSTEMPROFILE) return {&systemProfile, &file};
    return {&userProfile, &systemProfile, &file};
}

bool ValidHandle(HINI hini) {
    return hini == HINI_PROFILE || hini == HINI_USERPROFILE || hini == HINI_SYSTEMPROFILE;
}

// Copies value with its terminator, cut to the buffer; returns the bytes copied.
ULONG CopyOut(const std::string& value, PVOID buffer, ULONG cchMax) {
    if (!buffer || cchMax == 0) return 0;
    ULONG n = static_cast<ULONG>(value.size() + 1);
    if (n > cchMax) n = cchMax;
    std::memcpy(buffer, value.data(), n - 1);
    static_cast<char*>(buffer)[n - 1] = '\0';
    return n;
}

// A list of names, each with its terminator, and one more terminator at the end.
std::string NameList(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& n : names) list += n + '\0';
    return list + '\0';
}

ULONG CopyList(const std::string& list, PVOID buffer, ULONG cchMax) {
    if (!buffer || cchMax == 0) return 0;
    ULONG n = static_cast<ULONG>(list.size()) < cchMax ? static_cast<ULONG>(list.size()) : cchMax;
    std::memcpy(buffer, list.data(), n);
    if (n == cchMax) static_cast<char*>(buffer)[n - 1] = '\0';
    return n;
}

}  // namespace
}  // namespace pm::shell

using namespace pm::shell;

ULONG APIENTRY PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault, PVOID pBuffer,
                                     ULONG cchBufferMax) {
    if (!ValidHandle(hini)) {
        pm::win::SetLastError(PMERR_INVALID_INI_FILE_HANDLE);
        return 0;
    }
    if (!pBuffer || cchBufferMax == 0) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return 0;
    }
    Profile file = ReadProfileFile();
    std::unique_lock<std::mutex> lock(mutex);
    std::vector<const Profile*> profiles = Searched(hini, file);
    bool explicitPrinters =
        HoldsPrinterEntries(userProfile) || HoldsPrinterEntries(systemProfile) || HoldsPrinterEntries(file);
    bool askServer = hini != HINI_USERPROFILE && !explicitPrinters;

    if (!pszApp) {
        std::vector<std::string> apps;
        for (const Profile* p : profiles)
            for (const auto& [app, section] : *p)
                if (!section.empty() && std::find(apps.begin(), apps.end(), app) == apps.end())
                    apps.push_back(app);
        if (askServer)
            for (const char* app : {kSpooler, kSpoolerPrinter})
                if (std::find(apps.begin(), apps.end(), app) == apps.end()) apps.push_back(app);
        return CopyList(NameList(apps), pBuffer, cchBufferMax);
    }

    std::string app = pszApp;
    if (!pszKey) {
        std::vector<std::string> keys;
        for (const Profile* p : profiles) {
            auto s = p->find(app);
            if (s == p->end()) continue;
            for (const auto& [key, value] : s->second)
                if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
        if (askServer && IsPrinterApp(app)) {
            lock.unlock();
            for (const std::string& k : PrinterKeys(app))
                if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
        }
        if (keys.empty() && !pszDefault) {
            pm::win::SetLastError(PMERR_NOT_IN_IDX);
            return 0;
        }
        return CopyList(NameList(keys), pBuffer, cchBufferMax);
    }

    std::string key = pszKey;
    for (const Profile* p : profiles) {
        auto s = p->find(app);
        if (s == p->end()) continue;
        auto v = s->second.find(key);
        if (v != s->second.end()) return CopyOut(v->second, pBuffer, cchBufferMax);
    }
    ERRORID error = PMERR_NOT_IN_IDX;
    if (askServer && IsPrinterApp(app)) {
        lock.unlock();
        if (std::optional<std::string> value = PrinterEntry(app, key, &error))
            return CopyOut(*value, pBuffer, cchBufferMax);
    }
    if (pszDefault) return CopyOut(pszDefault, pBuffer, cchBufferMax);
    pm::win::SetLastError(error);
    return 0;
}

BOOL APIENTRY PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
    if (!ValidHandle(hini)) {
        pm::win::SetLastError(PMERR_INVALID_INI_FILE_HANDLE);
        return FALSE;
    }
    if (!pszApp) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(mutex);
    Profile& profile = hini == HINI_SYSTEMPROFILE ? systemProfile : userProfile;
    if (!pszKey) {
        profile.erase(pszApp);
    } else if (!pszData) {
        auto s = profile.find(pszApp);
        if (s != profile.end()) {
            s->second.erase(pszKey);
            if (s->second.empty()) profile.erase(s);
        }
    } else {
        profile[pszApp][pszKey] = pszData;
    }
    return TRUE;
}
