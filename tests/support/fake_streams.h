#pragma once
// Files read in blocks from memory, with the faults of a real disk on call.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/smtp.h"

namespace quorvel::testing {

struct FakeFileContent {
  std::string bytes;
  std::size_t mostPerRead = 0;        // >0: no Read gives more (as a pipe or network share may)
  std::optional<std::size_t> failAt;  // the Read that would pass this offset fails
  std::string failure = "The device is not ready";
};

class FakeInputFile : public platform::InputFile {
 public:
  explicit FakeInputFile(FakeFileContent content, std::vector<std::size_t>* requests = nullptr)
      : content_(std::move(content)), requests_(requests) {}
  std::optional<std::size_t> Read(char* buffer, std::size_t size, std::string* whyNot) override;

 private:
  FakeFileContent content_;
  std::size_t at_ = 0;
  std::vector<std::size_t>* requests_;
};

class FakeFileStreams : public platform::FileStreams {
 public:
  std::map<std::string, FakeFileContent> files;  // by path as given
  std::vector<std::size_t> requests;              // the size asked by each Read of any file, in order
  std::unique_ptr<platform::InputFile> OpenForReading(const std::string& path, std::string* whyNot) override;
};

}  // namespace quorvel::testing
