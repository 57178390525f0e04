// agreement_inputs - writes the inputs that the desktop build and the
// Cortex-M4 image both run, so that their outputs can be compared byte for
// byte:
//
//   DIR/lines.bin    command lines for the interpreter's entry, as records
//                    of a length byte and the line (see line_session.h);
//   DIR/lines.txt    the same lines, one a row, numbered from 1 and with
//                    every byte outside printable ASCII written as \xHH;
//   DIR/console.bin  keystrokes for the console, sent one byte at a time.
//
// The lines sweep every row of the float's command table at and around
// its bounds, in its own base and in the other, signed, at and past 2^31
// and 2^32 and with 10 to 20 digits, then add hand-picked edge lines and
// seeded random ones. The keystrokes type commands, edit them, overrun the
// console's 20-byte buffer and ask for the long listings.
//
// Usage: agreement_inputs DIR [SEED]

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

extern "C" {
#include "cmdtable.h"
}

namespace {

constexpr uint32_t kDefaultSeed = 20261215u;
constexpr int kRandomLines = 3000;
constexpr int kRandomKeystrokeLines = 400;

struct Row {
  std::string mnemonic;
  int64_t min[CLI_MAX_PARAMS];
  int64_t max[CLI_MAX_PARAMS];
  int params;
  bool decimal;
};

std::vector<Row> table_rows() {
  std::vector<Row> rows;
  for (const cmd_entry_t* entry = command_table; entry->mnemonic != nullptr; ++entry) {
    Row row{entry->mnemonic, {}, {}, 0, (entry->flags & CLI_FLAGS_PARAMS_DECIMAL) != 0u};
    for (unsigned p = 0; p < CLI_MAX_PARAMS && entry->min_value[p] != CLI_PARAM_NONE; ++p) {
      row.min[p] = entry->min_value[p];
      row.max[p] = entry->max_value[p];
      row.params = static_cast<int>(p) + 1;
    }
    rows.push_back(row);
  }
  return rows;
}

// A value written in base 10 or 16 with a leading minus when negative; the
// digits of a magnitude beyond 32 bits are written in full.
std::string written(int64_t value, unsigned base) {
  const bool negative = value < 0;
  uint64_t magnitude = negative ? 0u - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[magnitude % base]);
    magnitude /= base;
  } while (magnitude != 0u);
  return negative ? "-" + digits : digits;
}

class Corpus {
 public:
  void add(const std::string& line) {
    if (line.size() <= 255u) {
      lines_.push_back(line);
    }
  }
  const std::vector<std::string>& lines() const { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// Every row: alone, ended by CR, and each parameter at min-1, min, max and
// max+1 in the row's base, in the other base and negated, with the other
// parameter at its minimum; then values around 2^31 and 2^32 and long
// digit runs.
void add_table_sweep(Corpus& corpus, const std::vector<Row>& rows) {
  const int64_t wide_values[] = {2147483647, 2147483648, -2147483647, -2147483648, -2147483649,
                                 4294967295, 4294967296, 4294967297,  -4294967295, -4294967296,
                                 8589934591, 1000000000, 3735928559,  -559038737,  0};
  const std::string digit_runs[] = {"1234567890",           "99999999999",          "123456789012",
                                    "4294967296000",        "00000000000000000001", "18446744073709551615",
                                    "18446744073709551616", "99999999999999999999", "FFFFFFFFFFFFFFFF",
                                    "7FFFFFFF7FFFFFFF"};

  for (const Row& row : rows) {
    const unsigned base = row.decimal ? 10u : 16u;
    const unsigned other_base = row.decimal ? 16u : 10u;
    const std::string& m = row.mnemonic;

    corpus.add(m);
    corpus.add(m + "\r");
    corpus.add(m + " ");
    corpus.add(m + " 0 0 0\r");
    for (int p = 0; p < row.params; ++p) {
      const std::string before = (p == 1) ? std::string(1, ' ').append(written(row.min[0], base)) : "";
      const std::string after =
          (p == 0 && row.params == 2) ? std::string(1, ' ').append(written(row.min[1], base)) : "";
      const int64_t edges[] = {row.min[p] - 1, row.min[p], row.max[p], row.max[p] + 1};
      for (const int64_t value : edges) {
        corpus.add(m + before + " " + written(value, base) + after + "\r");
        corpus.add(m + before + " " + written(value, other_base) + after);
        corpus.add(m + before + " " + written(-value, base) + after + "\r");
      }
      // Only one parameter given where two are needed, and the CR right
      // after the last field.
      corpus.add(m + before + " " + written(row.max[p], base) + "\r");
    }
    const std::string tail = (row.params == 2) ? " 0" : "";
    for (const int64_t value : wide_values) {
      corpus.add(m + " " + written(value, base) + tail + "\r");
      corpus.add(m + " " + written(value, other_base) + tail);
    }
    for (const std::string& digits : digit_runs) {
      corpus.add(m + " " + digits + tail + "\r");
    }
  }
}

// Blanks, CR, LF, the listings, case, signs, and every byte 0x80-0xFF alone
// and inside a line.
void add_edge_lines(Corpus& corpus) {
  const char* const fixed[] = {"",         "\r",      "\n",           " ",         "   ",       " \r",       "\r\n",
                               "?",        "?\r",     "??",           "??\r",      "? ",        "?? 1",      "???",
                               "?A",       "aca 2",   "Aca 2\r",      "ACA  2",    "ACA 2 ",    "ACA   2\r", "ACA\t2",
                               "ACA 2\t",  "ACA\n2",  "ACA 2\n",      "ACAA 2",    "AC",        "A",         "ACA -",
                               "ACA --2",  "ACA 2-",  "ACA 1-6",      "ACA +2",    "ACA 0x2",   "ACA 0002",  "ACA 2\r9",
                               "MIS 1",    "MIS 1\r", "MIS 1 ",       "MIS 1  \r", "MIS 1 2 3", "MIS  1  2", "EEP",
                               "EEP 1",    "EEP 1\r", "EEP f f",      "EEP -1 -1", "RE",        "RE 5",      "SSN -7",
                               "ICF 0",    "ICW 0",   "ICW FFFFFFFF", "SAP",       "SAP 1",     "VER",       "ver\r",
                               "   ACA 2", "\rACA 2", "ACA\r2",       "ACA 2\r\r"};
  for (const char* line : fixed) {
    corpus.add(line);
  }
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const std::string b(1, static_cast<char>(byte));
    corpus.add(b);
    corpus.add("AC" + b + " 2");
    corpus.add("ACA " + b + "\r");
    corpus.add("MIS 1 " + b);
  }
}

// Random lines from pieces a float operator's line is made of, and from
// pieces it is not.
class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  // Uniform enough in [0, n) for a corpus; the raw engine is the same on
  // every library, unlike the standard distributions.
  uint32_t below(uint32_t n) { return static_cast<uint32_t>(engine_() % n); }

 private:
  std::mt19937 engine_;
};

std::string random_field(Random& random) {
  static const char kDigits[] = "0123456789ABCDEFabcdefG-";
  std::string field;
  switch (random.below(4)) {
    case 0: {
      const int64_t value = static_cast<int64_t>(random.below(200001)) - 100000;
      field = written(value, random.below(2) == 0 ? 10u : 16u);
      break;
    }
    case 1: {
      const uint32_t length = 1 + random.below(20);
      for (uint32_t i = 0; i < length; ++i) {
        field += kDigits[random.below(sizeof kDigits - 1)];
      }
      break;
    }
    case 2:
      field = written(static_cast<int64_t>(random.below(0xFFFFFFFFu)) * (random.below(2) == 0 ? 1 : -1),
                      random.below(2) == 0 ? 10u : 16u);
      break;
    default:
      field = std::string(1, static_cast<char>(1 + random.below(255)));
      break;
  }
  return field;
}

std::string random_line(Random& random, const std::vector<Row>& rows) {
  std::string line;
  const uint32_t leading_blanks = random.below(8) == 0 ? 1 + random.below(3) : 0;
  line.append(leading_blanks, ' ');
  if (random.below(10) != 0) {
    std::string m = rows[random.below(static_cast<uint32_t>(rows.size()))].mnemonic;
    if (random.below(5) == 0) {
      m[random.below(static_cast<uint32_t>(m.size()))] |= 0x20;  // lower case, or a digit's neighbour
    }
    line += m;
  } else {
    const uint32_t length = 1 + random.below(4);
    for (uint32_t i = 0; i < length; ++i) {
      line += static_cast<char>(0x21 + random.below(0x5E));
    }
  }
  const uint32_t fields = random.below(4);
  for (uint32_t i = 0; i < fields; ++i) {
    line.append(1 + (random.below(4) == 0 ? random.below(3) : 0), ' ');
    line += random_field(random);
  }
  switch (random.below(4)) {
    case 0:
      line += '\r';
      break;
    case 1:
      line += ' ';
      break;
    default:
      break;
  }
  return line;
}

// Keystrokes: typed commands, the editing keys, the 20-byte buffer, the
// listings, bytes 0x80-0xFF, then seeded random typing.
std::string console_keystrokes(Random& random, const std::vector<Row>& rows) {
  std::string keys;
  const char* const typed[] = {
      "ACA 2\r", "ACA 1\r", "XYZ\r", "\r", "?\r", "??\r", "MIS 12 2100\r", "MIS 13 0\r",
      // BS on an empty line, after characters and repeated past the start.
      "\bACA 4\r", "AX\bCA 4\r", "A\b\b\bACA 4\r", "ACA 44\b\r",
      // DEL, TAB, ESC and NUL inside a line; LF alone and before CR.
      "AC\177A 4\r", "ACA\t4\r", "ACA 4\t\r", "AC\033A 4\r", "\033\r", "\nACA 4\r", "ACA 4\n\r", "ACA 4\r\n",
      // 19 characters and CR, exactly 20, and more than 20 in one go.
      "EEP 1234567 89ABCDE\r", "EEP 1234567 89ABCDEF", "ACA 2\r", "AAAAAAAAAAAAAAAAAAAAACC\r",
      "EEP 12345678 12345678901234\r", "MIS 1                      2\r", "ACA 2                    \r",
      // A BS that backs over the 20th place, then more typing.
      "EEP 1234567 89ABCD\b\bE\r", "????????????????????\r", "??\r"};
  for (const char* k : typed) {
    keys += k;
  }
  keys += std::string("AC\0A 4\r", 7);
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    keys += static_cast<char>(byte);
    if ((byte & 0x0F) == 0x0F) {
      keys += '\r';
    }
  }
  keys += "\rACA 2\r";
  for (const Row& row : rows) {
    if (random.below(8) == 0) {
      keys += row.mnemonic + "\r";
    }
  }
  static const char kEditing[] = {'\b', '\177', '\t', '\033', '\n', '\0'};
  for (int i = 0; i < kRandomKeystrokeLines; ++i) {
    const std::string line = random_line(random, rows);
    for (const char c : line) {
      if (random.below(25) == 0) {
        keys += kEditing[random.below(sizeof kEditing)];
      }
      keys += c;
    }
    if (line.empty() || line.back() != '\r') {
      keys += '\r';
    }
  }
  return keys;
}

std::string listed(const std::string& line) {
  std::string shown;
  for (const char c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      shown += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      shown += hex;
    }
  }
  return shown;
}

bool write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: agreement_inputs DIR [SEED]\n");
    return 2;
  }
  const std::string dir = argv[1];
  const uint32_t seed = argc == 3 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : kDefaultSeed;
  const std::vector<Row> rows = table_rows();
  Random random(seed);

  Corpus corpus;
  add_table_sweep(corpus, rows);
  add_edge_lines(corpus);
  for (int i = 0; i < kRandomLines; ++i) {
    corpus.add(random_line(random, rows));
  }

  std::string records;
  std::string listing;
  for (const std::string& line : corpus.lines()) {
    records += static_cast<char>(line.size());
    records += line;
    listing += listed(line) + "\n";
  }
  const bool written_all = write_file(dir + "/lines.bin", records) && write_file(dir + "/lines.txt", listing) &&
                           write_file(dir + "/console.bin", console_keystrokes(random, rows));
  if (!written_all) {
    std::fprintf(stderr, "agreement_inputs: cannot write into %s\n", dir.c_str());
    return 1;
  }
  std::printf("%zu lines, %zu table rows, seed %u\n", corpus.lines().size(), rows.size(), seed);
  return 0;
}
