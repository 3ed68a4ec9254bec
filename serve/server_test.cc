// The built server, started as `laminate serve --port 0` on 127.0.0.1 and stopped by a signal:
// its routes, what it refuses, and that malformed requests, oversized bodies, half-closed
// connections and 64 clients at once leave it answering and let it stop with status 0 and
// nothing on standard error (under the sanitizers, no report). Every loop is bounded in count
// and time, and all traffic goes to 127.0.0.1.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string read_source(const std::string& path) {
  std::ifstream in(std::string(SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Reads what `fd` has until `done(text)` or the deadline; returns what was read.
template <typename Done>
std::string read_until(int fd, Clock::time_point deadline, Done done) {
  std::string text;
  char buffer[65536];
  while (!done(text)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// A running `laminate serve ARGS...`, its standard output and error on pipes.
class Server {
 public:
  explicit Server(std::vector<std::string> args) {
    std::vector<std::string> all{LAMINATE_BINARY, "serve"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2], err[2];
    EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    out_ = out[0];
    err_ = err[0];
  }
  ~Server() {
    if (pid_ > 0) stop(SIGKILL);
    close(out_);
    close(err_);
  }

  // The first line of standard output, "Open http://127.0.0.1:PORT/ ...": the port, or 0.
  int port() {
    if (port_ == 0) {
      first_line_ = read_until(out_, Clock::now() + 20s, [](const std::string& t) {
        return t.find('\n') != std::string::npos;
      });
      std::smatch m;
      if (std::regex_search(first_line_, m, std::regex("http://127\\.0\\.0\\.1:([0-9]+)/"))) {
        port_ = std::stoi(m[1]);
      }
    }
    return port_;
  }
  const std::string& first_line() const { return first_line_; }

  // Sends `signal`, waits (at most 20 s) and returns the exit status (-1: did not exit, or
  // ended by a signal).
  int stop(int signal = SIGTERM) {
    if (pid_ <= 0) return -1;  // never kill(-1) or kill(0)
    kill(pid_, signal);
    return wait_exit();
  }
  int wait_exit() {
    if (pid_ <= 0) return -1;
    int status = 0;
    const auto deadline = Clock::now() + 20s;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > deadline) {
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string error_output() {
    return read_until(err_, Clock::now() + 2s, [](const std::string&) { return false; });
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1, err_ = -1, port_ = 0;
  std::string first_line_;
};

int connect_to(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool send_all(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

struct Response {
  int status = 0;  // 0: no response
  std::string headers, body;
};

// One response read from `fd` (Content-Length bodies; the server sends no other kind).
Response read_response(int fd, std::chrono::milliseconds limit = 10s) {
  const std::string text = read_until(fd, Clock::now() + limit, [](const std::string& t) {
    const std::size_t end = t.find("\r\n\r\n");
    if (end == std::string::npos) return false;
    std::smatch m;
    const std::string head = t.substr(0, end);
    if (!std::regex_search(head, m, std::regex("Content-Length: ([0-9]+)", std::regex::icase))) {
      return true;
    }
    return t.size() >= end + 4 + std::stoul(m[1]);
  });
  Response r;
  const std::size_t end = text.find("\r\n\r\n");
  if (text.rfind("HTTP/1.1 ", 0) != 0 || end == std::string::npos) return r;
  r.status = std::stoi(text.substr(9, 3));
  r.headers = text.substr(0, end);
  r.body = text.substr(end + 4);
  return r;
}

// A whole exchange on a new connection: `request` as sent, the response.
Response exchange(int port, std::string_view request) {
  const int fd = connect_to(port);
  if (fd < 0) return {};
  send_all(fd, request);
  Response r = read_response(fd);
  close(fd);
  return r;
}

std::string post(std::string_view path, std::string_view body, std::string_view extra = "") {
  return "POST " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + std::string(extra) + "Connection: close\r\n\r\n" +
         std::string(body);
}

std::string get(std::string_view path, std::string_view host = "127.0.0.1") {
  return "GET " + std::string(path) + " HTTP/1.1\r\nHost: " + std::string(host) +
         "\r\nConnection: close\r\n\r\n";
}

class Serve : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(server_.port(), 0) << server_.first_line() << server_.error_output();
    kaw_ = read_source("laminate/testdata/kaw_cross_ply.toml");
    kaw_json_ = read_source("laminate/testdata/kaw_cross_ply.json");
  }
  // The server answers the report of Kaw's laminate, as before whatever was done to it.
  void expect_answering() {
    const Response r = exchange(server_.port(), post("/api/analyse", kaw_));
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, kaw_json_);
  }
  // Stops the server as Ctrl-C does: status 0 and nothing on standard error (no sanitizer
  // report, no leak).
  void TearDown() override {
    EXPECT_EQ(server_.stop(SIGINT), 0);
    EXPECT_EQ(server_.error_output(), "");
  }

  Server server_{{"--port", "0"}};
  std::string kaw_, kaw_json_;
};

// ---- The routes ----

TEST_F(Serve, AnalyseAnswersTheCommandLinesReport) {
  Response r = exchange(server_.port(), post("/api/analyse", kaw_));
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.headers.find("Content-Type: application/json"), std::string::npos) << r.headers;
  EXPECT_EQ(r.body, kaw_json_);
  r = exchange(server_.port(), post("/api/analyse?format=csv", kaw_));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, read_source("laminate/testdata/kaw_cross_ply.csv"));
  r = exchange(server_.port(), post("/api/analyse?format=xml", kaw_));
  EXPECT_EQ(r.status, 400);
  // One load case: Kaw's file has one, so case=1 is the whole report.
  r = exchange(server_.port(), post("/api/analyse?case=1", kaw_));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, kaw_json_);
  for (const char* number : {"0", "2", "x", "-1", "99999999999"}) {
    r = exchange(server_.port(), post(std::string("/api/analyse?case=") + number, kaw_));
    EXPECT_EQ(r.status, 400) << number;
    EXPECT_NE(r.body.find("\"error\""), std::string::npos) << number;
  }
  // The page's view of the report (its numbers: serve.PageView), of JSON only.
  r = exchange(server_.port(), post("/api/analyse?case=1&view=page", kaw_));
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body.rfind("{\"report\": {", 0), 0u) << r.body;
  for (const char* query : {"view=pages", "view=page&format=csv", "view=page&format=text"}) {
    r = exchange(server_.port(), post(std::string("/api/analyse?") + query, kaw_));
    EXPECT_EQ(r.status, 400) << query;
    EXPECT_NE(r.body.find("\"error\""), std::string::npos) << query;
  }
}

// Every browser accepts brotli and gzip; compressing a large report costs far more than
// sending it over loopback, so replies go as they are.
TEST_F(Serve, RepliesAreNotCompressedWhateverTheClientAccepts) {
  for (const char* path : {"/api/analyse", "/vendor/uplot/uPlot.iife.min.js"}) {
    const std::string request =
        std::string(path) == "/api/analyse"
            ? post(path, kaw_, "Accept-Encoding: gzip, deflate, br\r\n")
            : "GET " + std::string(path) +
                  " HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip, deflate, br\r\n"
                  "Connection: close\r\n\r\n";
    const Response r = exchange(server_.port(), request);
    EXPECT_EQ(r.status, 200) << path;
    EXPECT_EQ(r.headers.find("Content-Encoding"), std::string::npos) << r.headers;
    if (std::string(path) == "/api/analyse") EXPECT_EQ(r.body, kaw_json_);
  }
}

TEST_F(Serve, RefusedFileGets422WithItsPosition) {
  const Response r =
      exchange(server_.port(), post("/api/analyse", read_source("laminate/testdata/unknown_key.toml")));
  EXPECT_EQ(r.status, 422);
  const auto doc = nlohmann::json::parse(r.body);
  EXPECT_EQ(doc["error"].get<std::string>(),
            "<request>:3:1: unknown key \"E_2\" in material \"cfrp\" (did you mean \"E2\"?)");
  EXPECT_EQ(doc["line"], 3);
  EXPECT_EQ(doc["column"], 1);
}

TEST_F(Serve, ServesThePageAndNothingElse) {
  Response r = exchange(server_.port(), get("/"));
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.headers.find("text/html"), std::string::npos);
  EXPECT_NE(r.body.find("<title>laminate serve</title>"), std::string::npos);
  EXPECT_EQ(exchange(server_.port(), get("/index.html")).body, r.body);
  r = exchange(server_.port(), get("/vendor/uplot/uPlot.iife.min.js"));
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.headers.find("text/javascript"), std::string::npos);
  EXPECT_NE(r.body.find("uPlot"), std::string::npos);
  for (const char* path : {"/nothing.html", "/../CMakeLists.txt", "/%2e%2e/CMakeLists.txt",
                           "/serve/page/app.js", "/api/analyse"}) {
    EXPECT_EQ(exchange(server_.port(), get(path)).status, 404) << path;
  }
  // Without a file on the command line there is none to give.
  EXPECT_EQ(exchange(server_.port(), get("/api/file")).status, 404);
}

TEST_F(Serve, GivesTheMaterialLibrary) {
  const Response r = exchange(server_.port(), get("/api/materials"));
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.headers.find("application/json"), std::string::npos);
  const nlohmann::json doc = nlohmann::json::parse(r.body);
  bool found = false;
  for (const auto& m : doc["materials"]) found = found || m["name"] == "library:T300/5208";
  EXPECT_TRUE(found) << r.body;
}

TEST_F(Serve, RequestThroughAForeignHostNameIsRefused) {
  EXPECT_EQ(exchange(server_.port(), get("/", "attacker.example:8080")).status, 403);
  EXPECT_EQ(exchange(server_.port(), get("/", "localhost:8080")).status, 200);
  EXPECT_EQ(exchange(server_.port(), get("/", "[::1]:8080")).status, 200);
}

// ---- Oversized and malformed requests ----

TEST_F(Serve, BodyOverOneMebibyteGets413) {
  const std::string big(std::size_t{1} << 20 | 1, 'x');
  EXPECT_EQ(exchange(server_.port(), post("/api/analyse", big)).status, 413);
  // The same announced but not sent: refused on the header, without waiting for the body.
  const int fd = connect_to(server_.port());
  send_all(fd, "POST /api/analyse HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 1048577\r\n\r\n");
  EXPECT_EQ(read_response(fd).status, 413);
  close(fd);
  // Chunked, one chunk over the limit.
  std::ostringstream chunk;
  chunk << std::hex << big.size();
  EXPECT_EQ(exchange(server_.port(),
                     "POST /api/analyse HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                     "Connection: close\r\n\r\n" + chunk.str() + "\r\n" + big + "\r\n0\r\n\r\n")
                .status,
            413);
  // Exactly at the limit is read (and refused as TOML, not as too large).
  const Response at = exchange(server_.port(), post("/api/analyse", std::string(1 << 20, '#')));
  EXPECT_EQ(at.status, 422) << at.body.substr(0, 200);
  expect_answering();
}

struct MalformedCase {
  const char* name;
  std::string request;
  bool refused = true;  // a 4xx or a closed connection; false: may also be answered
};

class Malformed : public Serve, public testing::WithParamInterface<MalformedCase> {};

// Each gets a 4xx or a closed connection, never a 5xx; the server goes on answering.
TEST_P(Malformed, IsRefusedAndTheServerGoesOn) {
  const Response r = exchange(server_.port(), GetParam().request);
  if (r.status != 0) {
    if (GetParam().refused) EXPECT_GE(r.status, 400) << r.headers;
    EXPECT_LT(r.status, 500) << r.headers;
  }
  expect_answering();
}

INSTANTIATE_TEST_SUITE_P(
    Serve, Malformed,
    testing::Values(
        MalformedCase{"NotHttp", "HELLO\r\n\r\n"},
        MalformedCase{"NoVersion", "GET /\r\n\r\n"},
        MalformedCase{"UnknownVersion", "GET / HTTP/9.9\r\nHost: 127.0.0.1\r\n\r\n"},
        MalformedCase{"UnknownMethod", "BREW /api/analyse HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"},
        MalformedCase{"LongUri", "GET /" + std::string(20000, 'a') + " HTTP/1.1\r\n\r\n"},
        MalformedCase{"LongHeader",
                      "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX: " + std::string(20000, 'b') + "\r\n\r\n"},
        MalformedCase{"ManyHeaders", "GET / HTTP/1.1\r\n" + [] {
                        std::string h;
                        for (int i = 0; i < 2000; ++i) h += "X-" + std::to_string(i) + ": y\r\n";
                        return h;
                      }() + "\r\n",
                      false},
        MalformedCase{"BadContentLength",
                      "POST /api/analyse HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: many\r\n\r\nabc"},
        MalformedCase{"NegativeContentLength",
                      "POST /api/analyse HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: -5\r\n\r\nabc"},
        MalformedCase{"HugeContentLength",
                      "POST /api/analyse HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
                      "99999999999999999999999\r\n\r\n"},
        MalformedCase{"BadChunk",
                      "POST /api/analyse HTTP/1.1\r\nHost: 127.0.0.1\r\nTransfer-Encoding: chunked\r\n"
                      "\r\nzz\r\nabc\r\n0\r\n\r\n"},
        MalformedCase{"NulBytes", std::string("GET /\0\0 HTTP/1.1\r\n\0\r\n\r\n", 22)},
        MalformedCase{"BinaryBody", post("/api/analyse", std::string("\xff\xfe\0\x01[[[", 7))},
        MalformedCase{"BareLineFeeds", "GET / HTTP/1.1\nHost: 127.0.0.1\n\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// ---- Connections ----

TEST_F(Serve, HalfClosedConnectionsAreClosedOrAnswered) {
  // A request cut short, then the client's side closed: the server closes too.
  std::vector<int> cut;
  for (int i = 0; i < 16; ++i) {
    const int fd = connect_to(server_.port());
    ASSERT_GE(fd, 0);
    send_all(fd, "POST /api/analyse HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\nabc");
    shutdown(fd, SHUT_WR);
    cut.push_back(fd);
  }
  // A whole request, then the client's side closed: answered, or (when the end of the
  // connection arrives before the library reads the request) closed, but not left hanging.
  for (int i = 0; i < 8; ++i) {
    const int whole = connect_to(server_.port());
    send_all(whole, post("/api/analyse", kaw_));
    shutdown(whole, SHUT_WR);
    const Response r = read_response(whole);
    if (r.status != 0) EXPECT_EQ(r.body, kaw_json_);
    close(whole);
  }
  for (int fd : cut) {
    const std::string rest = read_until(fd, Clock::now() + 10s, [](const std::string&) { return false; });
    // Either nothing or a 400: what matters is that the connection ends.
    EXPECT_TRUE(rest.empty() || rest.rfind("HTTP/1.1 4", 0) == 0) << rest.substr(0, 80);
    close(fd);
  }
  // Connections opened and dropped without a byte.
  for (int i = 0; i < 32; ++i) close(connect_to(server_.port()));
  expect_answering();
}

TEST_F(Serve, SixtyFourClientsAtOnceAllGetTheReport) {
  constexpr int kClients = 64;
  constexpr auto kFor = 3s;
  constexpr int kMaxPerClient = 5000;
  std::atomic<int> good{0}, bad{0};
  std::vector<std::thread> clients;
  const std::string request =
      "POST /api/analyse HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
      std::to_string(kaw_.size()) + "\r\n\r\n" + kaw_;
  const auto until = Clock::now() + kFor;
  for (int c = 0; c < kClients; ++c) {
    clients.emplace_back([&] {
      int fd = connect_to(server_.port());
      for (int i = 0; i < kMaxPerClient && Clock::now() < until; ++i) {
        // Keep-alive, with a new connection whenever the server closes one.
        if (fd < 0 || !send_all(fd, request)) {
          if (fd >= 0) close(fd);
          fd = connect_to(server_.port());
          continue;
        }
        const Response r = read_response(fd);
        if (r.status == 200 && r.body == kaw_json_) {
          ++good;
          // The server ends a connection after its 1000th request, saying so.
          if (r.headers.find("Connection: close") != std::string::npos) {
            close(fd);
            fd = connect_to(server_.port());
          }
        } else {
          if (++bad == 1) ADD_FAILURE() << "status " << r.status << "\n" << r.headers;
          close(fd);
          fd = connect_to(server_.port());
        }
      }
      if (fd >= 0) close(fd);
    });
  }
  for (auto& t : clients) t.join();
  EXPECT_EQ(bad, 0);
  EXPECT_GE(good, kClients);  // every client served at least once
  expect_answering();
}

// ---- Starting and stopping ----

TEST(ServeStart, PortInUseGivesAClearMessageAndStatus1) {
  Server first({"--port", "0"});
  const int port = first.port();
  ASSERT_GT(port, 0);
  Server second({"--port", std::to_string(port)});
  EXPECT_EQ(second.wait_exit(), 1);
  EXPECT_EQ(second.error_output(), "laminate serve: cannot listen on 127.0.0.1 port " +
                                       std::to_string(port) +
                                       ": Address already in use (another server uses it: "
                                       "choose one with --port)\n");
  EXPECT_EQ(first.stop(SIGTERM), 0);
}

TEST(ServeStart, GivesTheFileAsItIsNowAndNeverWritesIt) {
  const std::string path = testing::TempDir() + "serve_file_test.toml";
  const std::string text = read_source("examples/laminate_cure.toml");
  std::ofstream(path, std::ios::binary) << text;
  Server server({"--port=0", path});
  ASSERT_GT(server.port(), 0);
  EXPECT_NE(server.first_line().find(path), std::string::npos) << server.first_line();
  Response r = exchange(server.port(), get("/api/file"));
  EXPECT_EQ(r.status, 200);
  auto doc = nlohmann::json::parse(r.body);
  EXPECT_EQ(doc["name"], path);
  EXPECT_EQ(doc["text"], text);
  EXPECT_EQ(doc["model"]["plies"].size(), 6u);  // [0/90_2]s
  std::ofstream(path, std::ios::binary | std::ios::app) << "# edited\n";
  doc = nlohmann::json::parse(exchange(server.port(), get("/api/file")).body);
  EXPECT_EQ(doc["text"], text + "# edited\n");
  EXPECT_EQ(server.stop(SIGTERM), 0);
  std::ifstream in(path, std::ios::binary);
  std::ostringstream now;
  now << in.rdbuf();
  EXPECT_EQ(now.str(), text + "# edited\n");
  std::remove(path.c_str());
}

struct RefusedStartCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* message;  // the start of standard error
};

class RefusedStart : public testing::TestWithParam<RefusedStartCase> {};

TEST_P(RefusedStart, SaysWhyAndExits) {
  Server server(GetParam().args);
  EXPECT_EQ(server.wait_exit(), GetParam().status);
  EXPECT_EQ(server.error_output().rfind(GetParam().message, 0), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    ServeStart, RefusedStart,
    testing::Values(
        RefusedStartCase{"MissingFile", {"--port", "0", "/nonexistent/laminate.toml"}, 1,
                         "laminate serve: /nonexistent/laminate.toml: No such file or directory\n"},
        RefusedStartCase{"BadPort", {"--port", "http"}, 2,
                         "laminate serve: --port needs a number from 0 to 65535"},
        RefusedStartCase{"UnknownOption", {"--open"}, 2,
                         "laminate serve: unknown option \"--open\"\nusage: laminate serve "}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ServeStart, HelpAndSigtermBeforeAnyRequest) {
  Server help({"--help"});
  EXPECT_EQ(help.wait_exit(), 0);
  Server server({"--port", "0"});
  ASSERT_GT(server.port(), 0);
  EXPECT_EQ(server.stop(SIGTERM), 0);
  EXPECT_EQ(server.error_output(), "");
}

}  // namespace
