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
constexpr char kShared[] = "C:\\Users\\u\\AppData\\Local\\Quorvel\\";  // earlier versions' one folder
// cp1251 bytes and CR LF: the copy must not re-encode or translate anything.
const std::string kEarlier = "[Option]\r\nTo=\xe0\xe4\xf0\xe5\xf1@example.org\r\nRen=1\r\n";
const std::string kMine = "[Option]\r\nTo=mine@example.org\r\n";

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
  // The program folder's own, as the digest of its final path names it.
  std::string Own(const std::string& name, const std::string& finalPath) {
    return kShared + name + "-" + files.Sha256(files.UpperCaseName(finalPath)).substr(0, 8) + "\\";
  }
  std::string OwnOfProgram() { return Own("Quorvel", "C:\\Program Files\\Quorvel"); }
  std::string Content(const std::string& path) {
    const auto* file = files.Find(path);
    return file ? file->content : "<none>";
  }
  testing::FakeFileSystem files;
};

TEST_F(DataFolderTest, TheOwnFolderIsNamedAfterTheProgramFoldersFinalPath) {
  EXPECT_EQ(PerUserDataFolder(files, kProgram) + "\\", OwnOfProgram());
  const std::string own = OwnOfProgram(), start = std::string(kShared) + "Quorvel-";
  ASSERT_EQ(own.size(), start.size() + 9) << own;
  EXPECT_EQ(own.substr(0, start.size()), start);
  EXPECT_EQ(own.substr(start.size()).find_first_not_of("0123456789ABCDEF"), 8u) << own;

  // Another spelling of the same folder (a short name, other letter case, a
  // drive letter substituted for it) is the same folder.
  for (const char* spelling : {"C:\\PROGRA~1\\Quorvel\\", "c:\\program files\\QUORVEL\\", "Q:\\"})
    files.finalPaths[spelling] = "C:\\Program Files\\Quorvel";
  for (const char* spelling : {"C:\\PROGRA~1\\Quorvel\\", "c:\\program files\\QUORVEL\\", "Q:\\"})
    EXPECT_EQ(PerUserDataFolder(files, spelling) + "\\", OwnOfProgram()) << spelling;

  // Other folders, another name; a drive's root is named by its letter.
  files.AddFolder("D:\\");
  files.AddFolder("D:\\Tools\\Quorvel");
  EXPECT_EQ(PerUserDataFolder(files, "D:\\Tools\\Quorvel\\") + "\\", Own("Quorvel", "D:\\Tools\\Quorvel"));
  EXPECT_NE(Own("Quorvel", "D:\\Tools\\Quorvel"), OwnOfProgram());
  files.finalPaths["E:\\"] = "e:\\";
  EXPECT_EQ(PerUserDataFolder(files, "E:\\") + "\\", Own("E", "e:\\"));
  // A long name is cut to whole characters.
  const std::string longName = std::string(70, 'x') + "Ж";
  files.AddFolder("D:\\" + longName);
  EXPECT_EQ(PerUserDataFolder(files, "D:\\" + longName + "\\") + "\\",
            Own(std::string(64, 'x'), "D:\\" + longName));

  files.localAppData.clear();
  EXPECT_EQ(PerUserDataFolder(files, kProgram), "");
}

TEST_F(DataFolderTest, AWritableProgramFolderWithoutItsOwnFolderKeepsEverythingBesideTheProgram) {
  files.AddFile(std::string(kProgram) + "Quorvel.ini", kEarlier);
  files.AddFolder(kShared);
  files.AddFile(std::string(kShared) + "Quorvel.ini", kMine);
  const DataFolder data = ChooseDataFolder(files, kProgram);
  EXPECT_EQ(data.path, kProgram);
  EXPECT_FALSE(data.perUser);
  EXPECT_FALSE(files.Exists(OwnOfProgram()));
  EXPECT_TRUE(files.copies.empty());
}

// Which settings a new own folder starts with, if any: the earlier shared
// per-user file first, it is what this user had; else the one beside the
// program. Both stay where they are.
TEST_F(DataFolderTest, AnUnwritableProgramFolderGetsItsOwnFolderWithTheLatestEarlierSettings) {
  const struct {
    const char* what;
    const char* shared;  // nullptr: no such file
    const char* beside;
    const char* expected;
  } cases[] = {
      {"none", nullptr, nullptr, nullptr},
      {"beside the program", nullptr, "beside", "beside"},
      {"earlier per-user", "shared", nullptr, "shared"},
      {"both", "shared", "beside", "shared"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files = testing::FakeFileSystem();
    SetUp();
    files.MakeUnwritable(kProgram);
    std::vector<std::string> programFiles = {"Quorvel.exe"};
    if (c.beside) {
      files.AddFile(std::string(kProgram) + "Quorvel.ini", kEarlier + c.beside);
      programFiles.push_back("Quorvel.ini");
    }
    if (c.shared) {
      files.AddFolder(kShared);
      files.AddFile(std::string(kShared) + "Quorvel.ini", kEarlier + c.shared);
    }

    const DataFolder data = ChooseDataFolder(files, kProgram);
    EXPECT_EQ(data.path, OwnOfProgram());
    EXPECT_TRUE(data.perUser);
    ASSERT_TRUE(files.IsFolder(OwnOfProgram()));
    if (c.expected) {
      EXPECT_THAT(files.FilesIn(OwnOfProgram()), ElementsAre("Quorvel.ini"));
      EXPECT_EQ(Content(OwnOfProgram() + "Quorvel.ini"), kEarlier + c.expected);
    } else {
      EXPECT_TRUE(files.FilesIn(OwnOfProgram()).empty());
    }
    EXPECT_THAT(files.FilesIn(kProgram), ::testing::UnorderedElementsAreArray(programFiles));
    if (c.shared) {
      EXPECT_EQ(Content(std::string(kShared) + "Quorvel.ini"), kEarlier + c.shared);
    }
  }
}

// Once the own folder exists it is the one place, even where the program's
// folder can be written at this start (run as administrator, its rights
// changed): no settings split between two files.
TEST_F(DataFolderTest, OnceItsOwnFolderExistsItIsUsedAtEveryStart) {
  files.AddFile(std::string(kProgram) + "Quorvel.ini", kEarlier);
  files.MakeUnwritable(kProgram);
  ASSERT_EQ(ChooseDataFolder(files, kProgram).path, OwnOfProgram());
  files.AddFile(OwnOfProgram() + "Quorvel.ini", kMine);  // the user's own changes
  files.copies.clear();

  files.MakeUnwritable(kProgram, false);
  const DataFolder data = ChooseDataFolder(files, kProgram);
  EXPECT_EQ(data.path, OwnOfProgram());
  EXPECT_TRUE(data.perUser);
  EXPECT_EQ(Content(OwnOfProgram() + "Quorvel.ini"), kMine) << "never replaced by earlier settings";
  EXPECT_TRUE(files.copies.empty());
}

TEST_F(DataFolderTest, TwoUnwritableCopiesInDifferentFoldersKeepSeparateFolders) {
  const std::string other = "C:\\Program Files (x86)\\Quorvel\\";
  files.AddFolder("C:\\Program Files (x86)");
  files.AddFolder(other);
  files.MakeUnwritable(kProgram);
  files.MakeUnwritable(other);
  const DataFolder first = ChooseDataFolder(files, kProgram), second = ChooseDataFolder(files, other);
  EXPECT_EQ(first.path, OwnOfProgram());
  EXPECT_EQ(second.path, Own("Quorvel", "C:\\Program Files (x86)\\Quorvel"));
  EXPECT_NE(first.path, second.path);
  EXPECT_TRUE(files.IsFolder(second.path));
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
