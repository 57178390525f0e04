// The language server's state and its answer to each message: the
// lifecycle, the open documents and what the language service finds in
// them. It reads and writes no stream; the program hands it each message
// and sends on what it gives back.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "analysis.hpp"
#include "document.hpp"

namespace sondrel::lsp {

using nlohmann::json;

// JSON-RPC and protocol error codes.
enum class ErrorCode : int {
  parse_error = -32700,
  invalid_request = -32600,
  method_not_found = -32601,
  invalid_params = -32602,
  internal_error = -32603,
  server_not_initialized = -32002,
  request_cancelled = -32800,
};

// Writes the SBD files of the command file at a path, as `sondrel FILE`
// would, and says what it did: the program's seam for the file system.
struct WriteOutcome {
  bool written = false;
  std::vector<std::string> files;  // the paths of the files written, in order
  std::string report;              // what sondrel printed, on both streams
};
using WriteSbdFiles =
    std::function<WriteOutcome(const std::string& path, std::string_view text, std::size_t message_count)>;

class Server {
 public:
  using Send = std::function<void(const json& message)>;
  Server(Send send, WriteSbdFiles write_sbd_files);

  // One message's body as it came.
  void handle_body(std::string_view body);
  void handle(json message);

  // Marks a request as cancelled before it is handled: it is then
  // answered with RequestCancelled.
  void cancel(const json& id);
  // Drops the cancellations kept, once every request they could name is answered.
  void forget_cancellations() { cancelled_.clear(); }

  // Publishes the diagnostics of every document changed since the last
  // call. The program calls this once no message is waiting, so that a
  // burst of changes is linted once.
  void publish_changed();

  bool exit_requested() const { return exit_requested_; }
  // 0 when shutdown came before exit (or before the end of the input).
  int exit_status() const { return shutdown_ ? 0 : 1; }

  // Sends window/logMessage with `text`.
  void log(std::string_view text, int type = 3);

 private:
  struct OpenDocument {
    language_service::Document document;
    std::optional<language_service::Analysis> analysis;  // of the document's current version
    bool planned = false;                                // whether the analysis has its plan
    language_service::Linter linter;
    bool changed = true;         // diagnostics not yet published
    std::uint64_t revision = 0;  // counts every open and change, for pulled results
  };

  void request(const json& id, const std::string& method, const json& params);
  void notification(const std::string& method, json& params);
  void reply(const json& id, json result);
  void reply_error(const json& id, ErrorCode code, std::string_view message);

  json initialize(const json& params);
  void did_open(json& params);
  void did_change(const json& params);
  void did_close(const json& params);
  json pull_diagnostics(const json& params);
  json hover(const json& params);
  json completion(const json& params);
  json signature_help(const json& params);
  json code_actions(const json& params);
  json inlay_hints(const json& params);
  json code_lenses(const json& params);
  json document_symbols(const json& params);
  json execute_command(const json& params);

  OpenDocument* find(const json& params);
  // The document's diagnostics, linted again only where it changed.
  const language_service::Analysis& analysis_of(OpenDocument& open);
  // The same with the plan of its SBD messages.
  const language_service::Analysis& planned_analysis_of(OpenDocument& open);
  json diagnostics_json(OpenDocument& open);
  json diagnostic_json(const OpenDocument& open, const language_service::Diagnostic& diagnostic) const;
  // The document a request names and the byte offset of its position.
  std::optional<std::pair<OpenDocument*, std::size_t>> place(const json& params);
  void publish(const std::string& uri, OpenDocument& open);

  json range_json(const language_service::Document& document, language_service::ByteRange range) const;
  json position_json(const language_service::Position& position) const;
  std::optional<language_service::Position> position_from(const json& value) const;

  Send send_;
  WriteSbdFiles write_sbd_files_;
  bool initialized_ = false;
  bool shutdown_ = false;
  bool exit_requested_ = false;
  bool push_diagnostics_ = true;  // false for a client that pulls them
  bool code_lenses_ = false;      // message marks as code lenses, for a client without inlay hints
  language_service::PositionEncoding encoding_ = language_service::PositionEncoding::utf16;
  std::map<std::string, OpenDocument, std::less<>> documents_;
  std::uint64_t revisions_ = 0;
  std::set<std::string> cancelled_;  // ids of requests cancelled before they were handled, as JSON
};

}  // namespace sondrel::lsp
