#include "server.hpp"

#include <utility>

#include "version.hpp"

namespace sondrel::lsp {
namespace {

using language_service::ByteRange;
using language_service::Document;
using language_service::Position;
using language_service::PositionEncoding;

constexpr std::string_view kSource = "sondrel-lint";

std::string_view encoding_name(PositionEncoding encoding) {
  switch (encoding) {
    case PositionEncoding::utf8:
      return "utf-8";
    case PositionEncoding::utf16:
      return "utf-16";
    case PositionEncoding::utf32:
      break;
  }
  return "utf-32";
}

// UTF-8 when the client offers it, since the documents are held in it;
// otherwise the first of the client's that is known; UTF-16, which every
// client takes, when it offers none.
PositionEncoding negotiate_encoding(const json& capabilities) {
  const json* offered = nullptr;
  if (auto general = capabilities.find("general"); general != capabilities.end() && general->is_object()) {
    if (auto encodings = general->find("positionEncodings"); encodings != general->end() && encodings->is_array()) {
      offered = &*encodings;
    }
  }
  if (!offered) return PositionEncoding::utf16;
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
  return found != object.end() && is(*found) ? &*found : nullptr;
}

const json* string_member(const json& object, std::string_view key) {
  return member(object, key, [](const json& v) { return v.is_string(); });
}

const json* object_member(const json& object, std::string_view key) {
  return member(object, key, [](const json& v) { return v.is_object(); });
}

std::optional<std::size_t> index_member(const json& object, std::string_view key) {
  const json* value = member(object, key, [](const json& v) {
    return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
  });
  if (!value) return std::nullopt;
  return value->get<std::size_t>();
}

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
  return uri ? &uri->get_ref<const std::string&>() : nullptr;
}

// The requests served after initialize.
const std::set<std::string, std::less<>> kRequests = {"shutdown", "textDocument/diagnostic"};

bool has_member(const json& object, std::string_view key) {
  return object.is_object() && object.find(key) != object.end();
}

}  // namespace

Server::Server(Send send, WriteSbdFiles write_sbd_files)
    : send_(std::move(send)), write_sbd_files_(std::move(write_sbd_files)) {}

void Server::log(std::string_view text, int type) {
  send_({{"jsonrpc", "2.0"}, {"method", "window/logMessage"}, {"params", {{"type", type}, {"message", text}}}});
}

void Server::reply(const json& id, json result) {
  send_({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void Server::reply_error(const json& id, ErrorCode code, std::string_view message) {
  send_({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", static_cast<int>(code)}, {"message", message}}}});
}

void Server::handle_body(std::string_view body) {
  json message = json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    reply_error(nullptr, ErrorCode::parse_error, "the message is not JSON");
    return;
  }
  handle(std::move(message));
}

void Server::cancel(const json& id) { cancelled_.insert(id.dump()); }

void Server::handle(json message) {
  const json* method = string_member(message, "method");
  const bool has_id = has_member(message, "id");
  if (!method) {
    // A response to a request of the server's (it sends none that need
    // one) is dropped; anything else is not a message.
    if (!has_id || has_member(message, "result") || has_member(message, "error")) return;
    reply_error(message.is_object() ? message["id"] : json(nullptr), ErrorCode::invalid_request,
                "the message has no method");
    return;
  }
  const std::string name = method->get<std::string>();
  json params = json::object();
  if (auto found = message.find("params"); found != message.end() && found->is_structured()) params = std::move(*found);
  if (!has_id) {
    notification(name, params);
    return;
  }
  const json& id = message["id"];
  if (!id.is_number_integer() && !id.is_string()) {
    reply_error(nullptr, ErrorCode::invalid_request, "a request's id is a number or a string");
    return;
  }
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
  if (method == "initialize") {
    if (initialized_) {
      reply_error(id, ErrorCode::invalid_request, "the server is already initialized");
      return;
    }
    reply(id, initialize(params));
    initialized_ = true;
    return;
  }
  if (!initialized_) {
    reply_error(id, ErrorCode::server_not_initialized, "the server is not initialized");
    return;
  }
  if (shutdown_) {
    reply_error(id, ErrorCode::invalid_request, "the server is shut down");
    return;
  }
  if (!kRequests.contains(method)) {
    reply_error(id, ErrorCode::method_not_found, "no such method: " + method);
    return;
  }
  if (method.starts_with("textDocument/") && !document_uri(params)) {
    reply_error(id, ErrorCode::invalid_params, "the request names no document (textDocument.uri)");
    return;
  }
  if (method == "shutdown") {
    shutdown_ = true;
    reply(id, nullptr);
  } else if (method == "textDocument/diagnostic") {
    reply(id, pull_diagnostics(params));
  } else {
    reply_error(id, ErrorCode::method_not_found, "no such method: " + method);
  }
}

void Server::notification(const std::string& method, json& params) {
  if (method == "exit") {
    exit_requested_ = true;
    return;
  }
  if (method == "$/cancelRequest") {
    // A request is answered as it comes: one still waiting is cancelled
    // by the program, before it reaches the server.
    return;
  }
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
  static const json kNone = json::object();
  const json& client = capabilities ? *capabilities : kNone;
  encoding_ = negotiate_encoding(client);
  if (const json* text_document = object_member(client, "textDocument")) {
    push_diagnostics_ = object_member(*text_document, "diagnostic") == nullptr;
  }
  json server_capabilities = {
      {"positionEncoding", encoding_name(encoding_)},
      {"textDocumentSync", {{"openClose", true}, {"change", 2}}},
      {"diagnosticProvider", {{"identifier", kSource}, {"interFileDependencies", false}, {"workspaceDiagnostics", false}}},
  };
  return {{"capabilities", std::move(server_capabilities)},
          {"serverInfo", {{"name", "sondrel-lsp"}, {"version", kVersion}}}};
}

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
  const std::int64_t version = version_member(document).value_or(0);
  // The text is moved out of the message, which is not needed again, so
  // that a large document is held once.
  std::string text = std::move(document["text"].get_ref<std::string&>());
  documents_.insert_or_assign(*uri, OpenDocument{Document(std::move(text), version), std::nullopt, true, ++revisions_});
}

void Server::did_change(const json& params) {
  const std::string* uri = document_uri(params);
  const auto found = uri ? documents_.find(*uri) : documents_.end();
  if (found == documents_.end()) {
    log("didChange for a document that is not open: ignored", 2);
    return;
  }
  OpenDocument& open = found->second;
  const std::optional<std::int64_t> version = version_member(*object_member(params, "textDocument"));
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
    const auto start = position_from((*range).value("start", json()));
    const auto end = position_from((*range).value("end", json()));
    if (!start || !end) {
      log("a change with a range that is not two positions: ignored", 2);
      continue;
    }
    open.document.replace({*start, *end}, text->get_ref<const std::string&>(), encoding_);
  }
  if (version) open.document.set_version(*version);
  open.analysis.reset();
  open.changed = true;
  open.revision = ++revisions_;
}

void Server::did_close(const json& params) {
  const std::string* uri = document_uri(params);
  if (!uri) return;
  const auto found = documents_.find(*uri);
  if (found == documents_.end()) return;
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
  if (!open.analysis) open.analysis = language_service::analyse(open.document);
  return *open.analysis;
}

json Server::position_json(const Position& position) const {
  return {{"line", position.line}, {"character", position.character}};
}

json Server::range_json(const Document& document, ByteRange range) const {
  const auto converted = document.range_of(range, encoding_);
  return {{"start", position_json(converted.start)}, {"end", position_json(converted.end)}};
}

std::optional<Position> Server::position_from(const json& value) const {
  const auto line = index_member(value, "line");
  const auto character = index_member(value, "character");
  if (!line || !character) return std::nullopt;
  return Position{*line, *character};
}

json Server::diagnostics_json(OpenDocument& open) {
  const language_service::Analysis& analysis = analysis_of(open);
  json items = json::array();
  for (const language_service::Diagnostic& d : analysis.diagnostics) {
    json item = {{"range", range_json(open.document, d.bytes)},
                 {"severity", d.severity == lint::Severity::error ? 1 : 2},
                 {"code", lint::code_name(d.code)},
                 {"source", kSource},
                 {"message", d.message}};
    if (d.code == lint::Code::deprecated_command) item["tags"] = {2};
    items.push_back(std::move(item));
  }
  return items;
}

void Server::publish(const std::string& uri, OpenDocument& open) {
  open.changed = false;
  if (!push_diagnostics_) return;
  send_({{"jsonrpc", "2.0"},
         {"method", "textDocument/publishDiagnostics"},
         {"params", {{"uri", uri}, {"version", open.document.version()}, {"diagnostics", diagnostics_json(open)}}}});
}

void Server::publish_changed() {
  if (shutdown_) return;  // a server shut down sends nothing more of its own
  for (auto& [uri, open] : documents_) {
    if (open.changed) publish(uri, open);
  }
}

json Server::pull_diagnostics(const json& params) {
  OpenDocument* open = find(params);
  if (!open) return {{"kind", "full"}, {"items", json::array()}};
  const std::string result_id = std::to_string(open->revision);
  if (const json* previous = string_member(params, "previousResultId"); previous && *previous == result_id) {
    return {{"kind", "unchanged"}, {"resultId", result_id}};
  }
  return {{"kind", "full"}, {"resultId", result_id}, {"items", diagnostics_json(*open)}};
}

}  // namespace sondrel::lsp
