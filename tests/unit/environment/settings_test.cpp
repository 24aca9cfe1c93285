/*
 * Tests that load the option settings from a fake profile store into a fake settings window and
 * save them back. The fixture's StartUp calls LoadSettings, keeps the text of any Error it throws,
 * marks "Acc" as kept from the file when asked, and then takes the window snapshot in
 * AppliedSettings. Save passes the same three objects to SaveSettings, so a snapshot must exist
 * before each save. The expectations read window.log for the handlers a load triggers,
 * profiles.writes for the order of written keys, and the stored file for keys that a failed or
 * partial load must leave as they were.
 */
#include "environment/settings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/error.h"
#include "support/fakes.h"
#include "unit/environment/fake_settings_window.h"

namespace quorvel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using R = SettingsRadio;
using S = SettingsSpin;
using Keys = std::vector<std::pair<std::string, std::string>>;

// The same path names the file in profiles.files and appears in the write error text checked in
// FailedWriteRaisesAndStopsAndTheNextCloseStartsAgain.
const std::string kFile = "C:\\q\\Quorvel.ini";

// Every key SaveSettings writes, in its write order, so a load followed by a save into an emptied
// store reproduces this vector entry for entry; "Acc" 1 selects the fixture's second account,
// "Work".
const Keys kExample = {
    {"Acc", "1"},
    {"To", ""},
    {"Folder", "backup"},
    {"ForGmailDrive", "1"},
    {"FileNameAttach", "0"},
    {"RBOther", "0"},
    {"EditOther", ""},
    {"OnlyMake", "0"},
    {"RBSentPeriod", "1"},
    {"RSSentPeriod", "2"},
    {"MMin", "1"},
    {"MSec", "0"},
    {"AfterMake", "1"},
    {"Wait", "0"},
    {"THour", "0"},
    {"TMin", "0"},
    {"Ren", "1"},
    {"DLBox", "C:\\Files"},
    {"Type", "*.zip"},
};

class SettingsTest : public ::testing::Test {
 protected:
  // Three accounts, so stored "Acc" values 0 to 2 name Home, Work and Spare.
  SettingsTest() { window.accounts = {"Home", "Work", "Spare"}; }

  // The program's start-up (FormCreate): load, the error to its box, the
  // stored account kept when the list could not be read, then the snapshot of
  // what the window shows. Returns the error's text, empty when none.
  std::string StartUp(bool accountsRead = true) {
    std::string error;
    try {
      // LoadSettings applies keys in order and may throw partway; the keys applied before the
      // throw stay applied, as FolderThatCannotBeEnteredStopsBeforeType shows.
      LoadSettings(profiles, kFile, window, applied);
    } catch (const Error& e) {
      error = e.what();
    }
    // Called after the load and before the snapshot, so SaveSettings leaves "Acc" out and the file
    // keeps its value; see AccountKeptStoredWhenTheListCouldNotBeRead.
    if (!accountsRead) applied.KeepStored("Acc");
    // Taken even after an error, so a later save can compare the window with what the start-up
    // showed and keep the values a failed load never showed.
    applied.TakeSnapshot(window);
    return error;
  }
  // No try here: a failed save's Error reaches the test.
  void Save() { SaveSettings(profiles, kFile, window, applied); }
  // Scans the file's pairs in order and returns the first value under the key; "<missing>" lets an
  // absent key differ from an empty value.
  std::string Stored(const std::string& key) {
    for (const auto& [k, v] : profiles.files[kFile])
      if (k == key) return v;
    return "<missing>";
  }

  // Holds each file as ordered key and value pairs and records each write as "key=value" in
  // writes.
  testing::FakeProfiles profiles;
  testing::FakeSettingsWindow window;
  AppliedSettings applied;
};

TEST_F(SettingsTest, FirstStartShowsTheDesignAndCloseWritesEveryKeyInWriteOrder) {
  StartUp();
  // With no file, "Acc" reads as 0 and the first account is selected.
  EXPECT_EQ(window.accountIndex, 0);
  EXPECT_THAT(window.log, IsEmpty()) << "defaults equal the design values, so no handler runs";
  EXPECT_TRUE(applied.AllApplied());

  Save();
  // The 19 keys in the fixed write order; the empty Folder, DLBox taken from the fake window's
  // folder C:\work and Type "*.*" are the start-up values saved unchanged.
  EXPECT_THAT(profiles.writes, ElementsAre("Acc=0", "To=", "Folder=", "ForGmailDrive=1", "FileNameAttach=0",
                                           "RBOther=0", "EditOther=", "OnlyMake=1", "RBSentPeriod=0",
                                           "RSSentPeriod=0", "MMin=1", "MSec=0", "AfterMake=1", "Wait=0",
                                           "THour=0", "TMin=0", "Ren=0", "DLBox=C:\\work", "Type=*.*"));
}

TEST_F(SettingsTest, ExampleFileLoadsAndIsWrittenBackAsItWas) {
  profiles.files[kFile] = kExample;
  // The fake window enters only folders listed here; without this line DLBox fails with the folder
  // error and the load stops before Type.
  window.enterableFolders.insert("C:\\Files");
  EXPECT_EQ(StartUp(), "");

  EXPECT_EQ(window.AccountText(), "Work");
  EXPECT_EQ(window.edits[1], "backup");
  EXPECT_TRUE(window.Radio(R::RB_SForGmailDrive));
  EXPECT_TRUE(window.Radio(R::RB_MSentPeriod));
  // RBSentPeriod 1 checks the period button, and OnlyMake in the same group ends unchecked.
  EXPECT_FALSE(window.Radio(R::RB_MOnlyMake));
  EXPECT_TRUE(window.Radio(R::RB_MMin));
  EXPECT_EQ(window.Spin(S::RxSpin_MSentPeriod), 2);
  EXPECT_TRUE(window.ren);
  EXPECT_EQ(window.folder, "C:\\Files");
  EXPECT_EQ(window.edits[3], "*.zip");
  // The folder moves first, then the stored mask reads the list again.
  EXPECT_THAT(window.log, ElementsAre("RB_MOnlyMakeClick", "RxSpin_MSentPeriod 2", "DLBox C:\\Files",
                                      "Edit_TypeChange *.zip"));

  // Emptying the store makes the comparison below depend only on what SaveSettings writes.
  profiles.files.clear();
  Save();
  EXPECT_EQ(profiles.files[kFile], kExample);
}

// The unit's click converts the period box's value; applied first, it
// converts the design's 0, and the stored period is not converted.
TEST_F(SettingsTest, UnitIsAppliedBeforeThePeriod) {
  // MMin 0 and MSec 1 select seconds; 45 is the period to show.
  profiles.files[kFile] = {{"MMin", "0"}, {"MSec", "1"}, {"RSSentPeriod", "45"}};
  StartUp();
  EXPECT_TRUE(window.Radio(R::RB_MSec));
  EXPECT_FALSE(window.Radio(R::RB_MMin));
  // The unit's handler entry comes first and the period then arrives as 45, unconverted.
  EXPECT_THAT(window.log, ElementsAre("RB_MMinClick", "RxSpin_MSentPeriod 45"));
}

TEST_F(SettingsTest, LastTrueKeyOfAGroupDecidesAndAllFalseChecksNone) {
  // Within a group the later key with a nonzero value wins: RBOther beats ForGmailDrive and Wait
  // beats AfterMake, while the mode and unit groups have no true key and end with no button
  // checked.
  profiles.files[kFile] = {{"ForGmailDrive", "1"}, {"RBOther", "1"}, {"OnlyMake", "0"},
                           {"RBSentPeriod", "0"},  {"MMin", "0"},    {"MSec", "0"},
                           {"AfterMake", "1"},     {"Wait", "1"}};
  StartUp();
  EXPECT_TRUE(window.Radio(R::RB_SOther));
  EXPECT_FALSE(window.Radio(R::RB_SForGmailDrive));
  EXPECT_FALSE(window.Radio(R::RB_MOnlyMake));
  EXPECT_FALSE(window.Radio(R::RB_MSentPeriod));
  EXPECT_FALSE(window.Radio(R::RB_MMin));
  EXPECT_FALSE(window.Radio(R::RB_MSec));
  EXPECT_TRUE(window.Radio(R::RB_TWait));
  EXPECT_FALSE(window.Radio(R::RB_TAfterMake));
  // Only the two groups whose checked button moved off the start-up choice log an entry, named
  // after that group's start-up button; groups left with none checked log nothing.
  EXPECT_THAT(window.log, ElementsAre("RB_SForGmailDriveClick", "RB_TAfterMakeClick"));
}

// One row: a key and its stored text, a function that renders the resulting window state as text,
// and the text expected.
struct AppliedCase {
  const char* key;
  const char* stored;
  std::string (*observe)(testing::FakeSettingsWindow&);
  const char* shown;
};

class StoredValueShownTest : public ::testing::TestWithParam<AppliedCase> {};

// Loads with no snapshot and no error capture, so a thrown Error fails the row.
TEST_P(StoredValueShownTest, Shows) {
  const AppliedCase& c = GetParam();
  testing::FakeProfiles profiles;
  profiles.files[kFile] = {{c.key, c.stored}};
  testing::FakeSettingsWindow window;
  // The fixture's account list, so "Acc" 2 names "Spare".
  window.accounts = {"Home", "Work", "Spare"};
  AppliedSettings applied;
  LoadSettings(profiles, kFile, window, applied);
  EXPECT_EQ(c.observe(window), c.shown);
}

// Each observer turns one piece of window state into text so a single table can compare them all.
std::string Period(testing::FakeSettingsWindow& w) {
  return std::to_string(w.Spin(S::RxSpin_MSentPeriod));
}
std::string Hour(testing::FakeSettingsWindow& w) {
  return std::to_string(w.Spin(S::RxSpin_THour));
}
std::string Minute(testing::FakeSettingsWindow& w) {
  return std::to_string(w.Spin(S::RxSpin_TMin));
}
std::string Ren(testing::FakeSettingsWindow& w) {
  return w.ren ? "checked" : "unchecked";
}
std::string Account(testing::FakeSettingsWindow& w) {
  // Index and shown account, e.g. "Acc" 2 gives "2:Spare".
  return std::to_string(w.accountIndex) + ":" + w.AccountText();
}

// The numbers as read; the window's boxes clamp them (the window tests).
INSTANTIATE_TEST_SUITE_P(Table, StoredValueShownTest,
                         ::testing::Values(AppliedCase{"THour", "0x0A", Hour, "10"},
                                           AppliedCase{"TMin", "12", Minute, "12"},
                                           AppliedCase{"RSSentPeriod", "abc", Period, "0"},
                                           AppliedCase{"RSSentPeriod", "", Period, "0"},
                                           AppliedCase{"Ren", "yes", Ren, "unchecked"},
                                           AppliedCase{"Ren", "2", Ren, "checked"},
                                           AppliedCase{"Acc", "2", Account, "2:Spare"}));

TEST_F(SettingsTest, EmptyTypeIsAppliedAsEmpty) {
  // An empty stored Type is a value, not an absence: it still replaces "*.*" and runs the change
  // handler with empty text.
  profiles.files[kFile] = {{"Type", ""}};
  StartUp();
  EXPECT_EQ(window.edits[3], "");
  EXPECT_THAT(window.log, ElementsAre("Edit_TypeChange "));
}

TEST_F(SettingsTest, EmptyFolderKeepsTheFolderShown) {
  // An empty DLBox leaves the fake window's folder at C:\work and logs no folder entry, yet Type
  // still applies and every key counts as applied.
  profiles.files[kFile] = {{"DLBox", ""}, {"Type", "*.zip"}};
  StartUp();
  EXPECT_EQ(window.folder, "C:\\work");
  EXPECT_THAT(window.log, ElementsAre("Edit_TypeChange *.zip"));
  EXPECT_TRUE(applied.AllApplied());
}

TEST_F(SettingsTest, FolderThatCannotBeEnteredStopsBeforeType) {
  profiles.files[kFile] = {{"Ren", "1"}, {"DLBox", "C:\\Gone"}, {"Type", "*.zip"}};
  // Called directly rather than through StartUp so the thrown Error itself is caught here and no
  // snapshot is taken.
  try {
    LoadSettings(profiles, kFile, window, applied);
    FAIL() << "no error raised";
  } catch (const Error& e) {
    // The same text StartUp returns in AfterAFailedFolderCloseKeepsWhatWasNotShownUnlessChanged
    // when the folder cannot be entered.
    EXPECT_EQ(e.what(), IoErrorText(3));
  }
  EXPECT_TRUE(window.ren) << "keys before the folder are applied";
  // Loading stops at DLBox: the folder, the mask and the log stay at the window's starting state.
  EXPECT_EQ(window.folder, "C:\\work");
  EXPECT_EQ(window.edits[3], "*.*");
  EXPECT_THAT(window.log, IsEmpty());
  // Applied state is tracked per key, so Ren, read before DLBox, is marked while DLBox and Type
  // are not.
  EXPECT_TRUE(applied.IsApplied("Ren"));
  EXPECT_FALSE(applied.IsApplied("DLBox"));
  EXPECT_FALSE(applied.IsApplied("Type"));
}

// Profile store whose Write fails for the single key named in failAt and passes every other write
// to the fake; while failAt is empty no write fails, since every key written here has a name.
class FailingProfiles : public testing::FakeProfiles {
 public:
  std::string failAt;
  bool Write(const std::string& file, const std::string& section, const std::string& key,
             const std::string& value) override {
    // Returns before delegating, so the failed key never reaches writes.
    if (key == failAt) return false;
    return FakeProfiles::Write(file, section, key, value);
  }
};

TEST(SaveSettingsTest, FailedWriteRaisesAndStopsAndTheNextCloseStartsAgain) {
  FailingProfiles profiles;
  profiles.others[kFile] = "[Other]\r\n";  // written key by key
  testing::FakeSettingsWindow window;
  window.accounts = {"Home"};
  AppliedSettings applied;
  LoadSettings(profiles, kFile, window, applied);
  applied.TakeSnapshot(window);
  // RSSentPeriod is tenth in the write order, so nine writes succeed first.
  profiles.failAt = "RSSentPeriod";
  try {
    SaveSettings(profiles, kFile, window, applied);
    FAIL() << "no error raised";
  } catch (const Error& e) {
    EXPECT_STREQ(e.what(), "Unable to write to C:\\q\\Quorvel.ini");
    // The exception text has no final period; ErrorBoxText adds one for the box.
    EXPECT_EQ(ErrorBoxText(e.what()), "Unable to write to C:\\q\\Quorvel.ini.");
  }
  EXPECT_THAT(profiles.writes, ElementsAre("Acc=0", "To=", "Folder=", "ForGmailDrive=1", "FileNameAttach=0",
                                           "RBOther=0", "EditOther=", "OnlyMake=1", "RBSentPeriod=0"));

  // The next save starts again from "Acc" and writes all 19 keys, so the failure leaves no
  // position to resume from.
  profiles.failAt.clear();
  profiles.writes.clear();
  SaveSettings(profiles, kFile, window, applied);
  ASSERT_EQ(profiles.writes.size(), 19u);
  EXPECT_EQ(profiles.writes.front(), "Acc=0");
}

TEST(SaveSettingsTest, ReadOnlyFileWritesNothing) {
  testing::FakeProfiles profiles;
  profiles.readOnlyFiles.insert(kFile);
  testing::FakeSettingsWindow window;
  AppliedSettings applied;
  LoadSettings(profiles, kFile, window, applied);
  applied.TakeSnapshot(window);
  // SaveSettings throws before its first write, so no key is written at all.
  EXPECT_THROW(SaveSettings(profiles, kFile, window, applied), Error);
  EXPECT_THAT(profiles.writes, IsEmpty());
}

// The folder and the mask that were never shown keep their stored values
// unless the user changes them; a changed one is written like any other.
TEST_F(SettingsTest, AfterAFailedFolderCloseKeepsWhatWasNotShownUnlessChanged) {
  // Each case gives the text typed into the mask box after start-up, the mask expected in the
  // file, and the count of writes: 17 when DLBox and Type are both skipped, 18 when the changed
  // Type is written.
  const struct {
    const char* typed;  // into Edit_Type after the start-up; nullptr: left alone
    const char* type;
    size_t writes;
  } cases[] = {{nullptr, "*.zip", 17}, {"*.txt", "*.txt", 18}};
  for (const auto& c : cases) {
    // All three fixture members are reset so the second case starts from a fresh store, window and
    // snapshot.
    profiles = {};
    window = {};
    window.accounts = {"Home", "Work", "Spare"};
    applied = {};
    profiles.files[kFile] = kExample;  // C:\Files is not enterable here
    // C:\Files is not enterable, so StartUp returns the folder error after the earlier keys are
    // applied.
    EXPECT_EQ(StartUp(), IoErrorText(3));
    window.edits[0] = "me@example.com";  // the user goes on and closes
    if (c.typed) window.edits[3] = c.typed;
    Save();
    EXPECT_EQ(Stored("To"), "me@example.com");
    // DLBox is not written, and the store keeps the value loaded from kExample.
    EXPECT_EQ(Stored("DLBox"), "C:\\Files");
    EXPECT_EQ(Stored("Type"), c.type);
    EXPECT_EQ(profiles.writes.size(), c.writes);
  }
}

TEST_F(SettingsTest, AccountKeptStoredWhenTheListCouldNotBeRead) {
  window.accounts.clear();  // the account file was missing
  profiles.files[kFile] = kExample;
  window.enterableFolders.insert("C:\\Files");
  // Passing false calls KeepStored("Acc") before the snapshot.
  StartUp(false);
  Save();
  EXPECT_EQ(Stored("Acc"), "1");
  EXPECT_THAT(profiles.writes, ::testing::Not(::testing::Contains(::testing::StartsWith("Acc="))));
  // Every key but "Acc": 19 less one.
  EXPECT_EQ(profiles.writes.size(), 18u);
}

}  // namespace
}  // namespace quorvel
