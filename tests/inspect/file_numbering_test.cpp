// The inspector's warnings about the numbers of the SBD files it is given.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "file_numbering.hpp"

namespace {

using Strings = std::vector<std::string>;

// The last part of the working folder's path, to reach it from its parent.
std::string here() { return std::filesystem::current_path().filename().string(); }

Strings numbered(const std::string& output_name, std::initializer_list<int> numbers) {
  Strings paths;
  for (const int number : numbers) paths.push_back(output_name + "." + std::to_string(number) + ".sbd");
  return paths;
}

TEST(FileNumbering, WarnsAboutGapsAndTheFilesPastThem) {
  struct Case {
    Strings paths;
    Strings warnings;
  };
  const std::string left_over = " past a gap, perhaps left over from an earlier, longer run: ";
  for (const Case& c : {
           Case{{"p.0.sbd", "p.1.sbd", "p.2.sbd"}, {}},
           Case{{"p.2.sbd", "p.0.sbd", "p.1.sbd", "p.1.sbd"}, {}},  // any order, repeats
           Case{{"p.0.sbd", "p.2.sbd"},
                {"p.*.sbd: no file numbered 1 among the files given",
                 "p.*.sbd: 1 file numbered" + left_over + "p.2.sbd"}},
           Case{{"p.1.sbd", "p.2.sbd"},
                {"p.*.sbd: no file numbered 0 among the files given",
                 "p.*.sbd: 2 files numbered" + left_over + "p.1.sbd, p.2.sbd"}},
           Case{{"out/a.txt.0.sbd", "out/a.txt.10.sbd", "out/a.txt.3.sbd", "out/a.txt.4.sbd"},
                {"out/a.txt.*.sbd: no file numbered 1 to 2, 5 to 9 among the files given",
                 "out/a.txt.*.sbd: 3 files numbered" + left_over +
                     "out/a.txt.3.sbd, out/a.txt.4.sbd, out/a.txt.10.sbd"}},
           // Each output name on its own; an empty one too.
           Case{{"a.0.sbd", "b.0.sbd", "b.1.sbd", ".0.sbd", ".2.sbd"},
                {".*.sbd: no file numbered 1 among the files given", ".*.sbd: 1 file numbered" + left_over + ".2.sbd"}},
           // One file of a name is not a set; names sondrel never writes are left out.
           Case{{"p.3.sbd"}, {}},
           Case{{"p.0.sbd", "p.02.sbd", "p.x.sbd", "p.2.sbd.txt", "p.2", "p..sbd", "p.-1.sbd"}, {}},
           // One output name however its folder is spelt; shown as first given.
           Case{{"./p.0.sbd", "p.2.sbd", "../" + here() + "/p.3.sbd"},
                {"./p.*.sbd: no file numbered 1 among the files given",
                 "./p.*.sbd: 2 files numbered" + left_over + "p.2.sbd, ../" + here() + "/p.3.sbd"}},
           // Long lists name the first five and count the rest.
           Case{
               numbered("q", {0, 2, 4, 6, 8, 10, 12, 14}),
               {"q.*.sbd: no file numbered 1, 3, 5, 7, 9 (and 2 more gaps) among the files given",
                "q.*.sbd: 7 files numbered" + left_over + "q.2.sbd, q.4.sbd, q.6.sbd, q.8.sbd, q.10.sbd (and 2 more)"}},
           Case{numbered("r", {0, 1, 3, 4, 5, 6, 7, 8}),
                {"r.*.sbd: no file numbered 2 among the files given",
                 "r.*.sbd: 6 files numbered" + left_over + "r.3.sbd, r.4.sbd, r.5.sbd, r.6.sbd, r.7.sbd (and 1 more)"}},
           // The name is shown as the report's file lines show it: control
           // characters escaped, on one line; UTF-8, backslashes and quotes as they are.
           Case{{"a\nb.0.sbd", "a\nb.2.sbd"},
                {"a\\nb.*.sbd: no file numbered 1 among the files given",
                 "a\\nb.*.sbd: 1 file numbered" + left_over + "a\\nb.2.sbd"}},
           Case{{"\xC3\xA9\\\".0.sbd", "\xC3\xA9\\\".2.sbd"},
                {"\xC3\xA9\\\".*.sbd: no file numbered 1 among the files given",
                 "\xC3\xA9\\\".*.sbd: 1 file numbered" + left_over + "\xC3\xA9\\\".2.sbd"}},
       }) {
    EXPECT_EQ(sondrel::inspect::file_numbering_warnings(c.paths), c.warnings) << testing::PrintToString(c.paths);
  }
}

}  // namespace
