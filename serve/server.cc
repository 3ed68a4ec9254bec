#include "serve/server.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <cstring>
#include <string>
#include <thread>

#include "serve/api.h"
#include "serve/page_assets.h"

namespace serve {
namespace {

// Each open connection holds a worker while it lives (blocking sockets), so the pool is sized
// for many idle keep-alive connections, not for the two cores.
constexpr std::size_t kWorkers = 64;
constexpr std::size_t kRequestsPerConnection = 1000;
// A connection that leaves a request unfinished this long is closed, and so is one idle this
// long between requests.
constexpr int kTimeoutSeconds = 5;

void write(std::FILE* stream, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

bool read_file(const std::string& path, std::string& text, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  text.clear();
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  const bool ok = !std::ferror(f);
  const int read_errno = errno;
  std::fclose(f);
  if (!ok) error = path + ": " + std::strerror(read_errno);
  return ok;
}

// Reads the request's body into `body`, at most kMaxBody bytes. The library refuses a longer
// Content-Length itself (413), but not a longer chunked body: that is counted here.
// Returns false, with a 413 in `res` and the connection to be closed, when it is too long;
// false with `res` untouched when the body cannot be read.
bool read_body(const httplib::ContentReader& reader, httplib::Response& res, std::string& body) {
  bool too_long = false;
  const bool read = reader([&](const char* data, std::size_t length) {
    if (length > kMaxBody - body.size()) {
      too_long = true;
      return false;
    }
    body.append(data, length);
    return true;
  });
  // The library has set 413 already for a Content-Length over the limit.
  if (!read && !too_long && res.status != 413) res.status = 400;
  if (too_long || res.status == 413) {
    res.status = 413;
    res.set_header("Connection", "close");
    res.set_content("request body over " + std::to_string(kMaxBody) + " bytes\n", "text/plain");
  }
  return read && !too_long;
}

void reply(httplib::Response& res, Reply r) {
  res.status = r.status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(std::move(r.body), r.content_type.c_str());
}

}  // namespace

int run_server(const ServeOptions& options, std::FILE* out, std::FILE* err) {
  std::string file_text, error;
  if (!options.file.empty() && !read_file(options.file, file_text, error)) {
    write(err, "laminate serve: " + error + "\n");
    return kCannotServe;
  }

  // Before any thread starts, so that every thread inherits the mask and only the waiter
  // below takes the signals.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  const bool loopback = is_loopback_host(options.host);
  httplib::Server server;
  server.new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  // The library's default also sets SO_REUSEPORT, which would let a second server share the
  // port silently instead of being told that it is in use.
  socket_t listening = INVALID_SOCKET;
  server.set_socket_options([&listening](socket_t sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listening = sock;
  });
  // A reply goes out as two writes (the head, then the body): with Nagle's algorithm the
  // second waits for the client's delayed acknowledgement, 40 ms on Linux, for every request.
  server.set_tcp_nodelay(true);
  server.set_payload_max_length(kMaxBody);
  server.set_keep_alive_max_count(kRequestsPerConnection);
  server.set_keep_alive_timeout(kTimeoutSeconds);
  server.set_read_timeout(kTimeoutSeconds);
  server.set_write_timeout(kTimeoutSeconds);
  server.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                              {"Content-Security-Policy",
                               "default-src 'self'; img-src 'self' data: blob:; "
                               "frame-ancestors 'none'"}});

  server.set_pre_routing_handler([loopback](const httplib::Request& req, httplib::Response& res) {
    // Replies go uncompressed. The library compresses a reply whenever the client accepts
    // brotli or gzip (every browser does), and its brotli, at the highest quality, takes
    // seconds for a 100-ply report: far more than sending it over loopback. The request is
    // the library's own non-const object, handed to this handler as const.
    const_cast<httplib::Request&>(req).headers.erase("Accept-Encoding");
    if (loopback && req.has_header("Host") &&
        !is_loopback_host(host_name(req.get_header_value("Host")))) {
      res.status = 403;
      res.set_content("this server answers on its loopback address only\n", "text/plain");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // The library's own refusals (404, 400, 413) have no body; the API's 4xx replies do.
    if (res.body.empty()) {
      res.set_content("HTTP status " + std::to_string(res.status) + "\n", "text/plain");
    }
  });

  // The API first: routes are tried in order of registration.
  server.Post("/api/analyse", [](const httplib::Request& req, httplib::Response& res,
                                 const httplib::ContentReader& reader) {
    std::string body;
    if (!read_body(reader, res, body)) return;
    ReportFormat format = ReportFormat::kJson;
    if (req.has_param("format")) {
      const std::string name = req.get_param_value("format");
      if (name == "csv") {
        format = ReportFormat::kCsv;
      } else if (name == "text") {
        format = ReportFormat::kText;
      } else if (name != "json") {
        reply(res, {400, "application/json",
                    error_body("unknown format \"" + name + "\" (json, csv or text)", 0, 0)});
        return;
      }
    }
    std::size_t only_case = 0;
    if (req.has_param("case")) {
      const std::string number = req.get_param_value("case");
      const bool digits = !number.empty() && number.size() <= 9 &&
                          number.find_first_not_of("0123456789") == std::string::npos;
      if (digits) only_case = std::stoul(number);
      if (only_case == 0) {
        reply(res, {400, "application/json",
                    error_body("case \"" + number + "\" is not a load case's number (1, 2, ...)",
                               0, 0)});
        return;
      }
    }
    // view=page: the report in the smaller form the page draws from (JSON only).
    bool page_view = false;
    if (req.has_param("view")) {
      const std::string name = req.get_param_value("view");
      if (name != "page" || format != ReportFormat::kJson) {
        reply(res, {400, "application/json",
                    error_body(name != "page" ? "unknown view \"" + name + "\" (page)"
                                              : std::string("view=page is of the JSON report only"),
                               0, 0)});
        return;
      }
      page_view = true;
    }
    reply(res, analyse_request(body, format, only_case, page_view));
  });
  server.Post("/api/laminate", [](const httplib::Request&, httplib::Response& res,
                                  const httplib::ContentReader& reader) {
    std::string body;
    if (read_body(reader, res, body)) reply(res, laminate_request(body));
  });
  server.Get("/api/materials", [](const httplib::Request&, httplib::Response& res) {
    reply(res, materials_reply());
  });
  server.Get("/api/file", [&options](const httplib::Request&, httplib::Response& res) {
    if (options.file.empty()) {
      reply(res, {404, "application/json", error_body("no file was given", 0, 0)});
      return;
    }
    // Read again at each request, so that a reload of the page shows the file as it is now.
    std::string text, why;
    if (!read_file(options.file, text, why)) {
      reply(res, {500, "application/json", error_body(why, 0, 0)});
      return;
    }
    reply(res, file_reply(options.file, text));
  });
  for (const PageAsset& asset : page_assets()) {
    // The path matched as a regular expression: every character but letters and digits escaped.
    std::string pattern;
    for (char c : asset.path) {
      if (!std::isalnum(static_cast<unsigned char>(c))) pattern += '\\';
      pattern += c;
    }
    if (asset.path == "/index.html") pattern = "/|/index\\.html";
    server.Get(pattern, [&asset](const httplib::Request&, httplib::Response& res) {
      res.set_header("Cache-Control", "no-cache");
      res.set_content(asset.body.data(), asset.body.size(), std::string(asset.content_type).c_str());
    });
  }

  int port = options.port;
  errno = 0;
  if (port == 0) {
    port = server.bind_to_any_port(options.host);
  } else if (!server.bind_to_port(options.host, port)) {
    port = -1;
  }
  if (port < 0) {
    const int bind_errno = errno;
    std::string what = "laminate serve: cannot listen on " + options.host + " port " +
                       std::to_string(options.port);
    if (bind_errno != 0) what += std::string(": ") + std::strerror(bind_errno);
    if (bind_errno == EADDRINUSE) what += " (another server uses it: choose one with --port)";
    write(err, what + "\n");
    return kCannotServe;
  }
  // The library listens with a backlog of 5: when a few dozen clients connect at once (a
  // page's reloads, a benchmark, clients reconnecting after a keep-alive connection ends),
  // the kernel drops their handshakes, which then wait seconds for a retransmission or fail.
  // Listening again on the bound socket raises its backlog to the system's limit.
  if (listening != INVALID_SOCKET) ::listen(listening, SOMAXCONN);
  if (!loopback) {
    write(err, "laminate serve: warning: listening on " + options.host +
                   ", not on loopback: other machines can reach this server\n");
  }
  write(out, "Open " + url_for(options.host, port) + " in a browser" +
                 (options.file.empty() ? "" : " (showing " + options.file + ")") +
                 "; Ctrl-C stops the server.\n");

  std::atomic<bool> signalled{false}, listening_done{false};
  std::thread waiter([&] {
    int signal_number = 0;
    sigwait(&stop_signals, &signal_number);
    signalled = !listening_done;
    // stop() does nothing until the listening loop runs: ask again until it has ended.
    while (!listening_done) {
      server.stop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  server.listen_after_bind();
  listening_done = true;
  if (!signalled) pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  return signalled ? kStopped : kCannotServe;
}

}  // namespace serve
