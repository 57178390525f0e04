#include "floats_file.hpp"

// The library is used from its headers, without exceptions: a parse
// failure is a value here, like every other error of the program.
#define TOML_HEADER_ONLY 1
#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <string_view>

#include <fmt/core.h>

#include "byte_escape.hpp"
#include "header_fields.hpp"
#include "modem_id.hpp"

namespace sondrel::mail {
namespace {

constexpr std::array<std::string_view, 5> kGatewayKeys = {"to", "from", "smtp", "user", "password-command"};

class Reader {
 public:
  explicit Reader(std::string_view path) : path_(path) {}

  void mistake(const toml::source_region& where, std::string_view text) {
    mistakes_.push_back(
        {where.begin.line, where.begin.column,
         fmt::format("{}:{}:{}: {}", control_escaped(path_), where.begin.line, where.begin.column, text)});
  }

  // The string at `node`, or nothing after a mistake about `key`.
  std::optional<std::string> string_of(const toml::node& node, const std::string& key) {
    if (const auto* value = node.as_string()) return value->get();
    mistake(node.source(), "'" + key + "' must be a string in double quotes");
    return std::nullopt;
  }

  void read_gateway(const toml::node& node) {
    const toml::table* table = node.as_table();
    if (!table) {
      mistake(node.source(), "'gateway' must be a table: [gateway]");
      return;
    }
    for (const auto& [key, value] : *table) {
      const std::string name(key.str());
      const std::string full = "gateway." + control_escaped(name);
      if (name == "password" || name == "pass") {
        mistake(key.source(), "'" + full +
                                  "': no password in the floats file; put it in ~/.netrc or give "
                                  "'password-command'");
        continue;
      }
      if (std::ranges::find(kGatewayKeys, name) == kGatewayKeys.end()) {
        mistake(key.source(), "unknown key '" + full + "'; [gateway] knows to, from, smtp, user and password-command");
        continue;
      }
      auto text = string_of(value, full);
      if (!text) continue;
      std::optional<std::string> fault;
      if (name == "to" || name == "from") {
        fault = mail_format::address_fault(*text);
      } else if (name == "password-command") {
        if (text->empty()) fault = "it is empty";
      } else {
        fault = mail_format::header_value_fault(*text);
      }
      if (fault) {
        mistake(value.source(), "'" + full + "': " + *fault);
        continue;
      }
      if (name == "to") file_.gateway.to = std::move(*text);
      if (name == "from") file_.gateway.from = std::move(*text);
      if (name == "smtp") file_.gateway.smtp = std::move(*text);
      if (name == "user") file_.gateway.user = std::move(*text);
      if (name == "password-command") file_.gateway.password_command = std::move(*text);
    }
  }

  void read_float(const std::string& name, const toml::key& key, const toml::node& node) {
    const std::string full = "floats." + control_escaped(name);
    if (auto fault = float_name_fault(name)) {
      mistake(key.source(), "the float name '" + control_escaped(name) + "' " + *fault);
      return;
    }
    const toml::table* table = node.as_table();
    if (!table) {
      mistake(node.source(), "'" + full + "' must be a table: [" + full + "] with modem = \"...\"");
      return;
    }
    FloatEntry entry{name, {}, {}};
    bool sound = true;
    for (const auto& [field, value] : *table) {
      const std::string field_name(field.str());
      const std::string field_full = full + "." + control_escaped(field_name);
      if (field_name != "modem" && field_name != "note") {
        mistake(field.source(), "unknown key '" + field_full + "'; a float knows modem and note");
        sound = false;
        continue;
      }
      auto text = string_of(value, field_full);
      if (!text) {
        sound = false;
        continue;
      }
      if (field_name == "note") {
        entry.note = std::move(*text);
      } else if (auto fault = mail_format::modem_id_fault(*text)) {
        mistake(value.source(), "'" + field_full + "' is not a modem ID: " + *fault);
        sound = false;
      } else {
        entry.modem = std::move(*text);
      }
    }
    if (sound && entry.modem.empty()) {
      mistake(node.source(), "'" + full + "' has no modem = \"...\" (the float's 15-digit modem ID)");
      sound = false;
    }
    if (sound) file_.floats.push_back(std::move(entry));
  }

  void read_floats(const toml::node& node) {
    const toml::table* table = node.as_table();
    if (!table) {
      mistake(node.source(), "'floats' must hold one table per float: [floats.NAME]");
      return;
    }
    for (const auto& [key, value] : *table) read_float(std::string(key.str()), key, value);
  }

  void read(const toml::table& root) {
    for (const auto& [key, value] : root) {
      const std::string name(key.str());
      if (name == "gateway") {
        read_gateway(value);
      } else if (name == "floats") {
        read_floats(value);
      } else {
        mistake(key.source(), "unknown key '" + control_escaped(name) +
                                  "'; the floats file holds [gateway] and "
                                  "[floats.NAME]");
      }
    }
  }

  // The mistakes in the file's order (a table's keys are walked in
  // their sorted order).
  std::expected<FloatsFile, std::vector<std::string>> result() {
    if (mistakes_.empty()) return std::move(file_);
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
      if (byte <= 0x20 || byte >= 0x7F) return "holds a space, a control character or a byte outside ASCII";
    }
    return std::nullopt;
  }

  struct Mistake {
    toml::source_index line;
    toml::source_index column;
    std::string text;
  };

  std::string_view path_;
  FloatsFile file_;
  std::vector<Mistake> mistakes_;
};

}  // namespace

const FloatEntry* FloatsFile::find(std::string_view name) const {
  const auto found = std::ranges::find(floats, name, &FloatEntry::name);
  return found == floats.end() ? nullptr : &*found;
}

std::expected<FloatsFile, std::vector<std::string>> parse_floats_file(std::string_view text, std::string_view path) {
  Reader reader(path);
  toml::parse_result parsed = toml::parse(text, path);
  if (!parsed) {
    const toml::parse_error& error = parsed.error();
    reader.mistake(error.source(), "not valid TOML: " + control_escaped(error.description()));
    return reader.result();
  }
  reader.read(parsed.table());
  return reader.result();
}

}  // namespace sondrel::mail
