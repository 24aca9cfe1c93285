#include "platform/win32/win32_run_files.h"

#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

platform::FileAccess AccessOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return platform::FileAccess::Missing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return platform::FileAccess::InUse;
    default:
      return platform::FileAccess::Failed;
  }
}

class Win32HeldFile : public platform::HeldFile {
 public:
  Win32HeldFile(HANDLE file, std::wstring path) : file_(file), path_(std::move(path)) {}
  ~Win32HeldFile() override { Close(); }
  Win32HeldFile(const Win32HeldFile&) = delete;
  Win32HeldFile& operator=(const Win32HeldFile&) = delete;

  bool Append(std::string_view bytes) override {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    while (!bytes.empty()) {
      DWORD chunk = bytes.size() > 0x10000000u ? 0x10000000u : static_cast<DWORD>(bytes.size());
      DWORD written = 0;
      if (!WriteFile(file_, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
      bytes.remove_prefix(written);
    }
    // On the disk before the next message goes: a power cut then costs at
    // most the line being written.
    return FlushFileBuffers(file_) != FALSE;
  }

  bool Remove() override {
    if (file_ == INVALID_HANDLE_VALUE) return false;
    // Closed, then deleted by name. Deleting through the handle would need
    // delete access, which editors' opens (no delete sharing) then meet as a
    // sharing violation. A copy that creates the file in between holds it
    // without delete sharing, so its file is never the one deleted.
    Close();
    return DeleteFileW(path_.c_str()) != FALSE;
  }

 private:
  void Close() {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
  }

  HANDLE file_;
  std::wstring path_;
};

}  // namespace

platform::RunFiles::Created Win32RunFiles::Create(const std::string& path) {
  Created created;
  // Others may read it (an editor, another copy's start-up, which then sees
  // it in use), never write, rename or delete it.
  std::wstring wide = Widen(path);
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    created.status = AccessOf(error);
    if (created.status == platform::FileAccess::Missing) created.status = platform::FileAccess::Failed;
    created.whyNot = WindowsErrorText(error);
    return created;
  }
  created.file = std::make_unique<Win32HeldFile>(file, std::move(wide));
  created.status = platform::FileAccess::Ok;
  return created;
}

platform::FileAccess Win32RunFiles::Read(const std::string& path, std::string& bytes, std::string* whyNot) {
  bytes.clear();
  // Without write sharing: a file another copy holds open for writing is
  // refused with a sharing violation, which is how a running copy is told.
  HANDLE file =
      CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    if (whyNot) *whyNot = WindowsErrorText(error);
    return AccessOf(error);
  }
  LARGE_INTEGER size{};
  platform::FileAccess result = platform::FileAccess::Failed;
  if (!GetFileSizeEx(file, &size)) {
    if (whyNot) *whyNot = WindowsErrorText(GetLastError());
  } else if (static_cast<std::uint64_t>(size.QuadPart) > kMaxReadSize) {
    if (whyNot) *whyNot = "larger than " + std::to_string(kMaxReadSize) + " bytes";
  } else {
    // Nobody can write it while we hold it, so the size holds.
    bytes.reserve(static_cast<std::size_t>(size.QuadPart));
    if (ReadAll(file, bytes)) {
      result = platform::FileAccess::Ok;
    } else if (whyNot) {
      *whyNot = WindowsErrorText(GetLastError());
    }
  }
  CloseHandle(file);
  if (result != platform::FileAccess::Ok) bytes.clear();
  return result;
}

bool Win32RunFiles::Remove(const std::string& path) { return DeleteFileW(Widen(path).c_str()) != FALSE; }

bool Win32RunFiles::Rename(const std::string& from, const std::string& to) {
  return MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING) != FALSE;
}

}  // namespace quorvel::win32
