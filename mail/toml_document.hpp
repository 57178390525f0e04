// Reading a TOML 1.0 document into a tree of values, for the floats file.
//
// Every input gives a document or an error, never undefined behaviour:
// the text must be UTF-8, every rule of TOML 1.0 about keys, tables,
// strings, numbers and dates is applied, and arrays and inline tables may
// nest at most kDeepestNesting deep (a key at most kLongestKey parts), so
// no input can exhaust the stack. Only strings keep their value; numbers,
// booleans and dates are checked and kept by their kind alone, which is
// all the floats file needs to say that a value must be a string.
#pragma once

#include <cstddef>
#include <expected>
#include <list>
#include <string>
#include <string_view>

namespace sondrel::mail {

inline constexpr std::size_t kDeepestNesting = 64;
inline constexpr std::size_t kLongestKey = 64;

// Where a key, a value or a table starts: line and column from 1, the
// column counted in characters.
struct TomlPosition {
  std::size_t line = 0;
  std::size_t column = 0;
};

struct TomlMember;

struct TomlValue {
  enum class Kind { string, integer, floating, boolean, datetime, array, table };
  // How a table came to be, which decides what may still add to it.
  enum class Origin {
    implicit,        // named on the way to a [header]'s table
    header,          // by its [header], or as an element of an [[array]]
    dotted,          // by a dotted key of an earlier section
    dotted_pending,  // by a dotted key of the section being read
    inline_table,    // by { ... }: nothing adds to it afterwards
    inline_dotted,   // by a dotted key inside { ... }
  };

  Kind kind = Kind::table;
  TomlPosition where;
  std::string string;             // a string's value
  std::list<TomlValue> items;     // an array's values
  std::list<TomlMember> members;  // a table's keys, in the document's order
  Origin origin = Origin::header;
  bool array_of_tables = false;  // an array made by [[headers]]

  bool is_table() const { return kind == Kind::table; }
  bool is_string() const { return kind == Kind::string; }
};

struct TomlMember {
  std::string key;
  TomlPosition key_where;
  TomlValue value;
};

struct TomlError {
  TomlPosition where;
  std::string description;  // a sentence without a final stop
};

// The document's root table, or the first error in `text`.
std::expected<TomlValue, TomlError> parse_toml(std::string_view text);

}  // namespace sondrel::mail
