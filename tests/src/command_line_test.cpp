/*
 * Runs the program with different argument lists and compares its exit status, standard output and
 * standard error with fixed text. Help and version must succeed, while a usage error must carry
 * its own message and the same usage text that help prints. The last two tests need a real command
 * file, so each makes a temporary directory and runs the program inside it, which lets arguments
 * and expected output use bare file names.
 */
#include <string>

#include <gtest/gtest.h>

#include "e2e.hpp"

namespace {

const std::string kUsage = "USAGE:\n    sondrel [FLAGS] <if> [of]\n";

TEST(CommandLine, HelpIsLaidOutInFull) {
  for (const std::string flag : {"-h", "--help"}) {
    const ProgramRun run = sondrel({flag});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "Sondrel 3.1.0\n"
              "The sondrel developers\n"
              "A syntax checker and SBD generator.\r\n\r\n"
              "Provide a file with a float command on each line.\r\n"
              "Comments can be marked with '/', '!', ';', or '='\r\n"
              "This program will check each command and will output an SBD file if all commands are valid.\r\n"
              "These SBD files can be mailed with your favorite email client to the float!\n"
              "\n" +
                  kUsage +
                  "\n"
                  "FLAGS:\n"
                  "    -c               enable color output\n"
                  "    -h, --help       Prints help information\n"
                  "    -n               disable syntax checking, just output .sbd file\n"
                  "    -V, --version    Prints version information\n"
                  "\n"
                  "ARGS:\n"
                  "    <if>    input filename\n"
                  "    <of>    output filename\n");
  }
}

TEST(CommandLine, Version) {
  for (const std::string flag : {"-V", "--version"}) {
    const ProgramRun run = sondrel({flag});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Sondrel 3.1.0\n");
  }
}

TEST(CommandLine, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string what;
  };
  // Letters of a cluster are judged one by one and the report names the single letter at fault:
  // "-ncx" gets past n and c and fails as "-x", while "-cc" counts as "-c" given twice.
  for (const Case& c : {
           Case{{}, "The following required arguments were not provided:\n    <if>"},
           Case{{"a", "b", "c"}, "The following argument was not expected: c"},
           Case{{"-x", "a"}, "The following argument was not expected: -x"},
           Case{{"a", "--long"}, "The following argument was not expected: --long"},
           Case{{"-n", "a", "-n"}, "The argument '-n' was provided more than once, but cannot be used multiple times"},
           Case{{"-cc", "a"}, "The argument '-c' was provided more than once, but cannot be used multiple times"},
           // Every letter of a cluster must be a switch: -c0 is not -c and a file "-0".
           Case{{"-c0", "a"}, "The following argument was not expected: -0"},
           Case{{"a", "-n0"}, "The following argument was not expected: -0"},
           Case{{"-ncx", "a"}, "The following argument was not expected: -x"},
           Case{{"-1", "a"}, "The following argument was not expected: -1"},
           // An argument quoted back shows its control characters escaped.
           Case{{"a", "b", "\x1b[2J"}, "The following argument was not expected: \\x1b[2J"},
       }) {
    expect_usage_error(sondrel(c.args), 1, c.what, kUsage);
  }
}

TEST(CommandLine, ValuesAfterADoubleHyphenAreNeverSwitches) {
  TempDir dir;
  write_file(dir / "-0", "MPS 2\n");
  const ProgramRun run = sondrel({"-c", "--", "-0"}, {.cwd = dir.path()});
  EXPECT_EQ(run.status, 0) << run.err;
  // No output name is given, so the input name becomes the prefix of the SBD file: "-0" plus
  // ".0.sbd".
  EXPECT_TRUE(run.out.ends_with("new file created: -0.0.sbd\n")) << run.out;
}

TEST(CommandLine, SwitchesMayStandAnywhereAndCombine) {
  TempDir dir;
  write_file(dir / "cmds.txt", "MPS 2\n");
  // The first entry spells out its type because the element type of the list is deduced from it;
  // the bare braces after it are then converted to that type.
  for (const auto& args :
       {std::vector<std::string>{"-nc", "cmds.txt"}, {"cmds.txt", "-cn"}, {"cmds.txt", "-c", "out", "-n"}}) {
    const ProgramRun run = sondrel(args, {.cwd = dir.path()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The notice proves that -n took effect in each position. In the last list "out" follows -c
    // and is still the output name, because -c takes no value.
    EXPECT_TRUE(run.out.starts_with("No Syntax Checking.\nGenerating SBD from the input file.\n")) << run.out;
  }
}

}  // namespace
