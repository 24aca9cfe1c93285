// "Остановить" in the system and tray menus, the tray tooltip and the taskbar
// button during a run, and the end of the logon during a run.
#include <shobjidl.h>

#include <gmock/gmock.h>

#include <functional>

#include "platform/win32/encoding.h"
#include "platform/win32/win32_platform.h"
#include "win32/window/form_fixture.h"
#include "window/control_ids.h"

namespace quorvel::window::testing {
namespace {

// Turns a clock time into milliseconds since midnight, the unit the fake clock uses. For example,
// At(14, 30, 5) = ((14 * 60 + 30) * 60 + 5) * 1000 = 52205000. The latest time, 23:59:59, gives
// 86399000, which still fits in an int before the cast.
constexpr std::uint32_t At(int h, int m, int s) {
  return static_cast<std::uint32_t>(((h * 60 + m) * 60 + s) * 1000);
}

// Looks the item up by command id, not by position, since FALSE is passed. An id that is not in
// the menu makes GetMenuItemInfoW fail, and the item then reads as disabled.
bool ItemEnabled(HMENU menu, UINT id) {
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STATE;
  if (!GetMenuItemInfoW(menu, id, FALSE, &info)) return false;
  return (info.fState & MFS_DISABLED) == 0;
}

// Reads by position into 64 wide characters, terminator included, so longer text comes back cut
// short. If the call fails, the buffer keeps its empty initial value.
std::string ItemText(HMENU menu, UINT position) {
  wchar_t text[64] = L"";
  GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
  return win32::Narrow(text);
}

// Runs something inside each pause, as the real waiter's message loop would.
class HookedWaiter : public FakeWaiter {
 public:
  // Called once inside every pause with the number of pauses recorded so far. The tests count the
  // pause under way, so the first pause is 1: stopping at 1 leaves one start.
  std::function<void(int pause)> inside;
  void Pause(std::uint64_t ms) override {
    // The FakeWaiter's during hook is set again before every pause, so a change to inside takes
    // effect from the next pause.
    during = [this] {
      if (inside) inside(static_cast<int>(pauses.size()));
    };
    FakeWaiter::Pause(ms);
  }
};

class HookedProcesses : public FakeProcesses {
 public:
  // Runs before the fake records the start. A check made here sees the form as it is while that
  // process launches, and started does not yet hold it.
  std::function<void()> onStart;
  bool Start(const std::string& application, const std::string& commandLine, const std::string& folder,
             std::string* whyNot) override {
    if (onStart) onStart();
    return FakeProcesses::Start(application, commandLine, folder, whyNot);
  }
};

class FormRunControlTest : public FormTest {
 protected:
  // The three files are listed in name order, so one.txt comes first. Remake then replaces the
  // form with one that uses this fixture's hooked fakes.
  void SetUp() override {
    FormTest::SetUp();
    MakeForm({"one.txt", "three.txt", "two.txt"});
    Remake();
  }
  // The form again, with the hooked fakes (or another waiter).
  void Remake() { Remake(waiter); }
  // The old form is destroyed before the new one is built, so only one window of the form exists
  // at a time. Every run then covers all three files, sends them, and pauses two minutes between
  // messages.
  void Remake(platform::Waiter& with) {
    form_.reset();
    form_ = std::make_unique<TForm1>(Services(processes, with));
    SetText(form_->CB_Acc, "box");
    SetText(form_->Edit_To, "me@example.org");
    form_->Lists().SelectAll(true);
    Click(form_->RB_MSentPeriod);
    SetText(form_->RxSpin_MSentPeriod.Edit(), "2");  // minutes
  }
  HMENU SystemMenu() { return GetSystemMenu(form_->Handle(), FALSE); }
  // Whether "Остановить" is enabled in the system menu and the tray menu, which must agree.
  bool StopEnabled() {
    // Both menus are always read and compared, so a mismatch is reported even when the caller only
    // tests the result. A mismatch reads as disabled.
    bool system = ItemEnabled(SystemMenu(), kSysStop);
    bool tray = ItemEnabled(form_->PMenu, IDM_N_Stop);
    EXPECT_EQ(system, tray);
    return system && tray;
  }
  // Goes straight to the tray's command handler instead of opening the menu. The system-menu
  // variant below sends WM_SYSCOMMAND, which is handled before SendMessageW returns.
  void StopFromTray() { form_->RxTray.onCommand(IDM_N_Stop); }
  void StopFromSystemMenu() { SendMessageW(form_->Handle(), WM_SYSCOMMAND, kSysStop, 0); }
  // Chooses the deferred start at hour:minute. The run then waits until the fake clock passes that
  // time and a Timer1 tick arrives.
  void Defer(int hour, int minute) {
    Click(form_->RB_TWait);
    SetText(form_->RxSpin_THour.Edit(), std::to_string(hour));
    SetText(form_->RxSpin_TMin.Edit(), std::to_string(minute));
  }

  HookedWaiter waiter;
  HookedProcesses processes;
};

TEST_F(FormRunControlTest, StopItemsStandAboveTheExitItems) {
  HMENU tray = form_->PMenu;
  // The tray menu has exactly four items, and Stop is third, just above Exit.
  ASSERT_EQ(GetMenuItemCount(tray), 4);
  EXPECT_EQ(ItemText(tray, 0), "&Восстановить");
  EXPECT_EQ(ItemText(tray, 1), "Сервер S&MTP…");
  EXPECT_EQ(ItemText(tray, 2), "&Остановить");
  EXPECT_EQ(ItemText(tray, 3), "В&ыход");
  EXPECT_EQ(GetMenuItemID(tray, 2), IDM_N_Stop);

  HMENU system = SystemMenu();
  // Keeps the last SC_CLOSE found. The ASSERT_GE below ensures that the three items above it
  // exist: a separator, Stop, and another separator.
  int close = -1;
  for (int i = 0; i < GetMenuItemCount(system); ++i)
    if (GetMenuItemID(system, i) == static_cast<UINT>(SC_CLOSE)) close = i;
  ASSERT_GE(close, 3);
  EXPECT_EQ(GetMenuItemID(system, close - 1), 0u) << "separator";
  EXPECT_EQ(GetMenuItemID(system, close - 2), kSysStop);
  EXPECT_EQ(ItemText(system, static_cast<UINT>(close - 2)), "&Остановить");
  EXPECT_EQ(GetMenuItemID(system, close - 3), 0u) << "separator";
}

TEST_F(FormRunControlTest, StopIsEnabledOnlyWhileADeferredStartWaitsOrARunGoesOn) {
  EXPECT_FALSE(StopEnabled()) << "idle";
  std::vector<bool> seen;
  processes.onStart = [&] { seen.push_back(StopEnabled()); };
  waiter.inside = [&](int) { seen.push_back(StopEnabled()); };
  Click(form_->But_Start);
  // Three files sent with a period give three starts and two pauses between them. Stop must be
  // enabled at each of those five points.
  EXPECT_EQ(seen, (std::vector<bool>{true, true, true, true, true})) << "3 starts, 2 pauses";
  EXPECT_FALSE(StopEnabled()) << "after the run";

  Defer(22, 30);
  // At 21:00 the 22:30 start lies ahead, so Start only begins the wait and stays disabled.
  clock_.now = At(21, 0, 0);
  Click(form_->But_Start);
  ASSERT_FALSE(Enabled(form_->But_Start));
  EXPECT_TRUE(StopEnabled()) << "waiting";
}

TEST_F(FormRunControlTest, StopDuringADeferredWaitUnlocksAndNoTickStartsTheRun) {
  // Both passes use the same form. The first pass must leave it idle and unlocked, or the second
  // Click would not begin a new wait.
  for (bool fromTray : {false, true}) {
    SCOPED_TRACE(fromTray ? "tray menu" : "system menu");
    Defer(10, 0);
    clock_.now = At(9, 0, 0);
    Click(form_->But_Start);
    ASSERT_FALSE(Enabled(form_->But_Start));
    fromTray ? StopFromTray() : StopFromSystemMenu();
    EXPECT_TRUE(Enabled(form_->But_Start));
    EXPECT_FALSE(StopEnabled());
    // A tick already queued when the timer went off comes all the same.
    clock_.now = At(10, 0, 1);
    SendMessageW(form_->Handle(), WM_TIMER, TForm1::Timer1, 0);
    EXPECT_TRUE(processes.started.empty());
  }
}

TEST_F(FormRunControlTest, StopInAPauseEndsTheRunAndSelectsWhatWasProcessed) {
  // Stops in the first pause, after one.txt started and before three.txt. The selection then
  // narrows to the one file that was processed.
  waiter.inside = [&](int pause) {
    if (pause == 1) StopFromTray();
  };
  Click(form_->But_Start);
  ASSERT_EQ(processes.started.size(), 1u);
  EXPECT_NE(processes.started[0].commandLine.find("one.txt"), std::string::npos);
  EXPECT_EQ(waiter.interrupts, 1);
  EXPECT_TRUE(Enabled(form_->But_Start)) << "unlocked";
  EXPECT_EQ(form_->Lists().SelectedCount(), 1);
  EXPECT_TRUE(form_->Lists().ItemSelected(IndexOf("one.txt")));
  EXPECT_FALSE(StopEnabled());
}

TEST_F(FormRunControlTest, TrayTooltipSaysWhereTheRunStands) {
  // Hiding puts the form in the tray, where the tooltip is read.
  Click(form_->But_Hide);
  std::vector<std::string> tips;
  auto tip = [&] { tips.push_back(win32::Narrow(form_->RxTray.Tip())); };
  processes.onStart = tip;
  clock_.now = At(14, 30, 5);
  // The tip is read first and then the clock moves on by the two-minute period. From 14:30:05 the
  // first pause names 14:32:05, and the second, starting at 14:32:05, names 14:34:05. After the
  // run the default text comes back.
  waiter.inside = [&](int) {
    tip();
    clock_.now += 120000;
  };
  Click(form_->But_Start);
  tip();
  EXPECT_EQ(tips, (std::vector<std::string>{
                      "Quorvel: письмо 1 из 3", "Quorvel: письмо 1 из 3, следующее в 14:32:05",
                      "Quorvel: письмо 2 из 3", "Quorvel: письмо 2 из 3, следующее в 14:34:05",
                      "Quorvel: письмо 3 из 3", "Quorvel  ver 1.1"}));

  Defer(22, 30);
  Click(form_->But_Start);
  EXPECT_EQ(win32::Narrow(form_->RxTray.Tip()), "Quorvel: запуск в 22:30");
  StopFromTray();
  EXPECT_EQ(win32::Narrow(form_->RxTray.Tip()), "Quorvel  ver 1.1");
}

TEST_F(FormRunControlTest, MessagesWithoutPausesChangeTheTooltipAtMostOnceASecond) {
  Click(form_->But_Hide);
  // A period of 0 means no pauses and no clock movement. All three starts fall in the same second,
  // so the tooltip keeps its first text, "1 из 3".
  SetText(form_->RxSpin_MSentPeriod.Edit(), "0");
  std::vector<std::string> tips;
  processes.onStart = [&] { tips.push_back(win32::Narrow(form_->RxTray.Tip())); };
  Click(form_->But_Start);
  EXPECT_EQ(tips, std::vector<std::string>(3, "Quorvel: письмо 1 из 3"));
  EXPECT_EQ(win32::Narrow(form_->RxTray.Tip()), "Quorvel  ver 1.1") << "the end is shown at once";
}

TEST_F(FormRunControlTest, EndOfTheLogonDuringARunEndsItAtOnceWithoutSaving) {
  HWND hwnd = form_->Handle();
  // The logon ends in the first pause. The form must agree to end it, destroy its window before
  // the second file, and write no settings.
  waiter.inside = [&](int) {
    EXPECT_EQ(SendMessageW(hwnd, WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
  };
  Click(form_->But_Start);
  EXPECT_EQ(processes.started.size(), 1u);
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_TRUE(profiles_.writes.empty());
}

// Between two messages of a run that only creates them, the window's events
// are handled: a stop, or the end of the logon, acts before the next file.
TEST_F(FormRunControlTest, StopAndLogOffActBetweenMessagesWhenOnlyCreating) {
  for (bool logoff : {false, true}) {
    SCOPED_TRACE(logoff ? "log-off" : "stop");
    // The stop pass leaves its form open. The log-off pass rebuilds it so that it starts from
    // fresh inputs with all files selected.
    if (logoff) Remake();
    Click(form_->RB_MOnlyMake);
    processes.started.clear();
    HWND hwnd = form_->Handle();
    // The messages are posted, not sent, so they wait in the queue. They act before the second
    // file only if the form pumps its messages between files of a run without pauses.
    processes.onStart = [&] {
      if (logoff) {
        PostMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
      } else {
        PostMessageW(hwnd, WM_SYSCOMMAND, kSysStop, 0);
      }
    };
    Click(form_->But_Start);
    // Cleared so that no later start posts another stop or log-off.
    processes.onStart = nullptr;
    EXPECT_EQ(processes.started.size(), 1u);
    EXPECT_TRUE(waiter.pauses.empty());
    if (logoff) {
      EXPECT_FALSE(IsWindow(hwnd));
    } else {
      EXPECT_TRUE(Enabled(form_->But_Start)) << "unlocked";
    }
  }
}

// Clicks posted to the button reach it even while it is disabled, as
// automation tools send them: one run, each file once, and a wait under way
// is not started over.
TEST_F(FormRunControlTest, AStartDuringARunOrAWaitIsIgnored) {
  HWND hwnd = form_->Handle();
  const WPARAM click = MAKEWPARAM(IDC_But_Start, BN_CLICKED);
  // Both clicks are queued while the button is enabled. The first, once dispatched, runs the whole
  // run, and the pauses pump the second click during that run. It must be ignored, giving 3 starts
  // and not 6.
  PostMessageW(hwnd, WM_COMMAND, click, reinterpret_cast<LPARAM>(form_->But_Start));
  PostMessageW(hwnd, WM_COMMAND, click, reinterpret_cast<LPARAM>(form_->But_Start));
  int unlockedInPauses = 0;
  // Counts the pauses in which the button is enabled. Each of them must find it locked.
  waiter.inside = [&](int) { unlockedInPauses += Enabled(form_->But_Start) ? 1 : 0; };
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(processes.started.size(), 3u);
  EXPECT_EQ(unlockedInPauses, 0);
  EXPECT_TRUE(Enabled(form_->But_Start));

  processes.started.clear();
  Defer(10, 0);
  clock_.now = At(9, 0, 0);
  Click(form_->But_Start);
  ASSERT_FALSE(Enabled(form_->But_Start)) << "waiting";
  // A start command run now would find no account and say so.
  SetText(form_->CB_Acc, "");
  SendMessageW(hwnd, WM_COMMAND, click, reinterpret_cast<LPARAM>(form_->But_Start));
  EXPECT_TRUE(dialogs_.messages.empty());
  SetText(form_->CB_Acc, "box");
  clock_.now = At(10, 0, 1);
  SendMessageW(hwnd, WM_TIMER, TForm1::Timer1, 0);
  EXPECT_EQ(processes.started.size(), 3u) << "the wait's one run";
  EXPECT_TRUE(Enabled(form_->But_Start));
}

// A wait that never fired says in the journal how the program ended.
TEST_F(FormRunControlTest, AWaitEndedByExitOrLogOffIsJournaled) {
  for (bool logoff : {false, true}) {
    SCOPED_TRACE(logoff ? "log-off" : "exit");
    // Each pass closes its window, so a fresh form is needed. Removing the journal first means its
    // content comes from this pass only.
    Remake();
    const std::string journal = form_->JournalFile();
    files_.Remove(journal);
    Defer(22, 30);
    clock_.now = At(21, 0, 0);
    Click(form_->But_Start);
    ASSERT_FALSE(Enabled(form_->But_Start)) << "waiting";
    HWND hwnd = form_->Handle();
    if (logoff) {
      SendMessageW(hwnd, WM_ENDSESSION, TRUE, 0);
    } else {
      Click(form_->But_Close);
    }
    EXPECT_FALSE(IsWindow(hwnd));
    const auto* file = files_.Find(journal);
    ASSERT_NE(file, nullptr);
    // The last journal line records the end with the reason, "logoff" or "exit", as its last
    // field.
    EXPECT_THAT(file->content, ::testing::EndsWith(std::string("\tend\t0\t") + (logoff ? "logoff" : "exit") + "\r\n"));
    EXPECT_TRUE(processes.started.empty());
  }
}

// A pause of days names the date of the next message.
TEST_F(FormRunControlTest, TrayTooltipNamesTheDateOfANextMessageNotToday) {
  Click(form_->But_Hide);
  // 9999 minutes is 6 days, 22 hours and 39 minutes. From 14:30:05 the next message falls at
  // 13:09:05 seven calendar days later, so the tooltip names the date and drops the seconds.
  SetText(form_->RxSpin_MSentPeriod.Edit(), "9999");
  clock_.now = At(14, 30, 5);
  std::vector<std::string> tips;
  waiter.inside = [&](int) { tips.push_back(win32::Narrow(form_->RxTray.Tip())); };
  Click(form_->But_Start);
  ASSERT_FALSE(tips.empty());
  EXPECT_EQ(tips[0], "Quorvel: письмо 1 из 3, следующее 20.12 в 13:09");
}

// The real waiter: a stop chosen in a pause of two minutes ends it at once.
TEST_F(FormRunControlTest, StopEndsARealPauseAtOnce) {
  win32::Win32Waiter real;
  Remake(real);
  // Posted on the first start, the stop lands in the first two-minute pause. The 20-second limit
  // holds only if the real waiter ends that pause when the stop arrives.
  processes.onStart = [&] { PostMessageW(form_->Handle(), WM_SYSCOMMAND, kSysStop, 0); };
  ULONGLONG begin = GetTickCount64();
  Click(form_->But_Start);
  EXPECT_LT(GetTickCount64() - begin, 20000u);
  EXPECT_EQ(processes.started.size(), 1u);
  EXPECT_TRUE(Enabled(form_->But_Start));
}

// Records what the program asks of the taskbar button.
class FakeTaskbar : public ITaskbarList3 {
 public:
  // Each progress call is stored as a string so the tests can compare the whole sequence.
  std::vector<std::string> calls;
  // Starts at 1 for the test's own reference. AddRef and Release only count and never delete the
  // object, so the test can check that the form released what it took.
  ULONG refs = 1;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE HrInit() override { return S_OK; }
  HRESULT STDMETHODCALLTYPE AddTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DeleteTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ActivateTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetActiveAlt(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE MarkFullscreenWindow(HWND, WINBOOL) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetProgressValue(HWND, ULONGLONG done, ULONGLONG total) override {
    calls.push_back("value " + std::to_string(done) + "/" + std::to_string(total));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE SetProgressState(HWND, TBPFLAG flags) override {
    calls.push_back(flags == TBPF_NOPROGRESS ? "none"
                    : flags == TBPF_NORMAL   ? "normal"
                    : flags == TBPF_PAUSED   ? "paused"
                                             : "other");
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE RegisterTab(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE UnregisterTab(HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabOrder(HWND, HWND) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetTabActive(HWND, HWND, DWORD) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarAddButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarUpdateButtons(HWND, UINT, LPTHUMBBUTTON) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ThumbBarSetImageList(HWND, HIMAGELIST) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetOverlayIcon(HWND, HICON, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailTooltip(HWND, LPCWSTR) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetThumbnailClip(HWND, RECT*) override { return S_OK; }
};

TEST_F(FormRunControlTest, TaskbarButtonShowsProgressOnceItIsThere) {
  FakeTaskbar taskbar;
  int asked = 0;
  FormServices services = Services(processes, waiter);
  // Counts how often the form asks for the taskbar. It adds a reference for the form to release.
  services.taskbarList = [&]() -> ITaskbarList3* {
    ++asked;
    taskbar.AddRef();
    return &taskbar;
  };
  form_.reset();
  form_ = std::make_unique<TForm1>(services);
  SetText(form_->CB_Acc, "box");
  SetText(form_->Edit_To, "me@example.org");
  form_->Lists().SelectAll(true);
  Click(form_->RB_MSentPeriod);
  SetText(form_->RxSpin_MSentPeriod.Edit(), "2");

  // Before TaskbarButtonCreated arrives, the run sets no progress and the factory is not called.
  Click(form_->But_Start);  // no button yet: nothing is asked of the taskbar
  EXPECT_EQ(asked, 0);
  SendMessageW(form_->Handle(), RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, 0);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(taskbar.calls.empty()) << "idle, as a new button is";

  Click(form_->But_Start);
  // Each start reports k of 3 with no 0 of 3 first, and the end clears the state with "none".
  EXPECT_EQ(taskbar.calls,
            (std::vector<std::string>{"normal", "value 1/3", "value 2/3", "value 3/3", "none"}));

  taskbar.calls.clear();
  Defer(22, 30);
  Click(form_->But_Start);
  // The button is made anew when the window is shown again: the state is given again.
  SendMessageW(form_->Handle(), RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, 0);
  StopFromSystemMenu();
  // The wait shows 1/1 paused. The recreated button gets the same two calls again, the stop clears
  // it, and the factory is still called only once.
  EXPECT_EQ(taskbar.calls, (std::vector<std::string>{"value 1/1", "paused", "value 1/1", "paused", "none"}));
  EXPECT_EQ(asked, 1);
  form_.reset();
  EXPECT_EQ(taskbar.refs, 1u) << "released";
}

// An upload through a server: the taskbar shows (k - 1 + the part gone) / N,
// the tooltip the share of the message; a put-off message the time of the
// next try.
TEST_F(FormRunControlTest, AnUploadShowsTheShareOfTheMessageGone) {
  FakeTaskbar taskbar;
  FormServices services = Services(processes, waiter);
  services.taskbarList = [&]() -> ITaskbarList3* {
    taskbar.AddRef();
    return &taskbar;
  };
  form_.reset();
  form_ = std::make_unique<TForm1>(services);
  SendMessageW(form_->Handle(), RegisterWindowMessageW(L"TaskbarButtonCreated"), 0, 0);
  Click(form_->But_Hide);
  using Phase = RunProgress::Phase;
  // While message 2 of 4 uploads, the bar reads (2 - 1) * 1000 + part gone out of 4 * 1000. 0
  // bytes gives 1000/4000 and 250 gives 1250/4000. The 250 update falls in the same clock second,
  // so the tooltip still says 0 %.
  form_->ShowProgress({Phase::Starting, 2, 4, 0, 0, 0, 0, 1000});
  form_->ShowProgress({Phase::Starting, 2, 4, 0, 0, 0, 250, 1000});
  EXPECT_EQ(win32::Narrow(form_->RxTray.Tip()), "Quorvel: письмо 2 из 4, отправлено 0 %");  // at most once a second
  // A retry shows (k - 1)/N, here 1/4, and puts the time of the next try, without seconds, in the
  // tooltip.
  form_->ShowProgress({Phase::Retrying, 2, 4, At(14, 32, 0)});
  EXPECT_EQ(win32::Narrow(form_->RxTray.Tip()), "Quorvel: письмо 2 из 4, повтор в 14:32");
  form_->ShowProgress({Phase::Starting, 2, 4, 0, 0, 0, 500, 1000});
  form_->ShowProgress({Phase::Starting, 2, 4, 0, 0, 0, 1000, 1000});
  form_->ShowProgress({Phase::Starting, 3, 4, 0});
  EXPECT_EQ(taskbar.calls, (std::vector<std::string>{"normal", "value 1000/4000", "value 1250/4000", "value 1/4",
                                                     "value 1500/4000", "value 2000/4000", "value 3/4"}));
  form_->ShowProgress({});
  form_.reset();
}

}  // namespace
}  // namespace quorvel::window::testing
