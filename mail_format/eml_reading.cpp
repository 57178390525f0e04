/*
 * Splits a mail's text into lines, reads its header fields, cuts the multipart body at its
 * boundary lines and decodes the one attachment among the parts. read_eml drives the steps:
 * part_of separates fields from body, first for the whole mail and then for each piece that
 * parts_of cuts out, and read_attachment judges each part and fills the result. Errors travel up
 * as text, and the first one ends the reading.
 */
#include "eml_reading.hpp"

#include <algorithm>
#include <optional>
#include <span>

#include <fmt/core.h>

#include "ascii_case.hpp"
#include "base64.hpp"
#include "mime_header.hpp"
#include "text_file.hpp"

namespace sondrel::mail_format {
namespace {

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

struct Field {
  std::string name;   // in lower case
  std::string value;  // unfolded, without white space at either end
};

// `body` is a span over the vector of lines that read_eml holds, so a Part must not outlive that
// vector or the mail's text.
struct Part {
  std::vector<Field> fields;
  std::span<const std::string_view> body;

  // A copy of the first field of that name; `name` must be in lower case, as part_of stores names
  // that way.
  std::optional<std::string> field(std::string_view name) const {
    const auto found = std::ranges::find(fields, name, &Field::name);
    return found == fields.end() ? std::nullopt : std::optional(found->value);
  }

  // Why a field that decides what the mail means stands twice, or nothing:
  // mail programs differ in which one they obey.
  std::optional<std::string> repeated_field(std::span<const std::string_view> names) const {
    for (std::string_view name : names) {
      // Since the stored names are in lower case, "To" and "TO" count as the same field.
      if (std::ranges::count(fields, name, &Field::name) > 1) {
        return fmt::format("two '{}:' lines, which mail programs read differently", name);
      }
    }
    return std::nullopt;
  }
};

// The header fields up to the first empty line, then the body. A field
// name is printable ASCII without ':' and space; a folded line continues
// the field before it.
std::expected<Part, std::string> part_of(std::span<const std::string_view> lines) {
  Part part;
  std::size_t i = 0;
  // The loop stops at an empty line, so front() below has a character to look at.
  for (; i < lines.size() && !lines[i].empty(); ++i) {
    const std::string_view line = lines[i];
    if (line.front() == ' ' || line.front() == '\t') {
      if (part.fields.empty()) return std::unexpected("a header begins with a folded line");
      // The white space that begins the folded line is kept: "multipart/mixed;" and " boundary=x"
      // join as "multipart/mixed; boundary=x".
      part.fields.back().value += line;
      continue;
    }
    const std::size_t colon = line.find(':');
    // Without a colon, npos makes this the whole line, which the check below refuses.
    const std::string_view name = line.substr(0, colon);
    // Bytes from 0x80 up fail either way: they are negative where char is signed and above 0x7F
    // where it is not.
    const bool sound_name = colon != std::string_view::npos && colon > 0 &&
                            std::ranges::all_of(name, [](char c) { return c > 0x20 && c < 0x7F; });
    if (!sound_name) return std::unexpected("a header line is not 'Name: value'");
    part.fields.push_back({ascii_lowercase(name), std::string(line.substr(colon + 1))});
  }
  // Trimming waits until all folded lines are appended, since a continuation can bring white space
  // to the end of a value.
  for (Field& field : part.fields) field.value = std::string(trimmed(field.value));
  // Steps over the empty line itself; a header that runs to the end of the lines leaves the body
  // empty.
  if (i < lines.size()) part.body = lines.subspan(i + 1);
  return part;
}

// A part without the field counts as text/plain, the default of MIME. read_eml refuses a mail that
// lacks the field before it calls this, so the default serves the parts only.
std::expected<MimeValue, std::string> content_type_of(const Part& part) {
  const auto field = part.field("content-type");
  if (!field) return MimeValue{"text/plain", {}};
  auto value = parse_mime_value(*field, true);
  if (!value) return std::unexpected("its Content-Type cannot be read: " + value.error());
  return value;
}

// Why `boundary` cannot delimit the parts of a body (RFC 2046), or nothing.
std::optional<std::string> boundary_fault(std::string_view boundary) {
  if (boundary.empty() || boundary.size() > 70) return "its boundary is not 1 to 70 characters long";
  const bool allowed = std::ranges::all_of(boundary, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("'()+_,-./:=? ").find(c) != std::string_view::npos;
  });
  // A space at the end could not be told from the white space that delimiter_of allows after a
  // boundary.
  if (!allowed || boundary.back() == ' ') return "its boundary holds characters a boundary cannot hold";
  return std::nullopt;
}

// What a body line is: content, the opening of a part, or the end of the body.
enum class Delimiter { none, next, last };

// A line that opens the next part ("--BOUNDARY") or ends the body
// ("--BOUNDARY--"), white space allowed after it.
Delimiter delimiter_of(std::string_view line, std::string_view boundary) {
  if (!line.starts_with("--") || !line.substr(2).starts_with(boundary)) return Delimiter::none;
  std::string_view rest = line.substr(2 + boundary.size());
  const bool last = rest.starts_with("--");
  if (last) rest.remove_prefix(2);
  // Any other remainder makes the line content: with the boundary "ab", "--abc" leaves "c" and
  // "--ab-" leaves "-", while "--ab-- " leaves only white space and is the last delimiter.
  if (!trimmed(rest).empty()) return Delimiter::none;
  return last ? Delimiter::last : Delimiter::next;
}

// The parts of a multipart body, or why they cannot be told apart.
std::expected<std::vector<Part>, std::string> parts_of(std::span<const std::string_view> body,
                                                       std::string_view boundary) {
  std::vector<Part> parts;
  // The first line of the part being gathered; while it is unset, lines belong to the preamble and
  // are dropped.
  std::optional<std::size_t> start;
  for (std::size_t i = 0; i < body.size(); ++i) {
    const Delimiter delimiter = delimiter_of(body[i], boundary);
    if (delimiter == Delimiter::none) continue;
    if (start) {
      // The part's lines lie between two delimiters, with neither of them included.
      auto part = part_of(body.subspan(*start, i - *start));
      if (!part) return std::unexpected(part.error());
      parts.push_back(std::move(*part));
    }
    if (delimiter == Delimiter::last) {
      if (!start) return std::unexpected("its body ends before its first part");
      // Lines after the closing boundary are not looked at.
      return parts;
    }
    start = i + 1;
  }
  return std::unexpected(start ? "its body does not end with its closing boundary line"
                               : "its body holds no part: no line --" + std::string(boundary));
}

// Only these fields are refused when given twice; others, such as Received, may repeat.
constexpr std::string_view kMailFields[] = {"to", "subject", "content-type", "content-transfer-encoding",
                                            "mime-version"};
constexpr std::string_view kPartFields[] = {"content-type", "content-disposition", "content-transfer-encoding"};

// The attachment of `part` into `contents` when it is one (not a text to
// read): true when it is, false when it is text.
std::expected<bool, std::string> read_attachment(const Part& part, EmlContents& contents) {
  if (auto repeated = part.repeated_field(kPartFields)) return std::unexpected("a part has " + *repeated);
  auto type = content_type_of(part);
  if (!type) return std::unexpected("a part: " + type.error());
  if (type->value.starts_with("multipart/") || type->value == "message/rfc822") {
    return std::unexpected("a part holds " + type->value + " parts of its own, which are not read here");
  }
  std::optional<MimeValue> disposition;
  if (const auto field = part.field("content-disposition")) {
    auto value = parse_mime_value(*field, false);
    if (!value) return std::unexpected("a part's Content-Disposition cannot be read: " + value.error());
    disposition = std::move(*value);
  }
  const auto filename = disposition ? disposition->parameter("filename") : std::nullopt;
  const auto name = type->parameter("name");
  // Any one of these signs is enough: a text/plain part with a name parameter is an attachment
  // even without a Content-Disposition.
  const bool attachment =
      (disposition && disposition->value == "attachment") || filename || name || !type->value.starts_with("text/");
  if (!attachment) return false;
  if (filename && name && *filename != *name) {
    return std::unexpected("the attachment has two names, the filename '" + *filename + "' and the name '" + *name +
                           "'");
  }
  if (!filename && !name) return std::unexpected("the attachment has no file name");
  // A quoted empty value, as in filename="", gives a name that is present but empty.
  if ((filename ? *filename : *name).empty()) return std::unexpected("the attachment's file name is empty");
  // A missing field becomes "" and is refused too.
  if (ascii_lowercase(part.field("content-transfer-encoding").value_or("")) != "base64") {
    return std::unexpected("the attachment is not in base64");
  }
  std::string encoded;
  for (std::string_view line : part.body) encoded += line;
  // Only white space at the two ends of the joined text is forgiven; a space at a line's end
  // inside it makes base64_decoded fail.
  auto bytes = base64_decoded(trimmed(encoded));
  if (!bytes) return std::unexpected("the attachment is not valid base64");
  // A second attachment would overwrite the first here; read_eml's count then refuses the mail.
  contents.attachment_name = filename ? *filename : *name;
  contents.attachment = std::move(*bytes);
  return true;
}

}  // namespace

std::expected<EmlContents, std::string> read_eml(std::string_view text) {
  // Mail programs differ on whether a lone CR ends a line.
  for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
    // The size test comes first, so that a CR as the last byte is refused without reading past the
    // text.
    if (at + 1 == text.size() || text[at + 1] != '\n') return std::unexpected("a carriage return (CR) ends no line");
  }
  // The parts hold spans into this vector, so it must not grow or go away once part_of has run.
  std::vector<std::string_view> lines;
  for_each_line(text, [&](std::string_view line) { lines.push_back(line); });
  auto mail = part_of(lines);
  if (!mail) return std::unexpected(mail.error());
  // This must come before any use of field(), which would silently return the first of two.
  if (auto repeated = mail->repeated_field(kMailFields)) return std::unexpected("the mail has " + *repeated);

  EmlContents contents;
  // A missing To or Subject is no error and reads as an empty string.
  contents.to = mail->field("to").value_or("");
  contents.subject = mail->field("subject").value_or("");
  if (!mail->field("content-type")) return std::unexpected("no multipart body: no attachment");
  auto type = content_type_of(*mail);
  if (!type) return std::unexpected("the mail: " + type.error());
  if (!type->value.starts_with("multipart/")) return std::unexpected("no multipart body: no attachment");
  if (type->value != "multipart/mixed") {
    return std::unexpected("its body is " + type->value + ", not multipart/mixed with the attachment");
  }
  // These three encodings leave the body as it stands, so the boundary lines can be sought in it
  // directly.
  const auto encoding = ascii_lowercase(mail->field("content-transfer-encoding").value_or("7bit"));
  if (encoding != "7bit" && encoding != "8bit" && encoding != "binary") {
    return std::unexpected("its multipart body is encoded as " + encoding + ", which a multipart body cannot be");
  }
  const auto boundary = type->parameter("boundary");
  if (!boundary) return std::unexpected("its multipart body has no boundary");
  if (auto fault = boundary_fault(*boundary)) return std::unexpected(*fault);

  auto parts = parts_of(mail->body, *boundary);
  if (!parts) return std::unexpected(parts.error());
  std::size_t attachments = 0;
  for (const Part& part : *parts) {
    auto attachment = read_attachment(part, contents);
    if (!attachment) return std::unexpected(attachment.error());
    if (*attachment) ++attachments;
  }
  // The count is judged after all parts are read, so a fault in a later part is reported ahead of
  // it.
  if (attachments != 1) {
    return std::unexpected(attachments == 0 ? "no attachment" : std::to_string(attachments) + " attachments, not one");
  }
  return contents;
}

}  // namespace sondrel::mail_format
