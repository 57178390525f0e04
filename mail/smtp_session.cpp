/*
 * Sends mails one at a time over SMTP with libcurl and turns each outcome into the server's reply
 * or a classified failure. The constructor sets up one libcurl handle, which send() reuses so that
 * a later mail can go over the connection already open. During a transfer libcurl calls back into
 * read_mail for the content and dialogue for the protocol lines; both record their progress in the
 * shared State. failure_of() reads that State afterwards to tell whether the mail may have
 * arrived. The socket callbacks and check_interruption let an interruption end a transfer.
 */
#include "smtp_session.hpp"

#include <cstring>
#include <optional>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

#include <curl/curl.h>
#include <fmt/core.h>

#include "byte_escape.hpp"
#include "curl_on_demand.h"
#include "interruption.hpp"
#include "standard_streams.hpp"

namespace sondrel::mail {

// What one session keeps between calls and hands to libcurl's callbacks.
struct SmtpSession::State {
  CURL* curl = nullptr;
  curl_slist* recipients = nullptr;
  char error_text[CURL_ERROR_SIZE] = {};
  bool verbose = false;
  long connections = 0;

  // The mail being sent.
  std::string_view mail;
  // Points at the caller's function until read_mail has called it, then null, so it is also the
  // mark that the call is still due.
  const BeforeContent* before_content = nullptr;
  std::optional<std::string> before_content_failure;  // why the content was held back
  // Bytes of `mail` already given to libcurl; never more than mail.size().
  std::size_t sent = 0;
  // Together with answered_after_data this decides may_have_arrived: everything handed over and no
  // reply since means that the mail's fate is unknown.
  bool all_data_handed_over = false;
  bool answered_after_data = false;
  std::string last_reply;

  // While a login is under way, every line the client sends is masked.
  bool in_login = false;
  // After QUIT the server's goodbye is not the answer to the mail.
  bool quitting = false;
  // A mail failed: the connection is not used again.
  bool failed = false;
};

namespace {

// libcurl calls this repeatedly, each time for the next piece. With a 100-byte mail and room for
// 64, it gives 64 bytes, then 36.
size_t read_mail(char* buffer, size_t size, size_t count, void* user) {
  auto* state = static_cast<SmtpSession::State*>(user);
  // libcurl asks for the content once the server has answered DATA.
  if (state->before_content != nullptr) {
    // The pointer is cleared before the call, so that later pieces of the same mail do not run the
    // function again.
    auto ready = (*std::exchange(state->before_content, nullptr))();
    if (!ready) {
      // The text is kept in the state because libcurl reports only that a callback aborted;
      // failure_of() picks it up from there.
      state->before_content_failure = std::move(ready.error());
      return CURL_READFUNC_ABORT;
    }
  }
  const std::size_t room = size * count;
  const std::size_t left = state->mail.size() - state->sent;
  const std::size_t take = std::min(room, left);
  if (take > 0) std::memcpy(buffer, state->mail.data() + state->sent, take);
  state->sent += take;
  // libcurl stops asking once it has the mail's size.
  if (state->sent == state->mail.size()) state->all_data_handed_over = true;
  return take;
}

std::string_view without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

// Clearing bit 0x20 turns ASCII lower case into upper case, so `word` must be given in upper-case
// letters. "auth PLAIN" matches AUTH, while "AUTHX" does not, as the word must end the line or be
// followed by a space.
bool starts_with_word(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if ((line[i] & ~0x20) != word[i]) return false;
  }
  return line.size() == word.size() || line[word.size()] == ' ';
}

// "AUTH PLAIN ****": the mechanism shown, whatever follows it masked.
std::string masked_login(std::string_view line) {
  // The search starts after "AUTH ", so it finds the space behind the mechanism. Without one the
  // line carries no credentials and is shown whole.
  const std::size_t mechanism_end = line.find(' ', 5);
  if (mechanism_end == std::string_view::npos) return std::string(line);
  return std::string(line.substr(0, mechanism_end)) + " ****";
}

// libcurl's debug callback; `data` is not null-terminated, hence the view with its size. TLS data
// and other types are ignored.
int dialogue(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* state = static_cast<SmtpSession::State*>(user);
  std::string_view text(data, size);
  if (type == CURLINFO_HEADER_IN) {
    const std::string_view line = without_line_end(text);
    if (!state->quitting) state->last_reply = std::string(line);
    // A reply counts as the answer to the mail only once the last byte was handed over; the
    // earlier go-ahead to DATA does not.
    if (state->all_data_handed_over) state->answered_after_data = true;
    // 334 asks for more of the login, so the client's next line is still secret. Any other reply,
    // such as 235 or 535, ends the masking.
    if (state->in_login && !line.starts_with("334")) state->in_login = false;
    if (state->verbose) write_stderr("< " + control_escaped(line) + "\n");
  } else if (type == CURLINFO_HEADER_OUT) {
    const std::string_view line = without_line_end(text);
    std::string shown;
    if (starts_with_word(line, "QUIT")) state->quitting = true;
    if (starts_with_word(line, "AUTH")) {
      state->in_login = true;
      shown = masked_login(line);
    } else if (state->in_login) {
      shown = "****";
    } else {
      shown = control_escaped(line);
    }
    if (state->verbose) write_stderr("> " + shown + "\n");
  }
  return 0;
}

curl_socket_t open_socket(void*, curlsocktype, curl_sockaddr* address) {
  // With no socket to use, libcurl gives up this connection attempt instead of starting one after
  // an interruption.
  if (interrupted()) return CURL_SOCKET_BAD;
  // SOCK_CLOEXEC keeps the connection from being inherited by programs this process executes.
  const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  set_connection_to_cut(fd);
  return fd;
}

int close_socket(void*, curl_socket_t fd) {
  // Forgotten before the close: afterwards the system may give the same number to another file,
  // which an interruption must not cut.
  set_connection_to_cut(-1);
  return ::close(fd);
}

// Ends a transfer at Ctrl-C even where no socket is waited on.
int check_interruption(void*, curl_off_t, curl_off_t, curl_off_t, curl_off_t) { return interrupted() ? 1 : 0; }

// Returns the three leading digits as a number, "550 no such user" giving 550, or 0 when the reply
// is empty or does not start with three digits. 0 lies below every refusal code, so failure_of()
// then treats the case as a connection failure.
int reply_code(std::string_view reply) {
  if (reply.size() < 3) return 0;
  int code = 0;
  for (char c : reply.substr(0, 3)) {
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

}  // namespace

SmtpSession::SmtpSession(SmtpSettings settings) : settings_(std::move(settings)), state_(std::make_unique<State>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  state_->verbose = settings_.verbose;
  CURL* curl = state_->curl = curl_easy_init();
  // The null handle stays in the state, and send() reports it as a failure.
  if (curl == nullptr) return;
  curl_easy_setopt(curl, CURLOPT_URL, settings_.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL makes the transfer fail rather than go on unencrypted when STARTTLS is not
  // offered; failure_of() sees this as CURLE_USE_SSL_FAILED.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, settings_.plain ? CURLUSESSL_NONE : CURLUSESSL_ALL);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (settings_.cacert) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.cacert->c_str());
  if (settings_.user) curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user->c_str());
  if (settings_.password) curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password->c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings_.timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, settings_.timeout_seconds);
  // With the next limit, a transfer slower than 1 byte per second for timeout_seconds is ended,
  // which covers a stall in the middle of the content.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings_.timeout_seconds);
  // Keeps libcurl from using signals for its timeouts, which would interfere with the process's
  // own handling.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, open_socket);
  curl_easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, close_socket);
  // The progress callback is called only when progress is switched on, so check_interruption
  // depends on this.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, check_interruption);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, state_->error_text);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, read_mail);
  curl_easy_setopt(curl, CURLOPT_READDATA, state_.get());
  // The dialogue is always followed, for the server's answers; it is shown
  // only with --verbose.
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, dialogue);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, state_.get());
}

SmtpSession::~SmtpSession() {
  if (state_->curl != nullptr) {
    // After a failure the connection is of no more use: cut, it does not
    // wait for the server's goodbye.
    if (state_->failed) cut_connection();
    // This may still say QUIT and close the socket, calling dialogue and close_socket, so the
    // state must outlive it.
    curl_easy_cleanup(state_->curl);
  }
  curl_slist_free_all(state_->recipients);
  // explicit_bzero is not optimised away, as a plain memset before destruction could be.
  if (settings_.password) explicit_bzero(settings_.password->data(), settings_.password->size());
  curl_global_cleanup();
}

long SmtpSession::connections() const { return state_->connections; }

std::expected<std::string, SmtpFailure> SmtpSession::send(std::string_view from, std::string_view to,
                                                          std::string_view mail, const BeforeContent& before_content) {
  State& state = *state_;
  if (state.curl == nullptr) {
    // A missing handle has two causes: the library could not be loaded, which the user can mend,
    // or the handle could not be created.
    if (const char* const failure = sondrel_curl_load_failure()) {
      return std::unexpected(
          SmtpFailure{.reason = fmt::format("libcurl, which sends the mails, could not be loaded ({}): "
                                            "install the libcurl4 package",
                                            failure),
                      .may_have_arrived = false,
                      .refused = false,
                      .retry_helps = false});
    }
    return std::unexpected(SmtpFailure{"libcurl could not be started: out of memory", false, false});
  }
  const std::string sender = fmt::format("<{}>", from);
  curl_slist_free_all(state.recipients);
  // libcurl does not copy the list, so it lives in the state until the next mail or the
  // destructor.
  state.recipients = curl_slist_append(nullptr, fmt::format("<{}>", to).c_str());
  curl_easy_setopt(state.curl, CURLOPT_MAIL_FROM, sender.c_str());
  curl_easy_setopt(state.curl, CURLOPT_MAIL_RCPT, state.recipients);
  curl_easy_setopt(state.curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.size()));
  // Only a view: the caller's text, like before_content, must stay valid until curl_easy_perform
  // returns.
  state.mail = mail;
  state.before_content = &before_content;
  state.before_content_failure.reset();
  state.sent = 0;
  state.all_data_handed_over = false;
  state.answered_after_data = false;
  state.last_reply.clear();
  state.quitting = false;
  // Emptied so that failure_of() cannot take an earlier message for this one; when it stays empty,
  // libcurl's general text for the code is used.
  state.error_text[0] = '\0';

  const CURLcode result = curl_easy_perform(state.curl);
  long connects = 0;
  curl_easy_getinfo(state.curl, CURLINFO_NUM_CONNECTS, &connects);
  // libcurl counts only the connections newly made for this transfer: three mails over one
  // connection add 1, 0 and 0.
  state.connections += connects;
  if (result == CURLE_OK) return control_escaped(state.last_reply);
  state.failed = true;
  return std::unexpected(failure_of(result));
}

// Takes an int so that the header needs no libcurl types. The order of the checks matters: causes
// on this side come first, then libcurl's codes, then the server's last reply.
SmtpFailure SmtpSession::failure_of(int code) const {
  const State& state = *state_;
  const auto result = static_cast<CURLcode>(code);
  const bool unanswered = state.all_data_handed_over && !state.answered_after_data;
  const std::string detail =
      control_escaped(state.error_text[0] != '\0' ? std::string(state.error_text) : curl_easy_strerror(result));
  const std::string reply = control_escaped(state.last_reply);
  // A fault that running again unchanged does not mend.
  const auto lasting = [](std::string reason) { return SmtpFailure{std::move(reason), false, false, false, false}; };
  const auto passing = [](std::string reason, bool may_have_arrived = false) {
    return SmtpFailure{std::move(reason), may_have_arrived, false, false, true};
  };
  if (state.before_content_failure) return lasting(*state.before_content_failure);
  // Checked before the code, since a cut connection would otherwise look like a network fault.
  if (interrupted()) return passing("interrupted", unanswered);
  switch (result) {
    case CURLE_LOGIN_DENIED: {
      SmtpFailure failure =
          lasting(fmt::format("the server refused the login{}: {}; check the password in ~/.netrc or "
                              "the floats file's password-command",
                              settings_.user ? " as " + control_escaped(*settings_.user) : "", reply));
      // Set here because lasting() leaves it false, yet the server did answer.
      failure.refused = true;
      return failure;
    }
    case CURLE_USE_SSL_FAILED:
      return lasting(
          "the server does not offer STARTTLS, which smtp:// requires; use the server's smtps:// port "
          "if it has one, or a server that offers STARTTLS");
    case CURLE_PEER_FAILED_VERIFICATION:
      return lasting("the server's certificate could not be verified (" + detail +
                     "); check that the URL names the host the certificate is for, and give a private "
                     "authority's certificate with --cacert FILE");
    case CURLE_SSL_CACERT_BADFILE:
      if (!settings_.cacert) {
        return lasting("the system's store of certificate authorities cannot be read (" + detail +
                       "); install the ca-certificates package, or give the server's authority with --cacert FILE");
      }
      return lasting("the certificate file could not be used (" + detail + "); give --cacert a readable PEM file");
    case CURLE_SSL_CONNECT_ERROR:
      return lasting("the TLS handshake with the server failed (" + detail +
                     "); check that the port speaks TLS as the URL says: smtps:// from the first byte, smtp:// "
                     "after STARTTLS");
    case CURLE_OPERATION_TIMEDOUT:
      return passing(fmt::format("the server did not answer within {} seconds ({}); check the URL, or give it more "
                                 "time with --timeout",
                                 settings_.timeout_seconds, detail),
                     unanswered);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return passing("could not connect to the server (" + detail +
                     "); check the URL and that the server is reachable");
    default:
      break;
  }
  const int code_of_reply = reply_code(state.last_reply);
  // When the mail is unanswered, last_reply belongs to an earlier step and says nothing about its
  // acceptance. Otherwise 450 gives a temporary refusal and 550 a lasting one.
  if (code_of_reply >= 400 && !unanswered) {
    if (code_of_reply < 500) {
      return {"the server refused the mail for now: " + reply +
                  "; the refusal is temporary: run the same command "
                  "again later",
              false, true, true, true};
    }
    std::string advice = "check the addresses and the server's rules";
    if (code_of_reply == 530) {
      advice =
          "the server wants a login: give --user (or user in the floats file) and the password in ~/.netrc or "
          "password-command";
    }
    return {"the server refused the mail: " + reply + "; " + advice, false, true, false, false};
  }
  if (unanswered) {
    return passing("the connection ended after the mail was sent but before the server answered (" + detail + ")",
                   true);
  }
  return passing("the connection to the server failed (" + detail + "); check the URL and the network");
}

}  // namespace sondrel::mail
