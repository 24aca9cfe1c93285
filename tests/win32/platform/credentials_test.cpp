/*
 * Checks Win32Credentials against the Windows credential store itself: what Write stores must look
 * like a generic, machine-persisted credential holding UTF-16 text without a terminator, and a
 * credential written straight with CredWriteW must read back through ReadPassword. Delete and
 * empty passwords are also covered. The target name includes the process id, and TearDown deletes
 * it whatever state a test left.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <wincred.h>

#include "platform/win32/credentials.h"
#include "platform/win32/encoding.h"

namespace quorvel::win32 {
namespace {

class Win32CredentialsTest : public ::testing::Test {
 protected:
  void TearDown() override { CredDeleteW(Widen(target).c_str(), CRED_TYPE_GENERIC, 0); }
  const std::string target = "QuorvelTests/" + std::to_string(GetCurrentProcessId());
  Win32Credentials credentials;
};

TEST_F(Win32CredentialsTest, KeepsThePasswordAsCmdkeyDoes) {
  const std::string password = "пароль p@ss";
  // A password mixing Cyrillic and ASCII checks the conversion between UTF-8 and UTF-16 in both
  // directions.
  ASSERT_TRUE(credentials.Write(target, "me@example.org", password));

  PCREDENTIALW stored = nullptr;
  ASSERT_TRUE(CredReadW(Widen(target).c_str(), CRED_TYPE_GENERIC, 0, &stored));
  EXPECT_EQ(stored->Persist, static_cast<DWORD>(CRED_PERSIST_LOCAL_MACHINE));
  EXPECT_STREQ(stored->UserName, L"me@example.org");
  const std::wstring wide = Widen(password);
  // The 11 characters of the password take 22 bytes in the blob, with no terminator counted.
  ASSERT_EQ(stored->CredentialBlobSize, wide.size() * sizeof(wchar_t));  // no terminator
  EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(stored->CredentialBlob), wide.size()), wide);
  CredFree(stored);

  EXPECT_EQ(credentials.ReadPassword(target), password);
  // A second Write to the same target replaces the stored password.
  ASSERT_TRUE(credentials.Write(target, "me@example.org", "second"));
  EXPECT_EQ(credentials.ReadPassword(target), "second");
}

TEST_F(Win32CredentialsTest, ReadsOneWrittenByOthersAndDeletes) {
  // As cmdkey writes it: another program's credential, read back by name.
  std::wstring wideTarget = Widen(target), user = L"u", secret = L"секрет";
  CREDENTIALW credential{};
  credential.Type = CRED_TYPE_GENERIC;
  credential.TargetName = wideTarget.data();
  credential.UserName = user.data();
  credential.CredentialBlobSize = static_cast<DWORD>(secret.size() * sizeof(wchar_t));
  credential.CredentialBlob = reinterpret_cast<LPBYTE>(secret.data());
  credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
  ASSERT_TRUE(CredWriteW(&credential, 0));
  EXPECT_EQ(credentials.ReadPassword(target), "секрет");

  EXPECT_TRUE(credentials.Delete(target));
  EXPECT_EQ(credentials.ReadPassword(target), std::nullopt);
  // Deleting a target that no longer exists still returns true.
  EXPECT_TRUE(credentials.Delete(target));  // none left: still done
}

// An empty password reads back as an empty string, not as std::nullopt, which ReadPassword gives
// for a missing target.
TEST_F(Win32CredentialsTest, AnEmptyPasswordIsKeptAsEmpty) {
  ASSERT_TRUE(credentials.Write(target, "u", ""));
  EXPECT_EQ(credentials.ReadPassword(target), "");
}

}  // namespace
}  // namespace quorvel::win32
