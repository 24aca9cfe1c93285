#pragma once
// Drives the real Quorvel.exe as a user would: a fresh program folder per
// case, the stand-in mail client registered as The Bat!, the window found by
// its title and its controls by their ids, error boxes read and answered.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "support/win32_scratch.h"

namespace quorvel::e2e {

// UTF-8 in, UTF-8 out; the Win32 calls take the wide forms.
std::wstring W(const std::string& text);
std::string U(const std::wstring& text);

// The case folders live beside the driver, so the message check run after it
// (check_messages.py) finds them.
std::wstring DriverFolder();  // ends with a backslash
std::wstring CasesFolder();   // DriverFolder() + "cases\"

using win32::testing::Exists;
using win32::testing::ReadBytes;
using win32::testing::RemoveTree;
using win32::testing::WriteBytes;
void MakeFolder(const std::wstring& folder);
// Names of the files (not folders) matching pattern.
std::vector<std::wstring> FileNames(const std::wstring& pattern);
std::string LowerAsciiLetters(std::string text);
// Polls until done() holds or timeoutMs passes.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 20000);

// HKCU\Software\RIT\The Bat!, put back as it was when this object goes.
class TheBatRegistration {
 public:
  TheBatRegistration();
  ~TheBatRegistration();
  TheBatRegistration(const TheBatRegistration&) = delete;
  TheBatRegistration& operator=(const TheBatRegistration&) = delete;
  void Register(const std::wstring& workingDirectory, const std::wstring& exePath);

 private:
  struct Saved {
    std::wstring name;
    DWORD type = 0;
    std::vector<BYTE> data;
    bool present = false;
  };
  bool ritExisted_ = false;
  bool keyExisted_ = false;
  std::vector<Saved> saved_;
};

// One case's folders: Program\ (Quorvel.exe), The Bat\ (the stand-in and its
// AccOrder.CFG), Data files\ (what gets attached).
struct CaseFolders {
  explicit CaseFolders(const std::string& name);
  std::wstring root, program, bat, data;
  std::wstring Outbox() const { return bat + L"Outbox\\"; }
  std::wstring Sent() const { return bat + L"Sent\\"; }
  std::wstring Settings() const { return program + L"Quorvel.ini"; }
  std::string Log() const { return ReadBytes(bat + L"mail-standin.log"); }
  // How many times what is in the stand-in's log.
  size_t Logged(const std::string& what) const;
  // Quorvel.log beside Quorvel.ini, as it is.
  std::string JournalText() const { return ReadBytes(program + L"Quorvel.log"); }
  // Each of its lines without its time stamp; check_messages.py compares its
  // message lines with the messages made.
  std::vector<std::string> Journal() const;
  // Writes AccOrder.CFG: each account after two leading characters, cp1251.
  void WriteAccounts(const std::vector<std::string>& accounts) const;
};

// The controls of the main window, found by id on their own parents.
struct Controls {
  explicit Controls(HWND form);
  HWND form;
  HWND CB_Acc, Edit_To, Edit_Folder, GB_Subj, GB_Mess, GB_Time, CBox_Ren, DCBox, DLBox, FLBox, Edit_Type;
  HWND But_Start, But_Hide, But_Help, But_Close, Lab_Acc, Label1;
  HWND RB_SForGmailDrive, RB_SFileNameAttach, RB_SOther, Edit_SOther;
  HWND RB_MOnlyMake, RB_MSentPeriod, RxSpin_MSentPeriod, Pan_MTime, RB_MMin, RB_MSec;
  HWND RB_TAfterMake, RB_TWait, RxSpin_THour, RxSpin_TMin, Lab_THour, Lab_TMin;
  bool AllFound() const;
};

// Cross-process reads and writes of controls; the texts are marshalled.
std::string Text(HWND hwnd);
void SetText(HWND hwnd, const std::string& text);
bool Checked(HWND button);
bool Enabled(HWND hwnd);
void Click(HWND button);  // returns when the click has been handled
std::vector<std::string> ListItems(HWND listBox);
std::vector<std::string> ComboItems(HWND comboBox);
std::vector<std::string> SelectedItems(HWND listBox);
// Selects the items of listBox with these names; false when one is missing.
bool SelectItems(HWND listBox, const std::vector<std::string>& names);

struct ErrorBox {
  std::string caption, text;
  std::vector<std::string> buttons;  // the visible ones' captions, in order
};

// A running Quorvel.exe; a process still alive at the end is terminated.
class QuorvelProcess {
 public:
  ~QuorvelProcess();
  // Starts exe with currentDirectory as its current directory.
  bool Start(const std::wstring& exe, const std::wstring& currentDirectory);
  DWORD Id() const { return info_.dwProcessId; }
  // The visible main window ("Quorvel  ver 1.1", not a message box), or null.
  HWND WaitForForm(int timeoutMs = 20000) const;
  // Top-level windows of the process of a class, visible ones only.
  std::vector<HWND> Windows(const wchar_t* className, bool visibleOnly = true) const;
  // Reads the first message box of the process and presses its button with
  // the id press (IDOK, IDYES, IDNO); false when there is none.
  bool AnswerErrorBox(ErrorBox* box, int press = IDOK, int timeoutMs = 20000) const;
  bool HasErrorBox() const { return !Windows(L"#32770").empty(); }
  // Waits for the process to end; false on a timeout.
  bool WaitForExit(DWORD* exitCode, int timeoutMs = 20000);
  bool Running() const;
  // Ends the process at once, as a crash or Task Manager would.
  void Kill();

 private:
  PROCESS_INFORMATION info_{};
};

// The lines of a profile file without their line ends, blank lines dropped.
std::vector<std::string> SettingsLines(const std::wstring& path);

}  // namespace quorvel::e2e
