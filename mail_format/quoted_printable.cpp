#include "quoted_printable.hpp"

#include <vector>

namespace sondrel::mail_format {
namespace {

constexpr std::size_t kLongestLine = 76;  // with the soft break's "="

// The encoded pieces of one line: a character, or an "=XX" that must not
// be split by a soft break.
std::vector<std::string> encoded_pieces(std::string_view line) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<unsigned char>(line[i]);
    const bool at_end = i + 1 == line.size();
    const bool literal = (byte >= 0x21 && byte <= 0x7E && byte != '=') || ((byte == ' ' || byte == '\t') && !at_end);
    if (literal) {
      pieces.emplace_back(1, static_cast<char>(byte));
    } else {
      pieces.push_back(std::string{'=', kHex[byte >> 4], kHex[byte & 0xF]});
    }
  }
  return pieces;
}

}  // namespace

std::string quoted_printable(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    std::size_t width = 0;
    for (const std::string& piece : encoded_pieces(line)) {
      // Room is kept for the "=" of a soft break.
      if (width + piece.size() > kLongestLine - 1) {
        out += "=\r\n";
        width = 0;
      }
      out += piece;
      width += piece.size();
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace sondrel::mail_format
