/*
 * Turns the text of the floats file into gateway settings and a list of floats, or into the list
 * of mistakes found in it. parse_floats_file has the TOML parsed, hands the root table to a Reader
 * and takes the Reader's result as its own. The Reader fills file_ as it goes; where a key or
 * table is wrong it notes a mistake and moves on to the next, so that one pass shows the user more
 * than the first fault. A single mistake withholds the whole file.
 */
#include "floats_file.hpp"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "header_fields.hpp"
#include "modem_id.hpp"
#include "toml_document.hpp"

namespace sondrel::mail {
namespace {

// A key added here also needs an assignment at the end of read_gateway, or its value would be
// checked and then dropped.
constexpr std::array<std::string_view, 5> kGatewayKeys = {"to", "from", "smtp", "user", "password-command"};

class Reader {
 public:
  explicit Reader(std::string_view path) : path_(path) {}

  void mistake(const TomlPosition& where, std::string_view text) {
    mistakes_.push_back({where.line, where.column,
                         fmt::format("{}:{}:{}: {}", control_escaped(path_), where.line, where.column, text)});
  }

  // The string at `node`, or nothing after a mistake about `key`.
  std::optional<std::string> string_of(const TomlValue& node, const std::string& key) {
    if (node.is_string()) return node.string;
    mistake(node.where, "'" + key + "' must be a string in double quotes");
    return std::nullopt;
  }

  void read_gateway(const TomlValue& node) {
    if (!node.is_table()) {
      mistake(node.where, "'gateway' must be a table: [gateway]");
      return;
    }
    for (const auto& [name, key_where, value] : node.members) {
      const std::string full = "gateway." + control_escaped(name);
      // Tested before the list of known keys, so that a password gets this advice and not the
      // message about an unknown key. The message names the key and leaves out its value.
      if (name == "password" || name == "pass") {
        mistake(key_where, "'" + full +
                               "': no password in the floats file; put it in ~/.netrc or give "
                               "'password-command'");
        continue;
      }
      if (std::ranges::find(kGatewayKeys, name) == kGatewayKeys.end()) {
        mistake(key_where, "unknown key '" + full + "'; [gateway] knows to, from, smtp, user and password-command");
        continue;
      }
      auto text = string_of(value, full);
      if (!text) continue;
      std::optional<std::string> fault;
      if (name == "to" || name == "from") {
        fault = mail_format::address_fault(*text);
      } else if (name == "password-command") {
        // The command is not run or parsed here; being empty is the one fault looked for.
        if (text->empty()) fault = "it is empty";
      } else {
        fault = mail_format::header_value_fault(*text);
      }
      if (fault) {
        mistake(value.where, "'" + full + "': " + *fault);
        continue;
      }
      // The name is one of the five known keys by now, so exactly one of these lines moves from
      // `text`.
      if (name == "to") file_.gateway.to = std::move(*text);
      if (name == "from") file_.gateway.from = std::move(*text);
      if (name == "smtp") file_.gateway.smtp = std::move(*text);
      if (name == "user") file_.gateway.user = std::move(*text);
      if (name == "password-command") file_.gateway.password_command = std::move(*text);
    }
  }

  // Adds the float to file_ only if nothing in its table was wrong. The name is checked first, and
  // a faulty one ends the reading of this float, keys and all.
  void read_float(const TomlMember& member) {
    const std::string& name = member.key;
    const TomlValue& node = member.value;
    const std::string full = "floats." + control_escaped(name);
    if (auto fault = float_name_fault(name)) {
      mistake(member.key_where, "the float name '" + control_escaped(name) + "' " + *fault);
      return;
    }
    if (!node.is_table()) {
      mistake(node.where, "'" + full + "' must be a table: [" + full + "] with modem = \"...\"");
      return;
    }
    FloatEntry entry{name, {}, {}};
    TomlPosition modem_where;
    // Cleared by any mistake in this float. It also keeps one fault from being told twice: `modem
    // = 5` is reported as not being a string, and not as a missing modem as well.
    bool sound = true;
    for (const auto& [field_name, field_where, value] : node.members) {
      const std::string field_full = full + "." + control_escaped(field_name);
      if (field_name != "modem" && field_name != "note") {
        mistake(field_where, "unknown key '" + field_full + "'; a float knows modem and note");
        sound = false;
        continue;
      }
      auto text = string_of(value, field_full);
      if (!text) {
        sound = false;
        continue;
      }
      // A note may be any string; only the modem's text is checked.
      if (field_name == "note") {
        entry.note = std::move(*text);
      } else if (auto fault = mail_format::modem_id_fault(*text)) {
        mistake(value.where, "'" + field_full + "' is not a modem ID: " + *fault);
        sound = false;
      } else {
        entry.modem = std::move(*text);
        modem_where = value.where;
      }
    }
    if (sound && entry.modem.empty()) {
      mistake(node.where, "'" + full + "' has no modem = \"...\" (the float's 15-digit modem ID)");
      sound = false;
    }
    // Two floats with one modem ID are an entry copied and not corrected:
    // the mails of one would reach the other.
    if (!entry.modem.empty()) {
      // Done even when another key of this float was wrong, so that both mistakes show in one
      // pass. try_emplace keeps the first owner: if A, B and C share a modem, B and C are each
      // reported against A.
      const auto [same, first] = modems_.try_emplace(entry.modem, name);
      if (!first) {
        mistake(modem_where, "'" + full + ".modem' is the modem ID of '" + control_escaped(same->second) + "' too (" +
                                 entry.modem + "); each float has a modem of its own: correct one of them");
        sound = false;
      }
    }
    if (sound) file_.floats.push_back(std::move(entry));
  }

  void read_floats(const TomlValue& node) {
    if (!node.is_table()) {
      mistake(node.where, "'floats' must hold one table per float: [floats.NAME]");
      return;
    }
    for (const TomlMember& member : node.members) read_float(member);
  }

  // Both tables may be absent: an empty file gives empty settings and no floats, without a
  // mistake.
  void read(const TomlValue& root) {
    for (const auto& [name, key_where, value] : root.members) {
      if (name == "gateway") {
        read_gateway(value);
      } else if (name == "floats") {
        read_floats(value);
      } else {
        mistake(key_where, "unknown key '" + control_escaped(name) +
                               "'; the floats file holds [gateway] and "
                               "[floats.NAME]");
      }
    }
  }

  // The mistakes in the file's order (a float's missing modem is found
  // after its keys, but named at its table's header).
  std::expected<FloatsFile, std::vector<std::string>> result() {
    // Moves the file or the mistakes out of the Reader, so it is to be called once, after all
    // reading.
    if (mistakes_.empty()) return std::move(file_);
    // Stable, so that mistakes at the same place stay in the order they were found.
    std::ranges::stable_sort(mistakes_, [](const Mistake& a, const Mistake& b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    std::vector<std::string> texts;
    for (Mistake& mistake : mistakes_) texts.push_back(std::move(mistake.text));
    return std::unexpected(std::move(texts));
  }

 private:
  static std::optional<std::string> float_name_fault(std::string_view name) {
    if (name.empty()) return "is empty";
    for (char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      // Leaves 0x21 to 0x7E, '!' to '~'. An 'é' in UTF-8 is the bytes 0xC3 0xA9 and is refused at
      // the first of them.
      if (byte <= 0x20 || byte >= 0x7F) return "holds a space, a control character or a byte outside ASCII";
    }
    return std::nullopt;
  }

  struct Mistake {
    std::size_t line;
    std::size_t column;
    std::string text;
  };

  // A view of the caller's text, which must outlive the Reader.
  std::string_view path_;
  FloatsFile file_;
  std::unordered_map<std::string, std::string> modems_;  // each sound modem ID, to the first float that has it
  std::vector<Mistake> mistakes_;
};

}  // namespace

// Compares names exactly, case included. The pointer leads into `floats` and holds only as long as
// that vector is neither changed nor destroyed.
const FloatEntry* FloatsFile::find(std::string_view name) const {
  const auto found = std::ranges::find(floats, name, &FloatEntry::name);
  return found == floats.end() ? nullptr : &*found;
}

std::expected<FloatsFile, std::vector<std::string>> parse_floats_file(std::string_view text, std::string_view path) {
  Reader reader(path);
  const auto parsed = parse_toml(text);
  if (!parsed) {
    // Without a parsed tree there is nothing more to check, so a syntax error is the only mistake
    // returned; it goes through the Reader to get the same PATH:LINE:COLUMN form.
    reader.mistake(parsed.error().where, "not valid TOML: " + control_escaped(parsed.error().description));
    return reader.result();
  }
  reader.read(*parsed);
  return reader.result();
}

}  // namespace sondrel::mail
