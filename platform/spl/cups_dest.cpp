#include "spl/cups_dest.h"

#include <cups/cups.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/codepage.h"

namespace pm::spl {
namespace {

constexpr int kConnectTimeoutMs = 10000;
constexpr size_t kMaxProfileName = 78;

// libcups would otherwise ask for a password on the terminal and wait.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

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

ERRORID ErrorOfLastRequest() {
    switch (cupsLastError()) {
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
    ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO);
    const char* v = a ? ippGetString(a, 0, nullptr) : nullptr;
    return v ? v : "";
}

std::string FetchPpd(http_t* http, const std::string& queue) {
    int fd = memfd_create("ppd", MFD_CLOEXEC);
    if (fd < 0) return {};
    std::string text;
    if (cupsGetFd(http, ResourceFor(queue, ".ppd").c_str(), fd) == HTTP_STATUS_OK) {
        lseek(fd, 0, SEEK_SET);
        char buf[8192];
        ssize_t n;
        while ((n = read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    return text;
}

ERRORID LookUpExact(http_t* http, const std::string& queue, Destination* dest) {
    if (queue.empty() || queue.find('/') != std::string::npos) return PMERR_SPL_QUEUE_NOT_FOUND;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    std::string uri = "ipp://localhost" + ResourceFor(queue, "");
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    static const char* const kAttrs[] = {"printer-name", "printer-make-and-model", "device-uri",
                                         "printer-device-id"};
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr, kAttrs);
    ipp_t* response = cupsDoRequest(http, request, "/");
    ERRORID error = response ? ErrorOfLastRequest() : PMERR_SPL_SPOOLER_NOT_REACHABLE;
    if (response && cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) error = PMERR_SPL_QUEUE_NOT_FOUND;
    if (error == PMERR_OK) {
        dest->queue = StringAttr(response, "printer-name");
        if (dest->queue.empty()) dest->queue = queue;
        dest->makeAndModel = StringAttr(response, "printer-make-and-model");
        dest->deviceUri = StringAttr(response, "device-uri");
        dest->deviceId = StringAttr(response, "printer-device-id");
    }
    ippDelete(response);
    if (error != PMERR_OK) return error;
    dest->postScript =
        DeviceIdSpeaksPostScript(dest->deviceId) || PpdSpeaksPostScript(FetchPpd(http, dest->queue));
    return PMERR_OK;
}

ERRORID ListQueues(http_t* http, std::vector<std::string>* queues) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-name");
    ipp_t* response = cupsDoRequest(http, request, "/");
    if (!response) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    queues->clear();
    for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char* name = ippGetName(a);
        if (name && std::strcmp(name, "printer-name") == 0 && ippGetString(a, 0, nullptr))
            queues->push_back(ippGetString(a, 0, nullptr));
    }
    ippDelete(response);
    std::sort(queues->begin(), queues->end());
    return PMERR_OK;
}

}  // namespace

http_t* Connect() {
    cupsSetPasswordCB2(NoPassword, nullptr);
    // Re-read CUPS_SERVER and client.conf, so a changed server takes effect.
    cupsSetServer(nullptr);
    return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs,
                        nullptr);
}

ERRORID PrintPostScript(const std::string& queue, const std::string& title, const std::string& document,
                        std::string* reason) {
    http_t* http = Connect();
    if (!http) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    int job = cupsCreateJob(http, queue.c_str(), title.c_str(), 0, nullptr);
    bool ok = job != 0 &&
              cupsStartDocument(http, queue.c_str(), job, title.c_str(), CUPS_FORMAT_POSTSCRIPT, 1) ==
                  HTTP_STATUS_CONTINUE &&
              cupsWriteRequestData(http, document.data(), document.size()) == HTTP_STATUS_CONTINUE &&
              cupsFinishDocument(http, queue.c_str()) == IPP_STATUS_OK;
    if (!ok) {
        *reason = cupsLastErrorString();
        if (job != 0) cupsCancelJob2(http, queue.c_str(), job, 0);
    }
    httpClose(http);
    return ok ? PMERR_OK : PMERR_SPL_JOB_NOT_STARTED;
}

ERRORID DefaultQueue(std::string* queue) {
    http_t* http = Connect();
    if (!http) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    const char* name = cupsGetDefault2(http);
    ERRORID error;
    if (name && *name) {
        *queue = name;
        *queue = queue->substr(0, queue->find('/'));  // no instance
        error = PMERR_OK;
    } else {
        ipp_status_t status = cupsLastError();
        error = (status == IPP_STATUS_ERROR_NOT_FOUND || status == IPP_STATUS_OK)
                    ? PMERR_SPL_NO_DEFAULT_PRINTER
                    : PMERR_SPL_SPOOLER_NOT_REACHABLE;
    }
    httpClose(http);
    return error;
}

ERRORID LookUpQueue(http_t* http, const std::string& name, Destination* dest) {
    ERRORID error = LookUpExact(http, name, dest);
    if (error != PMERR_SPL_QUEUE_NOT_FOUND || ProfileName(name) != name) return error;
    std::vector<std::string> queues;
    if (ListQueues(http, &queues) != PMERR_OK) return error;
    for (const std::string& q : queues)
        if (q != name && ProfileName(q) == name) return LookUpExact(http, q, dest);
    return error;
}

ERRORID LookUpQueue(const std::string& name, Destination* dest) {
    http_t* http = Connect();
    if (!http) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    ERRORID error = LookUpQueue(http, name, dest);
    httpClose(http);
    return error;
}

ERRORID QueueNames(std::vector<std::string>* queues) {
    http_t* http = Connect();
    if (!http) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    ERRORID error = ListQueues(http, queues);
    httpClose(http);
    return error;
}

std::string ProfileName(const std::string& queue) {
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
    size_t fixed = port.size() + 1 + driver.size() + 1 + queue.size() + 2;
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
        if (key != "CMD" && key != "COMMAND SET") continue;
        std::string list = pair.substr(colon + 1);
        size_t p = 0;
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
            anyFilter = true;
        } else if (line.rfind("*cupsFilter2:", 0) == 0) {
            anyFilter = true;
            size_t q1 = line.find('"'), q2 = line.rfind('"');
            if (q1 == std::string::npos || q2 <= q1) continue;
            std::string value = line.substr(q1 + 1, q2 - q1 - 1);
            char source[256] = "", destination[256] = "";
            if (std::sscanf(value.c_str(), "%255s %255s", source, destination) == 2 &&
                std::strcmp(destination, "application/postscript") == 0)
                filterToPostScript = true;
        }
    }
    return psVersion && (!anyFilter || filterToPostScript);
}

}  // namespace pm::spl
