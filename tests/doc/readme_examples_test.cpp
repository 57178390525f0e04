// The documents' examples are what the programs print (the convention is
// in doc/testing.md). Every Markdown document of the source tree and every
// manual page in man/ runs its examples in order, in a scratch folder of
// its own that starts with a copy of examples/, with the built programs
// first on PATH and HOME in the scratch folder; each session's shown
// output is compared with what its commands print.
#include <algorithm>
#include <cstdlib>
#include <expected>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.hpp"

namespace {

namespace fs = std::filesystem;

// One example: a file to write for the sessions after it, or a session of
// commands (lines beginning with "$ ") and what they print.
struct Example {
  std::size_t line;                      // of the block's opening, from 1
  std::optional<std::string> file_name;  // set for a file to write
  std::vector<std::string> lines;        // the content
};

// The examples of `markdown`: its blocks fenced as ```console and as
// ```text file=NAME, indented or not. Other blocks are not examples.
std::vector<Example> markdown_examples(const std::string& markdown) {
  std::vector<Example> examples;
  std::istringstream text(markdown);
  std::size_t number = 0;
  std::size_t indent = 0;
  bool inside = false;
  bool wanted = false;
  for (std::string line; std::getline(text, line);) {
    ++number;
    const std::size_t first = line.find_first_not_of(' ');
    const bool fence = first != std::string::npos && line.compare(first, 3, "```") == 0;
    if (!inside && fence) {
      const std::string info = line.substr(first + 3);
      constexpr std::string_view kFile = "text file=";
      wanted = info == "console" || info.starts_with(kFile);
      if (wanted) {
        examples.push_back({number, std::nullopt, {}});
        if (info.starts_with(kFile)) examples.back().file_name = info.substr(kFile.size());
      }
      indent = first;
      inside = true;
    } else if (inside && fence && line.find_first_not_of(' ', first + 3) == std::string::npos) {
      inside = false;
    } else if (inside && wanted) {
      // Up to the fence's indentation in blanks is not part of the content.
      examples.back().lines.push_back(line.substr(std::min(indent, first == std::string::npos ? line.size() : first)));
    }
  }
  return examples;
}

// `line` of an example block as the reader sees it, roff's escapes read;
// an error for an escape or a request that an example should not hold.
std::expected<std::string, std::string> roff_text(const std::string& line) {
  if (line.starts_with(".") || line.starts_with("'")) return std::unexpected("a request inside an example: " + line);
  std::string text;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\') {
      text += line[i];
      continue;
    }
    const std::string_view rest = std::string_view(line).substr(i + 1);
    struct Escape {
      std::string_view roff;
      std::string_view text;
    };
    constexpr Escape kEscapes[] = {{"-", "-"},   {"e", "\\"},   {"&", ""},    {"|", ""},    {" ", " "},
                                   {"(aq", "'"}, {"(dq", "\""}, {"(ti", "~"}, {"(ha", "^"}, {"(ga", "`"}};
    const Escape* known = std::ranges::find_if(kEscapes, [&](const Escape& e) { return rest.starts_with(e.roff); });
    if (known == std::end(kEscapes)) return std::unexpected("an escape an example should not hold: " + line);
    text += known->text;
    i += known->roff.size();
  }
  return text;
}

// The examples of the manual page `roff`: every .EX ... .EE block of its
// EXAMPLES section, a block right after the comment line `.\" file=NAME`
// being a file to write.
std::expected<std::vector<Example>, std::string> man_page_examples(const std::string& roff) {
  std::vector<Example> examples;
  std::istringstream text(roff);
  std::size_t number = 0;
  bool in_section = false;
  bool inside = false;
  std::optional<std::string> next_file;
  for (std::string line; std::getline(text, line);) {
    ++number;
    if (line.starts_with(".SH")) {
      in_section = line == ".SH EXAMPLES";
      continue;
    }
    if (!in_section) continue;
    if (!inside && line.starts_with(".\\\" file=")) {
      next_file = line.substr(std::string_view(".\\\" file=").size());
    } else if (!inside && line == ".EX") {
      examples.push_back({number, next_file, {}});
      next_file.reset();
      inside = true;
    } else if (inside && line == ".EE") {
      inside = false;
    } else if (inside) {
      auto shown = roff_text(line);
      if (!shown) return std::unexpected("line " + std::to_string(number) + ": " + shown.error());
      examples.back().lines.push_back(*shown);
    }
  }
  return examples;
}

// The built programs' folders, then the caller's PATH.
std::string program_path() {
  std::string path;
  for (const char* program : {SONDREL_EXE, SONDREL_INSPECT_EXE, SONDREL_LINT_EXE, SONDREL_MAIL_EXE}) {
    path += fs::path(program).parent_path().string() + ":";
  }
  const char* inherited = std::getenv("PATH");
  return path + (inherited != nullptr ? inherited : "/usr/bin:/bin");
}

// `output` as a terminal shows it: a carriage return before a line feed
// (the interpreter's CR LF) leaves no trace.
std::string without_cr_before_lf(const std::string& output) {
  std::string shown;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n') continue;
    shown += output[i];
  }
  return shown;
}

// Runs the examples of `document` in order in a fresh scratch folder and
// returns the number of sessions run.
std::size_t run_examples(const std::string& document, const std::vector<Example>& examples) {
  TempDir scratch;
  fs::copy(SONDREL_EXAMPLES_DIR, scratch / "examples", fs::copy_options::recursive);
  const std::string path = program_path();
  std::size_t sessions = 0;
  for (const Example& example : examples) {
    std::string content;
    for (const std::string& line : example.lines) content += line + "\n";
    if (example.file_name) {
      const fs::path file = scratch / *example.file_name;
      fs::create_directories(file.parent_path());
      write_file(file, content);
      continue;
    }
    std::string script;
    std::string expected;
    for (const std::string& line : example.lines) {
      if (line.starts_with("$ ")) {
        script += line.substr(2) + "\n";
      } else {
        expected += line + "\n";
      }
    }
    EXPECT_NE(script, "") << document << ", the example at line " << example.line << " runs no command";
    const ProgramRun run = run_program("/bin/sh", {"-c", script},
                                       {.cwd = scratch.path(),
                                        .env = {{"PATH", path},
                                                {"HOME", scratch.path().string()},
                                                {"XDG_CONFIG_HOME", std::nullopt},
                                                {"XDG_STATE_HOME", std::nullopt}},
                                        .stderr_into_stdout = true});
    EXPECT_EQ(without_cr_before_lf(run.out), expected) << document << ", the example at line " << example.line << ":\n"
                                                       << script;
    ++sessions;
  }
  return sessions;
}

// The Markdown documents of the source tree, outside build folders, what
// npm installed and hidden folders.
std::vector<fs::path> markdown_documents() {
  std::vector<fs::path> documents;
  const fs::path root = SONDREL_SOURCE_DIR;
  for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
    const std::string name = entry->path().filename().string();
    if (entry->is_directory() &&
        (name.starts_with(".") || name == "node_modules" || (entry.depth() == 0 && name.starts_with("build")))) {
      entry.disable_recursion_pending();
    } else if (entry->is_regular_file() && entry->path().extension() == ".md") {
      documents.push_back(entry->path());
    }
  }
  std::ranges::sort(documents);
  return documents;
}

TEST(DocumentExamples, MarkdownExamplesPrintWhatTheyShow) {
  const fs::path root = SONDREL_SOURCE_DIR;
  std::size_t readme_sessions = 0;
  for (const fs::path& document : markdown_documents()) {
    const std::string name = fs::relative(document, root).string();
    const std::size_t sessions = run_examples(name, markdown_examples(read_file(document)));
    if (name == "README.md") readme_sessions = sessions;
  }
  // The convention must keep finding the blocks: a README whose checked
  // blocks were all renamed away would otherwise pass unseen.
  EXPECT_GE(readme_sessions, 4u);
}

TEST(DocumentExamples, EveryManualPageExampleRunsAndPrintsWhatItShows) {
  std::size_t pages_with_examples = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(SONDREL_SOURCE_DIR) / "man")) {
    const std::string name = "man/" + entry.path().filename().string();
    const std::string page = read_file(entry.path());
    if (!page.contains("\n.SH EXAMPLES\n")) continue;
    auto examples = man_page_examples(page);
    ASSERT_TRUE(examples.has_value()) << name << ", " << examples.error();
    EXPECT_GE(run_examples(name, *examples), 1u) << name << " has an EXAMPLES section without a session that runs";
    ++pages_with_examples;
  }
  // sondrel, sondrel-lint, sondrel-inspect and sondrel-mail at least: a
  // heading renamed away would otherwise leave its examples unchecked.
  EXPECT_GE(pages_with_examples, 4u);
}

TEST(DocumentExamples, ManualPageExamplesAreReadAsTheReaderSeesThem) {
  const std::string page =
      ".SH DESCRIPTION\n"
      ".EX\nnot an example\n.EE\n"
      ".SH EXAMPLES\n"
      "A file:\n"
      ".\\\" file=dir/plan.txt\n"
      ".PP\n.EX\n// next\n\\&.dot \\(aqq\\(aq \\(dqd\\(dq \\e\\-x\n.EE\n"
      "A session:\n"
      ".EX\n$ sondrel \\-n plan.txt\nNo Syntax Checking.\n.EE\n"
      ".SH SEE ALSO\n"
      ".EX\nnot one either\n.EE\n";
  auto examples = man_page_examples(page);
  ASSERT_TRUE(examples.has_value()) << examples.error();
  ASSERT_EQ(examples->size(), 2u);
  EXPECT_EQ((*examples)[0].line, 9u);
  EXPECT_EQ((*examples)[0].file_name, "dir/plan.txt");
  EXPECT_EQ((*examples)[0].lines, (std::vector<std::string>{"// next", ".dot 'q' \"d\" \\-x"}));
  EXPECT_EQ((*examples)[1].file_name, std::nullopt);
  EXPECT_EQ((*examples)[1].lines, (std::vector<std::string>{"$ sondrel -n plan.txt", "No Syntax Checking."}));

  // What the reader would not see as written is refused, not guessed.
  for (const std::string block : {"\\fBbold\\fR", ".B request", "\\[u2409]"}) {
    EXPECT_FALSE(man_page_examples(".SH EXAMPLES\n.EX\n" + block + "\n.EE\n").has_value()) << block;
  }
}

}  // namespace
