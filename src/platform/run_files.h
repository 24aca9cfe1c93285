#pragma once
// The file a run keeps of itself (Quorvel.run): created and held open for the
// run's whole length, so that no other copy of the program can write it
// meanwhile, each write on the disk before the call returns.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quorvel::platform {

enum class FileAccess {
  Ok,
  Missing,  // no such file
  InUse,    // another holds it open for writing (a sharing violation)
  Failed,   // anything else; whyNot says what
};

// A file created and held open for writing. Others may read it, but not
// write, rename or delete it. Closed, and kept, when destroyed.
class HeldFile {
 public:
  virtual ~HeldFile() = default;
  // Appends the bytes and flushes them to the disk (FlushFileBuffers)
  // before returning. False on failure: part of the bytes may have gone.
  virtual bool Append(std::string_view bytes) = 0;
  // Deletes the file and closes it; false when it stays (closed all the same).
  virtual bool Remove() = 0;
};

class RunFiles {
 public:
  // Read refuses larger files: a run of 100,000 files takes a few MB.
  static constexpr std::uint64_t kMaxReadSize = 64u * 1024 * 1024;

  struct Created {
    std::unique_ptr<HeldFile> file;  // null unless status is Ok
    FileAccess status = FileAccess::Failed;
    std::string whyNot;
  };

  virtual ~RunFiles() = default;
  // Creates the file anew, replacing one that stands there, and holds it.
  virtual Created Create(const std::string& path) = 0;
  // Reads the whole file into bytes. InUse while another holds it open for
  // writing. Failed (whyNot) when it can't be read or exceeds kMaxReadSize.
  virtual FileAccess Read(const std::string& path, std::string& bytes, std::string* whyNot) = 0;
  // False when the file stays (a missing file is not removed either).
  virtual bool Remove(const std::string& path) = 0;
  // Renames a file, replacing a file of the new name.
  virtual bool Rename(const std::string& from, const std::string& to) = 0;
};

}  // namespace quorvel::platform
