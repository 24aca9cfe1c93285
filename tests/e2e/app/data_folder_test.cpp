// A copy of the program in a folder that can't be written (Program Files for
// a standard user): its settings and Sent go to the user's own folder for
// that program folder under %LOCALAPPDATA%\Quorvel, and it starts, remembers,
// makes shortened copies and closes like any other.
// clang-format off
#include <shlobj.h>
// After shlobj.h, whose CopyFile and DeleteFile macros it drops.
#include "platform/win32/win32_platform.h"
#include "environment/data_folder.h"
// clang-format on

#include <gmock/gmock.h>

#include "app_fixture.h"
#include "support/unwritable_folder.h"

namespace quorvel::e2e {
namespace {

using win32::testing::CanCreateFileIn;
using win32::testing::CanLockFolders;
using win32::testing::SetUnwritable;

std::wstring LocalAppData() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path))) folder = path;
  CoTaskMemFree(path);
  return folder;
}

class UnwritableProgramFolderTest : public AppTest {
 protected:
  void SetUp() override {
    program_ = CasesFolder() + W(::testing::UnitTest::GetInstance()->current_test_info()->name()) + L"\\Program";
    // Left locked by a run that was killed, it could not be cleared.
    if (Exists(program_) && CanLockFolders()) SetUnwritable(program_, false);
    const std::wstring local = LocalAppData();
    ASSERT_FALSE(local.empty());
    quorvel_ = local + L"\\Quorvel";
    RemoveTree(quorvel_);
    AppTest::SetUp();
    win32::Win32FileSystem files;
    perUser_ = W(PerUserDataFolder(files, U(folders_->program))) + L"\\";
    ASSERT_EQ(perUser_.rfind(quorvel_ + L"\\Program-", 0), 0u) << U(perUser_);
    ASSERT_EQ(perUser_.size(), quorvel_.size() + 18) << U(perUser_);
    folders_->WriteAccounts(kAccounts);
  }

  // Under Wine the tests run as root, whom only the immutable attribute stops.
  void Lock() {
    if (!CanLockFolders()) GTEST_SKIP() << "locking a folder needs Wine's Linux side";
    ASSERT_TRUE(SetUnwritable(program_, true));
    if (CanCreateFileIn(program_)) GTEST_SKIP() << "this system lets the tests write in any folder";
  }

  void TearDown() override {
    // Whatever the outcome: an immutable folder can't even be deleted.
    if (CanLockFolders()) {
      EXPECT_TRUE(SetUnwritable(program_, false));
    }
    process_.reset();
    RemoveTree(quorvel_);
  }

  // The program's folder as the case made it: nothing added, nothing changed.
  void ExpectProgramFolderUntouched(const std::vector<std::wstring>& files) {
    std::vector<std::wstring> all;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folders_->program + L"*").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    do {
      if (lstrcmpW(found.cFileName, L".") && lstrcmpW(found.cFileName, L"..")) all.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_THAT(all, ::testing::UnorderedElementsAreArray(files));
  }

  std::wstring program_;  // no trailing backslash
  std::wstring quorvel_;  // %LOCALAPPDATA%\\Quorvel, earlier versions' one data folder
  std::wstring perUser_;  // this program folder's own in it
};

TEST_F(UnwritableProgramFolderTest, StartsRemembersAndClosesLikeAnyOther) {
  ASSERT_NO_FATAL_FAILURE(Lock());
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  SetText(controls_->Edit_To, "first@example.org");
  Click(controls_->CBox_Ren);
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  ASSERT_FALSE(process_->HasErrorBox());

  const auto lines = SettingsLines(perUser_ + L"Quorvel.ini");
  EXPECT_THAT(lines, ::testing::Contains("To=first@example.org"));
  EXPECT_THAT(lines, ::testing::Contains("Ren=1"));
  ExpectProgramFolderUntouched({L"Quorvel.exe"});

  ASSERT_NO_FATAL_FAILURE(Launch(folders_->root));
  EXPECT_EQ(Text(controls_->Edit_To), "first@example.org");
  EXPECT_TRUE(Checked(controls_->CBox_Ren));
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
}

TEST_F(UnwritableProgramFolderTest, ShortenedCopiesGoIntoTheUsersSentAndAreAttached) {
  const std::string bytes = "report \r\n\x01\x02\xff";
  WriteBytes(folders_->data + L"report.zip", bytes);
  ASSERT_NO_FATAL_FAILURE(Lock());
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  const Controls& c = *controls_;
  SetText(c.Edit_To, "drive@example.org");
  Click(c.RB_SOther);
  SetText(c.Edit_SOther, "Копия");
  Click(c.CBox_Ren);
  ASSERT_TRUE(SelectItems(c.FLBox, {"report.zip"}));
  PostMessageW(c.But_Start, BM_CLICK, 0, 0);

  ASSERT_TRUE(WaitUntil([&] { return folders_->Log().find(" ok ") != std::string::npos; })) << folders_->Log();
  ASSERT_TRUE(WaitUntil([&] { return Enabled(c.But_Start); }));
  EXPECT_EQ(ReadBytes(perUser_ + L"Sent\\report.zi"), bytes);
  EXPECT_NE(folders_->Log().find(U(perUser_) + "Sent\\report.zi"), std::string::npos) << folders_->Log();
  // check_messages.py compares the attachment with the original's bytes.
  WriteBytes(folders_->root + L"expected.tsv",
             "Outbox\t" + kAccounts[0] + "\tdrive@example.org\tКопия\treport.zi\tData files/report.zip\n");
  // The journal follows the settings; the per-user folder goes with the case,
  // so check_messages.py reads a copy of it from the case folder.
  ASSERT_TRUE(CopyFileW((perUser_ + L"Quorvel.log").c_str(), (folders_->root + L"Quorvel.log").c_str(), FALSE));
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  ExpectProgramFolderUntouched({L"Quorvel.exe"});
}

TEST_F(UnwritableProgramFolderTest, EarlierSettingsBesideTheProgramAreTakenOverByteForByte) {
  // cp1251 text, a section of another program's: all of it comes along.
  const std::string earlier = "[Option]\r\nTo=\xe0\xe4\xf0\xe5\xf1@example.org\r\nRen=1\r\n[Other]\r\nx=1\r\n";
  WriteBytes(folders_->program + L"Quorvel.ini", earlier);
  ASSERT_NO_FATAL_FAILURE(Lock());
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  EXPECT_EQ(ReadBytes(perUser_ + L"Quorvel.ini"), earlier);
  EXPECT_EQ(Text(controls_->Edit_To), "адрес@example.org");
  EXPECT_TRUE(Checked(controls_->CBox_Ren));

  SetText(controls_->Edit_To, "new@example.org");
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  EXPECT_THAT(SettingsLines(perUser_ + L"Quorvel.ini"), ::testing::Contains("To=new@example.org"));
  EXPECT_EQ(ReadBytes(folders_->program + L"Quorvel.ini"), earlier);
  ExpectProgramFolderUntouched({L"Quorvel.exe", L"Quorvel.ini"});
}

// Started once where it can't write and then where it can (as administrator,
// the folder's rights changed): both starts use the one per-user file.
TEST_F(UnwritableProgramFolderTest, OnceTheUsersFolderExistsAWritableStartUsesItToo) {
  ASSERT_NO_FATAL_FAILURE(Lock());
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  SetText(controls_->Edit_To, "locked@example.org");
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  ASSERT_TRUE(SetUnwritable(program_, false));
  ASSERT_TRUE(CanCreateFileIn(program_));

  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  EXPECT_EQ(Text(controls_->Edit_To), "locked@example.org");
  SetText(controls_->Edit_To, "writable@example.org");
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  EXPECT_THAT(SettingsLines(perUser_ + L"Quorvel.ini"), ::testing::Contains("To=writable@example.org"));
  ExpectProgramFolderUntouched({L"Quorvel.exe"});
}

// Earlier versions kept one Quorvel.ini in %LOCALAPPDATA%\\Quorvel for every
// copy that could not write beside itself: the user's latest settings. They
// are taken over, and left where they were.
TEST_F(UnwritableProgramFolderTest, TheEarlierPerUserSettingsAreTakenOver) {
  const std::string earlier = "[Option]\r\nTo=earlier@example.org\r\nRen=1\r\n";
  ASSERT_TRUE(CreateDirectoryW(quorvel_.c_str(), nullptr));
  WriteBytes(quorvel_ + L"\\Quorvel.ini", earlier);
  WriteBytes(folders_->program + L"Quorvel.ini", "[Option]\r\nTo=beside@example.org\r\n");
  ASSERT_NO_FATAL_FAILURE(Lock());
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  EXPECT_EQ(Text(controls_->Edit_To), "earlier@example.org");
  EXPECT_TRUE(Checked(controls_->CBox_Ren));
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  EXPECT_EQ(ReadBytes(quorvel_ + L"\\Quorvel.ini"), earlier);
  EXPECT_THAT(SettingsLines(perUser_ + L"Quorvel.ini"), ::testing::Contains("To=earlier@example.org"));
}

}  // namespace
}  // namespace quorvel::e2e
