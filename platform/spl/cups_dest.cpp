#include "spl/cups_dest.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "shell/codepage.h"
#include "spl/cups_connection.h"
#include "spl/cups_exchange.h"
#include "spl/cups_job.h"
#include "spl/cups_lib.h"
#include "spl/dnssd.h"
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

// What an answer says: PMERR_OK, the queue missing, or no usable answer.
ERRORID ErrorOf(ipp_t* answer) {
    if (!answer) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    switch (Cups().ippGetStatusCode(answer)) {
        case IPP_STATUS_OK:
        case IPP_STATUS_OK_IGNORED_OR_SUBSTITUTED:
        case IPP_STATUS_OK_CONFLICTING:
            return PMERR_OK;
        case IPP_STATUS_ERROR_NOT_FOUND:
        case IPP_STATUS_ERROR_NOT_POSSIBLE:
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
// or the error when it did not arrive whole.
ERRORID FetchPpd(http_t* http, const std::string& queue, std::string* text) {
    switch (DownloadFile(http, ResourceFor(queue, ".ppd"), text)) {
        case Download::Got:
        case Download::Missing:
            return PMERR_OK;
        default:
            return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    }
}

// The attributes a lookup asks for: enough for the profile's printer
// entries and for telling what the queue does with a document.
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

// What the queue does with a document: its device id, and when that does
// not tell, its PPD. Without a whole answer the queue's kind is unknown:
// that is an error, never "not PostScript".
ERRORID SettleKind(http_t* http, Destination* dest) {
    DeviceLanguages languages = DeviceIdLanguages(dest->deviceId);
    dest->postScript = languages.postScript;
    dest->pcl = !languages.listed ? Pcl::Unknown : languages.pcl ? Pcl::Yes : Pcl::No;
    // A printer that says it speaks PostScript gets it as it is.
    if (dest->postScript) return PMERR_OK;
    std::string ppd;
    ERRORID error = FetchPpd(http, dest->queue, &ppd);
    if (error != PMERR_OK) return error;
    PpdKind kind = ClassifyPpd(ppd);
    dest->raw = ppd.empty();
    dest->postScript = kind.postScript;
    dest->converts = !kind.postScript && kind.converts;
    if (dest->pcl == Pcl::Unknown && kind.pcl) dest->pcl = Pcl::Yes;
    return PMERR_OK;
}

ERRORID LookUpExact(http_t* http, const std::string& queue, Destination* dest) {
    if (queue.empty() || queue.find('/') != std::string::npos) return PMERR_SPL_QUEUE_NOT_FOUND;
    ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    std::string uri = "ipp://localhost" + ResourceFor(queue, "");
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    AskForDestinationAttributes(request);
    ipp_t* response = Exchange(http, request, "/");
    Cups().ippDelete(request);
    ERRORID error = ErrorOf(response);
    if (error == PMERR_OK) ReadDestination(response, queue, dest);
    Cups().ippDelete(response);
    return error == PMERR_OK ? SettleKind(http, dest) : error;
}

// The server's default destination and its attributes, in one request.
ERRORID AskDefault(http_t* http, Destination* dest) {
    ipp_t* request = Cups().ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
    AskForDestinationAttributes(request);
    ipp_t* response = Exchange(http, request, "/");
    Cups().ippDelete(request);
    if (!response) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    ipp_status_t status = Cups().ippGetStatusCode(response);
    ERRORID error = PMERR_SPL_SPOOLER_NOT_REACHABLE;
    if (status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_OK) error = PMERR_SPL_NO_DEFAULT_PRINTER;
    if (status <= IPP_STATUS_OK_CONFLICTING && !StringAttr(response, "printer-name").empty()) {
        ReadDestination(response, "", dest);
        error = PMERR_OK;
    }
    Cups().ippDelete(response);
    return error;
}

// The user's own choice of default printer, in the order lp takes it:
// LPDEST, else PRINTER unless it is "lp", else the Default line of the
// user's lpoptions, else that of the system's. A name may carry an
// instance ("office/envelopes"), whose options lpoptions keeps.
struct Choice {
    std::string queue;
    std::string instance;
};

std::string HomeLpoptions() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.cups/lpoptions" : std::string();
}

std::string SystemLpoptions() {
    const char* root = std::getenv("CUPS_SERVERROOT");
    return std::string(root && *root ? root : "/etc/cups") + "/lpoptions";
}

Choice Split(const std::string& name) {
    size_t slash = name.find('/');
    if (slash == std::string::npos) return {name, ""};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

// Each "Dest" or "Default" line of an lpoptions file: its keyword, the
// name it is for and the options behind it.
struct LpoptionsLine {
    bool isDefault;
    Choice dest;
    std::string options;
};

std::vector<LpoptionsLine> ReadLpoptions(const std::string& path) {
    std::vector<LpoptionsLine> lines;
    if (path.empty()) return lines;
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return lines;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, f)) {
        std::string line = Trim(buf);
        size_t space = line.find_first_of(" \t");
        std::string keyword = Upper(line.substr(0, space));
        if ((keyword != "DEST" && keyword != "DEFAULT") || space == std::string::npos) continue;
        std::string rest = Trim(line.substr(space));
        size_t end = rest.find_first_of(" \t");
        lines.push_back({keyword == "DEFAULT", Split(rest.substr(0, end)),
                         end == std::string::npos ? std::string() : Trim(rest.substr(end))});
    }
    std::fclose(f);
    return lines;
}

bool ChosenDefault(Choice* choice) {
    const char* name = std::getenv("LPDEST");
    if (!name) {
        name = std::getenv("PRINTER");
        if (name && std::strcmp(name, "lp") == 0) name = nullptr;
    }
    if (name) {
        *choice = Split(name);
        return true;
    }
    for (const std::string& path : {HomeLpoptions(), SystemLpoptions()})
        for (const LpoptionsLine& line : ReadLpoptions(path))
            if (line.isDefault) {
                *choice = line.dest;
                return true;
            }
    return false;
}

// The options lpoptions keeps for a destination: the system's, then the user's over them.
Options OptionsOf(const Choice& choice) {
    Options options;
    for (const std::string& path : {SystemLpoptions(), HomeLpoptions()}) {
        for (const LpoptionsLine& line : ReadLpoptions(path)) {
            if (line.dest.queue != choice.queue || line.dest.instance != choice.instance) continue;
            cups_option_t* parsed = nullptr;
            int count = Cups().cupsParseOptions(line.options.c_str(), 0, &parsed);
            for (int i = 0; i < count; ++i) {
                auto same = [&](const auto& o) { return o.first == parsed[i].name; };
                options.erase(std::remove_if(options.begin(), options.end(), same), options.end());
                options.emplace_back(parsed[i].name, parsed[i].value);
            }
            Cups().cupsFreeOptions(count, parsed);
        }
    }
    return options;
}

std::mutex choiceMutex;
Choice lastChoice;

ERRORID ListQueues(http_t* http, std::vector<std::string>* queues) {
    ipp_t* request = Cups().ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                        "printer-name");
    ipp_t* response = Exchange(http, request, "/");
    Cups().ippDelete(request);
    if (ErrorOf(response) != PMERR_OK) {
        Cups().ippDelete(response);
        return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    }
    queues->clear();
    for (ipp_attribute_t* a = Cups().ippFirstAttribute(response); a; a = Cups().ippNextAttribute(response)) {
        const char* name = Cups().ippGetName(a);
        if (name && std::strcmp(name, "printer-name") == 0 && Cups().ippGetString(a, 0, nullptr))
            queues->push_back(Cups().ippGetString(a, 0, nullptr));
    }
    Cups().ippDelete(response);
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

// How often a queue that the server is still making is asked whether it is ready.
constexpr auto kReadyPoll = std::chrono::milliseconds(100);

// The temporary queue the server makes for an announced printer, as CUPS
// does on a printer's first use: the queue's name, once the server has
// taken the request.
ERRORID CreateLocalQueue(http_t* http, const std::string& name, const AnnouncedPrinter& printer,
                         std::string* queue) {
    ipp_t* request = Cups().ippNewRequest(IPP_OP_CUPS_CREATE_LOCAL_PRINTER);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, "ipp://localhost/");
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        Cups().cupsUser());
    Cups().ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-name", nullptr, name.c_str());
    Cups().ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr,
                        printer.deviceUri.c_str());
    Cups().ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr,
                        printer.service.c_str());
    ipp_t* answer = Exchange(http, request, "/");
    Cups().ippDelete(request);
    ERRORID error = ErrorOf(answer);
    if (error == PMERR_OK) {
        std::string uri = StringAttr(answer, "printer-uri-supported");
        size_t at = uri.rfind("/printers/");
        std::string made = at == std::string::npos ? std::string() : uri.substr(at + 10);
        // The server spells the name as it was asked for, or encodes it: the name asked for is the one to
        // use.
        *queue = made.empty() || made.find('%') != std::string::npos ? name : made;
    }
    Cups().ippDelete(answer);
    return error;
}

// Waits (within the exchange limit) until the server has made the queue's
// driverless description from the printer and the queue takes jobs: a
// printer that does not answer the server leaves it stopped.
ERRORID AwaitQueueReady(http_t* http, const std::string& queue) {
    auto deadline = std::chrono::steady_clock::now() + kExchangeLimit;
    for (;;) {
        ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
        std::string uri = "ipp://localhost" + ResourceFor(queue, "");
        Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
        static const char* const kAttrs[] = {"printer-state", "printer-is-accepting-jobs"};
        Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                             kAttrs);
        ipp_t* answer = Exchange(http, request, "/");
        Cups().ippDelete(request);
        ERRORID error = ErrorOf(answer);
        ipp_attribute_t* state =
            error == PMERR_OK ? Cups().ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM) : nullptr;
        ipp_attribute_t* accepting =
            error == PMERR_OK ? Cups().ippFindAttribute(answer, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN)
                              : nullptr;
        bool ready = state && accepting && Cups().ippGetInteger(state, 0) != IPP_PSTATE_STOPPED &&
                     Cups().ippGetBoolean(accepting, 0);
        Cups().ippDelete(answer);
        if (error != PMERR_OK || ready) return error;
        if (std::chrono::steady_clock::now() >= deadline) return PMERR_SPL_PRINTER_NOT_READY;
        if (!Pause(kReadyPoll)) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    }
}

// A default the user chose that names no queue of the server may name a
// printer that CUPS knows only from its announcement on the network. CUPS
// makes a temporary queue for such a printer when it is first used, and
// so does a print.
ERRORID LookUpAnnounced(http_t* http, const std::string& name, Destination* dest) {
    Choice choice;
    {
        std::lock_guard<std::mutex> lock(choiceMutex);
        choice = lastChoice;
    }
    if (choice.queue.empty() || (name != choice.queue && name != ProfileName(choice.queue)))
        return PMERR_SPL_QUEUE_NOT_FOUND;
    AnnouncedPrinter printer;
    if (FindAnnouncedPrinter(choice.queue, &printer) != Announced::Found) return PMERR_SPL_QUEUE_NOT_FOUND;
    std::string queue;
    ERRORID error = CreateLocalQueue(http, choice.queue, printer, &queue);
    if (error == PMERR_OK) error = AwaitQueueReady(http, queue);
    return error == PMERR_OK ? LookUpExact(http, queue, dest) : error;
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
    JobRequest job{queue, title, true, "", DefaultOptions(queue)};
    ERRORID error;
    int jobId = CreateJob(c.http, job, &error, reason);
    // A default that only discovery knows has no queue until one is made for it.
    Destination announced;
    if (jobId == 0 && error == PMERR_SPL_JOB_NOT_STARTED &&
        LookUpAnnounced(c.http, queue, &announced) == PMERR_OK) {
        job.queue = announced.queue;
        jobId = CreateJob(c.http, job, &error, reason);
    }
    if (jobId == 0) {
        if (error == PMERR_SPL_SPOOLER_NOT_REACHABLE) CloseConnection(c);
        ReturnConnection(c);
        return error;
    }
    ipp_t* answer = nullptr;
    if (StartDocument(c.http, job, jobId) && WriteDocument(c.http, document.data(), document.size()))
        answer = FinishDocument(c.http);
    bool ok = answer && Cups().ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING;
    Cups().ippDelete(answer);
    if (!ok) {
        *reason = "The print server did not take the document.";
        // A document cut off leaves its request unfinished: the job is cancelled on a connection of its own.
        CloseConnection(c);
        CancelJob(job.queue, jobId);
    }
    ReturnConnection(c);
    return ok ? PMERR_OK : PMERR_SPL_JOB_NOT_STARTED;
}

ERRORID DefaultQueue(std::string* queue) {
    ServerWait wait;
    Choice choice;
    bool chosen = ChosenDefault(&choice);
    {
        std::lock_guard<std::mutex> lock(choiceMutex);
        lastChoice = chosen ? choice : Choice();
    }
    if (chosen) {
        *queue = choice.queue;
        return queue->empty() ? PMERR_SPL_NO_DEFAULT_PRINTER : PMERR_OK;
    }
    Connection c = TakeConnection();
    if (!c) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    Destination dest;
    ERRORID error = AskDefault(c.http, &dest);
    if (error == PMERR_OK) {
        *queue = dest.queue;
        Remember(dest, false);  // its kind is settled when it is asked for
    }
    ReturnOrClose(c, error);
    return error;
}

Options DefaultOptions(const std::string& queue) {
    Choice choice;
    {
        std::lock_guard<std::mutex> lock(choiceMutex);
        choice = lastChoice;
    }
    if (choice.queue != queue) choice = {queue, ""};
    return OptionsOf(choice);
}

ERRORID LookUpQueue(http_t* http, const std::string& name, Destination* dest) {
    ServerWait wait;
    ERRORID error = LookUpExact(http, name, dest);
    if (error != PMERR_SPL_QUEUE_NOT_FOUND) return error;
    if (ProfileName(name) == name) {
        std::vector<std::string> queues;
        if (ListQueues(http, &queues) != PMERR_OK) return error;
        for (const std::string& q : queues)
            if (q != name && ProfileName(q) == name) return LookUpExact(http, q, dest);
    }
    return LookUpAnnounced(http, name, dest);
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

namespace {

// A driverless printer's own list of formats: whether it takes PCL. Asked
// of the printer at its device URI, bounded like every request.
Pcl AskPrinterForPcl(const std::string& deviceUri) {
    char scheme[32], user[256], host[256], resource[1024];
    int port = 0;
    if (Cups().httpSeparateURI(HTTP_URI_CODING_ALL, deviceUri.c_str(), scheme, sizeof scheme, user,
                               sizeof user, host, sizeof host, &port, resource,
                               sizeof resource) < HTTP_URI_STATUS_OK)
        return Pcl::Unknown;
    bool ipps = std::strcmp(scheme, "ipps") == 0;
    if (!ipps && std::strcmp(scheme, "ipp") != 0) return Pcl::Unknown;
    http_t* http = Cups().httpConnect2(host, port, nullptr, AF_UNSPEC,
                                       ipps ? HTTP_ENCRYPTION_ALWAYS : HTTP_ENCRYPTION_IF_REQUESTED, 1,
                                       static_cast<int>(kExchangeLimit.count()), nullptr);
    if (!http) return Pcl::Unknown;
    ipp_t* request = Cups().ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, deviceUri.c_str());
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                        "document-format-supported");
    ipp_t* answer = Exchange(http, request, resource);
    Cups().ippDelete(request);
    Pcl pcl = Pcl::Unknown;
    ipp_attribute_t* formats =
        ErrorOf(answer) == PMERR_OK
            ? Cups().ippFindAttribute(answer, "document-format-supported", IPP_TAG_MIMETYPE)
            : nullptr;
    if (formats) {
        pcl = Pcl::No;
        for (int i = 0; i < Cups().ippGetCount(formats); ++i) {
            const char* f = Cups().ippGetString(formats, i, nullptr);
            if (f && Upper(f) == "APPLICATION/VND.HP-PCL") pcl = Pcl::Yes;
        }
    }
    Cups().ippDelete(answer);
    Cups().httpClose(http);
    return pcl;
}

}  // namespace

Pcl PrinterTakesPcl(Destination* dest) {
    if (dest->pcl != Pcl::Unknown || !dest->converts) return dest->pcl;
    ServerWait wait;
    dest->pcl = AskPrinterForPcl(dest->deviceUri);
    if (dest->pcl != Pcl::Unknown) Remember(*dest, true);
    return dest->pcl;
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

DeviceLanguages DeviceIdLanguages(const std::string& deviceId) {
    DeviceLanguages found;
    size_t pos = 0;
    while (pos < deviceId.size()) {
        size_t end = deviceId.find(';', pos);
        if (end == std::string::npos) end = deviceId.size();
        std::string pair = deviceId.substr(pos, end - pos);
        pos = end + 1;
        size_t colon = pair.find(':');
        if (colon == std::string::npos) continue;
        std::string key = Upper(Trim(pair.substr(0, colon)));
        if (key != "CMD" && key != "COMMAND SET") continue;
        found.listed = true;
        std::string list = pair.substr(colon + 1);
        size_t p = 0;
        while (p <= list.size()) {
            size_t comma = list.find(',', p);
            if (comma == std::string::npos) comma = list.size();
            std::string token = Upper(Trim(list.substr(p, comma - p)));
            if (token == "PS" || token == "PS2" || token == "PS3" || token.rfind("POSTSCRIPT", 0) == 0)
                found.postScript = true;
            if (token.rfind("PCL", 0) == 0) found.pcl = true;
            p = comma + 1;
        }
    }
    return found;
}

namespace {

// The value between the quotes of a PPD line, "" when it has none.
std::string Quoted(const std::string& line) {
    size_t q1 = line.find('"'), q2 = line.rfind('"');
    return q1 == std::string::npos || q2 <= q1 ? std::string() : line.substr(q1 + 1, q2 - q1 - 1);
}

// The formats CUPS makes from PostScript on its way to a printer's filter.
bool MadeFromPostScript(const std::string& type) {
    static const char* const kTypes[] = {"application/pdf",
                                         "application/vnd.cups-pdf",
                                         "application/postscript",
                                         "application/vnd.cups-postscript",
                                         "application/vnd.cups-raster",
                                         "image/pwg-raster",
                                         "image/urf"};
    for (const char* t : kTypes)
        if (type == t) return true;
    return false;
}

bool PclProgram(const std::string& program) {
    std::string p = Upper(program);
    return p.find("PCL") != std::string::npos || p.find("RASTERTOHP") != std::string::npos;
}

}  // namespace

PpdKind ClassifyPpd(const std::string& ppdText) {
    PpdKind kind;
    bool psVersion = false, anyFilter = false, filterToPostScript = false;
    size_t pos = 0;
    while (pos < ppdText.size()) {
        size_t end = ppdText.find('\n', pos);
        if (end == std::string::npos) end = ppdText.size();
        std::string line = ppdText.substr(pos, end - pos);
        pos = end + 1;
        char source[256] = "", second[256] = "", third[256] = "", fourth[256] = "";
        if (line.rfind("*PSVersion:", 0) == 0) {
            psVersion = true;
        } else if (line.rfind("*1284DeviceID:", 0) == 0) {
            kind.pcl = kind.pcl || DeviceIdLanguages(Quoted(line)).pcl;
        } else if (line.rfind("*cupsFilter:", 0) == 0) {
            // source cost program
            anyFilter = true;
            if (std::sscanf(Quoted(line).c_str(), "%255s %255s %255s", source, second, third) == 3) {
                kind.converts = kind.converts || MadeFromPostScript(source);
                kind.pcl = kind.pcl || PclProgram(third);
            }
        } else if (line.rfind("*cupsFilter2:", 0) == 0) {
            // source destination cost program
            anyFilter = true;
            int n =
                std::sscanf(Quoted(line).c_str(), "%255s %255s %255s %255s", source, second, third, fourth);
            if (n < 2) continue;
            if (std::strcmp(second, "application/postscript") == 0) filterToPostScript = true;
            kind.converts = kind.converts || MadeFromPostScript(source);
            kind.pcl =
                kind.pcl || Upper(second).find("PCL") != std::string::npos || (n == 4 && PclProgram(fourth));
        }
    }
    kind.postScript = psVersion && (!anyFilter || filterToPostScript);
    return kind;
}

bool DeviceIdSpeaksPostScript(const std::string& deviceId) {
    return DeviceIdLanguages(deviceId).postScript;
}

bool PpdSpeaksPostScript(const std::string& ppdText) {
    return ClassifyPpd(ppdText).postScript;
}

}  // namespace pm::spl
