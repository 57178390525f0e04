// The journal reader on arbitrary text: no undefined behaviour; no entry
// holds a tab or a line end; an entry read is written back as a line that
// reads back the same (when its fields hold no control character, which
// the writer escapes); and a line written for any fields, however odd, is
// read back as one entry: no field can add a line or a field.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.hpp"
#include "journal.hpp"

namespace mail = sondrel::mail;

namespace {

bool holds_control(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F || byte == '\\' || byte == '"') return true;
    if (byte >= 0x80) return true;  // escaped when not UTF-8, or a C1 control
  }
  return false;
}

bool same(const mail::JournalEntry& a, const mail::JournalEntry& b) {
  return a.time == b.time && a.state == b.state && a.to == b.to && a.server == b.server &&
         a.float_name == b.float_name && a.modem == b.modem && a.file == b.file && a.sha256 == b.sha256 &&
         a.reply == b.reply;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const mail::JournalEntry& entry : mail::parse_journal(text)) {
    for (const std::string* field : {&entry.time, &entry.to, &entry.server, &entry.float_name, &entry.modem,
                                     &entry.file, &entry.sha256, &entry.reply}) {
      FUZZ_REQUIRE(field->find_first_of("\t\n") == std::string::npos);
    }
    const bool plain = !holds_control(entry.to) && !holds_control(entry.server) && !holds_control(entry.float_name) &&
                       !holds_control(entry.file) && !holds_control(entry.reply) && !holds_control(entry.time) &&
                       !holds_control(entry.modem) && !holds_control(entry.sha256) && !entry.to.empty() &&
                       !entry.server.empty();
    if (plain) {
      const auto again = mail::parse_journal(mail::journal_line(entry));
      FUZZ_REQUIRE(again.size() == 1 && same(again.front(), entry));
    }
  }

  // Fields cut from the input, the ones the writer escapes.
  std::vector<std::string> pieces(5);
  std::size_t piece = 0;
  for (char c : text) {
    if (c == '\x01' && piece + 1 < pieces.size()) {
      ++piece;
    } else {
      pieces[piece] += c;
    }
  }
  const mail::JournalEntry odd{"2026-12-16T04:21:12Z",
                               mail::JournalState::sent,
                               pieces[0],
                               pieces[1],
                               pieces[2],
                               "490154203237518",
                               pieces[3],
                               "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
                               pieces[4]};
  const std::string line = mail::journal_line(odd);
  FUZZ_REQUIRE(line.ends_with('\n') && line.find('\n') == line.size() - 1);
  const auto read = mail::parse_journal(line);
  FUZZ_REQUIRE(read.size() == 1);
  FUZZ_REQUIRE(read.front().modem == odd.modem && read.front().sha256 == odd.sha256);
  return 0;
}
