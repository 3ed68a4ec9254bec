// The command line of `laminate serve`, and the names it takes for loopback.
#include "serve/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace serve {
namespace {

// One command line with its expected outcome: an accepted row is checked by host, port and file, a
// refused one by error; the fields of the other outcome are not compared.
struct CommandLineCase {
  const char* name;
  std::vector<const char*> args;  // after the program's name
  bool accepted;
  std::string host;  // accepted: the options read
  int port;
  std::string file;
  std::string error;  // refused: what the message holds
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, ReadsOrRefuses) {
  const CommandLineCase& c = GetParam();
  // parse_options starts at argv[1], so a program name has to fill argv[0].
  std::vector<const char*> argv{"laminate-serve"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  std::string error;
  const auto options = parse_options(static_cast<int>(argv.size()), argv.data(), error);
  // ASSERT, not EXPECT: a mismatch leaves the test here, before options is dereferenced without a
  // value.
  ASSERT_EQ(options.has_value(), c.accepted) << error;
  if (c.accepted) {
    EXPECT_EQ(options->host, c.host);
    EXPECT_EQ(options->port, c.port);
    EXPECT_EQ(options->file, c.file);
  } else {
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The port rows try the edges: 65536 is one past the largest, -1 is read as the value of --port
// rather than as an option, and 80x has a letter after its digits. The lambda puts each row's name
// into the test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Serve, CommandLine,
    testing::Values(
        CommandLineCase{"Nothing", {}, true, "127.0.0.1", 8080, "", ""},
        CommandLineCase{"PortAndFile", {"--port", "9000", "a.toml"}, true, "127.0.0.1", 9000,
                        "a.toml", ""},
        CommandLineCase{"JoinedValues", {"--port=0", "--host=::1"}, true, "::1", 0, "", ""},
        CommandLineCase{"FileNamedLikeAnOption", {"--", "--port"}, true, "127.0.0.1", 8080,
                        "--port", ""},
        CommandLineCase{"Host", {"--host", "0.0.0.0", "x"}, true, "0.0.0.0", 8080, "x", ""},
        CommandLineCase{"PortTooLarge", {"--port", "65536"}, false, "", 0, "", "--port needs"},
        CommandLineCase{"PortNegative", {"--port", "-1"}, false, "", 0, "", "--port needs"},
        CommandLineCase{"PortNotANumber", {"--port", "80x"}, false, "", 0, "", "--port needs"},
        CommandLineCase{"PortMissing", {"--port"}, false, "", 0, "", "--port needs"},
        CommandLineCase{"HostEmpty", {"--host="}, false, "", 0, "", "--host needs"},
        CommandLineCase{"UnknownOption", {"--verbose"}, false, "", 0, "", "unknown option"},
        CommandLineCase{"TwoFiles", {"a", "b"}, false, "", 0, "", "more than one file"}),
    [](const auto& row) { return std::string(row.param.name); });

// The scan returns at --help, so --bogus behind it is never reached; placed before --help it would
// be refused as an unknown option.
TEST(CommandLine, HelpAndVersionWinOverTheRest) {
  const char* help[] = {"laminate-serve", "--port", "1", "--help", "--bogus"};
  std::string error;
  EXPECT_TRUE(parse_options(5, help, error)->help);
  const char* version[] = {"laminate-serve", "--version"};
  EXPECT_TRUE(parse_options(2, version, error)->version);
}

struct HostCase {
  const char* name;
  const char* host;
  bool loopback;
};

class Loopback : public testing::TestWithParam<HostCase> {};

TEST_P(Loopback, NamesOnlyThisMachine) {
  EXPECT_EQ(is_loopback_host(GetParam().host), GetParam().loopback) << GetParam().host;
}

// The false rows include near misses: one name only begins with localhost, and one address starts
// with 128, one past the loopback block. The full spelling of ::1 passes because the parsed bytes
// are compared, not the text.
INSTANTIATE_TEST_SUITE_P(
    Serve, Loopback,
    testing::Values(HostCase{"Localhost", "localhost", true},
                    HostCase{"Ipv4Loopback", "127.0.0.1", true},
                    HostCase{"AnotherLoopbackAddress", "127.1.2.3", true},
                    HostCase{"Ipv6Loopback", "::1", true},
                    HostCase{"Ipv6LoopbackInFull", "0:0:0:0:0:0:0:1", true},
                    HostCase{"AllInterfaces", "0.0.0.0", false},
                    HostCase{"AllInterfaces6", "::", false},
                    HostCase{"PrivateAddress", "192.168.1.10", false},
                    HostCase{"LookalikeName", "localhost.example.com", false},
                    HostCase{"LookalikeAddress", "128.0.0.1", false},
                    HostCase{"Empty", "", false}),
    [](const auto& row) { return std::string(row.param.name); });

// "[::1" has no closing bracket, so host_name returns it unchanged instead of cutting at a colon.
TEST(HostName, DropsThePortAndTheBrackets) {
  EXPECT_EQ(host_name("localhost:8080"), "localhost");
  EXPECT_EQ(host_name("127.0.0.1"), "127.0.0.1");
  EXPECT_EQ(host_name("[::1]:8080"), "::1");
  EXPECT_EQ(host_name("[::1"), "[::1");
  EXPECT_EQ(host_name("evil.example:80"), "evil.example");
}

// The colon in ::1 is what brings the brackets, which keep the address apart from the port.
TEST(Url, BracketsAnIpv6Address) {
  EXPECT_EQ(url_for("127.0.0.1", 8080), "http://127.0.0.1:8080/");
  EXPECT_EQ(url_for("::1", 80), "http://[::1]:80/");
}

}  // namespace
}  // namespace serve
