// The print server's destinations as the profile and the spooler see them.
// Never seen by programs.
#pragma once

#include <string>
#include <vector>

#include "os2.h"

typedef struct _http_s http_t;

namespace pm::spl {

struct Destination {
    std::string queue;         // the CUPS queue name
    std::string makeAndModel;  // UTF-8, as CUPS reports it
    std::string deviceUri;
    std::string deviceId;     // IEEE 1284 device id, often empty
    bool postScript = false;  // the printer speaks PostScript natively
};

// A connection of its own to the print server (nullptr when it does not
// answer). Close it with httpClose.
http_t* Connect();

// A PostScript document printed on a queue as one job titled title (UTF-8):
// PMERR_OK, PMERR_SPL_SPOOLER_NOT_REACHABLE, or PMERR_SPL_JOB_NOT_STARTED
// with the print server's reason.
ERRORID PrintPostScript(const std::string& queue, const std::string& title, const std::string& document,
                        std::string* reason);

// The default destination's queue name: PMERR_OK, PMERR_SPL_NO_DEFAULT_PRINTER
// or PMERR_SPL_SPOOLER_NOT_REACHABLE.
ERRORID DefaultQueue(std::string* queue);

// A destination by its queue name or its profile name: PMERR_OK,
// PMERR_SPL_QUEUE_NOT_FOUND or PMERR_SPL_SPOOLER_NOT_REACHABLE.
ERRORID LookUpQueue(http_t* http, const std::string& name, Destination* dest);
ERRORID LookUpQueue(const std::string& name, Destination* dest);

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
bool DeviceIdSpeaksPostScript(const std::string& deviceId);
bool PpdSpeaksPostScript(const std::string& ppdText);

}  // namespace pm::spl
