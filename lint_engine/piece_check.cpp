/*
 * Runs one piece of a command through the float's interpreter and turns the parse record that this
 * leaves into findings. lint_piece makes the call, copies the record, and passes it to
 * AcceptanceReader when the command was accepted and to RefusalReader for every other kind. Both
 * build on PieceRecord, which cuts the piece at its first NUL, words the parts of a message and
 * shifts offsets from the piece to the line. A refusal gives at most one finding, while an
 * accepted piece can give several. The readers hold references to the caller's place, record and
 * findings, so they live only within that one call.
 */
#include "piece_check.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "catalogue.hpp"
#include "characters.hpp"
#include "excerpt.hpp"
#include "interpreter_output.hpp"
#include "parse_record.hpp"
#include "suggestions.hpp"
#include "unicode.hpp"

namespace sondrel::lint {
namespace {

// The digits of a value read twice, in base 10 and in its row's base, each
// capped once it passes 32 bits; `-` signs are skipped.
struct DigitReadings {
  // Letters add nothing here, so this is worth comparing with as_read only while
  // decimal_digits_only holds.
  std::uint64_t as_decimal = 0;
  std::uint64_t as_read = 0;
  bool decimal_digits_only = true;
};

// Expects text the interpreter has accepted, digits of `base` and '-' only, as no character is
// checked here. The cap of 2^33 lies above every 32-bit value, so a capped reading still counts as
// too large, and one more step from it (2^33 * 16 + 15) stays far below the 64-bit limit.
DigitReadings read_digits(std::string_view text, unsigned base) {
  constexpr std::uint64_t kCap = std::uint64_t{1} << 33;
  DigitReadings readings;
  for (const char c : text) {
    if (c == '-') continue;
    const bool decimal = c >= '0' && c <= '9';
    // Setting bit 0x20 folds capitals to small letters, so 'F' and 'f' both give 15.
    const unsigned digit = decimal ? static_cast<unsigned>(c - '0') : static_cast<unsigned>((c | 0x20) - 'a' + 10);
    readings.decimal_digits_only = readings.decimal_digits_only && decimal;
    if (decimal) readings.as_decimal = std::min(kCap, readings.as_decimal * 10 + digit);
    readings.as_read = std::min(kCap, readings.as_read * base + digit);
  }
  return readings;
}

// The record of one piece with the piece it describes, and the words the
// findings about it are made of. Offsets in the record count from the
// piece's first byte; findings count from the line's.
class PieceRecord {
 public:
  // Keeps both lengths of the piece: without a NUL, find gives npos and piece_ equals full_.
  // `place` and `record` are held by reference and must outlive the reader.
  PieceRecord(std::string_view piece, const PiecePlace& place, const vartle::ParseRecord& record, Findings& findings)
      : full_(piece),
        piece_(piece.substr(0, piece.find('\0'))),
        base_(place.command_offset + place.piece_offset),
        place_(place),
        record_(record),
        findings_(findings) {}

 protected:
  // The command's row and how the findings name its parts.
  const CommandRow& row() const { return command_row(record_.row); }
  std::string owner() const { return std::string(row().mnemonic); }
  // Whatever field the record names other than the second value counts as the first, so the result
  // is always a valid index into the row's two bounds.
  std::size_t field_index() const { return record_.field == CLI_FIELD_SECOND_VALUE ? 1 : 0; }
  std::string_view field_name() const { return value_name(field_index(), row().values); }

  std::string takes_values() const {
    const std::size_t n = row().values;
    return owner() + " takes " + (n == 1 ? std::string("one value") : std::to_string(n) + " values");
  }
  std::string takes_count() const { return row().values == 1 ? "one value" : "two values"; }

  // "ICF takes no value: ..." for a command whose bounds admit none.
  std::string admits_nothing() const {
    // Used where the row's bounds leave no number between them; telling the user to supply or
    // change a value would then be no help.
    const std::size_t index = field_index();
    return owner() + " takes no value: its bounds " + in_base(row().minimum[index], row().base) + ".." +
           in_base(row().maximum[index], row().base) + " admit none, so the float refuses " + owner() +
           " with any value and without one";
  }

  std::string last_read_name() const {
    // Without this case, values - 1 would wrap around for a command that takes no value.
    if (row().values == 0) return "name";
    return std::string(value_name(row().values - 1, row().values));
  }

  // The end of the word that starts at `at`: the mnemonic ends at a blank,
  // CR or LF, as the interpreter reads it.
  std::size_t word_end(std::size_t at) const {
    // A NUL needs no place in the set, since piece_ already ends before it.
    const std::size_t end = piece_.find_first_of(" \r\n", at);
    return end == std::string_view::npos ? piece_.size() : end;
  }
  std::string_view word(std::size_t at) const { return piece_.substr(at, word_end(at) - at); }
  std::string shown_word() const { return visible_text(quoted_excerpt(word(0))); }
  // The same in single quotes.
  std::string quoted_word() const {
    std::string text(1, '\'');
    append_visible_text(text, quoted_excerpt(word(0)));
    text += '\'';
    return text;
  }

  // The offsets come from the record and are applied to piece_; substr throws if the start lies
  // past its end, so `index` must be a field the interpreter has filled in.
  std::string_view field_text(std::size_t index) const {
    const vartle::FieldRecord& field = record_.fields[index];
    return piece_.substr(field.start, field.end - field.start);
  }

  // How a value appears in a message: as typed, with its reading when that
  // differs (always in hexadecimal).
  std::string value_text(std::size_t index) const {
    const std::string typed = quoted_excerpt(field_text(index));
    const std::int32_t value = record_.fields[index].value;
    if (row().base == 16) return typed + " (hexadecimal) = " + std::to_string(value);
    // Compares text rather than numbers, so a spelling that differs is shown too: 007 in base 10
    // becomes "007 (read as 7)", while 7 stays as it is.
    if (std::to_string(value) != typed) return typed + " (read as " + std::to_string(value) + ")";
    return typed;
  }

  // Takes offsets within the piece and adds base_ here. Code that already has offsets within the
  // line must push to findings_ directly, or base_ would be counted twice. Equal `begin` and `end`
  // mark a point where something is absent.
  void add(Code code, std::size_t begin, std::size_t end, std::string message) {
    findings_.push_back({code, base_ + begin, base_ + end, std::move(message)});
  }

  std::string_view full_;   // the piece as handed over
  std::string_view piece_;  // what the interpreter reads of it: up to a NUL
  std::size_t base_;
  const PiecePlace& place_;
  const vartle::ParseRecord& record_;
  Findings& findings_;
};

// A piece the interpreter refused, or took without running a command: one
// finding that says why.
class RefusalReader : PieceRecord {
 public:
  using PieceRecord::PieceRecord;

  // Chooses the finding by the record's kind alone; a kind not listed adds none.
  void read() {
    switch (record_.kind) {
      case CLI_PARSE_EMPTY_LINE:
        // A lone carriage return hides no text, so it is passed over.
        if (piece_.size() > 1) {
          add(Code::ignored_text, 0, piece_.size(),
              "the piece begins with a carriage return: the float takes it for an empty line and ignores all of it");
        }
        break;
      case CLI_PARSE_HELP:
      case CLI_PARSE_HELP_MORE:
        add(Code::help_request, 0, word_end(0),
            quoted_word() + " only makes the float print its command list; it sets nothing");
        break;
      case CLI_PARSE_NO_MNEMONIC:
        no_mnemonic();
        break;
      case CLI_PARSE_MNEMONIC_TOO_LONG:
        add(Code::mnemonic_too_long, 0, word_end(0),
            quoted_word() + " is not a command: a command name has at most three characters" +
                suggestion_text(word(0)));
        break;
      case CLI_PARSE_NO_SUCH_COMMAND:
        add(Code::unknown_command, 0, word_end(0), "unknown command '" + shown_word() + "'" + suggestion_text(word(0)));
        break;
      case CLI_PARSE_NOT_A_DIGIT:
        not_a_digit();
        break;
      case CLI_PARSE_SIGN_WITHOUT_DIGIT:
        add(Code::sign_without_digit, record_.position, record_.position + 1,
            "'-' with no digit after it in " + owner() + "'s " + std::string(field_name()));
        break;
      case CLI_PARSE_BELOW_MIN:
      case CLI_PARSE_ABOVE_MAX:
        out_of_bounds();
        break;
      case CLI_PARSE_MISSING_VALUE:
        // A range of no width, since there is no byte to mark. A row whose bounds admit no value
        // gets its own wording, as adding a value would not make the command valid.
        add(Code::missing_value, record_.position, record_.position,
            row().admits_no_value(field_index())
                ? owner() + "'s " + std::string(field_name()) + " is missing, but " + admits_nothing()
                : owner() + "'s " + std::string(field_name()) + " is missing: " + takes_values());
        break;
      case CLI_PARSE_LINE_ENDS_EARLY:
        add(Code::line_ends_early, record_.position, record_.position + 1,
            "a carriage return ends the command before " + owner() + "'s " + std::string(field_name()) + ": " +
                takes_values());
        break;
      case CLI_PARSE_ROUTINE_FAILED:
        add(Code::command_failed, 0, word_end(0),
            owner() + "'s routine reported failure (status " + std::to_string(record_.status) + ")");
        break;
      default:
        break;
    }
  }

 private:
  // Tells three cases apart in order: a leading blank, a command without any ';', and an empty
  // piece between or after semicolons. The last two need different places to point at, because an
  // empty piece has no bytes of its own.
  void no_mnemonic() {
    const bool split = place_.command.find(';') != std::string_view::npos;
    if (!piece_.empty() && piece_.front() == ' ') {
      add(Code::leading_blank, 0, 1,
          "the piece after ';' begins with a blank, so the float finds no command name in it");
      return;
    }
    if (!split) {
      if (place_.command.empty()) {
        // With no command to point at, the whole line is marked, in line offsets and so without
        // add().
        findings_.push_back({Code::empty_command, 0, place_.line.size(),
                             "the line holds only white space: an empty command, which the float rejects"});
      } else {
        // Uses full_ because piece_ is empty when the command begins with a NUL, and the finding
        // would then have no width.
        add(Code::empty_command, 0, full_.size(), "an empty command, which the float rejects");
      }
      return;
    }
    // An empty piece: point at the ';' that ends it, or at the one before
    // it when it is the last piece.
    const bool last = place_.piece_offset + full_.size() == place_.command.size();
    // In "A;;B" the empty piece has offset 2 and the ';' at 2 ends it. In "A;" the piece has
    // offset 2, which is the command's end, so the ';' at 1 is marked. The subtraction cannot go
    // below zero: the command holds a ';' here, so its last piece starts after one.
    const std::size_t semicolon = last ? place_.piece_offset - 1 : place_.piece_offset + full_.size();
    findings_.push_back({Code::empty_command, place_.command_offset + semicolon, place_.command_offset + semicolon + 1,
                         std::string(last ? "nothing after this ';'" : "nothing before this ';'") +
                             ": the float receives an empty command, which it rejects"});
  }

  void not_a_digit() {
    const std::size_t at = record_.position;
    // Moved past the whole character, so that one of several UTF-8 bytes is marked in full.
    std::size_t next = at;
    (void)next_code_point(piece_, next);
    const std::string base(base_name(row().base));
    std::string message = character_text(piece_, at) + " is not a " + base + " digit: ";
    // A field index at or past the row's count means the refused character stands in a word the
    // command has no use for, which needs another explanation.
    if (field_index() < row().values) {
      message += owner() + " reads its " + std::string(field_name()) + " in " + base;
    } else {
      message += owner() + " takes " + (row().values == 0 ? std::string("no value") : "only " + takes_count()) +
                 ", but the float still reads the word after as a " + base + " number before dropping it";
    }
    // In 0x1F the 0 passes as a digit and the x is the character refused, so the byte before it
    // reveals the prefix. The test of `at` keeps that look back inside the piece.
    if ((piece_[at] == 'x' || piece_[at] == 'X') && at >= 1 && piece_[at - 1] == '0') {
      message += ", written without a 0x prefix";
    }
    add(Code::not_a_digit, at, next, std::move(message));
  }

  void out_of_bounds() {
    const std::size_t index = field_index();
    const bool below = record_.kind == CLI_PARSE_BELOW_MIN;
    const vartle::FieldRecord& field = record_.fields[index];
    // Must come before the bound is chosen: naming one bound would suggest that a value on its
    // other side could pass.
    if (row().admits_no_value(index)) {
      add(below ? Code::below_minimum : Code::above_maximum, field.start, field.end, admits_nothing());
      return;
    }
    const std::int32_t bound = below ? row().minimum[index] : row().maximum[index];
    add(below ? Code::below_minimum : Code::above_maximum, field.start, field.end,
        "value " + value_text(index) + " is " + (below ? "below the minimum " : "above the maximum ") +
            bound_text(bound, row().base) + " of " + owner() + "'s " + std::string(field_name()));
  }
};

// A piece the interpreter accepted: the doubtful parts of what it took
// (a deprecated command, values it reads otherwise than they look, values
// and text it drops).
class AcceptanceReader : PieceRecord {
 public:
  using PieceRecord::PieceRecord;

  // Goes through the fields in the order typed: those within the row's count are checked as
  // values, and the first one past it ends the loop. What is left after that goes to ignored_text.
  void read() {
    const CommandRow& command = row();
    if (record_.status == STATUS_COMMAND_DEPRECATED) {
      add(Code::deprecated_command, 0, word_end(0), owner() + " is deprecated: the float takes it but reports it so");
    }
    std::size_t ignored_from = record_.stop;
    for (std::size_t index = 0; index < record_.fields_read; ++index) {
      const vartle::FieldRecord& field = record_.fields[index];
      if (index >= command.values) {
        // Nothing was typed for the extra field, so nothing is dropped and the ignored text still
        // starts at the record's stop.
        if (field.start == field.end) break;
        add(Code::value_dropped, field.start, field.end,
            owner() + " takes " + (command.values == 0 ? std::string("no value") : "only " + takes_count()) +
                ": the float drops " + quoted_excerpt(field_text(index)));
        // Starts the ignored text after the dropped value, so that the same bytes are not reported
        // twice.
        ignored_from = field.end;
        break;
      }
      taken_value(index, command);
    }
    ignored_text(ignored_from);
  }

 private:
  // An absent value ends the checks at once. The others are independent, so one value can be
  // reported for its size, its sign and its base together.
  void taken_value(std::size_t index, const CommandRow& command) {
    const vartle::FieldRecord& field = record_.fields[index];
    if (field.start == field.end) {
      add(Code::empty_value_accepted, field.start, field.start,
          owner() + "'s " + std::string(value_name(index, row().values)) +
              " is missing: the float takes it as 0xDEADBEEF (" + std::to_string(field.value) + ")");
      return;
    }
    const std::string_view text = field_text(index);
    const unsigned base = command.base;
    // The search starts at 1 because a sign in front is ordinary: -12 passes and 1-2 is reported.
    const bool inner_sign = text.find('-', 1) != std::string_view::npos;
    // A value read in base 10 of at most nine characters fits in 32 bits,
    // which leaves its digits nothing to tell: they are read only for the
    // others.
    const DigitReadings digits = base != 10 || text.size() > 9 ? read_digits(text, base) : DigitReadings{};
    // In base 16, 100000000 reads as 2^32, one above the limit, and is reported; FFFFFFFF just
    // fits. The untouched readings of a short decimal value are zero and never get here.
    if (digits.as_read > 0xFFFFFFFFu) {
      add(Code::value_wraps, field.start, field.end,
          "value " + quoted_excerpt(text) + " does not fit in 32 bits: the float keeps its low 32 bits and reads " +
              std::to_string(field.value));
    }
    if (inner_sign) {
      add(Code::sign_inside_value, field.start, field.end,
          "a '-' inside " + quoted_excerpt(text) + " makes the whole value negative: the float reads " +
              std::to_string(field.value));
    }
    // Only digits that mean different numbers in the two bases are reported: 10 reads as 16 and
    // is, 9 is the same in both and is not, and 1F cannot be taken for decimal.
    if (base == 16 && digits.decimal_digits_only && digits.as_decimal != digits.as_read) {
      add(Code::hex_reads_decimal_digits, field.start, field.end,
          owner() + " reads its " + std::string(value_name(index, row().values)) +
              " in hexadecimal: " + quoted_excerpt(text) + " (hexadecimal) = " + std::to_string(field.value));
    }
  }

  void ignored_text(std::size_t from) {
    // Covers a record without a stop offset and a piece read to its end; it also keeps full_[from]
    // below within range.
    if (from == CLI_OFFSET_NONE || from >= full_.size()) return;
    const std::size_t begin = full_.find_first_not_of(' ', from);
    if (begin == std::string_view::npos) return;
    // What follows a NUL is not read either, so it belongs to the text.
    const std::string_view ignored = full_.substr(begin);
    // The carriage return may stand right at the stop or after some blanks, so both places are
    // looked at.
    const bool after_cr = full_[from] == '\r' || full_[begin] == '\r';
    std::string message = after_cr ? "a carriage return ends the command for the float"
                                   : "the float reads nothing after " + owner() + "'s " + last_read_name();
    // Text with control characters is described, not quoted. Taking each byte as unsigned keeps
    // those of non-ASCII characters, which can be negative as plain char, from counting as below
    // 0x20.
    if (std::ranges::none_of(ignored, [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
      message += ": '" + quoted_excerpt(ignored) + "' is ignored";
    } else {
      message += ": the rest of the command is ignored";
    }
    add(Code::ignored_text, begin, full_.size(), std::move(message));
  }
};

}  // namespace

std::expected<status_t, int> lint_piece(std::string_view piece, char& after, const PiecePlace& place,
                                        Findings& findings) {
  // The byte is put back before the status is looked at, so the buffer is whole again on the error
  // return as well.
  const char kept = after;
  after = '\0';
  const auto status = vartle::process_command_quietly(reinterpret_cast<const unsigned char*>(piece.data()));
  after = kept;
  // Nothing ran in this case, so the last parse record would not describe this piece.
  if (!status) return status;
  const vartle::ParseRecord record = vartle::last_parse_record();
  // Help requests and empty lines are no refusals, yet they ran no command either, so they go to
  // RefusalReader too.
  if (record.kind == CLI_PARSE_ACCEPTED) {
    AcceptanceReader(piece, place, record, findings).read();
  } else {
    RefusalReader(piece, place, record, findings).read();
  }
  return status;
}

}  // namespace sondrel::lint
