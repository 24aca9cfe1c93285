// How the close writes the settings file: in one call when the file is ours
// alone, key by key when it holds anything else, every key of the section
// present afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "environment/settings.h"
#include "platform/error.h"
#include "support/fakes.h"
#include "unit/environment/fake_settings_window.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The settings file every SaveTest loads and saves through the fake profiles.
const std::string kFile = "C:\\q\\Quorvel.ini";

// The nineteen writes of a first start with the fake window's defaults, in the save's write order.
// OurSection builds files from a prefix of this list.
const std::vector<std::string> kFirstStartWrites = {
    "Acc=0",     "To=",    "Folder=", "ForGmailDrive=1", "FileNameAttach=0", "RBOther=0", "EditOther=",
    "OnlyMake=1", "RBSentPeriod=0", "RSSentPeriod=0", "MMin=1", "MSec=0", "AfterMake=1", "Wait=0",
    "THour=0",   "TMin=0", "Ren=0",   "DLBox=C:\\work",  "Type=*.*"};

// The [Option] header followed by the first keys entries, each line ended by CR LF. More than
// nineteen would read past the list.
std::string OurSection(int keys) {
  std::string text = "[Option]\r\n";
  for (int i = 0; i < keys; ++i) text += kFirstStartWrites[i] + "\r\n";
  return text;
}

TEST(HoldsOnlyOurSectionTest, OursAloneInWriteOrder) {
  const struct {
    const char* what;
    std::string text;
    bool ours;
  } cases[] = {
      {"missing or empty", "", true},
      {"header alone", "[Option]\r\n", true},
      {"all nineteen", OurSection(19), true},
      {"the first keys", OurSection(3), true},
      {"values of any kind", "[Option]\r\nAcc=-1\r\nTo= a=b; \"c\" \r\n", true},
      {"a key twice", OurSection(19) + "Type=*.*\r\n", false},
      {"another order", "[Option]\r\nTo=\r\nAcc=0\r\n", false},
      {"a gap in the order", "[Option]\r\nAcc=0\r\nFolder=\r\n", false},
      {"not our key", "[Option]\r\nAcc=0\r\nColour=red\r\n", false},
      {"another spelling", "[option]\r\nAcc=0\r\n", false},
      {"key in other case", "[Option]\r\nACC=0\r\n", false},
      {"blank before the sign", "[Option]\r\nAcc =0\r\n", false},
      {"a comment", "[Option]\r\n;mine\r\nAcc=0\r\n", false},
      {"another section before", "[Other]\r\n" + OurSection(19), false},
      {"another section after", OurSection(19) + "[Other]\r\n", false},
      {"a blank line", OurSection(2) + "\r\n", false},
      {"line feeds only", "[Option]\nAcc=0\n", false},
      {"a bare carriage return", "[Option]\r\nAcc=0\rTo=\r\n", false},
      {"last line unended", "[Option]\r\nAcc=0", false},
      {"the SMTP section after", OurSection(19) + "[SMTP]\r\nServer=smtp.x.ru\r\nPort=587\r\n", true},
      {"the SMTP section before", "[SMTP]\r\nFrom=a@b\r\nChosen=1\r\n" + OurSection(2), true},
      {"the SMTP section alone", "[SMTP]\r\nServer=smtp.x.ru\r\n", true},
      {"an empty line before it", OurSection(2) + "\r\n[SMTP]\r\nServer=s\r\n", true},
      {"not its key", OurSection(2) + "[SMTP]\r\nServer=s\r\nPassword=x\r\n", false},
      {"a third section", OurSection(2) + "[SMTP]\r\nServer=s\r\n[Other]\r\n", false},
      {"its header as a value", "[Option]\r\nAcc=0\r\nTo=[SMTP]\r\n", true},
      {"one byte before its header", "\n[SMTP]\r\nServer=s\r\n", false},
  };
  // Ours means our keys form an unbroken prefix of the write order, in exact case, with no blank
  // before the sign and CR LF after every line. Nothing else may appear except an [SMTP] section
  // with the keys accepted here, and a blank line is allowed only just before that header.
  for (const auto& c : cases) EXPECT_EQ(HoldsOnlyOurSection(c.text), c.ours) << c.what;
}

// Fake profiles and a fake window showing two accounts, plus the AppliedSettings that the start
// records and the save consults.
class SaveTest : public ::testing::Test {
 protected:
  SaveTest() { window.accounts = {"Home", "Work"}; }
  // As the start-up does it: load, keep "Acc" when the accounts were not
  // read, note what is shown.
  void Start() {
    // Loading can raise partway through, as the DLBox test shows, and then the next two steps are
    // skipped.
    LoadSettings(profiles, kFile, window, applied);
    if (window.accounts.empty()) applied.KeepStored("Acc");
    applied.TakeSnapshot(window);
  }
  void Save() { SaveSettings(profiles, kFile, window, applied); }

  testing::FakeProfiles profiles;
  testing::FakeSettingsWindow window;
  AppliedSettings applied;
};

// The account list could not be read and there is no file yet: "Acc" is held
// back, but the file lacks it, so it is written with its default in its place.
TEST_F(SaveTest, FirstStartWithoutAccountsWritesAllNineteenKeysInWriteOrder) {
  // With no accounts and nothing selected, the start holds "Acc" back, yet the file still receives
  // its default 0.
  window.accounts.clear();
  window.accountIndex = -1;
  Start();
  Save();
  EXPECT_THAT(profiles.writes, ElementsAreArray(kFirstStartWrites));

  // A stored "Acc" stays, whether or not the rest goes in one call.
  profiles.writes.clear();
  // The first save wrote Acc as the file's first pair. Setting it to 1 and starting again from
  // fresh AppliedSettings makes the save write only the other 18 keys.
  profiles.files[kFile][0].second = "1";
  applied = {};
  Start();
  Save();
  EXPECT_EQ(profiles.files[kFile][0], (std::pair<std::string, std::string>("Acc", "1")));
  EXPECT_EQ(profiles.writes.size(), 18u);
}

TEST_F(SaveTest, KeysNeverShownAndMissingFromTheFileAreWrittenWithTheirDefaults) {
  // The fake window refuses C:\Gone, so loading raises at DLBox. DLBox keeps its stored value, and
  // the missing Type is appended with *.*.
  profiles.files[kFile] = {{"To", "me@example.org"}, {"DLBox", "C:\\Gone"}};  // no "Type"
  EXPECT_THROW(Start(), Error);
  Save();
  EXPECT_EQ(profiles.files[kFile].back(), (std::pair<std::string, std::string>("Type", "*.*")));
  EXPECT_EQ(profiles.files[kFile][1], (std::pair<std::string, std::string>("DLBox", "C:\\Gone")));
}

// sectionWrites counts one-call writes of the section: one for no file, for our section in order,
// or with the SMTP section, and none when the save goes key by key. Every case logs all 19 key
// writes.
TEST_F(SaveTest, OneCallForAFileOfOurSectionAloneKeyByKeyForAnythingElse) {
  const struct {
    const char* what;
    std::string others;  // ahead of our section
    std::vector<std::pair<std::string, std::string>> ours;
    int sectionWrites;
  } cases[] = {
      {"no file", "", {}, 1},
      {"our section as written", "", {{"Acc", "1"}, {"To", "x@y"}}, 1},
      {"our keys in another order", "", {{"To", "x@y"}, {"Acc", "1"}}, 0},
      {"another section", "[Other]\r\nA=b\r\n", {{"Acc", "1"}}, 0},
      {"a comment", ";mine\r\n", {}, 0},
      {"the SMTP section", "[SMTP]\r\nServer=smtp.x.ru\r\nChosen=1\r\n", {{"Acc", "1"}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    profiles = {};
    // An SMTP case goes to the fake as a parsed section, and any other text is stored as raw lines
    // ahead of ours.
    if (c.others.rfind("[SMTP]", 0) == 0) {
      profiles.sections[kFile] = {{"SMTP", {{"Server", "smtp.x.ru"}, {"Chosen", "1"}}}};
    } else if (!c.others.empty()) {
      profiles.others[kFile] = c.others;
    }
    if (!c.ours.empty()) profiles.files[kFile] = c.ours;
    applied = {};
    Start();
    // Edit 0 is the To box, so the save's second write carries the new address.
    window.edits[0] = "new@example.org";
    Save();
    EXPECT_EQ(profiles.sectionWrites, c.sectionWrites);
    EXPECT_EQ(profiles.writes.size(), 19u);
    EXPECT_EQ(profiles.writes[1], "To=new@example.org");
    // The SMTP section, or whatever stood ahead of our section, comes out of the save unchanged.
    if (c.others.rfind("[SMTP]", 0) == 0) {
      EXPECT_EQ(profiles.ReadWhole(kFile)->substr(profiles.ReadWhole(kFile)->find("[SMTP]")), c.others)
          << "the SMTP section stays";
    } else {
      EXPECT_EQ(profiles.ReadWhole(kFile)->substr(0, c.others.size()), c.others);
    }
  }
}

// A read-only file makes the one-call write fail. The save raises with the file's path, logs no
// key writes and leaves no file behind.
TEST_F(SaveTest, AFailedOneCallWriteRaises) {
  Start();
  profiles.readOnlyFiles.insert(kFile);
  try {
    Save();
    FAIL() << "no error raised";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Unable to write to C:\\q\\Quorvel.ini");
  }
  EXPECT_TRUE(profiles.writes.empty());
  EXPECT_FALSE(profiles.files.count(kFile));
}

}  // namespace
}  // namespace quorvel
