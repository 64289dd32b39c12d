/*
 * Asks the print server about its queues, turns the answers into Destination records, and prints a
 * PostScript document as one job. A call that needs the server and is not handed a connection
 * takes one, runs its requests on it, and afterwards gives it back or closes it. What a lookup
 * learns goes into one shared record under a mutex, so a later lookup by the same queue or profile
 * name needs no request until the message queue is read again or CUPS_SERVER changes. The naming
 * and PostScript checks towards the end work on text alone.
 */
#include "spl/cups_dest.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "shell/codepage.h"
#include "spl/cups_connection.h"
#include "spl/cups_lib.h"
#include "win/wm_internal.h"

namespace pm::spl {
namespace {

// A wait this long is seen: the user may have given input meant for later.
constexpr auto kNoticedWait = std::chrono::milliseconds(500);
constexpr size_t kMaxProfileName = 78;

// The cast to unsigned char matters: std::toupper is undefined for the negative values a plain
// char can have.
std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// A string of nothing but blanks gives an empty one, which is why the first search is tested
// before the second is used.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// These characters are dropped, not replaced, because they would split the profile's description
// into wrong fields: "Laser, v1.2" becomes "Laser v12". Bytes from 0x80 up are kept.
std::string WithoutSeparators(const std::string& s) {
    std::string out;
    for (char c : s)
        if (c != '.' && c != ',' && c != ';' && static_cast<unsigned char>(c) >= 0x20) out += c;
    return out;
}

// A resource path with every byte outside the unreserved set percent-encoded.
std::string ResourceFor(const std::string& queue, const char* suffix) {
    static const char hex[] = "0123456789ABCDEF";
    std::string r = "/printers/";
    // Taken as unsigned, so that the shift below gives an index from 0 to 15. The queue "a b" with
    // the suffix ".ppd" becomes "/printers/a%20b.ppd".
    for (unsigned char c : queue) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            r += static_cast<char>(c);
        } else {
            r += '%';
            r += hex[c >> 4];
            r += hex[c & 15];
        }
    }
    return r + suffix;
}

}  // namespace

std::string ResourcePath(const std::string& queue) {
    return ResourceFor(queue, "");
}

namespace {

// Reads the status libcups keeps of its latest request, so it has to be called before another
// request replaces that status.
ERRORID ErrorOfLastRequest() {
    switch (Cups().cupsLastError()) {
        case IPP_STATUS_OK:
        case IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED:
        case IPP_STATUS_OK_CONFLICTING:
            return PMERR_OK;
        case IPP_STATUS_ERROR_NOT_FOUND:
        case IPP_STATUS_ERROR_NOT_POSSIBLE:
        // A request the server refuses as bad or not possible counts as an unknown name, not as a
        // lost server: LookUpQueue then goes on to try the name as a profile name, and the
        // connection is kept.
        case IPP_STATUS_ERROR_BAD_REQUEST:
            return PMERR_SPL_QUEUE_NOT_FOUND;
        default:
            return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    }
}

std::string StringAttr(ipp_t* response, const char* name) {
    // IPP_TAG_ZERO accepts a value of whatever type. A missing attribute and one that holds no
    // string both end up as an empty string, and the result is a copy that outlives the response.
    ipp_attribute_t* a = Cups().ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* v = a ? Cups().ippGetString(a, 0, nullptr) : nullptr;
    return v ? v : "";
}

// The queue's PPD: PMERR_OK with its text (empty for a queue without one),
// or the error when the server could not be asked.
ERRORID FetchPpd(http_t* http, const std::string& queue, std::string* text) {
    text->clear();
    // cupsGetFd writes to a file descriptor, so the PPD goes to a file in memory and leaves
    // nothing on disk.
    int fd = memfd_create("ppd", MFD_CLOEXEC);
    if (fd < 0) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    http_status_t status = Cups().cupsGetFd(http, ResourceFor(queue, ".ppd").c_str(), fd);
    if (status == HTTP_STATUS_OK) {
        // The download leaves the file position at the end; without going back to the start the
        // loop would read nothing.
        lseek(fd, 0, SEEK_SET);
        char buf[8192];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) text->append(buf, static_cast<size_t>(n));
    }
    close(fd);
    // "Not found" is an answer too: the queue has no PPD, and the text stays empty.
    return status == HTTP_STATUS_OK || status == HTTP_STATUS_NOT_FOUND ? PMERR_OK
                                                                       : PMERR_SPL_SPOOLER_NOT_REACHABLE;
}

// The attributes a lookup asks for: enough for the profile's printer
// entries and for telling whether the printer speaks PostScript.
void AskForDestinationAttributes(ipp_t* request) {
    static const char* const kAttrs[] = {"printer-name", "printer-make-and-model", "device-uri",
                                         "printer-device-id"};
    // The 4 is the number of entries in kAttrs and has to change with it.
    Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                         kAttrs);
}

void ReadDestination(ipp_t* response, const std::string& asked, Destination* dest) {
    dest->queue = StringAttr(response, "printer-name");
    // The name asked for stands in when the response leaves it out. AskDefault passes an empty
    // one, but has checked before that the response has a name.
    if (dest->queue.empty()) dest->queue = asked;
    dest->makeAndModel = StringAttr(response, "printer-make-and-model");
    dest->deviceUri = StringAttr(response, "device-uri");
    dest->deviceId = StringAttr(response, "printer-device-id");
}

// Whether the printer speaks PostScript: its device id, and when that does
// not say so, its PPD. Without an answer the printer's kind is unknown:
// that is an error, never "not PostScript".
ERRORID SettleKind(http_t* http, Destination* dest) {
    // The device id is tried first because it came with the attributes; the PPD costs another
    // request.
    dest->postScript = DeviceIdSpeaksPostScript(dest->deviceId);
    if (dest->postScript) return PMERR_OK;
    std::string ppd;
    ERRORID error = FetchPpd(http, dest->queue, &ppd);
    dest->postScript = error == PMERR_OK && PpdSpeaksPostScript(ppd);
    return error;
}

ERRORID LookUpExact(http_t* http, const std::string& queue, Destination* dest) {
    // Such a name is turned down without a request: a CUPS queue name has no slash, which would
    // divide a queue from its instance.
    if (queue.empty() || queue.find('/') != std::string::npos) return PMERR_SPL_QUEUE_NOT_FOUND;
    ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    std::string uri = "ipp://localhost" + ResourceFor(queue, "");
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    AskForDestinationAttributes(request);
    // cupsDoRequest frees the request itself, so only the response is left to delete.
    ipp_t* response = Cups().cupsDoRequest(http, request, "/");
    ERRORID error = response ? ErrorOfLastRequest() : PMERR_SPL_SPOOLER_NOT_REACHABLE;
    if (response && Cups().cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) error = PMERR_SPL_QUEUE_NOT_FOUND;
    // Copies the strings out while the response still exists; it is deleted next.
    if (error == PMERR_OK) ReadDestination(response, queue, dest);
    Cups().ippDelete(response);
    return error == PMERR_OK ? SettleKind(http, dest) : error;
}

// The server's default destination and its attributes, in one request.
ERRORID AskDefault(http_t* http, Destination* dest) {
    ipp_t* request = Cups().ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    AskForDestinationAttributes(request);
    ipp_t* response = Cups().cupsDoRequest(http, request, "/");
    if (!response) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    ipp_status_t status = Cups().cupsLastError();
    ERRORID error = PMERR_SPL_SPOOLER_NOT_REACHABLE;
    // An answer that names no printer means there is no default, whether the server calls that
    // "not found" or "OK". The test below replaces this error when a name did come.
    if (status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_OK) error = PMERR_SPL_NO_DEFAULT_PRINTER;
    // The success statuses are the lowest values, up to IPP_STATUS_OK_CONFLICTING.
    if (status <= IPP_STATUS_OK_CONFLICTING && !StringAttr(response, "printer-name").empty()) {
        ReadDestination(response, "", dest);
        error = PMERR_OK;
    }
    Cups().ippDelete(response);
    return error;
}

// The user's own choice of default printer, as every CUPS client takes it:
// LPDEST, else PRINTER unless it is "lp"; without an instance.
bool UserDefault(std::string* queue) {
    const char* name = std::getenv("LPDEST");
    if (!name) {
        name = std::getenv("PRINTER");
        if (name && std::strcmp(name, "lp") == 0) name = nullptr;
    }
    if (!name) return false;
    *queue = name;
    *queue = queue->substr(0, queue->find('/'));
    // True even when nothing is left before the slash, as with LPDEST set to "/draft".
    // DefaultQueue then reports that there is no default printer instead of asking the server for
    // one.
    return true;
}

ERRORID ListQueues(http_t* http, std::vector<std::string>* queues) {
    ipp_t* request = Cups().ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                        "printer-name");
    ipp_t* response = Cups().cupsDoRequest(http, request, "/");
    // Without an answer the caller's list stays as it was; it is cleared only once there is a
    // response to fill it from.
    if (!response) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    queues->clear();
    // The response holds one group of attributes per printer. Walking straight through them finds
    // the name in each group, and the separators between groups, which have no name, are passed
    // over.
    for (ipp_attribute_t* a = Cups().ippFirstAttribute(response); a; a = Cups().ippNextAttribute(response)) {
        const char* name = Cups().ippGetName(a);
        if (name && std::strcmp(name, "printer-name") == 0 && Cups().ippGetString(a, 0, nullptr))
            queues->push_back(Cups().ippGetString(a, 0, nullptr));
    }
    Cups().ippDelete(response);
    // The order also decides which queue LookUpQueue takes when two have the same profile name:
    // the first in byte order.
    std::sort(queues->begin(), queues->end());
    return PMERR_OK;
}

// The destination the print under way found: the lookups of one print
// (the profile's printer entries, the information device context, the
// queue opened for the job) ask the server once. It holds until the
// program next reads its message queue, so every print asks anew.
struct Recent {
    bool found = false;      // dest holds a destination
    bool kindKnown = false;  // and whether it speaks PostScript
    Destination dest;
    unsigned long queueReads = 0;
    std::string server;  // CUPS_SERVER when it was asked
};

// Guards recent. It is held only to copy the record in or out, never during a request.
std::mutex recentMutex;
Recent recent;

std::string ServerSetting() {
    const char* server = std::getenv("CUPS_SERVER");
    return server ? server : "";
}

// The caller holds recentMutex. Equal read counts mean that the program has not read its message
// queue since the record was made.
bool Current(const Recent& r) {
    return r.found && r.queueReads == pm::win::QueueReads() && r.server == ServerSetting();
}

// A remembered "hp.2" answers both to "hp.2" and to its profile name "hp_2".
bool Names(const Destination& dest, const std::string& name) {
    return name == dest.queue || name == ProfileName(dest.queue);
}

// There is room for one destination: the newest replaces the one before it.
void Remember(const Destination& dest, bool kindKnown) {
    std::lock_guard<std::mutex> lock(recentMutex);
    recent.found = true;
    recent.kindKnown = kindKnown;
    recent.dest = dest;
    recent.queueReads = pm::win::QueueReads();
    recent.server = ServerSetting();
}

bool Recall(const std::string& name, Destination* dest, bool* kindKnown) {
    std::lock_guard<std::mutex> lock(recentMutex);
    // On false the caller's variables are left untouched.
    if (!Current(recent) || !Names(recent.dest, name)) return false;
    *dest = recent.dest;
    *kindKnown = recent.kindKnown;
    return true;
}

// A request that went unanswered leaves the connection unusable.
void ReturnOrClose(Connection& c, ERRORID error) {
    if (error == PMERR_SPL_SPOOLER_NOT_REACHABLE) {
        CloseConnection(c);
    } else {
        ReturnConnection(c);
    }
}

}  // namespace

// Two clocks are read: the driver's milliseconds mark the span of input to drop, and the steady
// clock measures how long the wait was.
ServerWait::ServerWait() : fromMs_(pm::driver::Current().NowMs()), start_(std::chrono::steady_clock::now()) {}

// Being a destructor, this covers each way out of the call. A wait of 499 ms leaves the input
// alone, one of 500 ms drops it. Spans may nest, as when one LookUpQueue calls the other.
ServerWait::~ServerWait() {
    if (std::chrono::steady_clock::now() - start_ >= kNoticedWait)
        pm::win::IgnoreInputBetween(fromMs_, pm::driver::Current().NowMs());
}

bool RecallQueue(const std::string& name, std::string* queue) {
    Destination dest;
    bool kindKnown;
    // Whether the kind is known does not matter here, so a destination remembered by DefaultQueue
    // will do.
    if (!Recall(name, &dest, &kindKnown)) return false;
    *queue = dest.queue;
    return true;
}

ERRORID PrintPostScript(const std::string& queue, const std::string& title, const std::string& document,
                        std::string* reason) {
    ServerWait wait;
    Connection c = TakeConnection();
    if (!c) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    http_t* http = c.http;
    int job = Cups().cupsCreateJob(http, queue.c_str(), title.c_str(), 0, nullptr);
    // The steps stop at the first that fails, so no data is sent for a document the server did not
    // accept. A job number of 0 means that no job was created, and the final 1 of
    // cupsStartDocument marks the document as the job's last.
    bool ok = job != 0 &&
              Cups().cupsStartDocument(http, queue.c_str(), job, title.c_str(), CUPS_FORMAT_POSTSCRIPT, 1) ==
                  HTTP_STATUS_CONTINUE &&
              Cups().cupsWriteRequestData(http, document.data(), document.size()) == HTTP_STATUS_CONTINUE &&
              Cups().cupsFinishDocument(http, queue.c_str()) == IPP_STATUS_OK;
    if (!ok) {
        *reason = Cups().cupsLastErrorString();
        // A document cut off leaves its request unfinished: the job is cancelled on a connection of its own.
        CloseConnection(c);
        // With no job there is nothing to cancel, and c stays empty. Otherwise c becomes the new
        // connection, if there is one.
        if (job != 0 && (c = TakeConnection())) Cups().cupsCancelJob2(c.http, queue.c_str(), job, 0);
    }
    // Does nothing when c is empty, so both the success and the failure path can end here.
    ReturnConnection(c);
    return ok ? PMERR_OK : PMERR_SPL_JOB_NOT_STARTED;
}

ERRORID DefaultQueue(std::string* queue) {
    ServerWait wait;
    // Taken even though the environment may name the queue: a server that cannot be reached is
    // reported now, not after a name was given out.
    Connection c = TakeConnection();
    if (!c) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    if (UserDefault(queue)) {
        ReturnConnection(c);
        return queue->empty() ? PMERR_SPL_NO_DEFAULT_PRINTER : PMERR_OK;
    }
    Destination dest;
    ERRORID error = AskDefault(c.http, &dest);
    if (error == PMERR_OK) {
        *queue = dest.queue;
        Remember(dest, false);  // its kind is settled when it is asked for
    }
    // "No default printer" is a proper answer, so the connection is kept for the next request.
    ReturnOrClose(c, error);
    return error;
}

ERRORID LookUpQueue(http_t* http, const std::string& name, Destination* dest) {
    ServerWait wait;
    ERRORID error = LookUpExact(http, name, dest);
    // A name that ProfileName would change cannot be a profile name, so the search is skipped:
    // "a.b" would have become "a_b".
    if (error != PMERR_SPL_QUEUE_NOT_FOUND || ProfileName(name) != name) return error;
    std::vector<std::string> queues;
    if (ListQueues(http, &queues) != PMERR_OK) return error;
    // Goes through the queues for one whose profile name is the given name, so "office_1" finds
    // the queue "office.1". A queue called exactly name is passed over because the first lookup
    // has already tried it.
    for (const std::string& q : queues)
        if (q != name && ProfileName(q) == name) return LookUpExact(http, q, dest);
    return error;
}

ERRORID LookUpQueue(const std::string& name, Destination* dest) {
    bool kindKnown = false;
    bool recalled = Recall(name, dest, &kindKnown);
    if (recalled && kindKnown) return PMERR_OK;
    ServerWait wait;
    Connection c = TakeConnection();
    if (!c) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    // A destination remembered by DefaultQueue has its attributes but not its kind, so only the
    // kind is asked for. Otherwise the whole lookup is made.
    ERRORID error = recalled ? SettleKind(c.http, dest) : LookUpQueue(c.http, name, dest);
    // Remembered only on success, so a failed lookup is asked again next time.
    if (error == PMERR_OK) Remember(*dest, true);
    ReturnOrClose(c, error);
    return error;
}

ERRORID QueueNames(std::vector<std::string>* queues) {
    ServerWait wait;
    Connection c = TakeConnection();
    if (!c) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    // Asks the server at each call and leaves the remembered destination alone.
    ERRORID error = ListQueues(c.http, queues);
    ReturnOrClose(c, error);
    return error;
}

std::string ProfileName(const std::string& queue) {
    // Cut first and then changed byte for byte, so the result never grows past the limit. An
    // umlaut takes two bytes in UTF-8 and becomes two underscores: "Büro.1" gives "B__ro_1".
    // Different queues can end up with one name.
    std::string out = queue.substr(0, kMaxProfileName);
    for (char& c : out)
        if (c == '.' || c == ',' || c == ';' || static_cast<unsigned char>(c) >= 0x80) c = '_';
    return out;
}

std::string ProfileDescription(const Destination& dest, size_t maxLength) {
    std::string port = dest.deviceUri.substr(0, dest.deviceUri.find(':'));
    port = WithoutSeparators(dest.deviceUri.find(':') == std::string::npos ? std::string() : port);
    if (port.empty()) port = "CUPS";
    std::string model = WithoutSeparators(pm::cp::FromUtf8(dest.makeAndModel));
    std::string driver = dest.postScript ? "PSCRIPT." : "CUPS.";
    std::string queue = ProfileName(dest.queue);
    // All but the model, with the separators counted: "socket", "PSCRIPT." and the queue "lp" make
    // 6+1+8+1+2+2 = 20, which leaves 236 of 256 for the model.
    size_t fixed = port.size() + 1 + driver.size() + 1 + queue.size() + 2;
    // Only the model is shortened, since the queue name is needed to find the printer again. The
    // inner test keeps the unsigned subtraction from wrapping round.
    if (fixed + model.size() > maxLength) model.resize(fixed < maxLength ? maxLength - fixed : 0);
    return port + ";" + driver + model + ";" + queue + ";;";
}

bool DeviceIdSpeaksPostScript(const std::string& deviceId) {
    size_t pos = 0;
    while (pos < deviceId.size()) {
        size_t end = deviceId.find(';', pos);
        if (end == std::string::npos) end = deviceId.size();
        std::string pair = deviceId.substr(pos, end - pos);
        pos = end + 1;
        size_t colon = pair.find(':');
        if (colon == std::string::npos) continue;
        std::string key = Upper(Trim(pair.substr(0, colon)));
        // Only the command set counts, so a model name with "PS" in it proves nothing.
        if (key != "CMD" && key != "COMMAND SET") continue;
        std::string list = pair.substr(colon + 1);
        size_t p = 0;
        // In "PCL, PostScript Level 2" the first pass takes "PCL" and the second "POSTSCRIPT LEVEL
        // 2", which matches by its beginning. After the last token p is one past the size, and the
        // loop ends.
        while (p <= list.size()) {
            size_t comma = list.find(',', p);
            if (comma == std::string::npos) comma = list.size();
            std::string token = Upper(Trim(list.substr(p, comma - p)));
            if (token == "PS" || token == "PS2" || token == "PS3" || token.rfind("POSTSCRIPT", 0) == 0)
                return true;
            p = comma + 1;
        }
    }
    return false;
}

bool PpdSpeaksPostScript(const std::string& ppdText) {
    bool psVersion = false, anyFilter = false, filterToPostScript = false;
    size_t pos = 0;
    while (pos < ppdText.size()) {
        size_t end = ppdText.find('\n', pos);
        if (end == std::string::npos) end = ppdText.size();
        std::string line = ppdText.substr(pos, end - pos);
        pos = end + 1;
        if (line.rfind("*PSVersion:", 0) == 0) {
            psVersion = true;
        } else if (line.rfind("*cupsFilter:", 0) == 0) {
            // This older form names no output type, so it counts as a filter but cannot show that
            // the output is PostScript.
            anyFilter = true;
        } else if (line.rfind("*cupsFilter2:", 0) == 0) {
            anyFilter = true;
            size_t q1 = line.find('"'), q2 = line.rfind('"');
            // Fewer than two quotes leave no value to read; the line has still been counted as a
            // filter.
            if (q1 == std::string::npos || q2 <= q1) continue;
            std::string value = line.substr(q1 + 1, q2 - q1 - 1);
            // The width 255 in the format leaves room for the closing null.
            char source[256] = "", destination[256] = "";
            if (std::sscanf(value.c_str(), "%255s %255s", source, destination) == 2 &&
                std::strcmp(destination, "application/postscript") == 0)
                filterToPostScript = true;
        }
    }
    // *PSVersion alone is not enough: a PPD whose filters turn the job into something else
    // describes a printer that is fed another language. With no filter lines the printer takes the
    // PostScript itself.
    return psVersion && (!anyFilter || filterToPostScript);
}

}  // namespace pm::spl
