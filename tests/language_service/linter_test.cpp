// The diagnostics of a document linted again only where it changed are
// those of the whole text linted afresh, and the plan of messages made by
// the batching alone is the linter's own.
#include "analysis.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace sondrel::language_service {

void PrintTo(const Diagnostic& d, std::ostream* out) {
  *out << lint::code_name(d.code) << " line " << d.line << " bytes " << d.bytes.begin << "-" << d.bytes.end << ": "
       << d.message;
}

namespace {

// Many lines, some with findings, so that the document is linted in
// several pieces.
std::string long_plan(std::size_t lines) {
  const std::vector<std::string> rotation = {"MIS 1 500", "MPS 2", "MIZ 1",       "// === Part ===", "PFD\t2 1000",
                                             "SAP 10",    "",      "MIS 1 99999", "IOW F 1FF",       "= note"};
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) text += rotation[i % rotation.size()] + "\n";
  return text;
}

const std::vector<std::string> kPieces = {
    "MIS 1 500\n",        "MIZ",  "\n", "\r\n",        "\r", "\t", " ", "99999", ";", "//", "\xC3\xA9", "\xC2\xA0",
    std::string(1, '\0'), "\x01", "=",  "A\0B\0C\0D\0"};

TEST(LinterTest, AgreesWithAWholeLintAfterEveryEdit) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    Document document(long_plan(seed % 3 == 0 ? 40 : 6000), 1);
    Linter linter;
    for (int step = 0; step < 30; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      // Edits near the start, the end and anywhere, now and then several
      // before one look, or the text replaced whole.
      for (std::size_t n = 1 + pick(3); n > 0; --n) {
        const std::size_t size = document.text().size();
        std::size_t begin = pick(size + 1);
        if (pick(4) == 0) begin = pick(std::min<std::size_t>(size, 80) + 1);
        if (pick(4) == 0) begin = size - std::min<std::size_t>(size, pick(80));
        const std::size_t end = std::min(size, begin + pick(pick(5) == 0 ? 40000 : 30));
        std::string inserted;
        for (std::size_t k = pick(3); k > 0; --k) inserted += kPieces[pick(kPieces.size())];
        if (pick(60) == 0) {
          document.replace_all(pick(2) == 0 ? long_plan(3000) : "MIS 1 500\rMPS 2\r");
        } else {
          document.replace_bytes({begin, end}, inserted);
        }
      }
      const std::vector<Diagnostic> incremental = linter.diagnostics(document);
      Document whole(document.text(), 1);
      const Analysis fresh = analyse(whole);
      ASSERT_EQ(incremental, fresh.diagnostics);
      if (step % 10 != 0) continue;
      EXPECT_EQ(plan_of(document.text()).has_value(), fresh.plan.has_value());
      if (fresh.plan) {
        const auto plan = plan_of(document.text());
        ASSERT_EQ(plan->size(), fresh.plan->size());
        for (std::size_t i = 0; i < plan->size(); ++i) {
          EXPECT_EQ((*plan)[i].lines, (*fresh.plan)[i].lines);
          EXPECT_EQ((*plan)[i].bytes, (*fresh.plan)[i].bytes);
        }
      }
    }
  }
}

// Where the text is cut into pieces: the line feed at or after each 16 KiB.
std::size_t first_cut(const std::string& text) { return text.find('\n', (16 << 10) - 1) + 1; }

TEST(LinterTest, PiecesSayNothingOfTheFileAsAWhole) {
  using namespace std::string_literals;
  const std::string plan = long_plan(6000);
  // Lines of 10 and 6 bytes up to exactly one piece, then a last line of
  // its own with a carriage return and no line feed.
  std::string exact;
  for (int i = 0; i < 1636; ++i) exact += "MIS 1 500\n";
  for (int i = 0; i < 4; ++i) exact += "MPS 2\n";
  ASSERT_EQ(exact.size(), std::size_t{16} << 10);
  const std::string wide_start = "A\0B\0\n"s + plan;
  struct Case {
    std::string name;
    std::string text;
    ByteRange replaced;
    std::string inserted;
  };
  const std::vector<Case> cases = {
      // A piece that begins like UTF-16 text, in the middle of the file.
      {"UTF-16 at a cut",
       plan,
       {first_cut(plan), first_cut(plan)},
       "A\0B\0C\0D\0E\0F\0G\0H\0I\0J\0K\0L\0M\0N\0O\0P\0\n"s},
      // The two lines either side of a cut joined into one.
      {"a line feed at a cut taken out", plan, {first_cut(plan) - 1, first_cut(plan)}, ""},
      {"a line feed put in before a cut", plan, {first_cut(plan) - 2, first_cut(plan) - 2}, "\n"},
      {"carriage return in a last line alone", exact + "MIS 1\rMPS 2", {0, 0}, ""},
      // The first stretch cut down to "A\0B\0\n", which alone looks like
      // UTF-16, and is not in the whole file.
      {"a first stretch of a few bytes", wide_start, {4, first_cut(wide_start) - 1}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document(c.text, 1);
    Linter linter;
    (void)linter.diagnostics(document);
    document.replace_bytes(c.replaced, c.inserted);
    Document whole(document.text(), 1);
    EXPECT_EQ(linter.diagnostics(document), analyse(whole).diagnostics);
  }
}

}  // namespace
}  // namespace sondrel::language_service
