#include "clt/layup_code.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace clt {
namespace {

constexpr std::string_view kPlusMinus = "\u00b1";
constexpr std::string_view kOverline = "\u0305";  // combining, after the digits it bars
// Groups within groups; deeper nesting is refused rather than followed.
constexpr int kMaxDepth = 8;
// A repeat count beyond any laminate that could be analysed; it keeps a typing slip such
// as "0_99999999999" from exhausting memory.
constexpr long kMaxCount = 100000;

class Reader {
 public:
  explicit Reader(std::string_view code) : code_(code) {}

  void skip_blanks() {
    while (pos_ < code_.size() && (code_[pos_] == ' ' || code_[pos_] == '\t')) ++pos_;
  }
  bool at_end() const { return pos_ == code_.size(); }
  bool take(std::string_view token) {
    if (code_.substr(pos_, token.size()) != token) return false;
    pos_ += token.size();
    return true;
  }
  char peek() const { return at_end() ? '\0' : code_[pos_]; }

  [[noreturn]] void fail(const std::string& expected) const {
    std::string found = at_end() ? "the end" : "\"" + std::string(code_.substr(pos_, 1)) + "\"";
    if (!at_end() && static_cast<unsigned char>(code_[pos_]) >= 0x80) {
      found = "a character outside the grammar";
    }
    throw LayupCodeError("malformed layup code \"" + std::string(code_) + "\": expected " +
                             expected + " at character " + std::to_string(pos_ + 1) + ", found " +
                             found,
                         pos_);
  }

  // digits [ "." digits ], with an optional sign when `signed_angle`.
  double angle(bool signed_angle) {
    const std::size_t start = pos_;
    if (signed_angle && (peek() == '+' || peek() == '-')) ++pos_;
    const std::size_t digits = pos_;
    while (std::isdigit(static_cast<unsigned char>(peek()))) ++pos_;
    if (pos_ == digits) fail(signed_angle ? "an angle" : "an angle after the plus-minus sign");
    if (peek() == '.') {
      ++pos_;
      const std::size_t fraction = pos_;
      while (std::isdigit(static_cast<unsigned char>(peek()))) ++pos_;
      if (pos_ == fraction) fail("a digit after the decimal point");
    }
    std::string_view text = code_.substr(start, pos_ - start);
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
      pos_ = start;
      fail("a finite angle");
    }
    return value;
  }

  bool at_digit() const { return std::isdigit(static_cast<unsigned char>(peek())) != 0; }
  std::size_t pos() const { return pos_; }
  void set_pos(std::size_t pos) { pos_ = pos; }

  // Where the digits of the last count began.
  std::size_t count_start() const { return count_start_; }

  long count() {
    const std::size_t start = pos_;
    count_start_ = start;
    while (std::isdigit(static_cast<unsigned char>(peek()))) ++pos_;
    if (pos_ == start) fail("a repeat count after \"_\"");
    long n = 0;
    const auto [end, ec] = std::from_chars(code_.data() + start, code_.data() + pos_, n);
    if (ec != std::errc() || n < 1 || n > kMaxCount) {
      pos_ = start;
      fail("a repeat count from 1 to " + std::to_string(kMaxCount));
    }
    return n;
  }

  // [ "_" ] count, the underscore optional.
  long count_after_underscore() {
    if (take("_")) skip_blanks();
    return count();
  }

 private:
  std::string_view code_;
  std::size_t pos_ = 0;
  std::size_t count_start_ = 0;
};


// The recursive part of the grammar, over one Reader. Every expansion is checked against
// kMaxCount before it is made, and nesting against kMaxDepth.
class Parser {
 public:
  explicit Parser(std::string_view code) : in_(code) {}

  std::vector<double> code() {
    in_.skip_blanks();
    if (!in_.take("[")) in_.fail("\"[\"");
    std::vector<double> angles = sequence(0, /*top=*/true);
    if (!in_.take("]")) in_.fail("\"/\" or \"]\"");
    in_.skip_blanks();
    // A repeat of the whole sequence: "]2", "]_2" (before a mirror: "]2s").
    if (!middle_ && (in_.peek() == '_' || in_.at_digit())) {
      repeat(angles, in_.count_after_underscore());
      in_.skip_blanks();
    }
    if (in_.take("s") || in_.take("S")) {
      std::vector<double> lower = angles;
      if (middle_) lower.pop_back();  // the middle ply is not mirrored
      angles.insert(angles.end(), lower.rbegin(), lower.rend());
      in_.skip_blanks();
    } else if (middle_) {
      in_.fail("\"s\" after a middle ply");
    }
    if (!in_.at_end()) in_.fail("the end of the code");
    return angles;
  }

 private:
  // item { "/" item }, up to (not including) the closing bracket or parenthesis.
  std::vector<double> sequence(int depth, bool top) {
    std::vector<double> angles;
    for (;;) {
      in_.skip_blanks();
      std::vector<double> item = this->item(depth, top);
      if (angles.size() + item.size() > static_cast<std::size_t>(kMaxCount)) {
        in_.fail("fewer than " + std::to_string(kMaxCount) + " plies");
      }
      angles.insert(angles.end(), item.begin(), item.end());
      in_.skip_blanks();
      if (middle_ && in_.peek() != ']') in_.fail("\"]\" after a middle ply");
      if (!in_.take("/")) return angles;
    }
  }

  // ( "(" sequence ")" [ [ "_" ] count ] | angle [ "_" count ] [ middle mark ] ).
  std::vector<double> item(int depth, bool top) {
    if (in_.peek() == '(') {
      if (depth == kMaxDepth) in_.fail("at most " + std::to_string(kMaxDepth) + " nested groups");
      in_.take("(");
      std::vector<double> group = sequence(depth + 1, false);
      if (!in_.take(")")) in_.fail("\"/\" or \")\"");
      in_.skip_blanks();
      if (in_.peek() == '_' || in_.at_digit()) repeat(group, in_.count_after_underscore());
      return group;
    }
    std::vector<double> item;
    if (in_.take(kPlusMinus) || in_.take("+-")) {
      in_.skip_blanks();
      const double a = in_.angle(false);
      item = {a, -a + 0.0};  // "±0" gives 0 twice, not -0
    } else {
      item = {in_.angle(true)};
    }
    const std::size_t mark = in_.pos();
    if (in_.take("'") || in_.take(kOverline)) {
      while (in_.take(kOverline)) {
      }
      in_.skip_blanks();
      if (!top || item.size() != 1 || in_.peek() != ']') {
        in_.set_pos(mark);
        in_.fail(item.size() != 1 ? "one ply, not a pair, as the middle ply"
                                  : "the middle-ply mark only on the last ply before \"]s\"");
      }
      middle_ = true;
      return item;
    }
    in_.skip_blanks();
    if (in_.take("_")) {
      in_.skip_blanks();
      repeat(item, in_.count());
    }
    return item;
  }

  void repeat(std::vector<double>& angles, long n) {
    if (static_cast<double>(angles.size()) * static_cast<double>(n) > kMaxCount) {
      in_.set_pos(in_.count_start());
      in_.fail("fewer than " + std::to_string(kMaxCount) + " plies");
    }
    const std::vector<double> once = angles;
    for (long i = 1; i < n; ++i) angles.insert(angles.end(), once.begin(), once.end());
  }

  Reader in_;
  bool middle_ = false;
};

}  // namespace

std::vector<double> parse_layup_code(std::string_view code) { return Parser(code).code(); }

Laminate laminate_from_code(Material material, std::string_view code) {
  const std::vector<double> angles = parse_layup_code(code);
  Laminate laminate;
  const std::size_t m = laminate.add_material(std::move(material));
  for (double angle : angles) laminate.add_ply(m, angle);
  return laminate;
}

}  // namespace clt
