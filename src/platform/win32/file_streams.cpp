/*
 * Opens a file for sequential reading and hands back a stream that owns the Win32 handle and
 * closes it when destroyed. Errors come back as text through the optional whyNot pointer.
 */
#include <limits>

#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

class Win32InputFile : public platform::InputFile {
 public:
  explicit Win32InputFile(HANDLE file) : file_(file) {}
  ~Win32InputFile() override { CloseHandle(file_); }
  // Copying is forbidden so the one handle is closed exactly once.
  Win32InputFile(const Win32InputFile&) = delete;
  Win32InputFile& operator=(const Win32InputFile&) = delete;

  std::optional<std::size_t> Read(char* buffer, std::size_t size, std::string* whyNot) override {
    // ReadFile takes a 32-bit count, so a larger request is clamped and may return fewer bytes
    // than asked.
    DWORD want = size > std::numeric_limits<DWORD>::max() ? std::numeric_limits<DWORD>::max()
                                                          : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(file_, buffer, want, &got, nullptr)) {
      DWORD code = GetLastError();
      if (whyNot) *whyNot = WindowsErrorText(code);
      return std::nullopt;
    }
    // Zero bytes with success means the end of the file.
    return got;
  }

 private:
  HANDLE file_;
};

}  // namespace

std::unique_ptr<platform::InputFile> Win32FileStreams::OpenForReading(const std::string& path, std::string* whyNot) {
  // Others may read it too, but nobody may change it while it goes out.
  HANDLE file = CreateFileW(Extended(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (whyNot) *whyNot = WindowsErrorText(code);
    return nullptr;
  }
  return std::make_unique<Win32InputFile>(file);
}

}  // namespace quorvel::win32
