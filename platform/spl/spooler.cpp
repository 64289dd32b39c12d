// The spooler's queue manager calls: one job per document, streamed to the
// print server in the caller's pieces: raw, or PostScript that the server
// converts for the queue's printer.

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "os2.h"
#include "spl/cups_connection.h"
#include "spl/cups_dest.h"
#include "spl/cups_exchange.h"
#include "spl/cups_job.h"
#include "spl/cups_lib.h"
#include "win/wm_internal.h"

namespace pm::spl {
namespace {

struct QueueHandle {
    Connection connection;
    JobRequest job;
    int jobId = 0;
    bool documentOpen = false;  // started and not yet ended
    bool writeFailed = false;
    long long owed = -1;  // bytes the document still owes its stated length; -1: none stated
};

constexpr HSPL kFirstHspl = 0x5B000001;

// Guards handles and nextHspl. The document calls hold it while they wait for the server too, so
// calls from several threads run one after another and a handle cannot be closed in the middle of
// a write.
std::mutex mutex;
std::map<HSPL, QueueHandle> handles;
HSPL nextHspl = kFirstHspl;

// The pointer is good only while the caller holds the mutex and until the entry is erased.
QueueHandle* Find(HSPL hspl) {
    auto it = handles.find(hspl);
    if (it == handles.end()) {
        pm::win::SetLastError(PMERR_SPL_INVALID_HSPL);
        return nullptr;
    }
    return &it->second;
}

// A job that was started and not ended never prints: the unfinished
// request is dropped with its connection and the job is cancelled.
// The handle keeps a connection for a document that may follow.
void CancelOpenDocument(QueueHandle* h) {
    if (!h->documentOpen) return;
    CloseConnection(h->connection);
    CancelJob(h->job.queue, h->jobId);
    h->connection = TakeConnection();
    h->documentOpen = false;
}

void Release(HSPL hspl, QueueHandle* h) {
    // Comes first, because only a connection between requests may be given back. The entry is
    // erased last, and h must not be used after that.
    CancelOpenDocument(h);
    ReturnConnection(h->connection);
    handles.erase(hspl);
}

// A spooler parameter such as FORM=iso_dl_110x220mm or SIZE=70000, among
// others separated by blanks or semicolons; "" when it is not given.
std::string ParamOf(PCSZ spoolerParams, const std::string& key) {
    std::string params = spoolerParams ? spoolerParams : "";
    for (size_t start = 0, end; start < params.size(); start = end + 1) {
        end = std::min(params.find_first_of("; ", start), params.size());
        if (params.compare(start, key.size() + 1, key + "=") == 0)
            return params.substr(start + key.size() + 1, end - start - key.size() - 1);
    }
    return {};
}

// The length in bytes that SIZE= states for each document, or -1.
long long SizeOf(PCSZ spoolerParams) {
    std::string digits = ParamOf(spoolerParams, "SIZE");
    if (digits.empty() || digits.size() > 15 || digits.find_first_not_of("0123456789") != std::string::npos)
        return -1;
    return std::stoll(digits);
}

// The data type of the open data: PM_Q_RAW when none is given.
bool ReadDataType(LONG count, PDEVOPENDATA data, bool* postScript) {
    PCSZ type = count >= 4 ? data[3] : nullptr;
    *postScript = type && std::strcmp(type, "PM_Q_POSTSCRIPT") == 0;
    return !type || *postScript || std::strcmp(type, "PM_Q_RAW") == 0;
}

}  // namespace
}  // namespace pm::spl

using namespace pm::spl;

HSPL APIENTRY SplQmOpen(PCSZ pszToken, LONG lCount, PDEVOPENDATA pqmdopData) {
    ServerWait wait;
    if (!pszToken || lCount < 1 || !pqmdopData || !pqmdopData[0] || !*pqmdopData[0]) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return SPL_ERROR;
    }
    bool postScript = false;
    if (!ReadDataType(lCount, pqmdopData, &postScript)) {
        pm::win::SetLastError(PMERR_SPL_INV_DATATYPE);
        return SPL_ERROR;
    }
    // The queue found by the discovery of the print under way needs no second lookup.
    Destination dest;
    bool found = RecallQueue(pqmdopData[0], &dest.queue);
    Connection connection = TakeConnection();
    if (!connection) {
        pm::win::SetLastError(PMERR_SPL_SPOOLER_NOT_REACHABLE);
        return SPL_ERROR;
    }
    ERRORID error = found ? PMERR_OK : LookUpQueue(connection.http, pqmdopData[0], &dest);
    if (error != PMERR_OK) {
        CloseConnection(connection);
        pm::win::SetLastError(error);
        return SPL_ERROR;
    }
    std::lock_guard<std::mutex> lock(mutex);
    HSPL hspl = nextHspl++;
    if (nextHspl == SPL_ERROR) nextHspl = kFirstHspl;
    QueueHandle& h = handles[hspl];
    h.connection = std::move(connection);
    h.job.queue = dest.queue;
    h.job.postScript = postScript;
    PCSZ spoolerParams = lCount >= 8 ? pqmdopData[7] : nullptr;
    h.job.length = SizeOf(spoolerParams);
    if (postScript) {
        h.job.media = ParamOf(spoolerParams, "FORM");
        h.job.options = DefaultOptions(dest.queue);
    }
    return hspl;
}

BOOL APIENTRY SplQmStartDoc(HSPL hspl, PCSZ pszDocName) {
    ServerWait wait;
    std::lock_guard<std::mutex> lock(mutex);
    QueueHandle* h = Find(hspl);
    if (!h) return FALSE;
    if (h->documentOpen || !h->connection) {
        pm::win::SetLastError(PMERR_SPL_JOB_NOT_STARTED);
        return FALSE;
    }
    h->job.title = pszDocName ? pszDocName : "";
    ERRORID error;
    int jobId = CreateJob(h->connection.http, h->job, &error, nullptr);
    if (jobId == 0) {
        if (error == PMERR_SPL_SPOOLER_NOT_REACHABLE) CloseConnection(h->connection);
        pm::win::SetLastError(error);
        return FALSE;
    }
    h->jobId = jobId;
    h->documentOpen = true;
    h->writeFailed = false;
    h->owed = h->job.length;
    if (!StartDocument(h->connection.http, h->job, jobId)) {
        CancelOpenDocument(h);
        pm::win::SetLastError(PMERR_SPL_JOB_NOT_STARTED);
        return FALSE;
    }
    return TRUE;
}

BOOL APIENTRY SplQmWrite(HSPL hspl, LONG lCount, PVOID pData) {
    ServerWait wait;
    std::lock_guard<std::mutex> lock(mutex);
    QueueHandle* h = Find(hspl);
    if (!h) return FALSE;
    if (!h->documentOpen) {
        pm::win::SetLastError(PMERR_SPL_JOB_NOT_STARTED);
        return FALSE;
    }
    if (lCount < 0 || (lCount > 0 && !pData)) {
        pm::win::SetLastError(PMERR_PARAMETER_OUT_OF_RANGE);
        return FALSE;
    }
    // Data beyond the stated length would be taken for the next request.
    bool tooLong = h->owed >= 0 && lCount > h->owed;
    if (h->writeFailed || tooLong ||
        (lCount > 0 &&
         !WriteDocument(h->connection.http, static_cast<const char*>(pData), static_cast<size_t>(lCount)))) {
        h->writeFailed = true;
        pm::win::SetLastError(PMERR_SPL_WRITE_FAILED);
        return FALSE;
    }
    if (h->owed >= 0) h->owed -= lCount;
    return TRUE;
}

// The job's id once the server has taken the whole document: an answer
// that is not a whole, successful one is no print, and neither is a
// document shorter than its stated length.
ULONG APIENTRY SplQmEndDoc(HSPL hspl) {
    ServerWait wait;
    std::lock_guard<std::mutex> lock(mutex);
    QueueHandle* h = Find(hspl);
    if (!h) return 0;
    if (!h->documentOpen) {
        pm::win::SetLastError(PMERR_SPL_JOB_NOT_STARTED);
        return 0;
    }
    ipp_t* answer =
        h->writeFailed || h->owed > 0 ? nullptr : FinishDocument(h->connection.http, h->job.length < 0);
    bool taken = answer && Cups().ippGetStatusCode(answer) <= IPP_STATUS_OK_CONFLICTING;
    Cups().ippDelete(answer);
    if (!taken) {
        CancelOpenDocument(h);
        pm::win::SetLastError(PMERR_SPL_WRITE_FAILED);
        return 0;
    }
    h->documentOpen = false;
    return static_cast<ULONG>(h->jobId);
}

BOOL APIENTRY SplQmClose(HSPL hspl) {
    ServerWait wait;
    std::lock_guard<std::mutex> lock(mutex);
    QueueHandle* h = Find(hspl);
    if (!h) return FALSE;
    // Ends a document still open by cancelling it, then gives the connection back for the next
    // print.
    Release(hspl, h);
    return TRUE;
}

// Closing already cancels a document that was not ended: an abort is a close.
BOOL APIENTRY SplQmAbort(HSPL hspl) {
    return SplQmClose(hspl);
}
