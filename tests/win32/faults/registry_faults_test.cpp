// ReadMailClientInfo over the real registry: every value type under both
// names, and a key that may be read but not written.
#include <gtest/gtest.h>

#include <string>

#include "environment/mail_client.h"
#include "platform/error.h"
#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"
// After win32_platform.h, which keeps windows.h's CopyFile and DeleteFile macros off the interface.
#include <aclapi.h>

namespace quorvel::win32::testing {
namespace {

// The real registry, with The Bat!'s key moved to a key of this test program,
// so tests that run at the same time in the same prefix don't meet.
class MovedKeyRegistry : public platform::Registry {
 public:
  // The key given here is the per-process test key; reads of The Bat!'s key are sent to it
  // instead.
  explicit MovedKeyRegistry(std::string key) : key_(std::move(key)) {}
  // Only kMailClientKey is redirected, so any other key asked for is looked up as "no such key"
  // and reads as absent.
  bool KeyExists(const std::string& key) override { return real_.KeyExists(Moved(key)); }
  platform::RegistryValue ReadValue(const std::string& key, const std::string& name) override {
    return real_.ReadValue(Moved(key), name);
  }

 private:
  std::string Moved(const std::string& key) const { return key == kMailClientKey ? key_ : "no such key"; }
  std::string key_;
  // Does the actual registry reads on the redirected key.
  Win32Registry real_;
};

// Builds the bytes RegSetValueExW stores for a text value: the UTF-16 units plus one terminating
// null, taken as raw bytes. For L"ab" that is 3 units, 6 bytes. The multi-string case passes 12
// units with embedded nulls and so ends in the double null.
std::string Wide(const std::wstring& text) {
  std::wstring terminated = text + L'\0';
  return std::string(reinterpret_cast<const char*>(terminated.data()), terminated.size() * sizeof(wchar_t));
}

// Each test gets a fresh key under HKEY_CURRENT_USER, opened with full access and held in handle
// until TearDown.
class RegistryFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the path keeps separate test processes apart.
    key = "Software\\QuorvelFaults\\" + std::to_string(GetCurrentProcessId()) + "\\The Bat!";
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &handle, nullptr),
              ERROR_SUCCESS);
  }
  // Undoes any read-only DACL before deleting. The handle was opened with KEY_ALL_ACCESS, which
  // includes WRITE_DAC, so setting a NULL DACL through it still works after the key was locked
  // down.
  void TearDown() override {
    // Full access again (a NULL DACL), through the handle opened before it was taken.
    SetSecurityInfo(handle, SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr);
    RegCloseKey(handle);
    std::wstring parent = L"Software\\QuorvelFaults\\" + std::to_wstring(GetCurrentProcessId());
    // Removes this process's whole subtree.
    RegDeleteTreeW(HKEY_CURRENT_USER, parent.c_str());
    // RegDeleteKeyW fails while other processes' subkeys remain, so the shared parent goes only
    // once it is empty.
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\QuorvelFaults");
  }
  // Writes data exactly as given, with no check against type, so a test can store any type with
  // any bytes.
  void Set(const char* name, DWORD type, const std::string& data) {
    ASSERT_EQ(RegSetValueExW(handle, Widen(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }

  std::string key;
  HKEY handle = nullptr;
};

TEST_F(RegistryFaultsTest, EveryValueTypeUnderBothNames) {
  const DWORD number = 7;
  const unsigned long long wide = 7;
  struct Case {
    const char* what;
    DWORD type;
    std::string data;
    std::string text;  // read, lower-cased, when the type is accepted
    bool accepted;
  };
  // Only REG_SZ and REG_EXPAND_SZ are expected to be accepted, plus empty data of any type. The
  // expandable value comes back unexpanded, only lower-cased.
  const Case cases[] = {
      {"text", REG_SZ, Wide(L"C:\\Mail\\TB\\Почта\\"), "c:\\mail\\tb\\Почта\\", true},
      {"expandable", REG_EXPAND_SZ, Wide(L"%APPDATA%\\TB\\"), "%appdata%\\tb\\", true},
      {"empty text", REG_SZ, "", "", true},
      {"empty of another type", REG_BINARY, "", "", true},
      {"multi-string", REG_MULTI_SZ, Wide(std::wstring(L"C:\\a\\\0C:\\b\\\0", 12)), "", false},
      {"number", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4), "", false},
      {"big-endian number", REG_DWORD_BIG_ENDIAN, std::string(reinterpret_cast<const char*>(&number), 4), "",
       false},
      {"64-bit number", REG_QWORD, std::string(reinterpret_cast<const char*>(&wide), 8), "", false},
      {"raw bytes", REG_BINARY, std::string("\x43\x00\x3a\x00", 4), "", false},
      {"no type", REG_NONE, Wide(L"C:\\Mail\\"), "", false},
      {"link", REG_LINK, Wide(L"C:\\Mail\\"), "", false},
  };
  // Each case is stored under one name while the other name holds valid text, so each name is
  // tested on its own.
  for (const Case& c : cases) {
    for (const char* name : {"Working Directory", "EXE path"}) {
      SCOPED_TRACE(std::string(c.what) + " as " + name);
      const char* other = std::string(name) == "EXE path" ? "Working Directory" : "EXE path";
      // Starts with no value under this name before it is set.
      RegDeleteValueW(handle, Widen(name).c_str());
      Set(other, REG_SZ, Wide(L"D:\\Other\\"));
      Set(name, c.type, c.data);
      // A fresh registry and info each round, so no earlier read leaks into this one.
      MovedKeyRegistry registry(key);
      MailClientInfo info;
      std::string shown;
      try {
        ReadMailClientInfo(registry, info);
      } catch (const Error& e) {
        // The error is checked through the text the error box would show.
        shown = ErrorBoxText(e.what());
      }
      bool exe = std::string(name) == "EXE path";
      if (c.accepted) {
        EXPECT_EQ(shown, "");
        EXPECT_EQ(exe ? info.exePath : info.workingDirectory, c.text);
        EXPECT_EQ(exe ? info.workingDirectory : info.exePath, "d:\\other\\");
      } else {
        // No full stop after the closing apostrophe.
        EXPECT_EQ(shown, "Invalid data type for '" + std::string(name) + "'");
        // Read before the bad value: kept; after it: never read.
        EXPECT_EQ(info.workingDirectory, exe ? "d:\\other\\" : "");
        // exePath stays empty in both orders: it is either the bad value or never reached.
        EXPECT_EQ(info.exePath, "");
      }
      // Clears the other name, so the next round sets it again from nothing.
      RegDeleteValueW(handle, Widen(other).c_str());
    }
  }
}

TEST_F(RegistryFaultsTest, KeyReadableButNotWritableIsRead) {
  Set("Working Directory", REG_SZ, Wide(L"C:\\Mail\\"));
  Set("EXE path", REG_SZ, Wide(L"C:\\Bat\\TheBat.exe"));
  // Everyone may read the key; nobody may write it.
  EXPLICIT_ACCESSW read{};
  // One entry granting KEY_READ alone; SET_ACCESS makes it replace any other rights for this
  // trustee.
  read.grfAccessPermissions = KEY_READ;
  read.grfAccessMode = SET_ACCESS;
  read.grfInheritance = NO_INHERITANCE;
  read.Trustee.TrusteeForm = TRUSTEE_IS_NAME;
  read.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  read.Trustee.ptstrName = const_cast<wchar_t*>(L"CURRENT_USER");
  PACL acl = nullptr;
  // With no old ACL, the new ACL holds only this entry.
  ASSERT_EQ(SetEntriesInAclW(1, &read, nullptr, &acl), ERROR_SUCCESS);
  // PROTECTED_DACL_SECURITY_INFORMATION blocks rights inherited from the parent, so only read
  // access is left.
  ASSERT_EQ(SetSecurityInfo(handle, SE_REGISTRY_KEY,
                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr,
                            acl, nullptr),
            ERROR_SUCCESS);
  // SetEntriesInAclW allocates the ACL with LocalAlloc, so it is freed here once applied.
  LocalFree(acl);

  HKEY full = nullptr;
  // Checks the lock took effect: a full-access open must now be refused.
  LONG fullOpen = RegOpenKeyExW(HKEY_CURRENT_USER, Widen(key).c_str(), 0, KEY_ALL_ACCESS, &full);
  if (fullOpen == ERROR_SUCCESS) RegCloseKey(full);
  EXPECT_EQ(fullOpen, ERROR_ACCESS_DENIED) << "the key's access rules were not applied";

  MovedKeyRegistry registry(key);
  MailClientInfo info;
  // Reading needs only read access, so it must succeed on the locked key.
  ReadMailClientInfo(registry, info);
  EXPECT_EQ(info.workingDirectory, "c:\\mail\\");
  EXPECT_EQ(info.exePath, "c:\\bat\\thebat.exe");
}

}  // namespace
}  // namespace quorvel::win32::testing
