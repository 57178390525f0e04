#include "eml_reading.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>

#include "base64.hpp"
#include "text_file.hpp"

namespace sondrel::mail_format {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

struct Part {
  std::vector<std::pair<std::string, std::string>> headers;  // lower-case names, unfolded values
  std::vector<std::string_view> body;

  std::optional<std::string> header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (key == name) return value;
    }
    return std::nullopt;
  }
};

// Headers up to the first empty line, then the body.
Part part_of(std::span<const std::string_view> lines) {
  Part part;
  std::size_t i = 0;
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string_view line = lines[i];
    if ((line.front() == ' ' || line.front() == '\t') && !part.headers.empty()) {
      std::string& value = part.headers.back().second;
      if (!value.empty()) value += ' ';
      value += trimmed(line);
      continue;
    }
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    part.headers.emplace_back(lower(trimmed(line.substr(0, colon))), std::string(trimmed(line.substr(colon + 1))));
  }
  if (i < lines.size()) part.body.assign(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, lines.end());
  return part;
}

// The value of parameter `name` of a header value ("a; name=value" or
// name="value").
std::optional<std::string> parameter(std::string_view value, std::string_view name) {
  std::size_t at = 0;
  while ((at = value.find(';', at)) != std::string_view::npos) {
    std::string_view rest = trimmed(value.substr(++at));
    if (lower(rest.substr(0, name.size())) != name || rest.substr(name.size()).find('=') != 0) continue;
    rest.remove_prefix(name.size() + 1);
    if (rest.starts_with('"')) {
      const std::size_t close = rest.find('"', 1);
      return std::string(rest.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
    }
    return std::string(trimmed(rest.substr(0, rest.find(';'))));
  }
  return std::nullopt;
}

}  // namespace

std::expected<EmlContents, std::string> read_eml(std::string_view text) {
  std::vector<std::string_view> lines;
  for_each_line(text, [&](std::string_view line) { lines.push_back(line); });
  const Part mail = part_of(lines);
  EmlContents contents;
  contents.to = mail.header("to").value_or("");
  contents.subject = mail.header("subject").value_or("");
  const auto type = mail.header("content-type");
  const auto boundary = type ? parameter(*type, "boundary") : std::nullopt;
  if (!boundary || !lower(*type).starts_with("multipart/")) return std::unexpected("no multipart body: no attachment");

  const std::string delimiter = "--" + *boundary;
  std::vector<Part> parts;
  std::optional<std::size_t> start;
  for (std::size_t i = 0; i < mail.body.size(); ++i) {
    const std::string_view line = trimmed(mail.body[i]);
    if (line != delimiter && line != delimiter + "--") continue;
    if (start) parts.push_back(part_of(std::span(mail.body).subspan(*start, i - *start)));
    start = i + 1;
    if (line == delimiter + "--") break;
  }
  std::size_t attachments = 0;
  for (const Part& part : parts) {
    const auto disposition = part.header("content-disposition");
    std::optional<std::string> name = disposition ? parameter(*disposition, "filename") : std::nullopt;
    if (!name && part.header("content-type")) name = parameter(*part.header("content-type"), "name");
    if (!name) continue;
    ++attachments;
    if (lower(part.header("content-transfer-encoding").value_or("")) != "base64") {
      return std::unexpected("the attachment is not in base64");
    }
    std::string encoded;
    for (std::string_view line : part.body) encoded += line;
    auto bytes = base64_decoded(trimmed(encoded));
    if (!bytes) return std::unexpected("the attachment is not valid base64");
    contents.attachment_name = *name;
    contents.attachment = std::move(*bytes);
  }
  if (attachments != 1) {
    return std::unexpected(attachments == 0 ? "no attachment" : std::to_string(attachments) + " attachments, not one");
  }
  return contents;
}

}  // namespace sondrel::mail_format
