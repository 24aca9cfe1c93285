/*
 * Checks the registry reader against real values written under a per-process key in
 * HKEY_CURRENT_USER. SetUp creates that key and keeps a writable handle, and Set stores raw bytes
 * of any type through that handle. The tests then read the values back, either by key path through
 * Win32Registry or by open handle through ReadRegistryValue, and compare the RegistryValue's kind
 * and text. TearDown closes the handle before deleting the tree. RegDeleteKeyW fails on a key that
 * still has sub-keys, so the shared parent survives while another run's key is inside it.
 */
#include <gtest/gtest.h>

#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

using Kind = platform::RegistryValue::Kind;

// Reinterprets the wide characters as their raw bytes, sizeof(wchar_t) per character, so a value
// can be stored byte for byte; no terminator is added, so callers append L'\0' where one is
// wanted. Bytes(L"abc") gives 6 bytes on Windows, with no NUL.
std::string Bytes(std::wstring_view text) {
  return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

class Win32RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps runs in separate processes from sharing a key, e.g.
    // Software\QuorvelTests\1234.
    key = "Software\\QuorvelTests\\" + std::to_string(GetCurrentProcessId());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &handle, nullptr),
              ERROR_SUCCESS);
  }
  void TearDown() override {
    RegCloseKey(handle);
    RegDeleteTreeW(HKEY_CURRENT_USER, Widen(key).c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\QuorvelTests");  // only when empty
  }
  void Set(const std::string& name, DWORD type, const std::string& data) {
    // The byte count is passed exactly as given, so a REG_SZ without a trailing NUL and an empty
    // REG_DWORD can be stored, which the cases below rely on.
    ASSERT_EQ(RegSetValueExW(handle, Widen(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(data.data()),
                             static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
  }

  std::string key;
  HKEY handle = nullptr;
  Win32Registry registry;
};

TEST_F(Win32RegistryTest, ReadsEveryTypeAsTextOrNotText) {
  DWORD five = 5;
  struct Case {
    const char* name;
    DWORD type;
    std::string data;
    Kind kind;
    std::string text;
  };
  // Expected results: text stops at the first embedded NUL, a string with no terminator is still
  // read whole, an empty REG_DWORD reads as empty Text rather than NotText, and REG_MULTI_SZ,
  // numbers and binary data are all NotText with empty text.
  const Case cases[] = {
      {"EXE path", REG_SZ, Bytes(std::wstring(L"C:\\Program Files\\The Bat!\\thebat.exe") + L'\0'),
       Kind::Text, "C:\\Program Files\\The Bat!\\thebat.exe"},
      {"Cyrillic", REG_SZ, Bytes(std::wstring(L"D:\\Почта\\") + L'\0'), Kind::Text, "D:\\Почта\\"},
      {"Expandable", REG_EXPAND_SZ, Bytes(std::wstring(L"%APPDATA%\\The Bat!\\") + L'\0'), Kind::Text,
       "%APPDATA%\\The Bat!\\"},
      {"Embedded NUL", REG_SZ, Bytes(std::wstring(L"abc\0def\0", 8)), Kind::Text, "abc"},
      {"No terminator", REG_SZ, Bytes(L"abc"), Kind::Text, "abc"},
      {"Empty text", REG_SZ, "", Kind::Text, ""},
      {"Empty number", REG_DWORD, "", Kind::Text, ""},
      {"Number", REG_DWORD, std::string(reinterpret_cast<const char*>(&five), sizeof five), Kind::NotText,
       ""},
      {"Binary", REG_BINARY, std::string("\x01\x02\x03", 3), Kind::NotText, ""},
      {"Multi", REG_MULTI_SZ, Bytes(std::wstring(L"a\0b\0\0", 5)), Kind::NotText, ""},
  };
  // Every value is written before any is read; each case's name is both the value name and the
  // label on a failed expectation.
  for (const Case& c : cases) Set(c.name, c.type, c.data);

  for (const Case& c : cases) {
    platform::RegistryValue value = registry.ReadValue(key, c.name);
    EXPECT_EQ(value.kind, c.kind) << c.name;
    EXPECT_EQ(value.text, c.text) << c.name;
  }
}

// Missing covers both an absent value and any value under an absent key.
TEST_F(Win32RegistryTest, MissingKeysAndValues) {
  EXPECT_TRUE(registry.KeyExists(key));
  EXPECT_FALSE(registry.KeyExists(key + "\\missing"));
  EXPECT_EQ(registry.ReadValue(key, "missing").kind, Kind::Missing);
  EXPECT_EQ(registry.ReadValue(key + "\\missing", "EXE path").kind, Kind::Missing);
}

// Only "not found" used to count as missing; any other failure of the size
// query raised "Failed to get data", which belongs to a failing data read.
TEST_F(Win32RegistryTest, AValueWhoseSizeCannotBeQueriedIsMissing) {
  Set("EXE path", REG_SZ, Bytes(std::wstring(L"C:\\Bat\\thebat.exe") + L'\0'));
  DWORD size = 0;

  // A handle with KEY_ENUMERATE_SUB_KEYS lacks KEY_QUERY_VALUE, so the system denies even the size
  // query; the test first proves that denial and then requires the reader to report it as Missing.
  HKEY listOnly = nullptr;  // may list sub-keys, not query values
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Widen(key).c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &listOnly),
            ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(listOnly, L"EXE path", nullptr, nullptr, nullptr, &size), ERROR_ACCESS_DENIED);
  EXPECT_EQ(ReadRegistryValue(listOnly, "EXE path").kind, Kind::Missing);
  RegCloseKey(listOnly);

  HKEY gone = nullptr;  // deleted while open
  ASSERT_EQ(RegCreateKeyExW(handle, L"gone", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &gone, nullptr),
            ERROR_SUCCESS);
  const std::string data = Bytes(std::wstring(L"x") + L'\0');
  RegSetValueExW(gone, L"EXE path", 0, REG_SZ, reinterpret_cast<const BYTE*>(data.data()),
                 static_cast<DWORD>(data.size()));
  // Deleting the key while the handle stays open makes later queries on that handle fail with
  // ERROR_KEY_DELETED. This is a second failure other than not-found, and it must also come out as
  // Missing.
  ASSERT_EQ(RegDeleteKeyW(handle, L"gone"), ERROR_SUCCESS);
  EXPECT_EQ(RegQueryValueExW(gone, L"EXE path", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(ReadRegistryValue(gone, "EXE path").kind, Kind::Missing);
  RegCloseKey(gone);
}

}  // namespace
}  // namespace quorvel::win32
