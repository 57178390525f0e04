/*
 * Sends mails over SMTP with one libcurl easy handle that is reused, so that its connection can be
 * reused too. The constructor sets the options that hold for the whole session, and send sets
 * those of one mail and runs the transfer. While it runs, libcurl calls read_mail for the bytes
 * and dialogue for the lines exchanged; both write into State, from which send afterwards works
 * out whether the mail was accepted, refused or possibly delivered. The callbacks hold a raw
 * pointer to State, so it must outlive the handle.
 */
#include "smtp_session.hpp"

#include <cstring>

#include <curl/curl.h>
#include <fmt/core.h>

#include "byte_escape.hpp"
#include "standard_streams.hpp"

namespace sondrel::mail {

// What one session keeps between calls and hands to libcurl's callbacks.
struct SmtpSession::State {
  // Stays null when curl_easy_init fails, which send reports on each call.
  CURL* curl = nullptr;
  // Owned here: libcurl keeps only the pointer to the list, so it has to live at least until the
  // transfer ends.
  curl_slist* recipients = nullptr;
  char error_text[CURL_ERROR_SIZE] = {};
  bool verbose = false;
  long connections = 0;

  // The mail being sent.
  std::string_view mail;
  std::size_t sent = 0;
  // Together with the next flag this tells the doubtful case: everything handed over, nothing
  // heard since.
  bool all_data_handed_over = false;
  bool answered_after_data = false;
  std::string last_reply;

  // While a login is under way, every line the client sends is masked.
  bool in_login = false;
  // After QUIT the server's goodbye is not the answer to the mail.
  bool quitting = false;
};

namespace {

// libcurl calls this until the mail is used up, and `sent` carries the position between calls.
// With 100000 bytes and room for 65536, the first call copies 65536 and the second 34464, which
// sets all_data_handed_over.
size_t read_mail(char* buffer, size_t size, size_t count, void* user) {
  auto* state = static_cast<SmtpSession::State*>(user);
  const std::size_t room = size * count;
  const std::size_t left = state->mail.size() - state->sent;
  const std::size_t take = std::min(room, left);
  // Skips the copy when nothing is left, since an empty view may have a null data pointer, which
  // memcpy must not be given.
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

// `word` must be in upper-case letters: clearing bit 0x20 turns 'a' (0x61) into 'A' (0x41), so
// "auth PLAIN" matches "AUTH". The end or a space must follow, so "AUTHOR" does not.
bool starts_with_word(std::string_view line, std::string_view word) {
  if (line.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if ((line[i] & ~0x20) != word[i]) return false;
  }
  return line.size() == word.size() || line[word.size()] == ' ';
}

// "AUTH PLAIN ****": the mechanism shown, whatever follows it masked.
std::string masked_login(std::string_view line) {
  // The search starts at 5, just past "AUTH ", and finds the space after the mechanism. "AUTH
  // LOGIN" has none and is returned whole, as it carries no credentials.
  const std::size_t mechanism_end = line.find(' ', 5);
  if (mechanism_end == std::string_view::npos) return std::string(line);
  return std::string(line.substr(0, mechanism_end)) + " ****";
}

// libcurl's debug callback. It follows server replies and client commands and passes over the
// other kinds of data. The tracking runs whether or not the session is verbose, because send
// depends on it.
int dialogue(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto* state = static_cast<SmtpSession::State*>(user);
  std::string_view text(data, size);
  if (type == CURLINFO_HEADER_IN) {
    const std::string_view line = without_line_end(text);
    // Each line replaces the one before, so of a multi-line reply only the last line is kept.
    if (!state->quitting) state->last_reply = std::string(line);
    if (state->all_data_handed_over) state->answered_after_data = true;
    // 334 is the server asking for the next step of the login; any other reply ends it, and later
    // commands are shown again.
    if (state->in_login && !line.starts_with("334")) state->in_login = false;
    if (state->verbose) write_stderr("< " + control_escaped(line) + "\n");
  } else if (type == CURLINFO_HEADER_OUT) {
    const std::string_view line = without_line_end(text);
    std::string shown;
    if (starts_with_word(line, "QUIT")) state->quitting = true;
    if (starts_with_word(line, "AUTH")) {
      // Set before the following lines arrive, because mechanisms such as LOGIN send user name and
      // password on lines of their own, with no AUTH in front.
      state->in_login = true;
      shown = masked_login(line);
    } else if (state->in_login) {
      shown = "****";
    } else {
      shown = control_escaped(line);
    }
    if (state->verbose) write_stderr("> " + shown + "\n");
  }
  // libcurl requires this callback to return 0.
  return 0;
}

// Reads the three leading digits: "550 no" gives 5, 55, 550. An empty reply or one without three
// digits gives 0, which send does not take for a refusal.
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
  if (curl == nullptr) return;
  // libcurl copies the string options, but not the error buffer or the callback pointers set
  // below; those point into State.
  curl_easy_setopt(curl, CURLOPT_URL, settings_.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  // CURLUSESSL_ALL makes the transfer fail with CURLE_USE_SSL_FAILED if the server offers no
  // STARTTLS, instead of going on unencrypted.
  curl_easy_setopt(curl, CURLOPT_USE_SSL, settings_.plain ? CURLUSESSL_NONE : CURLUSESSL_ALL);
  // The two checks are separate: this one is for the certificate's chain, the next for the host
  // name in it.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (settings_.cacert) curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.cacert->c_str());
  // With the optional setting a missing ~/.netrc is not an error.
  curl_easy_setopt(curl, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
  if (settings_.user) curl_easy_setopt(curl, CURLOPT_USERNAME, settings_.user->c_str());
  if (settings_.password) curl_easy_setopt(curl, CURLOPT_PASSWORD, settings_.password->c_str());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, settings_.timeout_seconds);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, settings_.timeout_seconds);
  // Gives up when less than 1 byte per second moves for the timeout's length. There is no limit on
  // the total time, so a large mail on a slow line can finish as long as it keeps moving.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, settings_.timeout_seconds);
  // Keeps libcurl from using signals for its timeouts.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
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
  // Must come first: closing the connection can still send QUIT and call dialogue, which needs
  // State. The recipient list is freed only once the handle that points to it is gone.
  if (state_->curl != nullptr) curl_easy_cleanup(state_->curl);
  curl_slist_free_all(state_->recipients);
  // explicit_bzero is used because a plain memset just before the string is destroyed could be
  // optimized away.
  if (settings_.password) explicit_bzero(settings_.password->data(), settings_.password->size());
  curl_global_cleanup();
}

long SmtpSession::connections() const { return state_->connections; }

std::expected<std::string, SmtpFailure> SmtpSession::send(std::string_view from, std::string_view to,
                                                          std::string_view mail) {
  State& state = *state_;
  if (state.curl == nullptr)
    return std::unexpected(SmtpFailure{"libcurl could not be started: out of memory", false, false});
  const std::string sender = fmt::format("<{}>", from);
  curl_slist_free_all(state.recipients);
  // The handle still points to the freed list until CURLOPT_MAIL_RCPT is set below, so no transfer
  // may run in between.
  state.recipients = curl_slist_append(nullptr, fmt::format("<{}>", to).c_str());
  curl_easy_setopt(state.curl, CURLOPT_MAIL_FROM, sender.c_str());
  curl_easy_setopt(state.curl, CURLOPT_MAIL_RCPT, state.recipients);
  curl_easy_setopt(state.curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(mail.size()));
  // Only a view: the caller's bytes must stay in place until this call returns.
  state.mail = mail;
  state.sent = 0;
  state.all_data_handed_over = false;
  state.answered_after_data = false;
  state.last_reply.clear();
  // A QUIT on an earlier connection leaves this set, and the replies to this mail would then not
  // be recorded.
  state.quitting = false;
  state.error_text[0] = '\0';

  const CURLcode result = curl_easy_perform(state.curl);
  long connects = 0;
  // Counts the new connections of this transfer alone, 0 when the old one was reused. Three mails
  // over one connection add 1 + 0 + 0.
  curl_easy_getinfo(state.curl, CURLINFO_NUM_CONNECTS, &connects);
  state.connections += connects;
  if (result == CURLE_OK) return control_escaped(state.last_reply);

  // libcurl does not fill the buffer for every error, so the general text for the code stands in
  // when it is empty.
  const std::string detail = state.error_text[0] != '\0' ? std::string(state.error_text) : curl_easy_strerror(result);
  const std::string reply = control_escaped(state.last_reply);
  const auto failure = [](std::string reason, bool may_have_arrived = false, bool refused = false) {
    return std::unexpected(SmtpFailure{std::move(reason), may_have_arrived, refused});
  };
  switch (result) {
    case CURLE_LOGIN_DENIED:
      return failure(fmt::format("the server refused the login{}: {}; check the password in ~/.netrc or the "
                                 "floats file's password-command",
                                 settings_.user ? " as " + control_escaped(*settings_.user) : "", reply),
                     false, true);
    case CURLE_USE_SSL_FAILED:
      return failure(
          "the server does not offer STARTTLS, which smtp:// requires; use the server's smtps:// port "
          "if it has one, or a server that offers STARTTLS");
    case CURLE_PEER_FAILED_VERIFICATION:
      return failure("the server's certificate could not be verified (" + control_escaped(detail) +
                     "); check that the URL names the host the certificate is for, and give a private "
                     "authority's certificate with --cacert FILE");
    case CURLE_SSL_CACERT_BADFILE:
      return failure("the certificate file could not be used (" + control_escaped(detail) +
                     "); give --cacert a readable PEM file");
    // A timeout leaves the mail's fate open only if all of it was handed over and no reply
    // followed; before that the server cannot have the whole mail.
    case CURLE_OPERATION_TIMEDOUT:
      return failure(fmt::format("the server did not answer within {} seconds ({}); check the URL, or give it "
                                 "more time with --timeout",
                                 settings_.timeout_seconds, control_escaped(detail)),
                     state.all_data_handed_over && !state.answered_after_data);
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return failure("could not connect to the server (" + control_escaped(detail) +
                     "); check the URL and that the server is reachable");
    default:
      break;
  }
  const int code = reply_code(state.last_reply);
  // A code counts as a refusal of this mail if it came before the data was complete, such as 550
  // to a recipient, or after it, such as 552 to the content. With all data out and no answer
  // since, the last reply belongs to an earlier command.
  if (code >= 400 && (!state.all_data_handed_over || state.answered_after_data)) {
    // By SMTP's rules 4xx is temporary and 5xx permanent: 451 advises a later run, 550 a look at
    // the addresses.
    std::string advice = code < 500 ? "the refusal is temporary: run the same command again later"
                                    : "check the addresses and the server's rules";
    if (code == 530)
      advice =
          "the server wants a login: give --user (or user in the floats file) and the password "
          "in ~/.netrc or password-command";
    return failure("the server refused the mail: " + reply + "; " + advice, false, true);
  }
  // The one case besides a timeout that sets may_have_arrived, which makes send_mails report the
  // mail as "maybe arrived".
  if (state.all_data_handed_over && !state.answered_after_data) {
    return failure(
        "the connection ended after the mail was sent but before the server answered (" + control_escaped(detail) + ")",
        true);
  }
  return failure("the connection to the server failed (" + control_escaped(detail) +
                 "); check the URL and the network, then run the same command again");
}

}  // namespace sondrel::mail
