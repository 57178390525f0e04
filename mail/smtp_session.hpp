// The SMTP session of a run, through libcurl: one connection for every
// mail, TLS required (implicit, or STARTTLS) unless the server is on this
// machine and plain was asked for, the peer's certificate and host name
// verified, AUTH with the login given. Each mail is sent only after the
// one before was accepted. Every wait on the server is bounded by the
// timeout, and an interruption (see interruption.hpp) cuts the connection
// at once.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "smtp_url.hpp"

namespace sondrel::mail {

struct SmtpSettings {
  std::string url;                      // as given, already checked with parse_smtp_url
  bool plain = false;                   // no TLS at all (checked to be a loopback server)
  std::optional<std::string> cacert;    // the authority to trust, instead of the system's
  std::optional<std::string> user;      // the login
  std::optional<std::string> password;  // its password; never shown
  long timeout_seconds = 30;
  bool verbose = false;  // the dialogue on standard error, the login masked
};

struct SmtpFailure {
  std::string reason;       // what went wrong, with what to do
  bool may_have_arrived;    // the whole mail went out but no answer came back
  bool refused;             // the server answered with a refusal
  bool temporary = false;   // the refusal was temporary (4xx): the same run later may succeed
  bool retry_helps = true;  // running the same command again, unchanged, may send the mail
};

// Called once the server is ready for a mail's content and before any of
// it goes; the content is not sent when it fails, and its text becomes
// the failure's reason.
using BeforeContent = std::function<std::expected<void, std::string>()>;

class SmtpSession {
 public:
  explicit SmtpSession(SmtpSettings settings);
  SmtpSession(const SmtpSession&) = delete;
  SmtpSession& operator=(const SmtpSession&) = delete;
  ~SmtpSession();

  // Sends `mail` from `from` to `to`, on the run's connection (made on the
  // first call), calling `before_content` when the server is ready for the
  // content. Returns the server's answer to the mail ("250 OK ...").
  std::expected<std::string, SmtpFailure> send(std::string_view from, std::string_view to, std::string_view mail,
                                               const BeforeContent& before_content);

  // The number of connections made so far.
  long connections() const;

  struct State;

 private:
  SmtpFailure failure_of(int result) const;

  SmtpSettings settings_;
  std::unique_ptr<State> state_;
};

}  // namespace sondrel::mail
