#include "environment/data_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

constexpr char kProgram[] = "C:\\Program Files\\Quorvel\\";
constexpr char kLocal[] = "C:\\Users\\u\\AppData\\Local";
constexpr char kPerUser[] = "C:\\Users\\u\\AppData\\Local\\Quorvel\\";
// cp1251 bytes and CR LF: the copy must not re-encode or translate anything.
const std::string kEarlier = "[Option]\r\nTo=\xe0\xe4\xf0\xe5\xf1@example.org\r\nRen=1\r\n";

class DataFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    files.AddFolder("C:\\Program Files");
    files.AddFolder(kProgram);
    files.AddFile(std::string(kProgram) + "Quorvel.exe", "MZ");
    files.AddFolder("C:\\Users\\u\\AppData");
    files.AddFolder(kLocal);
    files.localAppData = kLocal;
  }
  testing::FakeFileSystem files;
};

TEST_F(DataFolderTest, AWritableProgramFolderKeepsEverythingBesideTheProgram) {
  files.AddFile(std::string(kProgram) + "Quorvel.ini", kEarlier);
  const DataFolder data = ChooseDataFolder(files, kProgram);
  EXPECT_EQ(data.path, kProgram);
  EXPECT_FALSE(data.perUser);
  EXPECT_FALSE(files.Exists(kPerUser));
  EXPECT_TRUE(files.copies.empty());
}

TEST_F(DataFolderTest, AnUnwritableProgramFolderMovesToTheUsersFolderTakingTheEarlierSettingsOnce) {
  files.AddFile(std::string(kProgram) + "Quorvel.ini", kEarlier);
  files.MakeUnwritable(kProgram);

  const DataFolder data = ChooseDataFolder(files, kProgram);
  EXPECT_EQ(data.path, kPerUser);
  EXPECT_TRUE(data.perUser);
  ASSERT_TRUE(files.IsFolder(kPerUser));
  ASSERT_NE(files.Find(std::string(kPerUser) + "Quorvel.ini"), nullptr);
  EXPECT_EQ(files.Find(std::string(kPerUser) + "Quorvel.ini")->content, kEarlier);
  EXPECT_THAT(files.FilesIn(kProgram), UnorderedElementsAre("Quorvel.exe", "Quorvel.ini"));

  // The user's own settings, once there, are never replaced by the earlier ones.
  files.AddFile(std::string(kPerUser) + "Quorvel.ini", "[Option]\r\nTo=mine@example.org\r\n");
  files.copies.clear();
  EXPECT_EQ(ChooseDataFolder(files, kProgram).path, kPerUser);
  EXPECT_EQ(files.Find(std::string(kPerUser) + "Quorvel.ini")->content, "[Option]\r\nTo=mine@example.org\r\n");
  EXPECT_TRUE(files.copies.empty());
}

TEST_F(DataFolderTest, WithoutEarlierSettingsTheUsersFolderStartsEmpty) {
  files.MakeUnwritable(kProgram);
  const DataFolder data = ChooseDataFolder(files, kProgram);
  EXPECT_EQ(data.path, kPerUser);
  EXPECT_TRUE(files.FilesIn(kPerUser).empty());
  EXPECT_THAT(files.FilesIn(kProgram), ElementsAre("Quorvel.exe"));
}

TEST_F(DataFolderTest, WithoutALocalApplicationDataFolderTheProgramFolderStays) {
  files.MakeUnwritable(kProgram);
  files.localAppData.clear();
  const DataFolder data = ChooseDataFolder(files, kProgram);
  EXPECT_EQ(data.path, kProgram);
  EXPECT_FALSE(data.perUser);
}

}  // namespace
}  // namespace quorvel
