// A language server driven in the test's own process: each message handed
// to it as the program would, and what it sends kept in order.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server.hpp"

namespace sondrel::lsp {

class ServerDriver {
 public:
  explicit ServerDriver(WriteSbdFiles write = {})
      : server_([this](const json& message) { sent_.push_back(message); }, std::move(write)) {}

  Server& server() { return server_; }

  // Sends a request and returns the server's answer to it (null when it
  // sent none).
  json request(const std::string& method, json params = json::object()) {
    const int id = ++last_id_;
    server_.handle({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}});
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it) {
      if (it->contains("id") && (*it)["id"] == id && !it->contains("method")) return *it;
    }
    return nullptr;
  }

  void notify(const std::string& method, json params = json::object()) {
    server_.handle({{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}});
  }

  // initialize and initialized; returns initialize's result.
  json start(json capabilities = json::object()) {
    json answer = request("initialize", {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", capabilities}});
    notify("initialized");
    return answer["result"];
  }

  void open(const std::string& uri, const std::string& text, int version = 1) {
    notify("textDocument/didOpen",
           {{"textDocument", {{"uri", uri}, {"languageId", "sondrel"}, {"version", version}, {"text", text}}}});
  }

  // The diagnostics last published for `uri` after publish_changed();
  // null when none were.
  json published(const std::string& uri) {
    server_.publish_changed();
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it) {
      if (it->value("method", "") == "textDocument/publishDiagnostics" && (*it)["params"]["uri"] == uri) {
        return (*it)["params"];
      }
    }
    return nullptr;
  }

  std::vector<json>& sent() { return sent_; }

 private:
  std::vector<json> sent_;
  Server server_;
  int last_id_ = 0;
};

}  // namespace sondrel::lsp
