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
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "batching.hpp"
#include "header_fields.hpp"
#include "json_output.hpp"
#include "lib.hpp"
#include "mail_composition.hpp"
#include "modem_id.hpp"
#include "process_file.hpp"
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

namespace {

// Why `value`, given for `what`, cannot be used, or an empty text.
std::string address_problem(std::string_view what, std::string_view value) {
  if (auto fault = sondrel::mail_format::address_fault(value))
    return std::string(what) + " is not a mail address: " + *fault;
  return {};
}

void set_problem(const std::string& problem) {
  result = "{\"problem\":";
  sondrel::lint::append_json_string(result, problem);
  result += "}";
}

}  // namespace

// The mails that carry the command file's SBD messages to the float with
// the modem ID `modem`, as the result: one per message, from `from` to
// the gateway's address `to`, each composed as sondrel-mail composes it
// and marked as a draft, dated `when` (seconds since 1970) and numbered
// under `nonce`. The bytes are those the program packs on its road
// (`unchecked`: sondrel -n's), attached under the name the program gives
// each SBD file after `output_name`; the page asks only for a text whose
// run succeeded. The result is {"mails": [{"attachment", "file", "eml"}]},
// "file" the name sondrel-mail gives its .eml copy, or {"problem": TEXT}
// for a modem ID or address that cannot be used.
SONDREL_EXPORT("sondrel_mails")
void sondrel_mails(const char* input_name, const char* bytes, std::size_t size, const char* output_name, int unchecked,
                   const char* from, const char* to, const char* modem, double when, std::uint32_t nonce_high,
                   std::uint32_t nonce_low) {
  if (auto fault = sondrel::mail_format::modem_id_fault(modem)) {
    set_problem("the modem ID is not one: " + *fault + "; check it against the float's records");
    return;
  }
  for (const auto& problem :
       {address_problem("the sender's address", from), address_problem("the gateway's address", to)}) {
    if (!problem.empty()) {
      set_problem(problem + "; give a bare address such as name@example.org");
      return;
    }
  }
  const std::string_view text(bytes, size);
  const std::vector<std::string> commands =
      unchecked != 0 ? trevane::unchecked_command_lines(text) : sondrel::command_lines(text);
  auto messages = trevane::messages_with_commands(commands);
  if (!messages) {
    set_problem(std::string(unchecked != 0 ? trevane::unchecked_fault_text(messages.error())
                                           : trevane::text(messages.error())));
    return;
  }
  const auto now = static_cast<std::time_t>(when);
  const std::string date = sondrel::mail_format::mail_date(now);
  const std::uint64_t nonce = (std::uint64_t{nonce_high} << 32) | nonce_low;
  result = "{\"mails\":[";
  for (std::size_t index = 0; index < messages->size(); ++index) {
    const trevane::CommandMessage& message = (*messages)[index];
    std::string attachment = sondrel::sbd_file_name(output_name, index);
    if (const std::size_t slash = attachment.rfind('/'); slash != std::string::npos) attachment.erase(0, slash + 1);
    if (auto fault = sondrel::mail_format::attachment_name_fault(attachment)) {
      set_problem("the attachment name '" + attachment + "' cannot be used: " + *fault +
                  "; give an output name of letters, digits, '.', '-' and '_'");
      return;
    }
    const sondrel::mail_format::MailParts parts{.from = from,
                                                .to = to,
                                                .modem_id = modem,
                                                .date = date,
                                                .message_id = sondrel::mail_format::message_id(now, nonce, index, from),
                                                .command_file = input_name,
                                                .index = index,
                                                .count = messages->size(),
                                                .checked = unchecked == 0,
                                                .attachment_name = attachment,
                                                .commands = message.commands,
                                                .attachment = message.bytes,
                                                .draft = true};
    std::string stem = attachment.ends_with(".sbd") ? attachment.substr(0, attachment.size() - 4) : attachment;
    result += index == 0 ? "{\"attachment\":" : ",{\"attachment\":";
    sondrel::lint::append_json_string(result, attachment);
    result += ",\"file\":";
    sondrel::lint::append_json_string(result, stem + "." + modem + ".eml");
    result += ",\"eml\":";
    sondrel::lint::append_json_string(result, sondrel::mail_format::compose_mail(parts));
    result += "}";
  }
  result += "]}";
}
