// Warnings about the numbers of the SBD files given to the inspector.
//
// sondrel names the files of one run OUTPUT.0.sbd, OUTPUT.1.sbd, ... with no
// number left out, and leaves alone the files of an earlier, longer run that
// the new run does not reach. So among the files given for one output name,
// a number missing below the highest one is a gap, and the files numbered
// past a gap are likely left over from an earlier run: mailing them would
// send the float stale commands.
#pragma once

#include <string>
#include <vector>

namespace sondrel::inspect {

// One warning text per finding, without a line end, for the files of
// `paths` whose names are SBD file names (parse_sbd_file_name), grouped
// by OUTPUT as the system finds it (its folder resolved, so "./p" and "p" are one output name, shown as given first);
// other names are left out, and so is an output name with a single file,
// which may well be looked at on its own. For each output name with a gap,
// in the order its first file was given, two warnings:
//   "OUTPUT.*.sbd: no file numbered 2, 4 to 6 among the files given"
//   "OUTPUT.*.sbd: 3 files numbered past a gap, perhaps left over from an
//    earlier, longer run: OUTPUT.3.sbd, OUTPUT.7.sbd, OUTPUT.8.sbd"
// Each list names its first five and counts the rest ("(and 17477 more)",
// "(and 2 more gaps)"), so a warning stays one readable line however many
// files are given. The files are named as given, with their control
// characters escaped (control_escaped).
std::vector<std::string> file_numbering_warnings(const std::vector<std::string>& paths);

}  // namespace sondrel::inspect
