/*
 * Reads back a stored run and turns it into the one start-up question. LoadRun sorts the run file
 * into missing, in use, set aside or found. CheckFolder lists the run's folder once and records
 * which of the recorded names are still there. MakeResumeOffer combines the replayed marks with
 * that check into the box text, the names to select and the inputs to restore. Local helpers build
 * the plural word forms, the shortened reasons and the inline lists of names.
 */
#include "making/resume.h"

#include <cstdio>
#include <set>

#include "making/not_made.h"
#include "making/time_text.h"
#include "platform/text.h"

namespace quorvel {
namespace {

// A reason longer than this (a server's long reply) is cut.
constexpr std::size_t kReasonShown = 200;

// This picks the Russian singular form after 1, 21 or 31, but not after 11 or 111: 111 % 10 is 1,
// yet 111 % 100 is 11, so it takes the plural.
bool OneForm(int n) { return n % 10 == 1 && n % 100 != 11; }

// Day and month are padded to two digits and the year to four, then the hour and minute follow
// "в".
std::string DateAndTime(const platform::DateTime& t) {
  char date[32];
  std::snprintf(date, sizeof date, "%02d.%02d.%04d", t.day, t.month, t.year);
  return std::string(date) + " в " + TwoDigits(t.hour) + ":" + TwoDigits(t.minute);
}

// Control bytes become spaces, so a multi-line server reply stays on one line of the box. Length
// is counted through CharacterCount, and an ellipsis marks a cut.
std::string Shown(const std::string& reason) {
  std::string out;
  for (char c : reason) out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
  if (CharacterCount(out) > kReasonShown) out = FirstCharacters(out, kReasonShown) + "…";
  return out;
}

// Joins the names with commas on one line. With 12 names, the first ten are shown, then " и ещё
// 2".
std::string Inline(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t k = 0; k < names.size() && k < kNotMadeListed; ++k) out += (k ? ", " : "") + names[k];
  if (names.size() > kNotMadeListed) out += " " + NotListed(names.size());
  return out;
}

}  // namespace

std::string FilesGenitive(int n) { return OneForm(n) ? "файла" : "файлов"; }

std::string Remaining(int n) { return OneForm(n) ? "оставшийся" : "оставшиеся"; }

// A missing file leaves the status at None. A file that was read but does not parse falls through
// to being set aside, like a failed read, carrying the parser's or the reader's reason.
StoredRun LoadRun(platform::RunFiles& files, const std::string& path) {
  StoredRun stored;
  std::string bytes, why;
  switch (files.Read(path, bytes, &why)) {
    case platform::FileAccess::Missing:
      return stored;
    case platform::FileAccess::InUse:
      stored.status = StoredRun::Status::InUse;
      return stored;
    case platform::FileAccess::Ok:
      if (auto state = ParseRunFile(bytes, &why)) {
        stored.status = StoredRun::Status::Found;
        stored.state = std::move(*state);
        return stored;
      }
      break;
    case platform::FileAccess::Failed:
      break;
  }
  stored.status = StoredRun::Status::SetAside;
  stored.why = why;
  // A failed rename is only added to why; the status stays SetAside.
  if (!files.Rename(path, path + ".bad")) stored.why += "; it could not be renamed";
  return stored;
}

FolderCheck CheckFolder(platform::FileSystem& files, const RunRecord& record) {
  FolderCheck check;
  const std::string& folder = record.Folder();
  // present starts all false, so an unreachable folder reports every file as absent.
  check.present.assign(record.files.size(), false);
  if (folder.empty() || !files.IsFolder(folder)) return check;
  check.reachable = true;
  std::set<std::string> names;
  for (const platform::DirEntry& entry : files.List(folder + (folder.back() == '\\' ? "*" : "\\*")))
    if (!entry.folder) names.insert(files.UpperCaseName(entry.name));
  for (std::size_t i = 0; i < record.files.size(); ++i)
    check.present[i] = names.count(files.UpperCaseName(record.files[i])) > 0;
  return check;
}

ResumeOffer MakeResumeOffer(const RunState& state, const FolderCheck& folder) {
  ResumeOffer offer;
  const RunRecord& r = state.record;
  int total = static_cast<int>(r.files.size());
  int done = 0;
  std::vector<std::size_t> left;
  // A file past the end of marks counts as not done, so it is offered again.
  for (std::size_t i = 0; i < r.files.size(); ++i) {
    if (i < state.marks.size() && state.marks[i].state == FileMark::State::Done) {
      ++done;
    } else {
      left.push_back(i);
    }
  }
  // When every file is done, kind stays None and the text stays empty.
  if (left.empty()) return offer;

  std::string head = r.kind == RunRecord::Kind::Wait
                         ? "Отправка, отложенная до " + TwoDigits(r.waitHour) + ":" +
                               TwoDigits(r.waitMinute) + ", не состоялась"
                         : "Отправка, начатая " + DateAndTime(r.started) + ", не закончена";
  head += ": обработано " + std::to_string(done) + " из " + std::to_string(total) + " " + FilesGenitive(total) + ".";
  offer.route = r.route;

  if (!folder.reachable) {
    offer.kind = ResumeOffer::Kind::FolderUnreachable;
    offer.text = head + " Папка " + r.Folder() + " недоступна: вопрос повторится при следующем запуске.";
    return offer;
  }

  std::vector<std::string> gone, cut, failed;
  for (std::size_t i : left) {
    const std::string& name = r.files[i];
    const FileMark mark = i < state.marks.size() ? state.marks[i] : FileMark{};
    // A present vector shorter than files also counts the file as gone.
    if (i >= folder.present.size() || !folder.present[i]) {
      gone.push_back(name);
      continue;
    }
    // Files that were cut or failed are selected again as well as noted; only the absent ones are
    // dropped.
    offer.select.push_back(name);
    if (mark.state == FileMark::State::Started) cut.push_back(name);
    if (mark.state == FileMark::State::Failed)
      failed.push_back(mark.reason.empty() ? name : name + " — " + Shown(mark.reason));
  }
  std::string goneNote = Column("Нет в папке, не выбраны:", gone);

  if (offer.select.empty()) {
    offer.kind = ResumeOffer::Kind::NothingLeft;
    offer.text = head + " Оставшихся файлов нет в папке " + r.Folder() + ": продолжать нечего.\n\n" + goneNote;
    return offer;
  }

  offer.kind = ResumeOffer::Kind::Ask;
  int n = static_cast<int>(offer.select.size());
  offer.text = head + " Выбрать " + Remaining(n) + " " + std::to_string(n) + ", чтобы продолжить кнопкой «Запуск»?";
  if (cut.size() == 1) {
    offer.text += "\n\nПисьмо с файлом " + cut[0] + " могло уйти: он выбран снова.";
  } else if (!cut.empty()) {
    offer.text += "\n\nПисьма с файлами " + Inline(cut) + " могли уйти: они выбраны снова.";
  }
  if (!failed.empty()) offer.text += "\n\n" + Column("Не удалось обработать, выбраны снова:", failed);
  if (!gone.empty()) offer.text += "\n\n" + goneNote;

  offer.inputs = r.inputs;
  offer.inputs.FLBox = {};
  // A wait that never fired keeps its hour and minute. A run that had started comes back as
  // after-make, so the resumed run begins on "Запуск".
  if (r.kind == RunRecord::Kind::Wait) {
    offer.inputs.RB_TWait = true;
    offer.inputs.RB_TAfterMake = false;
    offer.inputs.RxSpin_THour = r.waitHour;
    offer.inputs.RxSpin_TMin = r.waitMinute;
  } else {
    offer.inputs.RB_TAfterMake = true;
    offer.inputs.RB_TWait = false;
  }
  return offer;
}

}  // namespace quorvel
