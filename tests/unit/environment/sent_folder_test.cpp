/*
 * Tests EmptySentFolder on a fake file system. It deletes plain, hidden and system files directly
 * inside the folder. It leaves read-only files, subfolders with their contents, and files outside
 * the folder. It does nothing, and raises nothing, when the folder is missing or the path names a
 * file.
 */
#include "environment/sent_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fakes.h"

namespace quorvel {
namespace {

using ::testing::UnorderedElementsAre;

// Hidden and system attributes don't keep a file, only read-only does, and the walk doesn't go
// into sub.
TEST(EmptySentFolderTest, DeletesFilesAndLeavesWhatCannotGoAndSubFolders) {
  testing::FakeFileSystem files;
  files.AddFolder("C:\\q");
  files.AddFolder("C:\\q\\Sent");
  files.AddFile("C:\\q\\Sent\\plain.zi");
  files.AddFile("C:\\q\\Sent\\hidden.ra").hidden = true;
  files.AddFile("C:\\q\\Sent\\system.7").system = true;
  files.AddFile("C:\\q\\Sent\\locked.zi").readOnly = true;
  files.AddFolder("C:\\q\\Sent\\sub");
  files.AddFile("C:\\q\\Sent\\sub\\inner.zi");
  files.AddFile("C:\\q\\keep.txt");

  EmptySentFolder(files, "C:\\q\\Sent\\");

  EXPECT_THAT(files.FilesIn("C:\\q\\Sent"), UnorderedElementsAre("locked.zi"));
  EXPECT_TRUE(files.IsFolder("C:\\q\\Sent\\sub"));
  EXPECT_THAT(files.FilesIn("C:\\q\\Sent\\sub"), UnorderedElementsAre("inner.zi"));
  EXPECT_TRUE(files.Exists("C:\\q\\keep.txt"));
  EXPECT_TRUE(files.IsFolder("C:\\q\\Sent"));
}

// Neither case raises, and the file called Sent survives the call.
TEST(EmptySentFolderTest, MissingFolderOrAFileOfThatNameIsLeftAlone) {
  testing::FakeFileSystem files;
  files.AddFolder("C:\\q");
  EXPECT_NO_THROW(EmptySentFolder(files, "C:\\q\\Sent\\"));
  files.AddFile("C:\\q\\Sent");  // a file, not a folder
  EmptySentFolder(files, "C:\\q\\Sent\\");
  EXPECT_TRUE(files.Exists("C:\\q\\Sent"));
}

}  // namespace
}  // namespace quorvel
