#pragma once
// libcurl is loaded when a mail is first to be sent (curl_on_demand.cpp).
#include <optional>
#include <string>

namespace sondrel::mail {

// Loads libcurl if it is not loaded yet. Returns nothing once it is, or the
// system loader's reason why it could not be loaded.
std::optional<std::string> curl_load_failure();

}  // namespace sondrel::mail
