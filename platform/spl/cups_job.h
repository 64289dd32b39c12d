// Jobs on the print server: created, given their document, watched and
// cancelled, every exchange bounded (spl/cups_exchange.h). Never seen by
// programs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "os2.h"

typedef struct _http_s http_t;

namespace pm::spl {

using Options = std::vector<std::pair<std::string, std::string>>;

// What a job is to be: its title, and for a document CUPS converts, its
// format, media and the other options it goes with.
struct JobRequest {
    std::string queue;
    std::string title;
    bool postScript = false;  // application/postscript, converted; else raw
    std::string media;        // a PWG media name, "" for the printer's default
    Options options;
    // The document's length when it is known before it is written, else -1.
    // A known length goes ahead of the data instead of chunks around each
    // piece, which the server takes in faster.
    long long length = -1;
};

// The job's id, or 0 with *error (PMERR_SPL_SPOOLER_NOT_REACHABLE when the
// server gave no whole answer, PMERR_SPL_JOB_NOT_STARTED when it refused).
int CreateJob(http_t* http, const JobRequest& job, ERRORID* error, std::string* reason);
// Starts the job's one document, of job.length bytes when that is known;
// false when the server did not take it.
bool StartDocument(http_t* http, const JobRequest& job, int jobId);
// Cancels a job, on a connection of its own (a document that was cut off
// leaves its own connection unusable).
void CancelJob(const std::string& queue, int jobId);

// A job as the print server reports it.
struct JobStatus {
    int state = 0;         // IPP job state: 3 pending ... 6 stopped, 7 canceled, 8 aborted, 9 completed
    std::string reasons;   // job-state-reasons, joined by ","
    std::string message;   // job-printer-state-message: the printer's own words
    bool refused = false;  // the printer did not take the document
};
// PMERR_OK with the job's status, PMERR_SPL_SPOOLER_NOT_REACHABLE, or
// PMERR_SPL_QUEUE_NOT_FOUND when the server knows no such job.
ERRORID QueryJob(const std::string& queue, int jobId, JobStatus* status);
// Whether a status reports that the job failed, and why, in CUPS's words.
bool JobFailed(const JobStatus& status, std::string* reason);

}  // namespace pm::spl
