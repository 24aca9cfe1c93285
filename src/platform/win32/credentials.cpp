/*
 * Stores, reads and removes generic Credential Manager entries keyed by a target name, converting
 * the program's UTF-8 strings to UTF-16 on the way in and out. A password travels as UTF-16 bytes
 * without a terminator, so reading turns the blob's byte count back into a character count.
 */
#include "platform/win32/credentials.h"

#include <windows.h>
#include <wincred.h>

#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {

std::optional<std::string> Win32Credentials::ReadPassword(const std::string& target) {
  PCREDENTIALW credential = nullptr;
  if (!CredReadW(Widen(target).c_str(), CRED_TYPE_GENERIC, 0, &credential)) return std::nullopt;
  // The blob size is in bytes: a 10-byte blob gives a 5-character password.
  std::wstring wide(reinterpret_cast<const wchar_t*>(credential->CredentialBlob),
                    credential->CredentialBlobSize / sizeof(wchar_t));
  // The system's copy is zeroed before CredFree so the password does not linger in freed memory.
  SecureZeroMemory(credential->CredentialBlob, credential->CredentialBlobSize);
  CredFree(credential);
  std::string password = Narrow(wide);
  Wipe(wide);
  return password;
}

bool Win32Credentials::Write(const std::string& target, const std::string& user, const std::string& password) {
  std::wstring wideTarget = Widen(target), wideUser = Widen(user), widePassword = Widen(password);
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = wideTarget.data();
  credential.UserName = wideUser.data();
  credential.CredentialBlobSize = static_cast<DWORD>(widePassword.size() * sizeof(wchar_t));
  credential.CredentialBlob = reinterpret_cast<LPBYTE>(widePassword.data());
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  bool written = CredWriteW(&credential, 0) != FALSE;
  Wipe(widePassword);
  return written;
}

bool Win32Credentials::Delete(const std::string& target) {
  // A target that is already gone counts as deleted, so deleting twice still reports success.
  return CredDeleteW(Widen(target).c_str(), CRED_TYPE_GENERIC, 0) || GetLastError() == ERROR_NOT_FOUND;
}

}  // namespace quorvel::win32
