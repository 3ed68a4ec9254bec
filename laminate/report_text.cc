#include "laminate/report_text.h"

#include <cstdio>

namespace laminate {
namespace {

// The code point that starts `s` and its length in bytes; length 0 when `s` does not start
// with a valid UTF-8 sequence (a stray continuation byte, a truncated sequence, an overlong
// form, a surrogate, a value beyond U+10FFFF).
struct Decoded {
  char32_t code = 0;
  std::size_t length = 0;
};

Decoded decode_utf8(std::string_view s) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t code, least;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, code = lead & 0x1fu, least = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, code = lead & 0x0fu, least = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, code = lead & 0x07u, least = 0x10000;
  } else {
    return {};
  }
  if (s.size() < length) return {};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return {};
    code = (code << 6) | (byte(i) & 0x3fu);
  }
  if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return {};
  return {code, length};
}

// Whether code point `c` is written as an escape by terminal_text.
bool escaped(char32_t c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 ||
         (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// Appends the escape of code point `c` (escaped(c)), or of a byte that is not UTF-8.
void append_escape(std::string& out, char32_t c, bool byte) {
  constexpr char kHex[] = "0123456789abcdef";
  if (!byte && c == '\n') {
    out += "\\n";
  } else if (!byte && c == '\r') {
    out += "\\r";
  } else if (!byte && c == '\t') {
    out += "\\t";
  } else if (byte || c < 0x80) {
    out += "\\x";
    out += kHex[c >> 4];
    out += kHex[c & 0xf];
  } else {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xf];
  }
}

// The pieces of terminal_text(s), one character or one escape each, to `piece`.
template <typename Piece>
void for_each_piece(std::string_view s, Piece piece) {
  std::string escape;
  while (!s.empty()) {
    const Decoded d = decode_utf8(s);
    if (d.length == 0 || escaped(d.code)) {
      escape.clear();
      if (d.length == 0) {
        append_escape(escape, static_cast<unsigned char>(s[0]), true);
      } else {
        append_escape(escape, d.code, false);
      }
      if (!piece(std::string_view(escape), escape.size())) return;
      s.remove_prefix(d.length == 0 ? 1 : d.length);
    } else {
      if (!piece(s.substr(0, d.length), 1)) return;
      s.remove_prefix(d.length);
    }
  }
}

}  // namespace

std::string terminal_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for_each_piece(s, [&](std::string_view piece, std::size_t) {
    out += piece;
    return true;
  });
  return out;
}

std::size_t characters(std::string_view s) {
  std::size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return n;
}

std::string column_text(std::string_view s, std::size_t width) {
  std::string whole = terminal_text(s);
  if (characters(whole) <= width) return whole;
  std::string out;
  std::size_t used = 0;
  for_each_piece(s, [&](std::string_view piece, std::size_t count) {
    if (used + count > width - 1) return false;
    out += piece;
    used += count;
    return true;
  });
  return out + "\u2026";
}

std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

std::string csv_field(std::string_view s) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(s);
  std::string out = "\"";
  for (char ch : s) {
    if (ch == '"') out += '"';
    out += ch;
  }
  return out + "\"";
}

std::string_view face_name(clt::Face face) {
  constexpr std::string_view kNames[clt::kFaceCount] = {"bottom", "middle", "top"};
  return kNames[face];
}

}  // namespace laminate
