#pragma once
// The run file on Windows: created without write or delete sharing, so that
// another copy of the program meets a sharing violation, and each append
// flushed with FlushFileBuffers.
#include "platform/run_files.h"

namespace quorvel::win32 {

class Win32RunFiles : public platform::RunFiles {
 public:
  Created Create(const std::string& path) override;
  platform::FileAccess Read(const std::string& path, std::string& bytes, std::string* whyNot) override;
  bool Remove(const std::string& path) override;
  bool Rename(const std::string& from, const std::string& to) override;
};

}  // namespace quorvel::win32
