// The HTTP server of `laminate serve`: the page and the JSON API (api.h) on one address, until
// SIGINT or SIGTERM.
#ifndef SERVE_SERVER_H_
#define SERVE_SERVER_H_

#include <cstddef>
#include <cstdio>

#include "serve/options.h"

namespace serve {

// Requests with a larger body are refused with 413.
constexpr std::size_t kMaxBody = std::size_t{1} << 20;

// Routes of the server:
//   GET  /                     the page (page/index.html); GET /PATH any other file of page/
//   POST /api/analyse[?format=json|csv|text]   api.h analyse_request (json by default)
//   POST /api/laminate         api.h laminate_request (the plies and the polar moduli)
//   GET  /api/file             api.h file_reply of FILE as it is now (404 without FILE)
// A request whose Host is not a loopback name gets 403 while the server listens on loopback
// (a page elsewhere cannot reach it through a name that resolves here).
//
// Listens on options.host:options.port, writes the address to open to `out`, and serves until
// SIGINT or SIGTERM (the caller leaves both at their default action and unblocked; this
// blocks them in every thread and takes them with sigwait). Messages go to `err` as
// "laminate serve: ...": a warning when the host is not loopback; why the address or FILE
// cannot be used. Returns kStopped after a signal, kCannotServe otherwise.
int run_server(const ServeOptions& options, std::FILE* out, std::FILE* err);

}  // namespace serve

#endif  // SERVE_SERVER_H_
