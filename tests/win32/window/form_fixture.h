#pragma once
// TForm1 created with fakes, in a scratch folder of its own that the lists show.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "support/fakes.h"
#include "unit/making/fake_run_files.h"
#include "window/unit1.h"

namespace quorvel::window::testing {

using quorvel::testing::FakeClock;
using quorvel::testing::FakeDialogs;
using quorvel::testing::FakeFileSystem;
using quorvel::testing::FakeProcesses;
using quorvel::testing::FakeProfiles;
using quorvel::testing::FakeRegistry;
using quorvel::testing::FakeRunFiles;
using quorvel::testing::FakeWaiter;

std::string Text(HWND hwnd);
void SetText(HWND hwnd, const std::string& text);
bool Checked(HWND button);
bool Enabled(HWND hwnd);
void Click(HWND button);
// A character as typed: WM_CHAR to the focused box.
void Type(HWND box, const std::wstring& keys);
// What a shown window's client area holds on screen inside area (client
// coordinates), row by row, as COLORREFs.
std::vector<COLORREF> ScreenPixels(HWND window, const RECT& area);
// Paints a control and everything in it again at once, as when it is
// uncovered or takes the focus.
void Repaint(HWND hwnd);
// The place of a control in the client area of window.
RECT PlaceIn(HWND window, HWND control);

// While it lives, radio buttons created on this thread keep their WS_TABSTOP
// bit through BM_SETCHECK, as Windows documents the message. Wine's buttons
// set or clear the bit themselves, which would hide a window that leaves its
// radio buttons' Tab stops wrong.
class DocumentedRadioButtons {
 public:
  DocumentedRadioButtons();
  ~DocumentedRadioButtons();
  DocumentedRadioButtons(const DocumentedRadioButtons&) = delete;
  DocumentedRadioButtons& operator=(const DocumentedRadioButtons&) = delete;

 private:
  HHOOK hook_;
};

// The tooltip text of a control (empty when it has none), once the mouse has
// come over its window.
std::string TipOf(HWND tool);

class FormTest : public ::testing::Test {
 protected:
  // The files are made in the scratch folder before the form lists it.
  void SetUp() override;
  void TearDown() override;
  void MakeForm(const std::vector<std::string>& files = {});
  // What the form is made with; the program's path lies in the scratch folder.
  FormServices Services(platform::Processes& processes, platform::Waiter& waiter);
  FormServices Services() { return Services(processes_, waiter_); }
  std::string SettingsPath() const { return folder_ + "\\Quorvel.ini"; }
  int IndexOf(const std::string& name);
  // At 9:00, Start for every listed file with sending, deferred to 10:00.
  void StartDeferredWait();

  std::string folder_;  // scratch folder, the current directory while the form lives
  std::wstring oldFolder_;
  FakeFileSystem files_;
  FakeProcesses processes_;
  FakeWaiter waiter_;
  FakeClock clock_;
  FakeDialogs dialogs_;
  FakeRegistry registry_;
  FakeProfiles profiles_;
  FakeRunFiles runFiles_;
  std::vector<std::string> opened_;  // addresses handed to the shell
  std::unique_ptr<TForm1> form_;
};

}  // namespace quorvel::window::testing
