/*
 * Builds the IPP requests that create, fill, cancel and query a print job, and turns the answers
 * into ids, error codes and a JobStatus. A job takes two steps: CreateJob gets an id, then
 * StartDocument opens the document on the caller's connection and leaves it ready for the data,
 * which WriteDocument and FinishDocument carry on. CancelJob and QueryJob take a connection for
 * one exchange and give it back only after a whole answer. QueryJob's status is what JobFailed
 * judges. Nothing here calls CupsLoaded(), so it must have said true before a request is built.
 */
#include "spl/cups_job.h"

#include "spl/cups_connection.h"
#include "spl/cups_dest.h"
#include "spl/cups_exchange.h"
#include "spl/cups_lib.h"

namespace pm::spl {
namespace {

// The caller owns the request and must delete it. IPP wants the target first among the operation
// attributes, after the charset and language that ippNewRequest puts in, so callers add job-id and
// the rest only afterwards.
ipp_t* JobRequestFor(ipp_op_t op, const std::string& queue) {
    ipp_t* request = Cups().ippNewRequest(op);
    std::string uri = "ipp://localhost" + ResourcePath(queue);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        Cups().cupsUser());
    return request;
}

// The IPP success codes are the lowest ones, 0 to 2, with ok-conflicting the last; a null answer
// counts as failure.
bool Succeeded(ipp_t* answer) {
    return answer && Cups().ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING;
}

// A missing attribute gives "", and a null value is skipped without leaving an empty place: "a",
// null, "b" becomes "a,b".
std::string Joined(ipp_attribute_t* a) {
    std::string out;
    for (int i = 0; a && i < Cups().ippGetCount(a); ++i) {
        const char* v = Cups().ippGetString(a, i, nullptr);
        if (!v) continue;
        if (!out.empty()) out += ",";
        out += v;
    }
    return out;
}

// Commas around both sides make only whole reasons match: "job-stopped" is not found in
// "job-stopped-later", yet it is found at the start or end of the list.
bool HasReason(const std::string& reasons, const std::string& reason) {
    return ("," + reasons + ",").find("," + reason + ",") != std::string::npos;
}

// A document the printer would not take: CUPS ends such a job "completed"
// and keeps the backend's last words as its message ("Unable to add
// document to print job."), which a job that printed no longer has; or it
// names the error among its reasons.
bool Refused(const std::string& reasons, const std::string& message) {
    // An error reason decides first, even beside "job-completed-successfully".
    for (const char* r : {"document-unprintable-error", "document-format-error", "document-access-error",
                          "document-format-not-supported", "job-completed-with-errors"})
        if (HasReason(reasons, r)) return true;
    // Without an error reason, a leftover message alone means refusal unless success is stated:
    // reasons "" with a message gives true, "job-completed-successfully" with the same message
    // gives false.
    return !message.empty() && !HasReason(reasons, "job-completed-successfully");
}

}  // namespace

// Leaves http to the caller, who has to close it when no whole answer came. error must not be
// null; reason may be, and is written only on failure.
int CreateJob(http_t* http, const JobRequest& job, ERRORID* error, std::string* reason) {
    ipp_t* request = JobRequestFor(IPP_OP_CREATE_JOB, job.queue);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job.title.c_str());
    // A raw job goes without its options and media, since only a converted document can follow
    // them.
    if (job.postScript) {
        int count = 0;
        cups_option_t* options = nullptr;
        for (const auto& [name, value] : job.options)
            count = Cups().cupsAddOption(name.c_str(), value.c_str(), count, &options);
        // Added last because cupsAddOption replaces an option of the same name: job.media wins
        // over a "media" among the options.
        if (!job.media.empty()) count = Cups().cupsAddOption("media", job.media.c_str(), count, &options);
        Cups().cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
        // The request holds its own copies by now, so the option array can go.
        Cups().cupsFreeOptions(count, options);
    }
    ipp_t* answer = Exchange(http, request, ResourcePath(job.queue));
    Cups().ippDelete(request);
    ipp_attribute_t* id =
        Succeeded(answer) ? Cups().ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER) : nullptr;
    // 0 stands for every failure: no answer, an error status, or a success that names no job-id.
    int jobId = id ? Cups().ippGetInteger(id, 0) : 0;
    *error = PMERR_OK;
    if (jobId == 0) {
        // A server that answers "service unavailable" is treated like one that gave no answer; any
        // other failure means the job was not started.
        bool unavailable = !answer || Cups().ippGetStatusCode(answer) == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE;
        *error = unavailable ? PMERR_SPL_SPOOLER_NOT_REACHABLE : PMERR_SPL_JOB_NOT_STARTED;
        ipp_attribute_t* message =
            answer ? Cups().ippFindAttribute(answer, "status-message", IPP_TAG_TEXT) : nullptr;
        const char* text = message ? Cups().ippGetString(message, 0, nullptr) : nullptr;
        if (reason) *reason = text ? text : !answer ? "The print server gave no answer." : "";
    }
    Cups().ippDelete(answer);
    return jobId;
}

// True leaves the request open on http: the document's bytes must follow, then FinishDocument. The
// bound covers only this opening step and ends on return.
bool StartDocument(http_t* http, const JobRequest& job, int jobId) {
    ExchangeBound bound(http);
    ipp_t* request = JobRequestFor(IPP_OP_SEND_DOCUMENT, job.queue);
    Cups().ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "document-name", nullptr,
                        job.title.c_str());
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
                        job.postScript ? CUPS_FORMAT_POSTSCRIPT : CUPS_FORMAT_RAW);
    Cups().ippAddBoolean(request, IPP_TAG_OPERATION, "last-document", 1);
    // The length counts the IPP request as well as the document: a 200-byte request before 1000
    // bytes of data gives 1200. A negative job.length selects chunks instead.
    size_t length =
        job.length < 0 ? CUPS_LENGTH_VARIABLE : Cups().ippLength(request) + static_cast<size_t>(job.length);
    http_status_t status =
        bound.Over() ? HTTP_STATUS_ERROR
                     : Cups().cupsSendRequest(http, request, ResourcePath(job.queue).c_str(), length);
    Cups().ippDelete(request);
    // The server asks for the data with 100 Continue, so any other status is a failure. The bound
    // is asked again because it may have run out while the request was being sent.
    return status == HTTP_STATUS_CONTINUE && !bound.Over();
}

void CancelJob(const std::string& queue, int jobId) {
    Connection c = TakeConnection();
    if (!c) return;
    ipp_t* request = JobRequestFor(IPP_OP_CANCEL_JOB, queue);
    Cups().ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ipp_t* answer = Exchange(c.http, request, ResourcePath(queue));
    Cups().ippDelete(request);
    // An error status still arrived whole, so the connection stays usable; only a missing answer
    // closes it. Whether the cancel succeeded is not reported.
    if (answer) {
        ReturnConnection(c);
    } else {
        CloseConnection(c);
    }
    Cups().ippDelete(answer);
}

// status is written only when the server's answer is a success, so callers must go by the returned
// error before reading it.
ERRORID QueryJob(const std::string& queue, int jobId, JobStatus* status) {
    Connection c = TakeConnection();
    if (!c) return PMERR_SPL_SPOOLER_NOT_REACHABLE;
    ipp_t* request = JobRequestFor(IPP_OP_GET_JOB_ATTRIBUTES, queue);
    Cups().ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    static const char* const kAttrs[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    // The 3 must match the number of names in kAttrs.
    Cups().ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                         kAttrs);
    ipp_t* answer = Exchange(c.http, request, ResourcePath(queue));
    Cups().ippDelete(request);
    ERRORID error = PMERR_SPL_SPOOLER_NOT_REACHABLE;
    if (answer && Succeeded(answer)) {
        ipp_attribute_t* state = Cups().ippFindAttribute(answer, "job-state", IPP_TAG_ENUM);
        status->state = state ? Cups().ippGetInteger(state, 0) : 0;
        status->reasons = Joined(Cups().ippFindAttribute(answer, "job-state-reasons", IPP_TAG_KEYWORD));
        ipp_attribute_t* message = Cups().ippFindAttribute(answer, "job-printer-state-message", IPP_TAG_TEXT);
        const char* text = message ? Cups().ippGetString(message, 0, nullptr) : nullptr;
        status->message = text ? text : "";
        // Only a completed job is tested for refusal, since a job still under way may well carry a
        // printer message.
        status->refused = status->state == IPP_JSTATE_COMPLETED && Refused(status->reasons, status->message);
        // No job-state leaves 0, which is no IPP state, so such an answer counts as no usable
        // answer.
        error = status->state ? PMERR_OK : PMERR_SPL_SPOOLER_NOT_REACHABLE;
    } else if (answer && Cups().ippGetStatusCode(answer) == IPP_STATUS_ERROR_NOT_FOUND) {
        error = PMERR_SPL_QUEUE_NOT_FOUND;
    }
    if (answer) {
        ReturnConnection(c);
    } else {
        CloseConnection(c);
    }
    Cups().ippDelete(answer);
    return error;
}

// reason is left alone unless the job failed. An aborted job with an empty message and reasons
// "aborted-by-system" reports "aborted-by-system".
bool JobFailed(const JobStatus& status, std::string* reason) {
    bool failed = status.refused || status.state == IPP_JSTATE_STOPPED ||
                  status.state == IPP_JSTATE_CANCELED || status.state == IPP_JSTATE_ABORTED;
    if (failed) *reason = !status.message.empty() ? status.message : status.reasons;
    return failed;
}

}  // namespace pm::spl
