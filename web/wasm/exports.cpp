// The functions the browser page calls in the engine module. A thin layer:
// the checking, batching, encoding and their texts are the program's own
// code, linked in unchanged; this file only hands the page's text in and
// the results out.
//
// Strings from the page are NUL-terminated UTF-8 in memory it took with
// sondrel_alloc. A function that produces text leaves it as the result,
// read by the page through sondrel_result_data and sondrel_result_size
// until the next call. Standard output is flushed before each function
// returns, so the page finds all of it in its file.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "json_output.hpp"
#include "run.hpp"
#include "run_finish.hpp"
#include "sbd_file.hpp"
#include "standard_streams.hpp"
#include "whole_report.hpp"

#define SONDREL_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

std::string result;

}  // namespace

SONDREL_EXPORT("sondrel_alloc") void* sondrel_alloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

SONDREL_EXPORT("sondrel_free") void sondrel_free(void* pointer) { std::free(pointer); }

SONDREL_EXPORT("sondrel_result_data") const char* sondrel_result_data() { return result.data(); }

SONDREL_EXPORT("sondrel_result_size") std::size_t sondrel_result_size() { return result.size(); }

// Runs the program on the command file at `input`, writing SBD files named
// after `output_name`, as `sondrel [-n] INPUT OUTPUT` does: everything it
// prints goes to standard output and error, flushed before this returns.
// Returns the exit status, 101 after a fatal stop's report: nothing here
// ends the module's process.
SONDREL_EXPORT("sondrel_run") int sondrel_run(const char* input, const char* output_name, int unchecked) {
  const int status = sondrel::run({.input_name = input, .output_name = output_name, .no_checking = unchecked != 0});
  return sondrel::finish_run(status);
}

// The name of SBD file number `index` for the output name `output_name`,
// as the result: the name the program writes that file under.
SONDREL_EXPORT("sondrel_sbd_file_name") void sondrel_sbd_file_name(const char* output_name, std::size_t index) {
  result = sondrel::sbd_file_name(output_name, index);
}

// The diagnostics document for the command file's bytes shown under
// `display_name`, with the batching plan, as the result: what
// `sondrel-lint --format=json --plan` prints for a file of these bytes.
SONDREL_EXPORT("sondrel_lint") void sondrel_lint(const char* display_name, const char* bytes, std::size_t size) {
  result = sondrel::lint::json_report(display_name, std::string_view(bytes, size), {.plan = true});
  std::fflush(stdout);
}

// The command catalogue as a JSON document, as the result: what
// `sondrel-lint --commands --format=json` prints.
SONDREL_EXPORT("sondrel_catalogue") void sondrel_catalogue() {
  result = sondrel::lint::catalogue_json();
  std::fflush(stdout);
}
