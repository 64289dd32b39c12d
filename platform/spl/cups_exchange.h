// Exchanges with the print server that are bounded as a whole: in time (a
// server that trickles a byte at a time is given up on like a silent one)
// and in size (an endless answer is cut off, never kept in memory), and
// that end at once when the program is asked to end. A request that is not
// answered whole is a failed request, never a short answer: its connection
// is left unusable and is to be closed. Never seen by programs.
#pragma once

#include <cups/cups.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace pm::spl {

constexpr std::chrono::milliseconds kExchangeLimit{10000};
// An answer to a request, or a file such as a PPD, is at most this long.
constexpr size_t kMaxAnswerBytes = 4u << 20;

// While one lives, the connection it watches is shut down when the time is
// up or the process gets SIGTERM; the signal is raised again when it ends,
// so the program's own handling of it follows. Without a connection (http
// nullptr) it bounds a wait of another kind, which asks Over().
class ExchangeBound {
public:
    explicit ExchangeBound(http_t* http, std::chrono::milliseconds limit = kExchangeLimit);
    ~ExchangeBound();
    ExchangeBound(const ExchangeBound&) = delete;
    ExchangeBound& operator=(const ExchangeBound&) = delete;
    // The time ran out or the program is to end: the exchange has failed.
    bool Over() const;

private:
    unsigned long long watch_;  // which watch of the one watcher thread is this bound's
};

// Sends request (which stays the caller's) and reads the whole answer:
// nullptr when none came whole, in time and in size.
ipp_t* Exchange(http_t* http, ipp_t* request, const std::string& resource);
// Ends the document data written after StartDocument (spl/cups_job.h) and
// reads the answer, as Exchange. chunked: the data went without a length
// ahead of it, so the end of its chunks is sent first.
ipp_t* FinishDocument(http_t* http, bool chunked = true);
// One document piece, bounded as an exchange of its own.
bool WriteDocument(http_t* http, const char* data, size_t length);

// Waits for the time given: false when the program was asked to end meanwhile.
bool Pause(std::chrono::milliseconds time);

enum class Download { Got, Missing, Failed };
// A file of the server (a queue's PPD): Got with its whole text, Missing
// when the server has none, Failed when it did not arrive whole (cut off,
// broken chunks, too long, too slow).
Download DownloadFile(http_t* http, const std::string& resource, std::string* text);

}  // namespace pm::spl
