#include "clt/layup_code.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <utility>

namespace clt {
namespace {

constexpr std::string_view kPlusMinus = "\u00b1";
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

  long count() {
    const std::size_t start = pos_;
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

 private:
  std::string_view code_;
  std::size_t pos_ = 0;
};

}  // namespace

std::vector<double> parse_layup_code(std::string_view code) {
  Reader in(code);
  std::vector<double> angles;
  in.skip_blanks();
  if (!in.take("[")) in.fail("\"[\"");
  for (;;) {
    in.skip_blanks();
    std::vector<double> item;
    if (in.take(kPlusMinus) || in.take("+-")) {
      in.skip_blanks();
      const double a = in.angle(false);
      item = {a, -a + 0.0};  // "±0" gives 0 twice, not -0
    } else {
      item = {in.angle(true)};
    }
    in.skip_blanks();
    long n = 1;
    if (in.take("_")) {
      in.skip_blanks();
      n = in.count();
      in.skip_blanks();
    }
    if (static_cast<long>(angles.size()) + n * static_cast<long>(item.size()) > kMaxCount) {
      in.fail("fewer than " + std::to_string(kMaxCount) + " plies");
    }
    for (long i = 0; i < n; ++i) angles.insert(angles.end(), item.begin(), item.end());
    if (in.take("/")) continue;
    if (in.take("]")) break;
    in.fail("\"/\" or \"]\"");
  }
  in.skip_blanks();
  if (in.take("s") || in.take("S")) {
    const std::vector<double> lower = angles;
    angles.insert(angles.end(), lower.rbegin(), lower.rend());
    in.skip_blanks();
  }
  if (!in.at_end()) in.fail("the end of the code");
  return angles;
}

Laminate laminate_from_code(Material material, std::string_view code) {
  const std::vector<double> angles = parse_layup_code(code);
  Laminate laminate;
  const std::size_t m = laminate.add_material(std::move(material));
  for (double angle : angles) laminate.add_ply(m, angle);
  return laminate;
}

}  // namespace clt
