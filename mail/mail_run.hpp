// One run of sondrel-mail, from the command line to the exit status.
#pragma once

#include "mail_options.hpp"

namespace sondrel::mail {

// Settles the run, checks and packs the command file, composes every mail,
// writes them as .eml files and/or sends them. Returns the exit status.
// Errors go to standard error as "sondrel-mail: " and what to do.
int run_mail(const MailOptions& options);

}  // namespace sondrel::mail
