// Reading a mail and its MIME parameters on arbitrary bytes: no undefined
// behaviour; a mail that is read has one named attachment whose name is
// UTF-8; parameters that are read are read again the same from the form a
// mail program would write them in (each as a quoted string); and a mail
// composed from the input's pieces is read back as composed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "eml_reading.hpp"
#include "fuzz_support.hpp"
#include "header_fields.hpp"
#include "mail_composition.hpp"
#include "mime_header.hpp"
#include "unicode.hpp"

namespace mf = sondrel::mail_format;

namespace {

// `value` as a quoted string.
std::string quoted(std::string_view value) {
  std::string out = "\"";
  for (char c : value) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void check_parameters(std::string_view field, bool with_subtype) {
  const auto parsed = mf::parse_mime_value(field, with_subtype);
  if (!parsed) return;
  FUZZ_REQUIRE(!parsed->value.empty());
  std::string again = parsed->value;
  for (const auto& [name, value] : parsed->parameters) {
    FUZZ_REQUIRE(!name.empty() && name.find('*') == std::string::npos);
    FUZZ_REQUIRE(sondrel::is_valid_utf8(value));
    // A line end cannot stand in a header that has been unfolded.
    if (value.find_first_of("\r\n") != std::string::npos) return;
    again += "; " + name + "=" + quoted(value);
  }
  const auto reread = mf::parse_mime_value(again, with_subtype);
  FUZZ_REQUIRE(reread);
  FUZZ_REQUIRE(reread->value == parsed->value);
  FUZZ_REQUIRE(reread->parameters == parsed->parameters);
}

// A mail composed of the input's bytes as its attachment, under a name
// and commands cut from them: read back, it gives what went in.
void check_round_trip(std::string_view data) {
  std::string name = "plan.0.sbd";
  if (!data.empty()) {
    const std::size_t length = static_cast<unsigned char>(data.front()) % 40;
    const std::string candidate(data.substr(1, length));
    if (!mf::attachment_name_fault(candidate)) name = candidate;
  }
  const std::vector<std::uint8_t> attachment(data.begin(), data.end());
  const mf::MailParts parts{"ops@example.org",
                            "gateway@example.org",
                            "490154203237518",
                            mf::mail_date(0),
                            "0.1.2@example.org",
                            std::string(data.substr(0, 30)),
                            0,
                            1,
                            true,
                            name,
                            {std::string(data.substr(0, 20))},
                            attachment};
  const std::string mail = mf::compose_mail(parts);
  const auto read = mf::read_eml(mail);
  FUZZ_REQUIRE(read);
  FUZZ_REQUIRE(read->to == "gateway@example.org");
  FUZZ_REQUIRE(read->subject == "490154203237518");
  FUZZ_REQUIRE(read->attachment_name == name);
  FUZZ_REQUIRE(read->attachment == attachment);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto mail = mf::read_eml(text);
  if (mail) {
    FUZZ_REQUIRE(!mail->attachment_name.empty());
    FUZZ_REQUIRE(sondrel::is_valid_utf8(mail->attachment_name));
  }
  check_parameters(text, true);
  check_parameters(text, false);
  check_round_trip(text);
  return 0;
}
