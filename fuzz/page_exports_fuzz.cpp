// The functions the browser page calls in the engine, on arbitrary input,
// as the page calls them: the diagnostics document for a file's bytes, the
// SBD file name for an output name, a whole run on a command file, and the
// mails for a command file, a modem ID and two addresses. No
// undefined behaviour; the documents are UTF-8 and end as a JSON document
// does; a run ends with one of the program's statuses; the module's memory
// functions hand out what was asked for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <sys/stat.h>

#include "fuzz_support.hpp"
#include "unicode.hpp"

extern "C" {
void* sondrel_alloc(std::size_t size);
void sondrel_free(void* pointer);
const char* sondrel_result_data();
std::size_t sondrel_result_size();
int sondrel_run(const char* input, const char* output_name, int unchecked);
void sondrel_sbd_file_name(const char* output_name, std::size_t index);
void sondrel_lint(const char* display_name, const char* bytes, std::size_t size);
void sondrel_catalogue();
void sondrel_mails(const char* input_name, const char* bytes, std::size_t size, const char* output_name, int unchecked,
                   const char* from, const char* to, const char* modem, double when, std::uint32_t nonce_high,
                   std::uint32_t nonce_low);
}

namespace {

std::string_view result() { return {sondrel_result_data(), sondrel_result_size()}; }

// A copy of `text` in the module's memory, NUL-terminated, as the page
// hands strings over.
char* handed_over(std::string_view text) {
  auto* copy = static_cast<char*>(sondrel_alloc(text.size() + 1));
  FUZZ_REQUIRE(copy != nullptr);
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return copy;
}

const ScratchFile& scratch() {
  static const ScratchFile file("sondrel-page-fuzz");
  return file;
}

// The output folder of the runs, in memory, made once.
const std::string& output_name() {
  static const std::string name = [] {
    const std::string dir = "/dev/shm/sondrel-page-fuzz-" + std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0700);
    return dir + "/out";
  }();
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  discard_stdout();
  sondrel_catalogue();
  FUZZ_REQUIRE(sondrel::is_valid_utf8(result()) && result().ends_with("}\n"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 4) {
    case 0: {
      // The display name is the text up to the first NUL, as the page's
      // strings are; the bytes are all of it.
      char* name = handed_over(rest.substr(0, std::min<std::size_t>(rest.size(), 40)));
      char* bytes = handed_over(rest);
      sondrel_lint(name, bytes, rest.size());
      FUZZ_REQUIRE(sondrel::is_valid_utf8(result()));
      FUZZ_REQUIRE(result().starts_with("{") && result().ends_with("}\n"));
      for (char c : result()) FUZZ_REQUIRE(static_cast<unsigned char>(c) >= 0x20 || c == '\n');
      sondrel_free(bytes);
      sondrel_free(name);
      break;
    }
    case 1: {
      char* name = handed_over(rest.substr(0, std::min<std::size_t>(rest.size(), 200)));
      sondrel_sbd_file_name(name, rest.size());
      FUZZ_REQUIRE(result().ends_with("." + std::to_string(rest.size()) + ".sbd"));
      sondrel_free(name);
      break;
    }
    case 2: {
      // The modem ID, the sender, the gateway and the output name, each
      // ended by a byte 0x01, then the command file's bytes.
      std::string_view pieces[4];
      std::string_view bytes = rest;
      for (std::string_view& piece : pieces) {
        const std::size_t end = bytes.find('\x01');
        piece = bytes.substr(0, end);
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
      }
      char* modem = handed_over(pieces[0]);
      char* from = handed_over(pieces[1]);
      char* to = handed_over(pieces[2]);
      char* output = handed_over(pieces[3]);
      char* text = handed_over(bytes);
      sondrel_mails("plan.txt", text, bytes.size(), output, rest.size() % 2, from, to, modem, 1797395272.0, 1, 2);
      FUZZ_REQUIRE(sondrel::is_valid_utf8(result()));
      FUZZ_REQUIRE((result().starts_with("{\"mails\":[") && result().ends_with("]}")) ||
                   (result().starts_with("{\"problem\":\"") && result().ends_with("\"}")));
      for (char c : result()) FUZZ_REQUIRE(static_cast<unsigned char>(c) >= 0x20);
      for (char* handed : {text, output, to, from, modem}) sondrel_free(handed);
      break;
    }
    default: {
      scratch().write(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
      char* input = handed_over(scratch().path());
      char* output = handed_over(output_name());
      const int status = sondrel_run(input, output, rest.size() % 2);
      FUZZ_REQUIRE(status == 0 || status == 1 || status == 2 || status == 101);
      sondrel_free(output);
      sondrel_free(input);
      break;
    }
  }
  return 0;
}
