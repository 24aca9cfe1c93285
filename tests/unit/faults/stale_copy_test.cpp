// A file that vanished after it was listed, with shortening on: its copy
// can't be made, and a copy of the same name left in Sent by an earlier run
// must not go out in its place.
#include <gtest/gtest.h>

#include "unit/making/making_rig.h"

namespace quorvel::testing {
namespace {

TEST(StaleCopyTest, VanishedFileNeverAttachesAnEarlierRunsCopy) {
  MakingRig rig({{"report.zip", "new bytes"}, {"notes.txt", "notes"}});
  rig.files.AddFile(std::string(MakingRig::kSentDir) + "report.zi", "bytes of an earlier run");
  rig.window.Inputs().CBox_Ren = true;
  rig.Select({"report.zip", "notes.txt"});
  rig.files.Remove(std::string(MakingRig::kFolder) + "\\report.zip");

  MakeClick(rig.window, rig.context);

  // No message for the vanished file; the earlier copy is left alone.
  ASSERT_EQ(rig.processes.started.size(), 1u);
  EXPECT_EQ(rig.processes.started[0].commandLine.find("report.zi"), std::string::npos);
  ASSERT_TRUE(rig.files.Exists(std::string(MakingRig::kSentDir) + "report.zi"));
  EXPECT_EQ(rig.files.Find(std::string(MakingRig::kSentDir) + "report.zi")->content, "bytes of an earlier run");
  // The file that is still there is copied as usual.
  const auto* notes = rig.files.Find(std::string(MakingRig::kSentDir) + "notes.tx");
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes->content, "notes");
}

}  // namespace
}  // namespace quorvel::testing
