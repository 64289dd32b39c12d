// SplQueryJob: a spooled job's state, for a program that watches the job
// it sent until the printer has taken it or refused it.
#include <cstring>
#include <string>

#include "os2.h"
#include "spl/cups_dest.h"
#include "spl/cups_job.h"
#include "spl/cups_lib.h"

namespace pm::spl {
namespace {

// Turns the server's answer about one job into a single block in the caller's buffer: a PRJINFO3,
// then the queue name and the reason text that its pointers refer to. StatusBits maps the IPP
// state to the fsStatus bits, and a state without a case of its own counts as complete, with
// PRJ_ERROR added if the job was refused.
USHORT StatusBits(const JobStatus& s) {
    switch (s.state) {
        case IPP_JSTATE_PENDING:
            return PRJ_QS_QUEUED;
        case IPP_JSTATE_HELD:
            return PRJ_QS_PAUSED;
        case IPP_JSTATE_PROCESSING:
            return PRJ_QS_PRINTING;
        case IPP_JSTATE_STOPPED:
            return PRJ_QS_PAUSED | PRJ_ERROR;
        case IPP_JSTATE_CANCELED:
            return PRJ_DELETED;
        case IPP_JSTATE_ABORTED:
            return PRJ_DELETED | PRJ_ERROR;
        default:
            return static_cast<USHORT>(PRJ_COMPLETE | (s.refused ? PRJ_ERROR : 0));
    }
}

}  // namespace
}  // namespace pm::spl

using namespace pm::spl;

SPLERR APIENTRY SplQueryJob(PCSZ pszComputerName, PCSZ pszQueueName, ULONG ulJob, ULONG ulLevel, PVOID pBuf,
                            ULONG cbBuf, PULONG pcbNeeded) {
    if (pszComputerName && *pszComputerName) return NERR_QNotFound;
    if (!pszQueueName || !*pszQueueName) return NERR_QNotFound;
    if (ulLevel != 3) return ERROR_INVALID_LEVEL;
    std::string queue;
    // A name that RecallQueue does not know is used as the queue's name unchanged.
    if (!RecallQueue(pszQueueName, &queue)) queue = pszQueueName;
    JobStatus status;
    ERRORID error = QueryJob(queue, static_cast<int>(ulJob), &status);
    if (error == PMERR_SPL_QUEUE_NOT_FOUND) return NERR_JobNotFound;
    if (error != PMERR_OK) return NERR_SpoolerNotLoaded;
    std::string reason;
    JobFailed(status, &reason);
    ULONG needed = static_cast<ULONG>(sizeof(PRJINFO3) + queue.size() + 1 + reason.size() + 1);
    // Stored before the buffer is checked, so a call with a null buffer learns the size. Each call
    // queries afresh, so a longer reason can make the next one need more.
    if (pcbNeeded) *pcbNeeded = needed;
    if (!pBuf || cbBuf < needed) return NERR_BufTooSmall;
    auto* info = static_cast<PRJINFO3*>(pBuf);
    std::memset(info, 0, sizeof *info);
    char* strings = reinterpret_cast<char*>(info + 1);
    info->uJobId = static_cast<USHORT>(ulJob);
    info->fsStatus = StatusBits(status);
    // Both strings lie inside pBuf, so the pointers last only as long as that buffer.
    info->pszQueue = strings;
    std::memcpy(strings, queue.c_str(), queue.size() + 1);
    info->pszStatus = strings + queue.size() + 1;
    std::memcpy(info->pszStatus, reason.c_str(), reason.size() + 1);
    return 0;
}
