// The language server's two ways in from the outside, on arbitrary bytes.
//
// With the first byte even, the rest is the input stream: it is framed by
// the message reader, read in pieces of sizes the input picks, and each
// body is handed to a server that has opened a document. Every body is
// within the reader's limit and the server answers without failing.
//
// With it odd, the rest is a sequence of edits applied to a document, in
// an encoding each edit picks, with positions anywhere (past the lines
// and the text included). After each edit every offset maps to a position
// and back to the start of its character, the diagnostics linted again
// only where the text changed are those of the whole text, and the
// diagnostics, hover, completion and quick fixes place everything inside
// the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis.hpp"
#include "document.hpp"
#include "features.hpp"
#include "fuzz_support.hpp"
#include "message_reader.hpp"
#include "server.hpp"

namespace {

using namespace sondrel::language_service;

constexpr std::size_t kMostBody = 4096;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ == size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::string_view bytes(std::size_t count) {
    count = std::min(count, size_ - at_);
    const std::string_view taken(reinterpret_cast<const char*>(data_ + at_), count);
    at_ += count;
    return taken;
  }
  std::string_view rest() { return bytes(size_ - at_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void serve_stream(std::string_view stream) {
  std::size_t at = 0;
  std::size_t piece = 1;
  sondrel::lsp::MessageReader reader(
      [&](char* buffer, std::size_t size) {
        // Pieces of 1 to 64 bytes, as the stream's own bytes pick them.
        piece = 1 + (at < stream.size() ? static_cast<unsigned char>(stream[at]) % 64 : 0);
        const std::size_t n = std::min({size, piece, stream.size() - at});
        std::copy_n(stream.data() + at, n, buffer);
        at += n;
        return static_cast<long>(n);
      },
      kMostBody);
  sondrel::lsp::Server server([](const nlohmann::json&) {}, {});
  server.handle_body(R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})");
  server.handle_body(
      R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"file:///f","version":1,"text":"MIS 1 500\nMIZ\n"}}})");
  for (;;) {
    auto body = reader.next();
    if (!body) {
      if (body.error() == sondrel::lsp::FrameProblem::end_of_input ||
          body.error() == sondrel::lsp::FrameProblem::truncated ||
          body.error() == sondrel::lsp::FrameProblem::read_failed) {
        break;
      }
      continue;
    }
    FUZZ_REQUIRE(body->size() <= kMostBody);
    server.handle_body(*body);
    server.publish_changed();
    if (server.exit_requested()) break;
  }
}

void check_document(Document& document, Linter& linter) {
  const std::string& text = document.text();
  for (const PositionEncoding encoding : {PositionEncoding::utf8, PositionEncoding::utf16, PositionEncoding::utf32}) {
    for (std::size_t offset = 0; offset <= text.size(); ++offset) {
      const Position position = document.position_of(offset, encoding);
      const std::size_t back = document.offset_of(position, encoding);
      FUZZ_REQUIRE(back <= offset);
      FUZZ_REQUIRE(document.position_of(back, encoding) == position);
    }
  }
  const std::vector<Diagnostic> incremental = linter.diagnostics(document);
  const Analysis analysis = analyse(document);
  FUZZ_REQUIRE(document.text() == text);
  FUZZ_REQUIRE(incremental == analysis.diagnostics);
  for (const Diagnostic& d : analysis.diagnostics)
    FUZZ_REQUIRE(d.bytes.begin <= d.bytes.end && d.bytes.end <= text.size());
  for (std::size_t offset = 0; offset <= text.size(); offset += 1 + offset / 8) {
    if (const auto found = hover(document, analysis, offset)) FUZZ_REQUIRE(found->range.end <= text.size());
    for (const CompletionItem& item : completion(document, offset)) FUZZ_REQUIRE(item.replaced.end <= text.size());
    (void)signature_help(document, offset);
  }
  for (const CodeAction& action : code_actions(document, analysis, {0, text.size()})) {
    for (const TextEdit& edit : action.edits)
      FUZZ_REQUIRE(edit.range.begin <= edit.range.end && edit.range.end <= text.size());
  }
  for (const MessageMark& mark : message_marks(document, analysis)) FUZZ_REQUIRE(mark.last_line_end <= text.size());
  for (const Section& section : sections(document)) FUZZ_REQUIRE(section.whole.end <= text.size());
}

void apply_edits(Input& input) {
  Document document("// === A ===\nMIS 1 500\r\nMPS 2\r\xC3\xA9\n", 1);
  Linter linter;
  for (int edits = 0; !input.empty() && edits < 16; ++edits) {
    const auto encoding = static_cast<PositionEncoding>(input.byte() % 3);
    const Position start{input.byte() % 8u, input.byte() % 32u};
    const Position end{input.byte() % 8u, input.byte() % 32u};
    const std::string_view inserted = input.bytes(input.byte() % 16u);
    document.replace({start, end}, inserted, encoding);
    check_document(document, linter);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (discard_stdout(), true);
  (void)quiet;
  Input input(data, size);
  if (input.byte() % 2 == 0) {
    serve_stream(input.rest());
  } else {
    apply_edits(input);
  }
  return 0;
}
