// The print server's destinations as the profile and the spooler see them.
// Never seen by programs.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "os2.h"

typedef struct _http_s http_t;

namespace pm::spl {

enum class Pcl { Unknown, Yes, No };

struct Destination {
    std::string queue;         // the CUPS queue name
    std::string makeAndModel;  // UTF-8, as CUPS reports it
    std::string deviceUri;
    std::string deviceId;     // IEEE 1284 device id, often empty
    bool postScript = false;  // the printer speaks PostScript natively: it takes PostScript raw
    bool converts = false;    // the queue converts PostScript for its printer (driverless, or a driver)
    bool raw = false;         // a raw queue: CUPS knows nothing of its printer
    Pcl pcl = Pcl::Unknown;   // whether its printer takes PCL
};

// Spans one call that may wait for the print server: when it waited long,
// the input given meanwhile is dropped (see pm::win::IgnoreInputBetween).
class ServerWait {
public:
    ServerWait();
    ~ServerWait();
    ServerWait(const ServerWait&) = delete;
    ServerWait& operator=(const ServerWait&) = delete;

private:
    std::uint32_t fromMs_;
    std::chrono::steady_clock::time_point start_;
};

// The queue that the print under way found under name (its queue name or
// its profile name); false when it found none: look it up.
bool RecallQueue(const std::string& name, std::string* queue);

// A PostScript document printed on a queue as one job titled title (UTF-8):
// PMERR_OK, PMERR_SPL_SPOOLER_NOT_REACHABLE, or PMERR_SPL_JOB_NOT_STARTED
// with the print server's reason.
ERRORID PrintPostScript(const std::string& queue, const std::string& title, const std::string& document,
                        std::string* reason);

// The default destination's queue name, as lp finds it: LPDEST, PRINTER,
// the Default of the user's lpoptions, of the system's, then the server's
// default. PMERR_OK, PMERR_SPL_NO_DEFAULT_PRINTER or
// PMERR_SPL_SPOOLER_NOT_REACHABLE. The one request that asks the server
// also brings its attributes, for the lookups of the same print.
ERRORID DefaultQueue(std::string* queue);
// The options lpoptions keeps for the queue, for the instance of it that
// was last found as the default (such as office/envelopes).
std::vector<std::pair<std::string, std::string>> DefaultOptions(const std::string& queue);

// A destination by its queue name or its profile name: PMERR_OK,
// PMERR_SPL_QUEUE_NOT_FOUND or PMERR_SPL_SPOOLER_NOT_REACHABLE (also when
// the server did not say whether the printer speaks PostScript). Without a
// connection given, the lookups of one print share one answer, on the
// connection kept between requests.
ERRORID LookUpQueue(http_t* http, const std::string& name, Destination* dest);
ERRORID LookUpQueue(const std::string& name, Destination* dest);

// Whether the queue's printer takes PCL; for a queue that converts, and
// when CUPS cannot tell, the printer itself is asked.
Pcl PrinterTakesPcl(Destination* dest);

// The path of a queue on the print server: "/printers/" and its name, encoded.
std::string ResourcePath(const std::string& queue);

// Every queue's name.
ERRORID QueueNames(std::vector<std::string>* queues);

// The name a queue has in the profile: the printer description is cut at
// ".", "," and ";", and the process code page is single-byte, so these and
// the bytes of non-ASCII characters become "_"; and a printer name has room
// for 78 characters and its ";" in the program, so it is cut there.
// LookUpQueue accepts it.
std::string ProfileName(const std::string& queue);

// The printer description of the profile: "port;driver.device;queue;;",
// at most maxLength characters.
std::string ProfileDescription(const Destination& dest, size_t maxLength = 256);

// Decisions on a destination's attributes, exposed for tests.
struct DeviceLanguages {
    bool listed = false;  // the device id names its command languages
    bool postScript = false;
    bool pcl = false;
};
DeviceLanguages DeviceIdLanguages(const std::string& deviceId);
struct PpdKind {
    bool postScript = false;  // PostScript goes to the printer as it is
    bool converts = false;    // a filter takes what CUPS makes of PostScript
    bool pcl = false;         // the printer is driven with PCL
};
PpdKind ClassifyPpd(const std::string& ppdText);
bool DeviceIdSpeaksPostScript(const std::string& deviceId);
bool PpdSpeaksPostScript(const std::string& ppdText);

}  // namespace pm::spl
