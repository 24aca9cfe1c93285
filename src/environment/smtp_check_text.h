#pragma once
// What the dialog says of a check of the server, in plain Russian. One place,
// so the wording can follow the client's own texts.
#include <string>

#include "platform/smtp.h"

namespace quorvel {

inline constexpr const char* kSmtpLoginAccepted = "Сервер принял вход";

std::string SmtpCheckText(const platform::SmtpOutcome& outcome, const platform::SmtpAccount& account);

}  // namespace quorvel
