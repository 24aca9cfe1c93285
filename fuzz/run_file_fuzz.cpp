// Quorvel.run as read at start-up, for any bytes the file may hold: a file
// taken as ours reads back the same when written again, names only bare
// files, and its offer selects exactly the files it does not prove done.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "making/resume.h"
#include "making/run_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using quorvel::FileMark;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string why;
  auto state = quorvel::ParseRunFile(bytes, &why);
  if (!state) {
    FUZZ_CHECK(!why.empty());
    return 0;
  }
  const quorvel::RunRecord& record = state->record;
  FUZZ_CHECK(state->marks.size() == record.files.size());
  for (const std::string& name : record.files)
    FUZZ_CHECK(!name.empty() && name.find_first_of(std::string_view("\\/:\0", 4)) == std::string::npos);

  std::string again = quorvel::FormatRunRecord(record);
  auto reread = quorvel::ParseRunFile(again);
  FUZZ_CHECK(reread);
  FUZZ_CHECK(quorvel::FormatRunRecord(reread->record) == again);
  // What was read is a record followed by events: the record is its start.
  FUZZ_CHECK(bytes.substr(0, again.size()) == again);

  std::size_t done = 0;
  for (const FileMark& mark : state->marks) done += mark.state == FileMark::State::Done;
  quorvel::FolderCheck all{true, std::vector<bool>(record.files.size(), true)};
  quorvel::ResumeOffer offer = quorvel::MakeResumeOffer(*state, all);
  if (done == record.files.size()) {
    FUZZ_CHECK(offer.kind == quorvel::ResumeOffer::Kind::None && offer.select.empty());
    return 0;
  }
  FUZZ_CHECK(offer.kind == quorvel::ResumeOffer::Kind::Ask && !offer.text.empty());
  std::size_t k = 0;
  for (std::size_t i = 0; i < record.files.size(); ++i) {
    if (state->marks[i].state == FileMark::State::Done) continue;
    FUZZ_CHECK(k < offer.select.size() && offer.select[k] == record.files[i]);
    ++k;
  }
  FUZZ_CHECK(k == offer.select.size());

  quorvel::FolderCheck none{true, std::vector<bool>(record.files.size(), false)};
  offer = quorvel::MakeResumeOffer(*state, none);
  FUZZ_CHECK(offer.kind == quorvel::ResumeOffer::Kind::NothingLeft && offer.select.empty());
  return 0;
}
