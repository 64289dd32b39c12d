// The spooler's queue manager calls: one job per document, streamed to the
// print server in the caller's pieces: raw, or PostScript that the server
// converts for the queue's printer.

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
};

constexpr HSPL kFirstHspl = 0x5B000001;

std::mutex mutex;
std::map<HSPL, QueueHandle> handles;
HSPL nextHspl = kFirstHspl;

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
    CancelOpenDocument(h);
    ReturnConnection(h->connection);
    handles.erase(hspl);
}

// The form named by spooler parameters such as "FORM=iso_dl_110x220mm".
std::string FormOf(PCSZ spoolerParams) {
    if (!spoolerParams) return {};
    std::string params = spoolerParams;
    size_t at = params.find("FORM=");
    if (at == std::string::npos) return {};
    std::string form = params.substr(at + 5);
    return form.substr(0, form.find_first_of("; "));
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
    if (postScript) {
        h.job.media = FormOf(lCount >= 8 ? pqmdopData[7] : nullptr);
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
    if (h->writeFailed || (lCount > 0 && !WriteDocument(h->connection.http, static_cast<const char*>(pData),
                                                        static_cast<size_t>(lCount)))) {
        h->writeFailed = true;
        pm::win::SetLastError(PMERR_SPL_WRITE_FAILED);
        return FALSE;
    }
    return TRUE;
}

// The job's id once the server has taken the whole document: an answer
// that is not a whole, successful one is no print.
ULONG APIENTRY SplQmEndDoc(HSPL hspl) {
    ServerWait wait;
    std::lock_guard<std::mutex> lock(mutex);
    QueueHandle* h = Find(hspl);
    if (!h) return 0;
    if (!h->documentOpen) {
        pm::win::SetLastError(PMERR_SPL_JOB_NOT_STARTED);
        return 0;
    }
    ipp_t* answer = h->writeFailed ? nullptr : FinishDocument(h->connection.http);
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
    Release(hspl, h);
    return TRUE;
}

// Closing already cancels a document that was not ended: an abort is a close.
BOOL APIENTRY SplQmAbort(HSPL hspl) {
    return SplQmClose(hspl);
}
