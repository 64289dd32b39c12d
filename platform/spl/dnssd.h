// Printers that announce themselves on the local network (DNS-SD, through
// the avahi daemon), as CUPS lists them beside its queues before it has a
// queue for them. Never seen by programs.
#pragma once

#include <string>

namespace pm::spl {

struct AnnouncedPrinter {
    std::string service;    // the announced service name, UTF-8
    std::string deviceUri;  // where the print server reaches it: ipps:// or ipp://
};

enum class Announced { Found, None, NoAnswer };

// The printer whose queue name, as CUPS makes it of its service name, is
// queue (compared as CUPS compares queue names, without case). None when
// no such printer is announced or there is no service discovery here;
// NoAnswer when the search did not end within the bound or the program
// was asked to end meanwhile.
Announced FindAnnouncedPrinter(const std::string& queue, AnnouncedPrinter* printer);

// The queue name CUPS gives an announced printer: each run of characters
// other than ASCII letters and digits becomes one "_", and none ends it.
std::string AnnouncedQueueName(const std::string& service);

}  // namespace pm::spl
