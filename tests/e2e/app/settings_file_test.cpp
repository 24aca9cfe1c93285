// The bytes of Quorvel.ini after a close: one write for a file of our section
// alone, others' lines kept, and UTF-16 once a text needs more than cp1251.
#include <gmock/gmock.h>

#include "app_fixture.h"

namespace quorvel::e2e {
namespace {

std::string Cp1251(const std::string& text) {
  std::wstring wide = W(text);
  std::string out(wide.size() * 2, '\0');
  out.resize(static_cast<size_t>(WideCharToMultiByte(1251, 0, wide.data(), static_cast<int>(wide.size()),
                                                     out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

std::string Utf16File(const std::string& text) {
  std::wstring wide = W(text);
  return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(wchar_t));
}

class SettingsFileTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    folders_->WriteAccounts(kAccounts);
    WriteBytes(folders_->data + L"one.zip", "1");
  }
  std::string DataFolder() const { return U(folders_->data.substr(0, folders_->data.size() - 1)); }
  // Our section as the program writes it with the window's defaults, To and
  // Acc as given.
  std::string OurSection(const std::string& acc, const std::string& to) const {
    return "[Option]\r\nAcc=" + acc + "\r\nTo=" + to +
           "\r\nFolder=\r\nForGmailDrive=1\r\nFileNameAttach=0\r\nRBOther=0\r\nEditOther=\r\nOnlyMake=1\r\n"
           "RBSentPeriod=0\r\nRSSentPeriod=0\r\nMMin=1\r\nMSec=0\r\nAfterMake=1\r\nWait=0\r\nTHour=0\r\n"
           "TMin=0\r\nRen=0\r\nDLBox=" +
           DataFolder() + "\r\nType=*.*\r\n";
  }
};

TEST_F(SettingsFileTest, BytesAfterAClose) {
  const std::string others = "; заметки\r\n[Другое]\r\nКлюч=значение\r\n";
  const struct {
    const char* what;
    std::string before;  // the file's bytes; empty: no file
    std::string after;
  } cases[] = {
      {"no file", "", Cp1251(OurSection("0", "почта@example.org"))},
      {"our section alone", Cp1251(OurSection("1", "old@example.org")),
       Cp1251(OurSection("1", "почта@example.org"))},
      {"others' lines before ours", Cp1251(others + OurSection("1", "old@example.org")),
       Cp1251(others + OurSection("1", "почта@example.org"))},
      {"others' lines after ours", Cp1251(OurSection("1", "old@example.org") + others),
       Cp1251(OurSection("1", "почта@example.org") + others)},
      {"a UTF-16 file", Utf16File(OurSection("1", "Ωμέγα@example.org")),
       Utf16File(OurSection("1", "почта@example.org"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    DeleteFileW(folders_->Settings().c_str());
    if (!c.before.empty()) {
      ASSERT_TRUE(WriteBytes(folders_->Settings(), c.before));
    }
    ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
    SetText(controls_->Edit_To, "почта@example.org");
    ASSERT_NO_FATAL_FAILURE(CloseByButton());
    EXPECT_EQ(ReadBytes(folders_->Settings()), c.after);
  }
}

// Saved by an editor as UTF-8 with its mark, the file is UTF-16 LE before the
// settings are read (Windows would read UTF-8 as ANSI), every line kept.
TEST_F(SettingsFileTest, AUtf8FileIsUnicodeFromTheStart) {
  const std::string others = "; заметки Ωμέγα\r\n[Другое]\r\nКлюч=значение\r\n";
  const std::string text = others + "[Option]\r\nTo=почта@example.org\r\nRen=1\r\n";
  ASSERT_TRUE(WriteBytes(folders_->Settings(), "\xEF\xBB\xBF" + text));
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  EXPECT_EQ(ReadBytes(folders_->Settings()), Utf16File(text));
  EXPECT_EQ(Text(controls_->Edit_To), "почта@example.org");
  EXPECT_TRUE(Checked(controls_->CBox_Ren));
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  const std::string after = ReadBytes(folders_->Settings());
  EXPECT_EQ(after.substr(0, Utf16File(others).size()), Utf16File(others)) << "others' lines kept";
}

// A close that can't write reports it and keeps the window: in one write and
// key by key, in an ANSI file and in a UTF-16 one.
TEST_F(SettingsFileTest, AFailedWriteKeepsTheWindowOpenEitherWay) {
  const struct {
    const char* what;
    std::string (*encode)(const std::string&);
    std::string text;
  } cases[] = {
      {"our section alone", Cp1251, OurSection("1", "old@example.org")},
      {"others' lines", Cp1251, "[Другое]\r\nA=b\r\n"},
      {"UTF-16, our section alone", Utf16File, OurSection("1", "Ωμέγα@example.org")},
      {"UTF-16, others' lines", Utf16File, "[Άλλο]\r\nA=b\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string before = c.encode(c.text);
    ASSERT_TRUE(WriteBytes(folders_->Settings(), before));
    ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
    SetText(controls_->Edit_To, "new@example.org");
    // Another program reads the file and lets others only read it.
    HANDLE held = CreateFileW(folders_->Settings().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    PostMessageW(controls_->But_Close, BM_CLICK, 0, 0);
    ErrorBox box;
    ASSERT_TRUE(process_->AnswerErrorBox(&box));
    EXPECT_EQ(box.text, "Unable to write to " + U(folders_->Settings()) + ".");
    CloseHandle(held);
    ASSERT_TRUE(process_->Running());
    EXPECT_TRUE(IsWindowVisible(controls_->form));
    EXPECT_EQ(ReadBytes(folders_->Settings()), before);
    ASSERT_NO_FATAL_FAILURE(CloseByButton());
    const std::string after = ReadBytes(folders_->Settings());
    EXPECT_EQ(after.substr(0, 2) == "\xFF\xFE", c.encode == Utf16File);
    EXPECT_THAT(after, ::testing::HasSubstr(c.encode("\r\nTo=new@example.org\r\n").substr(
                           c.encode == Utf16File ? 2 : 0)));
  }
}

TEST_F(SettingsFileTest, TextsOutsideTheCodePageSurviveARestart) {
  // Cyrillic alone: the file stays cp1251, byte for byte.
  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  Click(controls_->RB_SOther);
  SetText(controls_->Edit_SOther, "Отчёт");
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  EXPECT_THAT(ReadBytes(folders_->Settings()), ::testing::HasSubstr("\r\nEditOther=\xCE\xF2\xF7\xB8\xF2\r\n"));

  // No file: the folder list shows the folder the program starts in.
  DeleteFileW(folders_->Settings().c_str());
  const std::wstring folder = L"C:\\данные\\報告";
  RemoveTree(L"C:\\данные");
  MakeFolder(folder);
  ASSERT_TRUE(WriteBytes(folder + L"\\αρχείο.txt", "x"));
  ASSERT_NO_FATAL_FAILURE(Launch(folder));
  Click(controls_->RB_SOther);
  SetText(controls_->Edit_SOther, "Ετήσια αναφορά");
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  const std::string bytes = ReadBytes(folders_->Settings());
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  EXPECT_THAT(bytes, ::testing::HasSubstr(Utf16File("\r\nEditOther=Ετήσια αναφορά\r\n").substr(2)));
  EXPECT_THAT(bytes, ::testing::HasSubstr(Utf16File("\r\nDLBox=C:\\данные\\報告\r\n").substr(2)));

  ASSERT_NO_FATAL_FAILURE(Launch(folders_->data));
  EXPECT_EQ(Text(controls_->Edit_SOther), "Ετήσια αναφορά");
  EXPECT_TRUE(Checked(controls_->RB_SOther));
  EXPECT_EQ(ListItems(controls_->FLBox), std::vector<std::string>{"αρχείο.txt"}) << "back in the stored folder";
  ASSERT_NO_FATAL_FAILURE(CloseByButton());
  RemoveTree(L"C:\\данные");
}

}  // namespace
}  // namespace quorvel::e2e
