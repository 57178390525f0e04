// sondrel-lint as a program: exit statuses, standard input, several files,
// --werror, -o, --commands and colour.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e.hpp"

namespace {

// Passed to expect_usage_error with each case of UsageErrorsNameWhatWasTyped, so a change to the
// synopsis is made once, here.
const std::string kUsage = "USAGE:\n    sondrel-lint [FLAGS] [file]...\n";

// Each file stands for one verdict: MPS 2 is within bounds, PNB 1000 only earns a warning, and MPS
// 7 is above the maximum of 2.
TEST(LintProgram, ExitStatusSaysWhetherAnyFileHasAnError) {
  TempDir dir;
  write_file(dir / "good.txt", "MPS 2\n");
  write_file(dir / "warned.txt", "PNB 1000\n");
  write_file(dir / "bad.txt", "MPS 7\n");
  EXPECT_EQ(sondrel_lint({(dir / "good.txt").string()}).status, 0);
  // PNB reads its value as hexadecimal, so 1000 means 4096. That is below the maximum of 10000, so
  // the command is accepted and the linter only warns.
  EXPECT_EQ(sondrel_lint({(dir / "warned.txt").string()}).status, 0);
  EXPECT_EQ(sondrel_lint({"--werror", (dir / "warned.txt").string()}).status, 1);
  // The bad file is tried last and then first: a status taken from just one end of the list would
  // fail one of the two checks.
  EXPECT_EQ(sondrel_lint({(dir / "good.txt").string(), (dir / "bad.txt").string()}).status, 1);
  EXPECT_EQ(sondrel_lint({(dir / "bad.txt").string(), (dir / "good.txt").string()}).status, 1);

  // A file that cannot be read is reported, the others are still linted,
  // and the run ends with 2.
  const ProgramRun missing = sondrel_lint({(dir / "missing.txt").string(), (dir / "bad.txt").string()});
  // Status 2 outranks 1: bad.txt has an error that would give 1 by itself.
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.err,
            "sondrel-lint: " + (dir / "missing.txt").string() + ": No such file or directory (os error 2)\n");
  // Finding this shows the run went on past the missing file. Column 5 is the digit 7, after the
  // four characters of "MPS ".
  EXPECT_NE(missing.out.find("bad.txt:1:5: error:"), std::string::npos) << missing.out;
}

// A file name is shown, never obeyed: its control characters are escaped
// wherever the linter prints it.
TEST(LintProgram, FileNamesAreShownWithControlCharactersEscaped) {
  // The names are passed relative to the working directory, so the output must begin with the
  // escaped name itself and not with the temporary folder's path.
  TempDir dir;
  const std::string name = "a\x1b[2J\nb.txt";
  write_file(dir / name, "MPS 7\n");
  const ProgramRun run = sondrel_lint({name, "c\rd.txt"}, {.cwd = dir.path()});
  // The second name does not exist, which gives the 2. It also takes an escaped name through the
  // error message on standard error, where the first name goes through the report.
  EXPECT_EQ(run.status, 2);
  EXPECT_TRUE(run.out.starts_with("a\\x1b[2J\\nb.txt:1:5: error: ")) << run.out;
  EXPECT_EQ(run.err, "sondrel-lint: c\\rd.txt: No such file or directory (os error 2)\n");
}

TEST(LintProgram, WerrorReportsWarningsAsErrors) {
  TempDir dir;
  write_file(dir / "warned.txt", "PNB 1000\n");
  const ProgramRun run = sondrel_lint({"--werror", "--format=json", (dir / "warned.txt").string()});
  // Only the severity changes; the code stays that of the warning, so a consumer can still tell
  // which rule spoke.
  EXPECT_NE(run.out.find("\"severity\": \"error\", \"code\": \"hex-reads-decimal-digits\""), std::string::npos)
      << run.out;
  // The promoted warning must move from one total to the other: counted under errors, and no
  // longer under warnings.
  EXPECT_NE(run.out.find("\"errors\": 1,\n  \"warnings\": 0\n}\n"), std::string::npos) << run.out;
}

// The JSON form shows a command's first 300 characters and "..." when there
// is more. Lines in a row with the same start must still each get their
// own: whole, then cut, then cut with another tail.
TEST(LintProgram, JsonShowsEachLongCommandsStartAndWhetherItIsCut) {
  TempDir dir;
  // "MSN 42 " is 7 characters, and with 293 digits the command is exactly 300, the longest shown
  // whole. The second line has 301 and the third differs from it only in character 301, past the
  // cut.
  const std::string whole = "MSN 42 " + std::string(293, '4');
  write_file(dir / "long.txt", whole + "\n" + whole + "4\n" + whole + "5\n");
  const ProgramRun run = sondrel_lint({"--format=json", (dir / "long.txt").string()});
  constexpr std::string_view key = "\"command\": ";
  std::vector<std::string> shown;
  for (std::size_t at = run.out.find(key); at != std::string::npos; at = run.out.find(key, at + 1)) {
    // Takes the text between the key and the next '}', which works because the command is the last
    // member of its object and these commands hold no brace. A member added after it, or a '}' in
    // the test's commands, would break this.
    shown.push_back(run.out.substr(at + key.size(), run.out.find('}', at) - at - key.size()));
  }
  // Two diagnostics a line: the command is too large, and its second value
  // is not read.
  const std::string cut = "\"" + whole + "...\"";
  // Three lines with two diagnostics each make six entries: the 300-character command twice
  // without dots, then the cut form four times.
  EXPECT_EQ(shown, (std::vector<std::string>{"\"" + whole + "\"", "\"" + whole + "\"", cut, cut, cut, cut})) << run.out;
}

TEST(LintProgram, ReadsStandardInput) {
  TempDir dir;
  write_file(dir / "input.txt", "MPS 7\n");
  const ProgramRun run = sondrel_lint({"-"}, {.stdin_path = (dir / "input.txt").string()});
  EXPECT_EQ(run.status, 1);
  // The report names the input <stdin>, not "-". Four spaces put the caret under column 5, the
  // value.
  EXPECT_EQ(run.out,
            "<stdin>:1:5: error: value 7 is above the maximum 2 of MPS's value [above-maximum]\n"
            "MPS 7\n"
            "    ^\n");
}

// Through a shell, for what a test's own process cannot set up: standard
// input already partly read, or closed, and standard output on a full
// device.
ProgramRun lint_through_shell(const std::string& script, const std::filesystem::path& cwd) {
  // With sh -c, the first argument after the script becomes $0. The scripts run the linter as
  // "$0", so its path needs no quoting inside them, and exec puts the linter in the shell's place.
  return run_program("/bin/sh", {"-c", script, SONDREL_LINT_EXE}, {.cwd = cwd});
}

TEST(LintProgram, StandardInputIsDescriptorZeroAsItStands) {
  TempDir dir;
  write_file(dir / "input.txt", "MPS 7\nMPS 2\n");
  // The caller has read the first line: only the rest is linted.
  ProgramRun run = lint_through_shell("{ read -r first; exec \"$0\" -; } < input.txt", dir.path());
  // The shell's read stops after the first newline and leaves the shared file offset at byte 6,
  // just before "MPS 2". A linter that reopened or rewound the input would meet MPS 7 and end with
  // 1.
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out, "");

  // <&- closes descriptor 0, and the system gives a newly opened file the lowest free number.
  // Naming input.txt first means it could land on 0 and be taken for standard input, so keep it
  // before the "-".
  run = lint_through_shell("exec \"$0\" input.txt - <&-", dir.path());
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "sondrel-lint: -: standard input is closed\n");
  EXPECT_TRUE(run.out.starts_with("input.txt:1:5: error: ")) << run.out;
}

// Covers the three kinds of output: text report, JSON report and command list. good.txt is run as
// JSON because its text report is empty and would leave nothing to write. bad.txt would end with 1
// by itself, so its 2 shows that the failed write outranks the lint error.
TEST(LintProgram, StandardOutputThatCannotBeWrittenEndsWithTwo) {
  TempDir dir;
  write_file(dir / "good.txt", "MPS 2\n");
  write_file(dir / "bad.txt", "MPS 7\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"bad.txt"}, {"--format=json", "good.txt"}, {"--commands"}}) {
    // On Linux, writes to /dev/full fail with "no space left", error 28, so no disk has to be
    // filled.
    const ProgramRun run = sondrel_lint(args, {.cwd = dir.path(), .stdout_path = "/dev/full"});
    EXPECT_EQ(run.status, 2) << args[0];
    EXPECT_EQ(run.err, "sondrel-lint: standard output: No space left on device (os error 28)\n") << args[0];
    // Past a file-size limit the write fails too, rather than the signal
    // ending the run without a word; 64 bytes hold the message on standard
    // error, which goes to a file as well, but not the report.
    const ProgramRun limited =
        sondrel_lint(args, {.cwd = dir.path(), .file_size_limit = 64, .stdout_path = (dir / "report.txt").string()});
    EXPECT_EQ(limited.status, 2) << args[0];
    // This message is 60 bytes with its newline, so it just fits the limit of 64. A longer wording
    // needs a higher limit, which must still be smaller than each report.
    EXPECT_EQ(limited.err, "sondrel-lint: standard output: File too large (os error 27)\n") << args[0];
  }
}

// /dev/zero never ends, so reading it whole must run into the limit of 64 << 20 bytes, 64 MiB. The
// linter has to report that and end by itself, not be killed.
TEST(LintProgram, RunningOutOfMemoryEndsWithTwo) {
#if defined(__SANITIZE_ADDRESS__)
  // GTEST_SKIP returns from the test, so the run below does not happen in such a build.
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  const ProgramRun run = sondrel_lint({"/dev/zero"}, {.memory_limit = 64L << 20});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "sondrel-lint: out of memory\n");
}

TEST(LintProgram, UsageErrorsNameWhatWasTyped) {
  // The arguments of one run, and the complaint expected for them.
  struct Case {
    std::vector<std::string> args;
    std::string what;
  };
  // The type is spelled out because a bare list of nested braces gives the loop nothing to deduce
  // from. In "-c0", c takes no value, so 0 is read as another switch and refused as -0; in "-co"
  // the o does take one, but nothing follows it. With --commands, the first free argument is the
  // mnemonic, so it is the second, a.txt, that is refused.
  for (const Case& c : std::vector<Case>{
           {{}, "The following required arguments were not provided:\n    <file>..."},
           {{"--commands", "MIS", "a.txt"}, "--commands takes no command file"},
           {{"--commands", "--format", "json", "MIS", "a.txt"}, "--commands takes no command file"},
           {{"--commands=MIS", "a.txt"}, "--commands takes no command file"},
           {{"-o", "out", "a.txt", "b.txt"}, "-o names the SBD files of one command file: give exactly one file"},
           // Every letter of a cluster must be a switch, up to one that takes a value.
           {{"-c0", "a.txt"}, "The following argument was not expected: -0"},
           {{"--format=xml", "a.txt"}, "--format takes text or json, not 'xml'"},
           {{"--format=1", "a.txt"}, "--format takes text or json, not '1'"},
           {{"--format", "JSON", "a.txt"}, "--format takes text or json, not 'JSON'"},
           {{"--format=", "f"}, "'--format=' gives --format no value: it takes text or json"},
           {{"a.txt", "--format"}, "--format needs a value: text or json"},
           {{"--format", "--plan", "a.txt"}, "--format needs a value (text or json), not the option --plan"},
           {{"--format=json", "--format=text", "a.txt"},
            "--format was given more than once ('json', 'text'): give it once"},
           {{"-o", "a", "-o", "b", "a.txt"}, "-o was given more than once ('a', 'b'): give one output name"},
           {{"-o", "--plan", "a.txt"}, "-o needs a value (an output name), not the option --plan"},
           {{"--output=", "a.txt"}, "'--output=' gives --output no value: it takes an output name"},
           {{"a.txt", "-co"}, "-o needs a value: an output name"},
           {{"--commands", "-o", "x"}, "-o has no use with --commands: it lists no SBD files"},
           {{"--commands=MIS", "--plan"}, "--plan has no use with --commands: it lints no file"},
           // What was typed is shown, never obeyed.
           {{"--format=\x1b[2J", "a.txt"}, "--format takes text or json, not '\\x1b[2J'"},
       }) {
    expect_usage_error(sondrel_lint(c.args), 2, c.what, kUsage);
  }
}

// The options are matched as one block, so their order, their wording and the column where
// descriptions start all count. Text before and after the block is left open.
TEST(LintProgram, HelpShowsTheValueEachOptionTakes) {
  const ProgramRun run = sondrel_lint({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(
      run.out.contains("FLAGS:\n"
                       "    --commands [mnemonic]    list every command, or the one named, and exit\n"
                       "    --format <text|json>     output format: text (default) or json\n"
                       "    --plan                   show which lines form each SBD message\n"
                       "    --werror                 report warnings as errors\n"
                       "    -c                       enable color output\n"
                       "    -h, --help               Prints help information\n"
                       "    -o, --output <name>      warn about SBD files of this output name left from a "
                       "longer run\n"))
      << run.out;
}

// In "-co-9" c is a switch, and o takes the rest of the argument, "-9", as its value. As a
// separate argument "-9" is accepted too, although it begins with a dash; "--plan" in that place
// is a usage error.
TEST(LintProgram, AValueMayFollowItsOptionLetterInTheSameArgument) {
  TempDir dir;
  write_file(dir / "mission.txt", "MPS 2\n");
  // mission.txt makes one message, -9.0.sbd, so number 1 counts as a leftover. The warning that
  // names it proves the output name was read as "-9".
  write_file(dir / "-9.1.sbd", "");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-co-9", "mission.txt"}, {"-c", "-o", "-9", "mission.txt"}}) {
    const ProgramRun run = sondrel_lint(args, {.cwd = dir.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.out.contains("-9.1.sbd is left from an earlier, longer run")) << run.out;
  }
}

TEST(LintProgram, WarnsAboutSbdFilesLeftFromALongerRun) {
  TempDir dir;
  write_file(dir / "mission.txt", "MPS 2\n");
  // Only out.1.sbd and out.2.sbd are leftovers. out.0.sbd is the file this run would write, "02"
  // and "x" are not numbers in the form sondrel writes, and other.3.sbd belongs to another output
  // name.
  for (const char* name : {"out.0.sbd", "out.1.sbd", "out.2.sbd", "out.02.sbd", "out.x.sbd", "other.3.sbd"}) {
    write_file(dir / name, "");
  }
  const std::string out = (dir / "out").string();
  const ProgramRun run = sondrel_lint({"-o", out, (dir / "mission.txt").string()});
  EXPECT_EQ(run.status, 0);
  const std::string file = (dir / "mission.txt").string();
  // The whole output is compared, so the four other files must bring no line, and the two warnings
  // must come in number order.
  EXPECT_EQ(run.out, file + ": warning: " + out + ".1.sbd is left from an earlier, longer run: this file writes only " +
                         out + ".0.sbd [leftover-sbd-file]\n" + file + ": warning: " + out +
                         ".2.sbd is left from an earlier, longer run: this file writes only " + out +
                         ".0.sbd [leftover-sbd-file]\n");
  // --werror makes the warning an error, and the run's status 1.
  const ProgramRun werror = sondrel_lint({"--werror", "-o", out, (dir / "mission.txt").string()});
  EXPECT_EQ(werror.status, 1);
  EXPECT_TRUE(werror.out.starts_with(file + ": error: " + out + ".1.sbd is left")) << werror.out;
}

// A check that cannot be made is itself only a warning: the command file is still linted and the
// status stays 0.
TEST(LintProgram, SaysWhenNoLeftoverSbdFileCouldBeLookedFor) {
  TempDir dir;
  write_file(dir / "mission.txt", "MPS 2\n");
  std::filesystem::create_directory(dir / "sent");
  const std::string lead = "mission.txt: warning: no SBD files left from an earlier run looked for: ";
  struct Case {
    std::string output_name;
    std::string why;
  };
  // The first two cases fail to list the parent folder, once because it does not exist and once
  // because it is a file. An empty name reaches this check only as an argument of its own; written
  // as "--output=" it is a usage error.
  for (const Case& c : std::vector<Case>{
           {"missing/out", "folder missing cannot be listed: No such file or directory (os error 2)"},
           {"mission.txt/out", "folder mission.txt cannot be listed: Not a directory (os error 20)"},
           {"sent", "sent is a folder, not an output name"},
           {"sent/", "sent/ is a folder, not an output name"},
           {"", "the output name is empty"},
       }) {
    const ProgramRun run = sondrel_lint({"-o", c.output_name, "mission.txt"}, {.cwd = dir.path()});
    EXPECT_EQ(run.status, 0) << c.output_name;
    EXPECT_EQ(run.out, lead + c.why + " [leftover-check-failed]\n");
  }
}

// A file or folder name is shown, never obeyed: its control characters
// are escaped wherever the linter prints it; in JSON, bytes that are not
// UTF-8 are shown as in the text form.
TEST(LintProgram, OutputNamesAndJsonFileNamesAreShownEscaped) {
  // The escape character sits in the folder part, so the expected line shows it escaped twice: in
  // the leftover's path and in the name of the file to be written.
  TempDir dir;
  write_file(dir / "mission.txt", "MPS 2\n");
  std::filesystem::create_directory(dir / "out\x1b[31mdir");
  write_file(dir / "out\x1b[31mdir" / "m.1.sbd", "");
  const ProgramRun leftover = sondrel_lint({"-o", "out\x1b[31mdir/m", "mission.txt"}, {.cwd = dir.path()});
  EXPECT_EQ(leftover.out,
            "mission.txt: warning: out\\x1b[31mdir/m.1.sbd is left from an earlier, longer run: this file writes only "
            "out\\x1b[31mdir/m.0.sbd [leftover-sbd-file]\n");

  write_file(dir / "a\x9b\x1b.txt", "MPS 2\n");
  const ProgramRun json = sondrel_lint({"--format=json", "a\x9b\x1b.txt"}, {.cwd = dir.path()});
  EXPECT_TRUE(json.out.contains("\"file\": \"a\\\\x9b\\u001b.txt\",")) << json.out;
}

// The mnemonic is typed in lower case here and still finds MIS.
TEST(LintProgram, ListsTheCatalogue) {
  const ProgramRun one = sondrel_lint({"--commands", "mis"});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.out,
            "COMMAND  VALUES  BASE     FIRST VALUE  SECOND VALUE  FLAGS  HELP\n"
            "MIS      2       decimal  0..12        0..2100       -      Mission: state(0-halt,1-s,2-d,3-p,4-a,go-10) "
            "d(0-2100)\n");
  const ProgramRun hex = sondrel_lint({"--commands=PNB"});
  // Bounds come in the command's own base first, then in decimal: hexadecimal 2710 is 2*4096 +
  // 7*256 + 16 = 10000.
  EXPECT_NE(hex.out.find("PNB      1       hexadecimal  0..2710 (0..10000)"), std::string::npos) << hex.out;

  // Flags: SAP's routine reports it deprecated; EEP's bounds are not checked.
  EXPECT_NE(sondrel_lint({"--commands", "SAP"}).out.find("  deprecated,help-more  "), std::string::npos);
  EXPECT_NE(sondrel_lint({"--commands", "EEP"}).out.find("not checked  not checked   no-range-check"),
            std::string::npos)
      << sondrel_lint({"--commands", "EEP"}).out;

  const ProgramRun all = sondrel_lint({"--commands"});
  EXPECT_EQ(all.status, 0);
  // A header and one line per command of the table.
  EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), 1 + 221);

  const ProgramRun unknown = sondrel_lint({"--commands", "MSI"});
  EXPECT_EQ(unknown.status, 2);
  // Each suggestion is one slip away from MSI: MIS swaps two letters, MSN and ASI each change one.
  EXPECT_EQ(unknown.err, "sondrel-lint: no command 'MSI': did you mean MIS, MSN or ASI?\n");
}

TEST(LintProgram, TheListedMnemonicMayStandAnywhere) {
  // The reference run for the orders below. It is asserted first, since otherwise runs that all
  // failed alike could still compare equal.
  const ProgramRun expected = sondrel_lint({"--commands", "PNB", "--format", "json"});
  ASSERT_EQ(expected.status, 0);
  ASSERT_TRUE(expected.out.contains("\"mnemonic\": \"PNB\"")) << expected.out;
  // The mnemonic must be told apart from the value of --format, from a switch that directly
  // follows --commands, and from a file name when it comes before --commands.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--commands", "--format", "json", "PNB"},
           {"--format", "json", "--commands", "PNB"},
           {"PNB", "--commands", "--format=json"},
           {"--commands", "-c", "--format=json", "PNB"},
       }) {
    const ProgramRun run = sondrel_lint(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, expected.out);
    EXPECT_EQ(run.err, "");
  }
}

TEST(LintProgram, ColoursByTheSameRuleAsSondrel) {
  TempDir dir;
  write_file(dir / "bad.txt", "MPS 7\n");
  const std::string file = (dir / "bad.txt").string();
  const ProgramRun coloured = sondrel_lint({"-c", file}, {.env = {{"CLICOLOR_FORCE", "1"}}});
  // Three parts are coloured: the place in bold, the severity in red and the caret line in green.
  // The message and the quoted command stay plain.
  EXPECT_EQ(coloured.out, "\x1b[1m" + file +
                              ":1:5:\x1b[0m \x1b[31merror:\x1b[0m value 7 is above the maximum 2 of "
                              "MPS's value [above-maximum]\nMPS 7\n\x1b[32m    ^\x1b[0m\n");
  // Without -c, or with NO_COLOR and no CLICOLOR_FORCE, the text is plain.
  EXPECT_EQ(sondrel_lint({file}, {.env = {{"CLICOLOR_FORCE", "1"}}}).out.find('\x1b'), std::string::npos);
  EXPECT_EQ(sondrel_lint({"-c", file}, {.env = {{"NO_COLOR", ""}}}).out.find('\x1b'), std::string::npos);
}

}  // namespace
