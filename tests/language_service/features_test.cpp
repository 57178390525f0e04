/*
 * Checks the editor features on short plan texts: hover, completion, signature help, quick fixes,
 * message marks and sections. Each test builds a Document, asks a feature about a byte offset or
 * range in it, and compares the ranges, strings or edits that come back. Hover, quick fixes and
 * message marks also take an Analysis, which has to be made from the same text, since offsets and
 * diagnostic indexes refer to it. Completion, signature help and sections need the document alone.
 * The helpers turn a piece of text into an offset, a range back into text, and a set of edits into
 * the edited text.
 */
#include "features.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace sondrel::language_service {
namespace {

// The byte offset of the first `needle` in `text`, plus `plus`.
std::size_t at(const Document& document, std::string_view needle, std::size_t plus = 0) {
  const std::size_t found = document.text().find(needle);
  // A missing needle is reported without ending the test, as the fatal ASSERT macros cannot be
  // used in a function that returns a value. The offset returned is then meaningless, so read this
  // failure before those that follow it.
  EXPECT_NE(found, std::string::npos) << needle;
  return found + plus;
}

// Ranges are half-open, so the length is end minus begin. The result is a view: keep `document`
// alive and unedited while it is in use.
std::string_view bytes(const Document& document, ByteRange range) {
  return std::string_view(document.text()).substr(range.begin, range.end - range.begin);
}

// `document` with `edits` applied, last first (they do not overlap).
std::string applied(const Document& document, std::vector<TextEdit> edits) {
  std::string text = document.text();
  // Offsets refer to the unedited text. Working from the highest offset down means that a
  // replacement of another length shifts only text already dealt with.
  std::ranges::sort(edits, {}, [](const TextEdit& e) { return e.range.begin; });
  for (auto it = edits.rbegin(); it != edits.rend(); ++it) {
    text.replace(it->range.begin, it->range.end - it->range.begin, it->text);
  }
  return text;
}

constexpr std::string_view kPlan =
    "// === Mission ===\n"
    "MIS 1 500\n"
    "IOW F 1FF\n"
    "// === Surface ===\n"
    "SAP 10\n";

TEST(FeaturesTest, HoverOnMnemonicsValuesAndLines) {
  Document document(std::string(kPlan), 1);
  const Analysis analysis = analyse(document);
  struct Case {
    std::string_view needle;
    std::size_t plus;
    std::string_view range;  // the text hovered
    // Fragments looked for one by one in the markdown, so their order is not checked.
    std::vector<std::string> says;
  };
  // The offsets cover both edges of a word as well as its inside: "500" plus 3 lies just past the
  // last digit and still finds the value, while "1FF" plus 0 lies on its first digit.
  const std::vector<Case> cases = {
      {"MIS",
       1,
       "MIS",
       {"**MIS**: Mission:", "Takes 2 values, read in decimal", "- first value: 0..12", "- second value: 0..2100",
        "\n---\n\nSBD message 1 of 1 · "}},
      {"500", 3, "500", {"The second value of **MIS**, read in decimal: `500`.", "Checked against 0..2100."}},
      {"1FF", 0, "1FF", {"read in hexadecimal: `1FF` = 511.", "Checked against 0..FFFF (0..65535)."}},
      {"F 1FF", 0, "F", {"The first value of **IOW**", "A..F (10..15)"}},
      {"SAP", 0, "SAP", {"*Deprecated*"}},
      {"SAP 10", 4, "10", {"0..36000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.needle);
    const auto found = hover(document, analysis, at(document, c.needle, c.plus));
    // A fatal failure here leaves the whole test, not just this round of the loop, so later cases
    // go unchecked until it passes.
    ASSERT_TRUE(found);
    EXPECT_EQ(bytes(document, found->range), c.range);
    for (const std::string& part : c.says) EXPECT_NE(found->markdown.find(part), std::string::npos) << found->markdown;
  }
  // On a comment: nothing. Between the words of a command: its message alone.
  EXPECT_FALSE(hover(document, analysis, at(document, "Mission", 2)));
  // Two blanks are needed. An offset touching either end of a word counts as on it, so with one
  // blank there would be no place between the words. Here "MPS" ends at 3, "2" begins at 5, and 4
  // touches neither.
  Document spaced("MPS  2\n", 1);
  const auto blank = hover(spaced, analyse(spaced), 4);
  ASSERT_TRUE(blank);
  EXPECT_EQ(bytes(spaced, blank->range), "MPS  2");
  EXPECT_TRUE(blank->markdown.starts_with("SBD message 1 of 1 · ")) << blank->markdown;
}

TEST(FeaturesTest, HoverTellsWordsPastTheValuesAndRefusedPlans) {
  Document document("MPS 2 7\nMIZ 1\n", 1);
  const Analysis analysis = analyse(document);
  const auto extra = hover(document, analysis, at(document, "7"));
  ASSERT_TRUE(extra);
  EXPECT_TRUE(extra->markdown.starts_with("**MPS** takes only 1 value: the float drops this word.")) << extra->markdown;
  const auto unknown = hover(document, analysis, at(document, "MIZ"));
  ASSERT_TRUE(unknown);
  EXPECT_EQ(bytes(document, unknown->range), "MIZ 1");  // the line: no catalogue row
}

TEST(FeaturesTest, CompletionOffersMnemonicsInTheFirstWordOnly) {
  Document document("MI\n// MI\nMIS 1 5\n\n", 1);
  const auto items = completion(document, at(document, "MI", 1));
  ASSERT_FALSE(items.empty());
  for (const CompletionItem& item : items) EXPECT_EQ(item.replaced, (ByteRange{0, 2}));
  const auto mis = std::ranges::find(items, "MIS", &CompletionItem::label);
  ASSERT_NE(mis, items.end());
  EXPECT_TRUE(mis->detail.starts_with("Mission:"));
  // Deprecated ones sort after every other.
  const auto sap = std::ranges::find(items, "SAP", &CompletionItem::label);
  ASSERT_NE(sap, items.end());
  EXPECT_TRUE(sap->deprecated);
  for (const CompletionItem& item : items) {
    if (!item.deprecated) {
      EXPECT_LT(item.sort_text, sap->sort_text);
    }
  }
  EXPECT_TRUE(completion(document, at(document, "// MI", 4)).empty());    // a comment
  EXPECT_TRUE(completion(document, at(document, "MIS 1 5", 5)).empty());  // a value
  // The last line feed, at offset 17 of 18 bytes, is an empty line of its own. Completion is
  // offered there with an empty range, so accepting an item inserts and removes nothing.
  const auto empty_line = completion(document, document.text().size() - 1);
  ASSERT_FALSE(empty_line.empty());
  EXPECT_EQ(empty_line.front().replaced, (ByteRange{document.text().size() - 1, document.text().size() - 1}));
}

TEST(FeaturesTest, SignatureHelpFollowsTheValueTyped) {
  Document document("MIS 1 500\nMIZ 1\n", 1);
  const auto help = [&](std::size_t offset) { return signature_help(document, offset); };
  EXPECT_FALSE(help(1));                         // in the mnemonic
  EXPECT_FALSE(help(at(document, "MIZ 1", 4)));  // no such command
  const auto first = help(4);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->label, "MIS <0..12> <0..2100>");
  ASSERT_EQ(first->parameters.size(), 2u);
  // Each parameter is a begin and end offset into the label. In "MIS <0..12> <0..2100>" the second
  // runs from 12 to 21, brackets included.
  EXPECT_EQ(first->label.substr(first->parameters[1].first, first->parameters[1].second - first->parameters[1].first),
            "<0..2100>");
  EXPECT_EQ(first->active_parameter, 0u);
  EXPECT_EQ(help(5)->active_parameter, 0u);  // just after "1"
  // Offset 6 is where "500" starts. The blank at 5 still belongs to the value before it, so the
  // switch comes only once the cursor is past that blank.
  EXPECT_EQ(help(6)->active_parameter, 1u);  // past it
  EXPECT_EQ(help(9)->active_parameter, 1u);
  EXPECT_EQ(first->parameter_documentation[1], "second value, decimal: 0..2100");
}

TEST(FeaturesTest, QuickFixes) {
  struct Case {
    std::string name;
    std::string text;
    std::string title;
    std::string fixed;
  };
  // Some literals are split after a hex escape because the escape would otherwise take in the
  // digits that follow: "\xA0" and then "1" would be read as one number.
  const std::vector<Case> cases = {
      {"did you mean", "MIZ 1 500\n", "Change to MIS", "MIS 1 500\n"},
      {"too long", "MISS 1 500\n", "Change to MIS", "MIS 1 500\n"},
      {"tab", "MIS\t1 500\n", "Replace with blanks", "MIS 1 500\n"},
      {"no-break spaces",
       "MIS\xC2\xA0\xC2\xA0"
       "1 500\n",
       "Replace with blanks", "MIS  1 500\n"},
      {"control character",
       "MIS 1 5\x01"
       "00\n",
       "Remove the control characters", "MIS 1 500\n"},
      {"invisible", "MIS 1\xE2\x80\x8B 500\n", "Remove the invisible characters", "MIS 1 500\n"},
      {"carriage return inside", "MIS 1 500\rMPS 2\n", "Make the carriage return a line break", "MIS 1 500\nMPS 2\n"},
      {"CR line ends", "MIS 1 500\rMPS 2\r", "Make every line end a line feed", "MIS 1 500\nMPS 2\n"},
      {"equals comment", "= a note\nMIS 1 500\n", "Make it a '//' comment", "//= a note\nMIS 1 500\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Document document(c.text, 1);
    const Analysis analysis = analyse(document);
    // The range spans the whole text, so the case's fix is offered wherever its finding lies, and
    // is then picked out by title.
    const auto actions = code_actions(document, analysis, {0, document.text().size()});
    const auto action = std::ranges::find(actions, c.title, &CodeAction::title);
    ASSERT_NE(action, actions.end()) << (actions.empty() ? "none" : actions.front().title);
    EXPECT_EQ(applied(document, action->edits), c.fixed);
    // The fixed text no longer has the diagnostic fixed.
    Document fixed(applied(document, action->edits), 2);
    // The index points into the diagnostics of the text before the fix. The comparison below is by
    // code, as offsets may have moved, so one action has to clear every finding of that code in
    // the text.
    const lint::Code code = analysis.diagnostics[action->diagnostic].code;
    const Analysis after = analyse(fixed);
    EXPECT_TRUE(std::ranges::none_of(after.diagnostics, [&](const Diagnostic& d) { return d.code == code; }));
  }
}

TEST(FeaturesTest, QuickFixesOnlyWhereAsked) {
  Document document(
      "MIZ 1 500\nMPS\t2\nMISS 1\xC2\xA0"
      "500\n",
      1);
  const Analysis analysis = analyse(document);
  // Asked about the line's start: the fix of the tab further on. To the
  // float "MPS<tab>2" is one word, and changing it to the MPS it suggests
  // would drop the value: that fix is not offered.
  const auto on_second = code_actions(document, analysis, {at(document, "MPS"), at(document, "MPS")});
  ASSERT_EQ(on_second.size(), 1u);
  EXPECT_EQ(on_second.front().title, "Replace with blanks");
  EXPECT_TRUE(on_second.front().preferred);
  // Three names for MIZ, none preferred.
  const auto on_first = code_actions(document, analysis, {0, 0});
  EXPECT_EQ(on_first.size(), 3u);
  EXPECT_TRUE(std::ranges::none_of(on_first, &CodeAction::preferred));
  // Each diagnostic of a line has its fixes.
  const auto on_third = code_actions(document, analysis, {at(document, "MISS"), at(document, "MISS")});
  std::vector<std::string> titles;
  for (const CodeAction& action : on_third) titles.push_back(action.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Change to MIS", "Change to ISS", "Replace with blanks"}));
}

TEST(FeaturesTest, MessageMarksAndSections) {
  // Enough commands for two messages.
  std::string text = "// === First ===\n";
  for (int i = 0; i < 30; ++i) text += "MIS 1 500\n";
  // Written without blanks around the name and ended by CR LF, unlike the first heading, so both
  // spellings are covered. The heading's range must leave out the CR.
  text += "//===Second===\r\n";
  for (int i = 0; i < 30; ++i) text += "MPS 2\n";
  Document document(text, 1);
  const Analysis analysis = analyse(document);
  ASSERT_TRUE(analysis.plan);
  const auto marks = message_marks(document, analysis);
  ASSERT_EQ(marks.size(), analysis.plan->size());
  ASSERT_GE(marks.size(), 2u);
  // The first message starts at its first command, not at the heading above it.
  EXPECT_EQ(marks[0].first_line_start, at(document, "MIS"));
  EXPECT_EQ(bytes(document, {marks[0].first_line_start, marks[0].first_line_end}), "MIS 1 500");
  EXPECT_EQ(message_label(marks[0]), "message 1 of " + std::to_string(marks.size()) + " · " +
                                         std::to_string((*analysis.plan)[0].bytes) + " of 270 bytes");
  EXPECT_LE((*analysis.plan)[0].bytes, 270u);
  // A line's end excludes its line feed, hence the 1. This holds because the first message ends
  // between two adjacent command lines; a break at the second heading would put that line between
  // the marks.
  EXPECT_EQ(marks[1].first_line_start, marks[0].last_line_end + 1);

  const auto found = sections(document);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "First");
  EXPECT_EQ(found[1].name, "Second");
  EXPECT_EQ(bytes(document, found[1].heading), "//===Second===");
  // A section stops before the line feed that precedes the next heading, while the last one runs
  // to the very end of the text, its final line feed included.
  EXPECT_EQ(found[0].whole.end + 1, found[1].heading.begin);
  EXPECT_EQ(found[1].whole.end, text.size());
}

}  // namespace
}  // namespace sondrel::language_service
