/*
 * Answers a language client's JSON-RPC messages about open documents. A body is parsed, sorted
 * into request or notification, and checked against the server's state before a handler runs;
 * notifications keep the table of open documents, and request handlers read from it. Each document
 * caches its analysis, made when first needed and dropped on a change, with the plan added only
 * for the handlers that use it. The initialize request must come first, because it settles the
 * position encoding used in later conversions and whether diagnostics are pushed or pulled. Pushed
 * diagnostics wait for publish_changed, apart from the empty list sent when a document closes.
 */
#include "server.hpp"

#include <utility>

#include "features.hpp"
#include "sbd_writer.hpp"
#include "version.hpp"

namespace sondrel::lsp {
namespace {

using language_service::ByteRange;
using language_service::Document;
using language_service::Position;
using language_service::PositionEncoding;

// Used both as the source of each diagnostic and as the identifier of the diagnostic provider, so
// the two agree.
constexpr std::string_view kSource = "sondrel-lint";

std::string_view encoding_name(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::utf8:
      return "utf-8";
    case PositionEncoding::utf16:
      return "utf-16";
    case PositionEncoding::utf32:
      // Leaves the switch for the return below it, which gives the function a value on every path.
      break;
  }
  return "utf-32";
}

// UTF-8 when the client offers it, since the documents are held in it;
// otherwise the first of the client's that is known; UTF-16, which every
// client takes, when it offers none.
PositionEncoding negotiate_encoding(const json& capabilities) {
  // Stays null unless general.positionEncodings is an array. An empty array is not null: it runs
  // through both loops and ends at the last return, with the same UTF-16.
  const json* offered = nullptr;
  if (auto general = capabilities.find("general"); general != capabilities.end() && general->is_object()) {
    if (auto encodings = general->find("positionEncodings"); encodings != general->end() && encodings->is_array()) {
      offered = &*encodings;
    }
  }
  if (!offered) return PositionEncoding::utf16;
  // Two passes, because UTF-8 wins wherever it stands while the others go by the client's order:
  // ["utf-16", "utf-8"] gives UTF-8, and ["utf-32", "utf-16"] gives UTF-32.
  for (const json& name : *offered) {
    if (name == "utf-8") return PositionEncoding::utf8;
  }
  for (const json& name : *offered) {
    if (name == "utf-16") return PositionEncoding::utf16;
    if (name == "utf-32") return PositionEncoding::utf32;
  }
  return PositionEncoding::utf16;
}

// The member `key` of `object` when it is of the type `is` tells.
template <typename Is>
const json* member(const json& object, std::string_view key, Is is) {
  if (!object.is_object()) return nullptr;
  const auto found = object.find(key);
  // The pointer leads into `object` itself, so it holds only as long as that value lives and the
  // member is not moved or replaced. A member of the wrong type is treated like an absent one.
  return found != object.end() && is(*found) ? &*found : nullptr;
}

const json* string_member(const json& object, std::string_view key) {
  return member(object, key, [](const json& v) { return v.is_string(); });
}

const json* object_member(const json& object, std::string_view key) {
  return member(object, key, [](const json& v) { return v.is_object(); });
}

// A negative number, a fraction such as 1.5 or a string gives none, so the conversion to
// std::size_t below cannot wrap a negative value into a huge index.
std::optional<std::size_t> index_member(const json& object, std::string_view key) {
  const json* value = member(object, key, [](const json& v) {
    return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
  });
  if (!value) return std::nullopt;
  return value->get<std::size_t>();
}

// None for a missing version and for a null one alike; did_open then takes 0, and did_change
// applies the change without comparing versions.
std::optional<std::int64_t> version_member(const json& object) {
  const json* value = member(object, "version", [](const json& v) { return v.is_number_integer(); });
  if (!value) return std::nullopt;
  return value->get<std::int64_t>();
}

// The document's URI in a request's params.
const std::string* document_uri(const json& params) {
  const json* document = object_member(params, "textDocument");
  if (!document) return nullptr;
  const json* uri = string_member(*document, "uri");
  // Points at the string inside params, with no copy made; callers must not keep it longer than
  // params.
  return uri ? &uri->get_ref<const std::string&>() : nullptr;
}

// The requests served after initialize.
const std::set<std::string, std::less<>> kRequests = {"shutdown",
                                                      "textDocument/diagnostic",
                                                      "textDocument/hover",
                                                      "textDocument/completion",
                                                      "textDocument/signatureHelp",
                                                      "textDocument/codeAction",
                                                      "textDocument/inlayHint",
                                                      "textDocument/codeLens",
                                                      "textDocument/documentSymbol",
                                                      "workspace/executeCommand"};

// The command that writes a document's SBD files.
constexpr std::string_view kWriteCommand = "sondrel.writeSbdFiles";

// True also for a member whose value is null, which matters for a response with "result": null and
// for a request with "id": null.
bool has_member(const json& object, std::string_view key) {
  return object.is_object() && object.find(key) != object.end();
}

}  // namespace

// The class writes to no stream or file by itself: messages leave through send_, and SBD files are
// made through write_sbd_files_.
Server::Server(Send send, WriteSbdFiles write_sbd_files)
    : send_(std::move(send)), write_sbd_files_(std::move(write_sbd_files)) {}

void Server::log(std::string_view text, int type) {
  send_({{"jsonrpc", "2.0"}, {"method", "window/logMessage"}, {"params", {{"type", type}, {"message", text}}}});
}

void Server::reply(const json& id, json result) {
  // Moved in: a braced list would copy a large result whole.
  json message = {{"jsonrpc", "2.0"}, {"id", id}};
  message["result"] = std::move(result);
  send_(message);
}

// The id is null where the message's own id could not be read or is of a type not accepted.
void Server::reply_error(const json& id, ErrorCode code, std::string_view message) {
  send_({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", static_cast<int>(code)}, {"message", message}}}});
}

void Server::handle_body(std::string_view body) {
  // With exceptions turned off, bad input comes back as a discarded value, which is tested next.
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    reply_error(nullptr, ErrorCode::parse_error, "the message is not JSON");
    return;
  }
  handle(std::move(message));
}

// The id is kept as its JSON text, so the number 1 (1) and the string "1" (with its quotes) stay
// different. The mark works only if it is set before handle() takes up the request with that id.
void Server::cancel(const json& id) { cancelled_.insert(id.dump()); }

void Server::handle(json message) {
  if (!message.is_object()) {
    reply_error(nullptr, ErrorCode::invalid_request, "the message is not a JSON object");
    return;
  }
  const json* method = string_member(message, "method");
  const bool has_id = has_member(message, "id");
  if (!method) {
    // A response to a request of the server's (it sends none that need
    // one) is dropped; anything else is not a message.
    if (!has_id || has_member(message, "result") || has_member(message, "error")) return;
    // Reached only with an id and with neither result nor error, so the message looks like a
    // request whose sender waits for an answer.
    reply_error(message["id"], ErrorCode::invalid_request, "the message has no method");
    return;
  }
  const std::string name = method->get<std::string>();
  json params = json::object();
  // Params that are missing, null or a plain value become an empty object, so the handlers find
  // members absent instead of meeting an odd type. The move spares a copy of a whole document's
  // text.
  if (auto found = message.find("params"); found != message.end() && found->is_structured()) params = std::move(*found);
  // The mere presence of an id makes a request. Without one no reply may go out, not even for an
  // unknown method.
  if (!has_id) {
    notification(name, params);
    return;
  }
  const json& id = message["id"];
  // A null id gets this far, since only its presence was tested above; a fraction such as 1.5 is
  // refused here too. The answer carries a null id rather than the one refused.
  if (!id.is_number_integer() && !id.is_string()) {
    reply_error(nullptr, ErrorCode::invalid_request, "a request's id is a number or a string");
    return;
  }
  // Erasing is test and removal in one: the mark cancels one request and is used up by it. This
  // comes before request(), so a cancelled request changes no state.
  if (cancelled_.erase(id.dump()) > 0) {
    reply_error(id, ErrorCode::request_cancelled, "the request was cancelled");
    return;
  }
  // A request whose params have the wrong shape somewhere this server does
  // not look in advance is answered with InvalidParams.
  try {
    request(id, name, params);
  } catch (const json::exception& error) {
    reply_error(id, ErrorCode::invalid_params, error.what());
  }
}

void Server::request(const json& id, const std::string& method, const json& params) {
  // The order of the checks below decides which error a client sees: state first, then the
  // method's name, then the document. Initialize stands before them all because it is the one
  // request served while initialized_ is false.
  if (method == "initialize") {
    if (initialized_) {
      reply_error(id, ErrorCode::invalid_request, "the server is already initialized");
      return;
    }
    reply(id, initialize(params));
    // Set only after the reply, so that a JSON exception while the params are read leaves the
    // server uninitialized and the client may send initialize again.
    initialized_ = true;
    return;
  }
  if (!initialized_) {
    reply_error(id, ErrorCode::server_not_initialized, "the server is not initialized");
    return;
  }
  // A second shutdown is refused here as well; after the first one only the exit notification
  // still has an effect.
  if (shutdown_) {
    reply_error(id, ErrorCode::invalid_request, "the server is shut down");
    return;
  }
  // A method must stand both in kRequests and in the chain below: left out of either, it is
  // answered with method_not_found. Testing the name before the document gives an unknown
  // textDocument/ method that error and not invalid_params.
  if (!kRequests.contains(method)) {
    reply_error(id, ErrorCode::method_not_found, "no such method: " + method);
    return;
  }
  // Only the URI's presence is tested. A document that is named but not open passes, and its
  // handler answers with an empty or null result.
  if (method.starts_with("textDocument/") && !document_uri(params)) {
    reply_error(id, ErrorCode::invalid_params, "the request names no document (textDocument.uri)");
    return;
  }
  if (method == "shutdown") {
    shutdown_ = true;
    reply(id, nullptr);
  } else if (method == "textDocument/diagnostic") {
    reply(id, pull_diagnostics(params));
  } else if (method == "textDocument/hover") {
    reply(id, hover(params));
  } else if (method == "textDocument/completion") {
    reply(id, completion(params));
  } else if (method == "textDocument/signatureHelp") {
    reply(id, signature_help(params));
  } else if (method == "textDocument/codeAction") {
    reply(id, code_actions(params));
  } else if (method == "textDocument/inlayHint") {
    reply(id, inlay_hints(params));
  } else if (method == "textDocument/codeLens" && code_lenses_) {
    reply(id, code_lenses(params));
  } else if (method == "textDocument/documentSymbol") {
    reply(id, document_symbols(params));
  } else if (method == "workspace/executeCommand") {
    // An "error" member is how execute_command reports a command it could not start on. A write
    // that was tried and failed has none: it is a normal result with "written" false.
    json result = execute_command(params);
    if (result.contains("error")) {
      reply_error(id, ErrorCode::invalid_params, result["error"].get<std::string>());
    } else {
      reply(id, std::move(result));
    }
  } else {
    // Reached by textDocument/codeLens when code_lenses_ is false: the name is in kRequests, but
    // the capability was not offered to this client.
    reply_error(id, ErrorCode::method_not_found, "no such method: " + method);
  }
}

void Server::notification(const std::string& method, json& params) {
  // Taken before the state check below, so that a client can end the session even before
  // initialize or after shutdown. Only a flag is set here.
  if (method == "exit") {
    exit_requested_ = true;
    return;
  }
  if (method == "$/cancelRequest") {
    // A request is answered as it comes: one still waiting is cancelled
    // by the program, before it reaches the server.
    return;
  }
  // Dropped without a word, since a notification has no reply to carry an error.
  if (!initialized_ || shutdown_) return;
  if (method == "textDocument/didOpen") {
    did_open(params);
  } else if (method == "textDocument/didChange") {
    did_change(params);
  } else if (method == "textDocument/didClose") {
    did_close(params);
  }
  // Other notifications (initialized, $/setTrace, didSave, ...) need nothing.
}

json Server::initialize(const json& params) {
  const json* capabilities = object_member(params, "capabilities");
  // Static, so that the reference below has an object to refer to when the client sent no
  // capabilities.
  static const json kNone = json::object();
  const json& client = capabilities ? *capabilities : kNone;
  encoding_ = negotiate_encoding(client);
  const json* text_document = object_member(client, "textDocument");
  // A client that declares the diagnostic capability asks for diagnostics itself; pushing them as
  // well would show each one twice. The other clients get them through publish().
  push_diagnostics_ = !text_document || object_member(*text_document, "diagnostic") == nullptr;
  // Where messages begin is shown as inlay hints, or as code lenses to a
  // client that has no inlay hints.
  code_lenses_ = !text_document || object_member(*text_document, "inlayHint") == nullptr;
  // The encoding named here must be the one just negotiated, because position_from, range_json and
  // the rest read and write positions in encoding_.
  json server_capabilities = {
      {"positionEncoding", encoding_name(encoding_)},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
      {"diagnosticProvider",
       {{"identifier", kSource}, {"interFileDependencies", false}, {"workspaceDiagnostics", false}}},
      {"hoverProvider", true},
      {"completionProvider", {{"resolveProvider", false}}},
      {"signatureHelpProvider", {{"triggerCharacters", {" "}}, {"retriggerCharacters", {" "}}}},
      {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}},
      {"inlayHintProvider", true},
      {"documentSymbolProvider", true},
      {"executeCommandProvider", {{"commands", {kWriteCommand}}}},
  };
  // Offered under the same flag that request() tests, so the lenses announced and the lenses
  // served cannot differ.
  if (code_lenses_) server_capabilities["codeLensProvider"] = {{"resolveProvider", false}};
  return {{"capabilities", std::move(server_capabilities)},
          {"serverInfo", {{"name", "sondrel-lsp"}, {"version", kVersion}}}};
}

// Null both for params without a URI and for a document not open. The pointer leads into
// documents_ and must not be used after the entry is erased.
Server::OpenDocument* Server::find(const json& params) {
  const std::string* uri = document_uri(params);
  if (!uri) return nullptr;
  const auto found = documents_.find(*uri);
  return found == documents_.end() ? nullptr : &found->second;
}

void Server::did_open(json& params) {
  const std::string* uri = document_uri(params);
  json& document = params["textDocument"];
  if (!uri || !string_member(document, "text")) {
    log("didOpen without a document's uri and text: ignored", 2);
    return;
  }
  // A document without a version starts at 0, so a first change numbered 1 is accepted.
  const std::int64_t version = version_member(document).value_or(0);
  // The text is moved out of the message, which is not needed again, so
  // that a large document is held once.
  std::string text = std::move(document["text"].get_ref<std::string&>());
  // A fresh entry, so reopening a document under the same URI carries over no analysis or linter
  // state from before.
  OpenDocument opened;
  opened.document = Document(std::move(text), version);
  // The counter is the server's, not the document's: a document closed at revision 3 and opened
  // again gets at least 4, so a result id from before the closing cannot match.
  opened.revision = ++revisions_;
  documents_.insert_or_assign(*uri, std::move(opened));
}

void Server::did_change(const json& params) {
  const std::string* uri = document_uri(params);
  // A missing URI and an unknown one both end at documents_.end() and share the branch below.
  const auto found = uri ? documents_.find(*uri) : documents_.end();
  if (found == documents_.end()) {
    log("didChange for a document that is not open: ignored", 2);
    return;
  }
  OpenDocument& open = found->second;
  // The dereference relies on the lookup above: a URI was found, so textDocument is an object.
  const std::optional<std::int64_t> version = version_member(*object_member(params, "textDocument"));
  // With the document at version 5, a change to 5 or 4 is a repeat or comes late, and applying it
  // would corrupt the text. A change without a version is applied.
  if (version && *version <= open.document.version()) {
    log("didChange to version " + std::to_string(*version) + " of a document already at version " +
            std::to_string(open.document.version()) + ": ignored",
        2);
    return;
  }
  const json* changes = member(params, "contentChanges", [](const json& v) { return v.is_array(); });
  if (!changes) {
    log("didChange without contentChanges: ignored", 2);
    return;
  }
  for (const json& change : *changes) {
    const json* text = string_member(change, "text");
    if (!text) continue;
    const json* range = object_member(change, "range");
    if (!range) {
      open.document.replace_all(text->get<std::string>());
      continue;
    }
    // A missing end of the range becomes a null value, which position_from turns into none, so
    // both cases are caught by the one test below.
    const auto start = position_from((*range).value("start", json()));
    const auto end = position_from((*range).value("end", json()));
    if (!start || !end) {
      log("a change with a range that is not two positions: ignored", 2);
      continue;
    }
    open.document.replace({*start, *end}, text->get_ref<const std::string&>(), encoding_);
  }
  if (version) open.document.set_version(*version);
  // The plan lives inside the analysis and goes with it; analysis_of clears `planned` when it
  // builds the next one.
  open.analysis.reset();
  // Only a mark for publish_changed, so several changes in a row can be linted and published once.
  open.changed = true;
  open.revision = ++revisions_;
}

void Server::did_close(const json& params) {
  const std::string* uri = document_uri(params);
  if (!uri) return;
  const auto found = documents_.find(*uri);
  if (found == documents_.end()) return;
  // Copied first, because the key is destroyed with the entry and the message below still needs
  // it.
  const std::string closed = found->first;
  documents_.erase(found);
  // Its diagnostics go with it.
  if (push_diagnostics_) {
    send_({{"jsonrpc", "2.0"},
           {"method", "textDocument/publishDiagnostics"},
           {"params", {{"uri", closed}, {"diagnostics", json::array()}}}});
  }
}

const language_service::Analysis& Server::analysis_of(OpenDocument& open) {
  if (!open.analysis) {
    // Made on the first need after an opening or a change, then shared by the handlers. The plan
    // is left empty here, and `planned` records that it is still owed.
    open.analysis = language_service::Analysis{open.document.version(), open.linter.diagnostics(open.document), {}};
    open.planned = false;
  }
  return *open.analysis;
}

const language_service::Analysis& Server::planned_analysis_of(OpenDocument& open) {
  // Must come first: it makes sure open.analysis holds a value, and when it builds a new one it
  // resets `planned`, which is tested next.
  analysis_of(open);
  if (!open.planned) {
    open.analysis->plan = language_service::plan_of(open.document.text());
    // A flag of its own is needed because the plan may itself be empty after planning; testing the
    // plan would then repeat the work at each request.
    open.planned = true;
  }
  return *open.analysis;
}

// These run for every diagnostic of every publication: members are moved
// in one by one, where a braced list would copy each.
json Server::position_json(const Position& position) const {
  json value = json::object();
  value["line"] = position.line;
  value["character"] = position.character;
  return value;
}

json Server::range_json(const Document& document, ByteRange range) const {
  // The linter counts bytes, the client counts in encoding_: after a leading "é", byte offset 2 is
  // character 2 in UTF-8 but 1 in UTF-16.
  const auto converted = document.range_of(range, encoding_);
  json value = json::object();
  value["start"] = position_json(converted.start);
  value["end"] = position_json(converted.end);
  return value;
}

std::optional<Position> Server::position_from(const json& value) const {
  const auto line = index_member(value, "line");
  const auto character = index_member(value, "character");
  if (!line || !character) return std::nullopt;
  return Position{*line, *character};
}

json Server::diagnostic_json(const OpenDocument& open, const language_service::Diagnostic& d) const {
  json item = json::object();
  item["range"] = range_json(open.document, d.bytes);
  // Whatever is not an error goes out as 2; a new severity in the linter would need its own case
  // here.
  item["severity"] = d.severity == lint::Severity::error ? 1 : 2;
  item["code"] = lint::code_name(d.code);
  item["source"] = kSource;
  item["message"] = d.message;
  if (d.code == lint::Code::deprecated_command) item["tags"] = json::array({2});
  return item;
}

json Server::diagnostics_json(OpenDocument& open) {
  json items = json::array();
  for (const language_service::Diagnostic& d : analysis_of(open).diagnostics) items.push_back(diagnostic_json(open, d));
  return items;
}

void Server::publish(const std::string& uri, OpenDocument& open) {
  // Cleared before the test below, so that a client that pulls does not leave the document marked
  // for good.
  open.changed = false;
  if (!push_diagnostics_) return;
  json message = {{"jsonrpc", "2.0"},
                  {"method", "textDocument/publishDiagnostics"},
                  {"params", {{"uri", uri}, {"version", open.document.version()}}}};
  // Filled in after the message is built, so the list is moved in and not copied through braces.
  message["params"]["diagnostics"] = diagnostics_json(open);
  send_(message);
}

void Server::publish_changed() {
  if (shutdown_) return;  // a server shut down sends nothing more of its own
  for (auto& [uri, open] : documents_) {
    if (open.changed) publish(uri, open);
  }
}

json Server::pull_diagnostics(const json& params) {
  OpenDocument* open = find(params);
  // No resultId is given for a document that is not open, so the client has none to send back.
  if (!open) return {{"kind", "full"}, {"items", json::array()}};
  const std::string result_id = std::to_string(open->revision);
  // The revision grows with each opening and each applied change, so an equal id means the same
  // text: at revision 7, a previousResultId of "7" is answered without running the linter.
  if (const json* previous = string_member(params, "previousResultId"); previous && *previous == result_id) {
    return {{"kind", "unchanged"}, {"resultId", result_id}};
  }
  json report = {{"kind", "full"}, {"resultId", result_id}};
  report["items"] = diagnostics_json(*open);
  return report;
}

// Shared by the requests about one position: it gives the open document and the byte offset of
// that position, or none when either is missing or malformed.
std::optional<std::pair<Server::OpenDocument*, std::size_t>> Server::place(const json& params) {
  OpenDocument* open = find(params);
  const json* position = object_member(params, "position");
  const auto at = position ? position_from(*position) : std::nullopt;
  if (!open || !at) return std::nullopt;
  return std::pair{open, open->document.offset_of(*at, encoding_)};
}

json Server::hover(const json& params) {
  const auto at = place(params);
  if (!at) return nullptr;
  auto [open, offset] = *at;
  // Hover needs the plan, so the first hover after a change pays for both the linting and the
  // planning.
  const auto found = language_service::hover(open->document, planned_analysis_of(*open), offset);
  if (!found) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", found->markdown}}},
          {"range", range_json(open->document, found->range)}};
}

json Server::completion(const json& params) {
  const auto at = place(params);
  json items = json::array();
  // Here a bare empty list is returned, while the normal result is an object that holds its list
  // under "items".
  if (!at) return items;
  auto [open, offset] = *at;
  // Works from the text and the offset alone, so completing while typing does not start an
  // analysis.
  for (const language_service::CompletionItem& item : language_service::completion(open->document, offset)) {
    json entry = {{"label", item.label},
                  {"kind", 14},  // a keyword
                  {"detail", item.detail},
                  {"sortText", item.sort_text},
                  {"filterText", item.label},
                  {"textEdit", {{"range", range_json(open->document, item.replaced)}, {"newText", item.label}}}};
    if (item.deprecated) {
      entry["tags"] = {1};
      entry["deprecated"] = true;  // for clients before completion tags
    }
    items.push_back(std::move(entry));
  }
  return {{"isIncomplete", false}, {"items", std::move(items)}};
}

json Server::signature_help(const json& params) {
  const auto at = place(params);
  if (!at) return nullptr;
  auto [open, offset] = *at;
  const auto help = language_service::signature_help(open->document, offset);
  if (!help) return nullptr;
  json parameters = json::array();
  // Both lists are indexed by the same i: parameter_documentation must be at least as long as
  // parameters.
  for (std::size_t i = 0; i < help->parameters.size(); ++i) {
    // Offsets into the label, which is ASCII: the same in every encoding.
    parameters.push_back({{"label", {help->parameters[i].first, help->parameters[i].second}},
                          {"documentation", help->parameter_documentation[i]}});
  }
  return {
      {"signatures", {{{"label", help->label}, {"documentation", help->documentation}, {"parameters", parameters}}}},
      {"activeSignature", 0},
      {"activeParameter", help->active_parameter}};
}

json Server::code_actions(const json& params) {
  OpenDocument* open = find(params);
  const json* range = object_member(params, "range");
  json actions = json::array();
  if (!open || !range) return actions;
  const auto start = position_from(range->value("start", json()));
  const auto end = position_from(range->value("end", json()));
  if (!start || !end) return actions;
  // Cannot be null here: find() gave a document, which it does only for params with a URI.
  const std::string& uri = *document_uri(params);
  // Each action names its diagnostic by index, so the list indexed below must be the very one
  // given to code_actions. Nothing in the loop may reset the analysis while this reference is in
  // use.
  const language_service::Analysis& analysis = analysis_of(*open);
  for (const language_service::CodeAction& action :
       language_service::code_actions(open->document, analysis, open->document.byte_range({*start, *end}, encoding_))) {
    json edits = json::array();
    for (const language_service::TextEdit& edit : action.edits) {
      edits.push_back({{"range", range_json(open->document, edit.range)}, {"newText", edit.text}});
    }
    actions.push_back({{"title", action.title},
                       {"kind", "quickfix"},
                       {"diagnostics", json::array({diagnostic_json(*open, analysis.diagnostics[action.diagnostic])})},
                       {"isPreferred", action.preferred},
                       {"edit", {{"changes", {{uri, std::move(edits)}}}}}});
  }
  return actions;
}

json Server::inlay_hints(const json& params) {
  OpenDocument* open = find(params);
  json hints = json::array();
  if (!open) return hints;
  // Only the hints within the range asked for, when one is given.
  language_service::ByteRange wanted{0, open->document.text().size()};
  if (const json* range = object_member(params, "range")) {
    const auto start = position_from(range->value("start", json()));
    const auto end = position_from(range->value("end", json()));
    // Without two valid positions `wanted` keeps the whole document, so a malformed range gives
    // too many hints rather than none.
    if (start && end) wanted = open->document.byte_range({*start, *end}, encoding_);
  }
  for (const auto& mark : language_service::message_marks(open->document, planned_analysis_of(*open))) {
    // Both ends are included: with 10 to 40 wanted, a first line ending at 40 keeps its hint and
    // one ending at 41 loses it.
    if (mark.first_line_end < wanted.begin || mark.first_line_end > wanted.end) continue;
    hints.push_back({{"position", position_json(open->document.position_of(mark.first_line_end, encoding_))},
                     {"label", language_service::message_label(mark)},
                     {"paddingLeft", true}});
  }
  return hints;
}

json Server::code_lenses(const json& params) {
  OpenDocument* open = find(params);
  json lenses = json::array();
  if (!open) return lenses;
  for (const auto& mark : language_service::message_marks(open->document, planned_analysis_of(*open))) {
    // A lens without a command to run, there to be read.
    lenses.push_back({{"range", range_json(open->document, {mark.first_line_start, mark.first_line_end})},
                      {"command", {{"title", language_service::message_label(mark)}, {"command", ""}}}});
  }
  return lenses;
}

json Server::document_symbols(const json& params) {
  OpenDocument* open = find(params);
  json symbols = json::array();
  if (!open) return symbols;
  constexpr int kNamespace = 3;
  constexpr int kPackage = 4;
  for (const auto& section : language_service::sections(open->document)) {
    // A section without a name still gets an entry the user can see and choose.
    symbols.push_back({{"name", section.name.empty() ? std::string("(section)") : section.name},
                       {"kind", kNamespace},
                       {"range", range_json(open->document, section.whole)},
                       {"selectionRange", range_json(open->document, section.heading)}});
  }
  // Messages follow the sections in one flat list, not nested under them. Each range runs to the
  // message's last line, while the selection covers only its first line and so lies inside the
  // range.
  for (const auto& mark : language_service::message_marks(open->document, planned_analysis_of(*open))) {
    symbols.push_back({{"name", "SBD " + language_service::message_label(mark)},
                       {"kind", kPackage},
                       {"range", range_json(open->document, {mark.first_line_start, mark.last_line_end})},
                       {"selectionRange", range_json(open->document, {mark.first_line_start, mark.first_line_end})}});
  }
  return symbols;
}

json Server::execute_command(const json& params) {
  const json* command = string_member(params, "command");
  if (!command || *command != kWriteCommand) return {{"error", "no such command"}};
  const json* arguments = member(params, "arguments", [](const json& v) { return v.is_array(); });
  // Only the first argument is read; further ones are ignored.
  if (!arguments || arguments->empty() || !(*arguments)[0].is_string()) {
    return {{"error", std::string(kWriteCommand) + " takes the URI of an open document"}};
  }
  const std::string& uri = (*arguments)[0].get_ref<const std::string&>();
  // The URI comes as a plain argument and not under textDocument, so request() has not tested it
  // and the lookup is done here.
  const auto found = documents_.find(uri);
  if (found == documents_.end()) return {{"error", "the document is not open: " + uri}};
  const std::optional<std::string> path = path_of_file_uri(uri);
  if (!path) return {{"error", "the document is not a file: " + uri}};
  OpenDocument& open = found->second;
  // Planned anew if the text has changed, so the count given to the writer belongs to the same
  // text. With no plan the count is 0.
  const auto& plan = planned_analysis_of(open).plan;
  const WriteOutcome outcome = write_sbd_files_(*path, open.document.text(), plan ? plan->size() : 0);
  // Sent before the reply, so the user is told of the outcome even if the client ignores the
  // command's result. One file reads "1 SBD file", three read "3 SBD files".
  send_({{"jsonrpc", "2.0"},
         {"method", "window/showMessage"},
         {"params",
          {{"type", outcome.written ? 3 : 1},
           {"message", outcome.written ? "sondrel wrote " + std::to_string(outcome.files.size()) + " SBD file" +
                                             (outcome.files.size() == 1 ? "" : "s")
                                       : "sondrel wrote no SBD file: " + outcome.report}}}});
  return {{"written", outcome.written}, {"files", outcome.files}, {"report", outcome.report}};
}

}  // namespace sondrel::lsp
