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
#include <vector>

#include "json_output.hpp"
#include "lib.hpp"
#include "sbd_generation.hpp"
#include "whole_report.hpp"

#define SONDREL_EXPORT(name) extern "C" __attribute__((export_name(name)))

namespace {

std::string result;

// The commands of the last file that passed the check, kept for the second
// half of the checked road.
std::vector<std::string> checked_commands;
std::string checked_path;  // the command file they came from, which no SBD file may replace

int finish(bool ok) {
  std::fflush(stdout);
  return ok ? 1 : 0;
}

}  // namespace

SONDREL_EXPORT("sondrel_alloc") void* sondrel_alloc(std::size_t size) { return std::malloc(size == 0 ? 1 : size); }

SONDREL_EXPORT("sondrel_free") void sondrel_free(void* pointer) { std::free(pointer); }

SONDREL_EXPORT("sondrel_result_data") const char* sondrel_result_data() { return result.data(); }

SONDREL_EXPORT("sondrel_result_size") std::size_t sondrel_result_size() { return result.size(); }

// The checked road's first half: reads the command file at `path` and hands
// each command to the interpreter, printing its reports and verdicts. 1
// when every command passed; 0 otherwise, the error's text as the result
// (the program prints it after "Application error: ").
SONDREL_EXPORT("sondrel_verify") int sondrel_verify(const char* path) {
  checked_commands.clear();
  result.clear();
  auto commands = sondrel::verify_cmd_file(path, false);
  if (!commands) {
    result = commands.error().text();
    return finish(false);
  }
  checked_commands = std::move(*commands);
  checked_path = path;
  return finish(true);
}

// The checked road's second half, for the commands the last
// sondrel_verify passed: prints the message echo and writes and announces
// each SBD file named after `output_name`. 1 on success; 0 with the error's
// text as the result.
SONDREL_EXPORT("sondrel_generate_checked") int sondrel_generate_checked(const char* output_name) {
  result.clear();
  auto generated = sondrel::generate_checked(std::move(checked_commands), checked_path, output_name);
  checked_commands.clear();
  if (!generated) result = generated.error();
  return finish(generated.has_value());
}

// The unchecked road (-n): prints its notices and converts the command
// file at `path` without the check. 1 on success; 0 with the error's text
// as the result.
SONDREL_EXPORT("sondrel_generate_unchecked") int sondrel_generate_unchecked(const char* path,
                                                                            const char* output_name) {
  result.clear();
  auto converted = sondrel::generate_unchecked(path, output_name);
  if (!converted) result = converted.error();
  return finish(converted.has_value());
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
