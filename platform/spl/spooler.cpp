// The spooler's queue manager calls: one raw job per document, streamed to
// the print server in the caller's pieces.

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "os2.h"
#include "spl/cups_connection.h"
#include "spl/cups_dest.h"
#include "spl/cups_lib.h"
#include "win/wm_internal.h"

namespace pm::spl {
namespace {

// Owns its connection from the opening of the queue to its close. One handle can print several
// documents in turn, and jobId is that of the latest.
struct QueueHandle {
    Connection connection;
    std::string queue;
    int jobId = 0;
    bool documentOpen = false;  // started and not yet ended
    bool writeFailed = false;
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
    h->connection = TakeConnection();
    // If the server cannot be reached now, the handle is left without a connection and
    // SplQmStartDoc refuses further documents on it.
    if (h->connection) Cups().cupsCancelJob2(h->connection.http, h->queue.c_str(), h->jobId, 0);
    h->documentOpen = false;
}

// Create-Job asked directly: libcups' cupsCreateJob looks the destination
// up twice more first, which the queue's opening has done already.
int CreateJob(http_t* http, const std::string& queue, const char* title) {
    ipp_t* request = Cups().ippNewRequest(IPP_OP_CREATE_JOB);
    std::string uri = "ipp://localhost" + ResourcePath(queue);
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                        Cups().cupsUser());
    Cups().ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title);
    ipp_t* response = Cups().cupsDoRequest(http, request, ResourcePath(queue).c_str());
    ipp_attribute_t* id = response ? Cups().ippFindAttribute(response, "job-id", IPP_TAG_INTEGER) : nullptr;
    // A job number counts only when the request succeeded; 0 tells the caller that there is no
    // job.
    int jobId = id && Cups().cupsLastError() <= IPP_STATUS_OK_CONFLICTING ? Cups().ippGetInteger(id, 0) : 0;
    Cups().ippDelete(response);
    return jobId;
}

void Release(HSPL hspl, QueueHandle* h) {
    // Comes first, because only a connection between requests may be given back. The entry is
    // erased last, and h must not be used after that.
    CancelOpenDocument(h);
    ReturnConnection(h->connection);
    handles.erase(hspl);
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
    // The data type is checked only when the caller gives one: with fewer than four entries, or a
    // null fourth, the data is taken as raw.
    if (lCount >= 4 && pqmdopData[3] && std::strcmp(pqmdopData[3], "PM_Q_RAW") != 0) {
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
    // Uses the connection already taken, which then stays with the handle for the job.
    ERRORID error = found ? PMERR_OK : LookUpQueue(connection.http, pqmdopData[0], &dest);
    if (error != PMERR_OK) {
        CloseConnection(connection);
        pm::win::SetLastError(error);
        return SPL_ERROR;
    }
    // Taken only now, so that connecting and looking up do not block calls on other handles.
    std::lock_guard<std::mutex> lock(mutex);
    HSPL hspl = nextHspl++;
    if (nextHspl == SPL_ERROR) nextHspl = kFirstHspl;
    QueueHandle& h = handles[hspl];
    h.connection = std::move(connection);
    h.queue = dest.queue;
    return hspl;
}

BOOL APIENTRY SplQmStartDoc(HSPL hspl, PCSZ pszDocName) {
    ServerWait wait;
    std::lock_guard<std::mutex> lock(mutex);
    QueueHandle* h = Find(hspl);
    if (!h) return FALSE;
    // One document at a time: the one before has to be ended first.
    if (h->documentOpen || !h->connection) {
        pm::win::SetLastError(PMERR_SPL_JOB_NOT_STARTED);
        return FALSE;
    }
    const char* title = pszDocName ? pszDocName : "";
    int jobId = CreateJob(h->connection.http, h->queue, title);
    if (jobId == 0) {
        ipp_status_t status = Cups().cupsLastError();
        pm::win::SetLastError(status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE ? PMERR_SPL_SPOOLER_NOT_REACHABLE
                                                                             : PMERR_SPL_JOB_NOT_STARTED);
        return FALSE;
    }
    // Set before the document is started, because CancelOpenDocument acts only on an open document
    // and needs the job number. Otherwise a failed start would leave an empty job on the server.
    h->jobId = jobId;
    h->documentOpen = true;
    h->writeFailed = false;
    if (Cups().cupsStartDocument(h->connection.http, h->queue.c_str(), jobId, title, CUPS_FORMAT_RAW, 1) !=
        HTTP_STATUS_CONTINUE) {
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
    // After one failed write the later ones fail without sending, since the document would have a
    // gap. Writing 0 bytes to an open document succeeds and sends nothing.
    if (h->writeFailed ||
        (lCount > 0 && Cups().cupsWriteRequestData(h->connection.http, static_cast<const char*>(pData),
                                                   static_cast<size_t>(lCount)) != HTTP_STATUS_CONTINUE)) {
        h->writeFailed = true;
        pm::win::SetLastError(PMERR_SPL_WRITE_FAILED);
        return FALSE;
    }
    return TRUE;
}

ULONG APIENTRY SplQmEndDoc(HSPL hspl) {
    ServerWait wait;
    std::lock_guard<std::mutex> lock(mutex);
    QueueHandle* h = Find(hspl);
    if (!h) return 0;
    if (!h->documentOpen) {
        pm::win::SetLastError(PMERR_SPL_JOB_NOT_STARTED);
        return 0;
    }
    // A document with a failed write is cancelled and never finished, so no partial job is
    // printed. The error is the same when the server does not accept the end of the document.
    if (h->writeFailed || Cups().cupsFinishDocument(h->connection.http, h->queue.c_str()) != IPP_STATUS_OK) {
        CancelOpenDocument(h);
        pm::win::SetLastError(PMERR_SPL_WRITE_FAILED);
        return 0;
    }
    // The connection stays with the handle, ready for another SplQmStartDoc.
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
