#pragma once
// The Credential Manager: generic credentials of the current user.
#include "platform/smtp.h"

namespace quorvel::win32 {

// Kept as `cmdkey /generic:target /user:user /pass:password` keeps them: the
// password as UTF-16 LE without a terminator, persisted on this computer.
class Win32Credentials : public platform::Credentials {
 public:
  std::optional<std::string> ReadPassword(const std::string& target) override;
  bool Write(const std::string& target, const std::string& user, const std::string& password) override;
  bool Delete(const std::string& target) override;
};

}  // namespace quorvel::win32
