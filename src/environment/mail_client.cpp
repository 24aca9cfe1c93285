#include "environment/mail_client.h"

#include "platform/error.h"
#include "platform/text.h"

namespace quorvel {
namespace {

// Missing gives the empty text; the caller stores the result only on success.
std::string ReadText(platform::Registry& registry, const std::string& name) {
  platform::RegistryValue value = registry.ReadValue(kMailClientKey, name);
  switch (value.kind) {
    case platform::RegistryValue::Kind::Missing:
      return {};
    case platform::RegistryValue::Kind::Text:
      return LowerAsciiLetters(value.text);
    case platform::RegistryValue::Kind::NotText:
      throw Error("Invalid data type for '" + name + "'");
    case platform::RegistryValue::Kind::Unreadable:
      throw Error("Failed to get data for '" + name + "'");
  }
  return {};
}

}  // namespace

void ReadMailClientInfo(platform::Registry& registry, MailClientInfo& info) {
  // Read access is enough: the program never writes to this key.
  if (!registry.KeyExists(kMailClientKey)) return;
  info.workingDirectory = ReadText(registry, "Working Directory");
  info.exePath = ReadText(registry, "EXE path");
}

}  // namespace quorvel
