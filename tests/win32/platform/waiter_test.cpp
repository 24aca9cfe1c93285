/*
 * Exercises Win32Waiter's Pause, which must keep dispatching the thread's messages for its whole
 * length, together with its message hook, its handling of WM_QUIT and Interrupt, and Win32Clock's
 * time of day. Each waiter test creates a message-only window whose procedure records the wParam
 * of each kPing into the fixture's seen vector through the global dispatched pointer. A second
 * thread posts pings after a delay so that they arrive mid-pause. TearDown clears the pointer
 * before destroying the window and drains the queue, so no message reaches the next test.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

constexpr UINT kPing = WM_APP + 1;

// Global because a window procedure gets no fixture pointer; it is null outside a test, so stray
// pings are not recorded.
std::vector<WPARAM>* dispatched = nullptr;

LRESULT CALLBACK RecordingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kPing && dispatched != nullptr) dispatched->push_back(wParam);
  return DefWindowProcW(window, message, wParam, lParam);
}

class Win32WaiterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuorvelWaiterTest";
    // The class is registered once per process; later fixtures reuse it, and CreateWindowExW below
    // is what the assertion checks.
    RegisterClassW(&windowClass);  // fails harmlessly when already registered
    window = CreateWindowExW(0, L"QuorvelWaiterTest", L"", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    // Set only after the window exists; TearDown resets it before seen is destroyed with the
    // fixture.
    dispatched = &seen;
  }
  void TearDown() override {
    dispatched = nullptr;
    DestroyWindow(window);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  // Posts a ping from another thread once the pause is under way.
  std::thread PingLater(WPARAM value) {
    HWND target = window;
    return std::thread([target, value] {
      // 50 ms lets the main thread enter Pause before the ping is posted; the thread captures only
      // the handle and the value, never the fixture.
      Sleep(50);
      PostMessageW(target, kPing, value, 0);
    });
  }

  HWND window = nullptr;
  std::vector<WPARAM> seen;
  Win32Waiter waiter;
};

TEST_F(Win32WaiterTest, DispatchesMessagesThatArriveDuringThePause) {
  std::thread ping = PingLater(7);
  std::uint64_t start = GetTickCount64();
  waiter.Pause(300);
  std::uint64_t elapsed = GetTickCount64() - start;
  ping.join();

  EXPECT_EQ(seen, std::vector<WPARAM>{7});
  // At 300 ms or more, the dispatched ping did not cut the pause short.
  EXPECT_GE(elapsed, 300u) << "the pause lasts its whole time";
}

TEST_F(Win32WaiterTest, TheHookTakesTheMessagesItHandles) {
  std::vector<WPARAM> hooked;
  // Returning true claims the message so it is not dispatched: ping 1 goes only to the hook, and
  // ping 2 still reaches the window procedure.
  waiter.SetMessageHook([&](MSG& msg) {
    if (msg.message != kPing || msg.wParam != 1) return false;
    hooked.push_back(msg.wParam);
    return true;
  });
  PostMessageW(window, kPing, 1, 0);
  PostMessageW(window, kPing, 2, 0);
  waiter.Pause(20);

  EXPECT_EQ(hooked, std::vector<WPARAM>{1});
  EXPECT_EQ(seen, std::vector<WPARAM>{2});
}

TEST_F(Win32WaiterTest, AQuitEndsThePumpingAndIsPostedAgain) {
  // Ping 1 is queued before the quit and is dispatched; the quit stops dispatching, so ping 2,
  // posted 50 ms later, stays queued while the pause still runs its 200 ms.
  PostMessageW(window, kPing, 1, 0);
  PostQuitMessage(42);
  std::thread ping = PingLater(2);
  std::uint64_t start = GetTickCount64();
  waiter.Pause(200);
  std::uint64_t elapsed = GetTickCount64() - start;
  ping.join();

  EXPECT_EQ(seen, std::vector<WPARAM>{1}) << "nothing is dispatched after the quit";
  EXPECT_GE(elapsed, 200u);

  // The program's own loop still finds the late message and then the quit.
  std::vector<UINT> queued;
  WPARAM quitCode = 0;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    queued.push_back(msg.message);
    if (msg.message == WM_QUIT) quitCode = msg.wParam;
  }
  // The waiter must leave WM_QUIT with its exit code 42 for the outer loop, after the late ping.
  EXPECT_EQ(queued, (std::vector<UINT>{kPing, WM_QUIT}));
  EXPECT_EQ(quitCode, 42u);
}

TEST_F(Win32WaiterTest, InterruptFromAHandlerEndsThePauseAndOnlyThatPause) {
  // A ping with 9 stands for "Остановить": its handler interrupts the pause.
  waiter.SetMessageHook([&](MSG& msg) {
    if (msg.message == kPing && msg.wParam == 9) waiter.Interrupt();
    return false;
  });
  // An Interrupt with no pause running must not be remembered, or the 60000 ms pause below would
  // end at once.
  waiter.Interrupt();  // outside a pause: nothing
  std::thread ping = PingLater(9);
  std::uint64_t start = GetTickCount64();
  waiter.Pause(60000);
  std::uint64_t elapsed = GetTickCount64() - start;
  ping.join();
  // 10000 ms is far under the 60000 ms pause, leaving slack for a slow machine while still proving
  // the interrupt ended it.
  EXPECT_LT(elapsed, 10000u);
  EXPECT_EQ(seen, std::vector<WPARAM>{9}) << "the message is still handled";

  start = GetTickCount64();
  waiter.Pause(200);
  // The earlier interrupt must not carry over into this pause.
  EXPECT_GE(GetTickCount64() - start, 200u) << "the next pause lasts its whole time";
}

TEST(Win32ClockTest, GivesTheLocalTimeOfDayInMilliseconds) {
  SYSTEMTIME before, after;
  GetLocalTime(&before);
  std::uint32_t now = Win32Clock().MillisecondsOfDay();
  GetLocalTime(&after);
  auto ms = [](const SYSTEMTIME& t) {
    // Milliseconds since local midnight, e.g. 01:02:03.004 gives ((1*60+2)*60+3)*1000+4 = 3723004.
    return ((t.wHour * 60u + t.wMinute) * 60u + t.wSecond) * 1000u + t.wMilliseconds;
  };
  // When the day rolls over between the two readings the range wraps, so the test skips instead of
  // comparing.
  if (ms(after) < ms(before)) GTEST_SKIP() << "midnight passed during the test";
  EXPECT_GE(now, ms(before));
  EXPECT_LE(now, ms(after));
}

}  // namespace
}  // namespace quorvel::win32
