// Connections to the print server. One is kept between requests and
// between prints while the server's address stays the same, so a print
// does not pay for connecting; each user takes it for itself and gives it
// back. Never seen by programs.
#pragma once

#include <string>

typedef struct _http_s http_t;

namespace pm::spl {

struct Connection {
    http_t* http = nullptr;  // nullptr: the server could not be reached
    std::string server;      // the address it was opened to
    explicit operator bool() const { return http != nullptr; }
};

// The kept connection when it is still open to the server now set
// (CUPS_SERVER or client.conf, read anew), or else a new one. Every request
// on it is bounded as a whole, 10 s (spl/cups_exchange.h).
Connection TakeConnection();
// Keeps c for the next request; c is empty afterwards. Give back only a
// connection that is between requests.
void ReturnConnection(Connection& c);
// Closes c: after a failed request, or a request that was cut off.
void CloseConnection(Connection& c);

}  // namespace pm::spl
