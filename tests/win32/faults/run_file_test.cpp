// Quorvel.run through the real file functions: held open without write
// sharing while a run lasts, each line on the disk at once, removed and set
// aside, and read back whole with Cyrillic and CJK names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "environment/paths.h"
#include "making/resume.h"
#include "making/run_file.h"
#include "platform/win32/win32_platform.h"
#include "platform/win32/win32_run_files.h"
#include "support/win32_scratch.h"

namespace quorvel::win32::testing {
namespace {

using platform::FileAccess;
using ::testing::ElementsAre;

// Opened as an editor opens a file: reading, sharing everything.
std::string ReadShared(const std::string& path) { return ReadBytes(path); }

DWORD OpenError(const std::string& path, DWORD access, DWORD share) {
  HANDLE file = CreateFileW(Widen(path).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  CloseHandle(file);
  return ERROR_SUCCESS;
}

TEST(Win32RunFile, HeldWithoutWriteSharingEachAppendOnTheDisk) {
  ScratchFolder scratch;
  Win32RunFiles files;
  std::string path = scratch / "Quorvel.run";
  WriteBytes(path, "an older run");

  auto created = files.Create(path);
  ASSERT_EQ(created.status, FileAccess::Ok) << created.whyNot;
  EXPECT_EQ(ReadShared(path), "") << "replaced";
  ASSERT_TRUE(created.file->Append("line 1\r\n"));
  EXPECT_EQ(ReadShared(path), "line 1\r\n");
  ASSERT_TRUE(created.file->Append("строка 2\r\n"));
  EXPECT_EQ(ReadShared(path), "line 1\r\nстрока 2\r\n");

  // Another copy of the program: can't write it, can't create it anew, and
  // its start-up is told it's in use.
  EXPECT_EQ(OpenError(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE),
            static_cast<DWORD>(ERROR_SHARING_VIOLATION));
  auto second = files.Create(path);
  EXPECT_EQ(second.status, FileAccess::InUse);
  EXPECT_FALSE(second.file);
  std::string bytes;
  EXPECT_EQ(files.Read(path, bytes, nullptr), FileAccess::InUse);
  EXPECT_FALSE(files.Remove(path));
  EXPECT_FALSE(files.Rename(path, path + ".bad"));
  EXPECT_EQ(ReadShared(path), "line 1\r\nстрока 2\r\n");

  created.file.reset();  // the run ended and kept it
  std::string why;
  EXPECT_EQ(files.Read(path, bytes, &why), FileAccess::Ok) << why;
  EXPECT_EQ(bytes, "line 1\r\nстрока 2\r\n");
}

TEST(Win32RunFile, RemovedThroughItsHandleRenamedAndMissing) {
  ScratchFolder scratch;
  Win32RunFiles files;
  std::string path = scratch / "Quorvel.run";
  auto created = files.Create(path);
  ASSERT_EQ(created.status, FileAccess::Ok);
  ASSERT_TRUE(created.file->Append("x"));
  EXPECT_TRUE(created.file->Remove());
  EXPECT_FALSE(Exists(path));
  EXPECT_FALSE(created.file->Append("y")) << "closed";
  created.file.reset();

  std::string bytes, why;
  EXPECT_EQ(files.Read(path, bytes, &why), FileAccess::Missing);
  EXPECT_EQ(files.Read(scratch / "нет\\Quorvel.run", bytes, &why), FileAccess::Missing);
  EXPECT_FALSE(files.Remove(path));

  WriteBytes(path, "torn");
  WriteBytes(path + ".bad", "older");
  EXPECT_TRUE(files.Rename(path, path + ".bad"));
  EXPECT_FALSE(Exists(path));
  EXPECT_EQ(ReadBytes(path + ".bad"), "torn");
  WriteBytes(path, "x");
  EXPECT_TRUE(files.Remove(path));
  EXPECT_FALSE(Exists(path));

  // A folder where the file should be can't be created or read.
  CreateDirectoryW(Widen(path).c_str(), nullptr);
  EXPECT_EQ(files.Create(path).status, FileAccess::Failed);
  EXPECT_EQ(files.Read(path, bytes, &why), FileAccess::Failed);
  EXPECT_FALSE(why.empty());
}

TEST(Win32RunFile, AFileTooLargeIsNotRead) {
  ScratchFolder scratch;
  Win32RunFiles files;
  std::string path = scratch / "Quorvel.run";
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LARGE_INTEGER end;
  end.QuadPart = static_cast<LONGLONG>(platform::RunFiles::kMaxReadSize) + 1;
  ASSERT_TRUE(SetFilePointerEx(file, end, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file));
  CloseHandle(file);
  std::string bytes, why;
  EXPECT_EQ(files.Read(path, bytes, &why), FileAccess::Failed);
  EXPECT_THAT(why, ::testing::HasSubstr("larger"));
  EXPECT_TRUE(bytes.empty());
}

TEST(Win32RunFile, ARunReadsBackWholeAndIsOfferedWithCyrillicAndCjkNames) {
  ScratchFolder scratch;
  std::string folder = scratch / "Фото 東京";
  CreateDirectoryW(Widen(folder).c_str(), nullptr);
  for (const char* name : {"Отчёт.zip", "東京タワー.JPG", "Ёлка.txt"}) WriteBytes(folder + "\\" + name, "x");
  Win32RunFiles files;
  std::string path = RunFile(scratch / "");

  RunRecord record;
  record.started = {2026, 12, 13, 22, 30, 0};
  record.inputs.CB_Acc = "Хранилище";
  record.inputs.Edit_To = "хранилище@пример.рф";
  record.inputs.DLBox = folder;
  record.files = {"Отчёт.zip", "東京タワー.jpg", "Ёлка.txt", "Снято.txt"};
  {
    RunFileWriter writer(files, path);
    ASSERT_EQ(writer.Begin(record), FileAccess::Ok);
    RunFileWriter another(files, path);
    EXPECT_EQ(another.Begin(record), FileAccess::InUse);
    writer.Started(0);
    writer.Done(0);
    writer.Started(1);
    EXPECT_EQ(LoadRun(files, path).status, StoredRun::Status::InUse) << "not offered while it runs";
    // Cut here: the writer goes without Finish, as when the run is cut short.
  }

  StoredRun stored = LoadRun(files, path);
  ASSERT_EQ(stored.status, StoredRun::Status::Found) << stored.why;
  EXPECT_EQ(stored.state.record.inputs.CB_Acc, "Хранилище");
  EXPECT_EQ(stored.state.record.files, record.files);
  Win32FileSystem fileSystem;
  ResumeOffer offer = MakeResumeOffer(stored.state, CheckFolder(fileSystem, stored.state.record));
  EXPECT_EQ(offer.kind, ResumeOffer::Kind::Ask);
  EXPECT_THAT(offer.select, ElementsAre("東京タワー.jpg", "Ёлка.txt"));
  EXPECT_EQ(offer.text,
            "Отправка, начатая 13.12.2026 в 22:30, не закончена: обработано 1 из 4 файлов. "
            "Выбрать оставшиеся 2, чтобы продолжить кнопкой «Запуск»?\n\n"
            "Письмо с файлом 東京タワー.jpg могло уйти: он выбран снова.\n\n"
            "Нет в папке, не выбраны:\nСнято.txt");

  // The folder gone (a removed drive): nothing offered, the file kept.
  stored.state.record.inputs.DLBox = scratch / "Съёмный диск";
  EXPECT_EQ(MakeResumeOffer(stored.state, CheckFolder(fileSystem, stored.state.record)).kind,
            ResumeOffer::Kind::FolderUnreachable);

  // The run taken up again and done: the file goes.
  RunFileWriter writer(files, path);
  ASSERT_EQ(writer.Begin(record), FileAccess::Ok);
  for (std::size_t i = 0; i < record.files.size(); ++i) writer.Done(i);
  EXPECT_TRUE(writer.Finish());
  EXPECT_FALSE(Exists(path));

  // A torn one is set aside beside it.
  WriteBytes(path, FormatRunRecord(record).substr(0, 40));
  EXPECT_EQ(LoadRun(files, path).status, StoredRun::Status::SetAside);
  EXPECT_FALSE(Exists(path));
  EXPECT_TRUE(Exists(path + ".bad"));
}

}  // namespace
}  // namespace quorvel::win32::testing
