/*
 * Reads a FakeFileContent from memory at a moving offset, capped by mostPerRead and failing past
 * failAt; FakeFileStreams opens files by exact path, all sharing one request log.
 */
#include "support/fake_streams.h"

#include <algorithm>

namespace quorvel::testing {

std::optional<std::size_t> FakeInputFile::Read(char* buffer, std::size_t size, std::string* whyNot) {
  if (requests_) requests_->push_back(size);
  std::size_t n = std::min(size, content_.bytes.size() - at_);
  if (content_.mostPerRead > 0) n = std::min(n, content_.mostPerRead);
  // Example: failAt 10, offset 8, 4 bytes due: 12 passes 10, so the read fails, nothing is copied
  // and the offset stays 8.
  if (content_.failAt && at_ + n > *content_.failAt) {
    if (whyNot) *whyNot = content_.failure;
    return std::nullopt;
  }
  std::copy_n(content_.bytes.data() + at_, n, buffer);
  at_ += n;
  return n;
}

std::unique_ptr<platform::InputFile> FakeFileStreams::OpenForReading(const std::string& path, std::string* whyNot) {
  auto it = files.find(path);
  if (it == files.end()) {
    if (whyNot) *whyNot = "The system cannot find the file specified";
    return nullptr;
  }
  return std::make_unique<FakeInputFile>(it->second, &requests);
}

}  // namespace quorvel::testing
