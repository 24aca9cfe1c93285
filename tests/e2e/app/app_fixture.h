#pragma once
// A case: fresh folders named after the test, the stand-in registered as
// The Bat! (the key is put back afterwards), the program started and closed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app_driver.h"

namespace quorvel::e2e {

inline const std::vector<std::string> kAccounts = {"Основной", "Gmail Drive"};

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // AccOrder.CFG and Quorvel.ini are cp1251 only under a Russian locale.
    ASSERT_EQ(GetACP(), 1251u) << "run under LC_ALL=ru_RU.UTF-8 (scripts/ctest-wine)";
    folders_ = std::make_unique<CaseFolders>(::testing::UnitTest::GetInstance()->current_test_info()->name());
    ASSERT_TRUE(Exists(folders_->program + L"Quorvel.exe"));
    ASSERT_TRUE(Exists(folders_->bat + L"mail-standin.exe"));
    registration_.Register(folders_->bat, folders_->bat + L"mail-standin.exe");
  }

  // Starts a fresh copy of the program in currentDirectory and finds its
  // window; no error box may come first.
  void Launch(const std::wstring& currentDirectory) {
    process_ = std::make_unique<QuorvelProcess>();
    ASSERT_TRUE(process_->Start(folders_->program + L"Quorvel.exe", currentDirectory));
    HWND form = process_->WaitForForm();
    ASSERT_FALSE(process_->HasErrorBox());
    ASSERT_NE(form, nullptr) << "no main window";
    controls_ = std::make_unique<Controls>(form);
    ASSERT_TRUE(controls_->AllFound());
  }

  // Presses Выход and expects the program to end with code 0.
  void CloseByButton() {
    PostMessageW(controls_->But_Close, BM_CLICK, 0, 0);
    ExpectExit();
  }

  void ExpectExit() {
    DWORD code = 12345;
    ASSERT_TRUE(process_->WaitForExit(&code)) << "the program did not end";
    EXPECT_EQ(code, 0u);
  }

  std::unique_ptr<CaseFolders> folders_;
  TheBatRegistration registration_;
  std::unique_ptr<QuorvelProcess> process_;
  std::unique_ptr<Controls> controls_;
};

}  // namespace quorvel::e2e
