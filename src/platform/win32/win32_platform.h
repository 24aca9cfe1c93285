#pragma once
// The Win32 implementations of the platform interfaces. All texts cross the
// W functions through encoding.h; nothing here formats errors except
// WindowsErrorText.
#include <windows.h>
// windows.h maps these names to CopyFileW/DeleteFileW, which would rename the
// interface's methods in every file that sees both; the W calls are used by name.
#undef CopyFile
#undef DeleteFile

#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/smtp.h"

namespace quorvel::win32 {

// The system's message for an error code, without its trailing line break
// and full stop.
std::string WindowsErrorText(DWORD code);

class Win32FileSystem : public platform::FileSystem {
 public:
  std::string FullPath(const std::string& name) override;
  std::optional<std::uint64_t> FileSize(const std::string& name) override;
  bool CopyFile(const std::string& from, const std::string& to, std::string* whyNot) override;
  bool CanRead(const std::string& path, std::string* whyNot) override;
  bool SameFile(const std::string& a, const std::string& b) override;
  std::string UpperCaseName(const std::string& name) override;
  bool IsFile(const std::string& path) override;
  bool AppendToFile(const std::string& path, const std::string& bytes) override;
  bool Rename(const std::string& from, const std::string& to) override;
  bool CreateFolder(const std::string& path) override;
  bool IsFolder(const std::string& path) override;
  std::vector<platform::DirEntry> List(const std::string& pattern) override;
  bool DeleteFile(const std::string& path) override;
  std::optional<std::string> ReadAnsiTextFile(const std::string& path) override;
  std::string CurrentFolder() override;
  bool SetCurrentFolder(const std::string& path, unsigned long* errorCode) override;
  bool CanWriteIn(const std::string& folder) override;
  std::string LocalAppDataFolder() override;
  bool CopyToNewFile(const std::string& from, const std::string& to) override;
  std::string FinalPath(const std::string& path) override;
  std::string Sha256(const std::string& bytes) override;
};

class Win32Processes : public platform::Processes {
 public:
  bool Start(const std::string& application, const std::string& commandLine, const std::string& currentFolder,
             std::string* whyNot) override;
};

class Win32Clock : public platform::Clock {
 public:
  std::uint32_t MillisecondsOfDay() override;
  platform::DateTime Now() override;
};

// Minutes east of UTC now, daylight saving included (0 when unknown).
int UtcOffsetMinutes();

// Dispatches the thread's waiting messages, each offered to hook first (true:
// handled), until none is left or *stop turns true. True when WM_QUIT came:
// nothing more is pumped then, and quitCode gets its code for the program's
// own loop, which must still see it.
bool PumpWaitingMessages(const std::function<bool(MSG&)>& hook, WPARAM& quitCode, const bool* stop = nullptr);

class Win32Waiter : public platform::Waiter {
 public:
  // Offered each message before it is translated and dispatched; true when
  // it has handled it (e.g. IsDialogMessage for the window's Tab order).
  using MessageHook = std::function<bool(MSG&)>;

  void SetMessageHook(MessageHook hook) { hook_ = std::move(hook); }
  void Pause(std::uint64_t milliseconds) override;
  void Interrupt() override { interrupted_ = pausing_; }

 private:
  MessageHook hook_;
  bool pausing_ = false;
  bool interrupted_ = false;
};

class Win32Registry : public platform::Registry {
 public:
  bool KeyExists(const std::string& key) override;
  platform::RegistryValue ReadValue(const std::string& key, const std::string& name) override;
};

// Reads an open file from where it stands to its end, appending to bytes.
bool ReadAll(HANDLE file, std::string& bytes);

// Reads the file at path whole, others may read and write it meanwhile; on a
// failure to open or read, *error gets the system's code.
bool ReadWholeFile(const std::string& path, std::string& bytes, DWORD* error);

// Overwrites a secret's copy (std::string or std::wstring) before its memory
// goes back, and empties it.
template <typename Text>
void Wipe(Text& secret) {
  if (!secret.empty()) SecureZeroMemory(secret.data(), secret.size() * sizeof(secret[0]));
  secret.clear();
}

// A path for the file functions: near or past MAX_PATH in its extended form
// (\\?\), which has no such limit; shorter ones as they are.
std::wstring Extended(const std::string& path);

class Win32FileStreams : public platform::FileStreams {
 public:
  std::unique_ptr<platform::InputFile> OpenForReading(const std::string& path, std::string* whyNot) override;
};

// A domain name's ASCII form by the system's IDNA conversion (IdnToAscii,
// the STD3 rules: letters, digits and hyphens); nothing when it has none.
std::optional<std::string> SystemDomainToAscii(const std::string& domain);

// One value of a key already open, as Win32Registry::ReadValue reads it.
platform::RegistryValue ReadRegistryValue(HKEY key, const std::string& name);

class Win32Profiles : public platform::Profiles {
 public:
  std::string Read(const std::string& file, const std::string& section, const std::string& key,
                   const std::string& defaultValue) override;
  bool Write(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value) override;
  bool WriteSection(const std::string& file, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& keys) override;
  std::optional<std::string> ReadWhole(const std::string& file) override;
  bool DeleteSection(const std::string& file, const std::string& section) override;
};

// Turns a profile file in the ANSI code page, or in UTF-8 after that mark,
// into UTF-16 LE with its byte-order mark, every line kept as it stands; the
// new file is written beside it, flushed, and replaces it in one step
// (ReplaceFileW). Creates a missing file holding only the mark. A Unicode
// file stays as it is. False on failure, and for a file marked read-only or
// held by another program, which are never changed.
bool MakeProfileUnicode(const std::string& file);

class Win32Dialogs : public platform::Dialogs {
 public:
  explicit Win32Dialogs(std::string caption, HWND owner = nullptr)
      : caption_(std::move(caption)), owner_(owner) {}

  void SetOwner(HWND owner) { owner_ = owner; }
  HWND Owner() const { return owner_; }
  const std::string& Caption() const { return caption_; }

  void ShowMessage(const std::string& text) override;
  void ShowError(const std::string& text) override;
  bool AskError(const std::string& text) override;
  bool Ask(const std::string& text) override;
  Answer AskYesNoCancel(const std::string& text) override;

 private:
  int Question(const std::string& text, UINT type);

  std::string caption_;
  HWND owner_;
};

}  // namespace quorvel::win32
