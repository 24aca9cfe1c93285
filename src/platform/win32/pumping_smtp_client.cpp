#include "platform/win32/pumping_smtp_client.h"

#include <atomic>
#include <exception>
#include <thread>

#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
namespace {

// An event handle that closes itself.
struct Event {
  explicit Event(bool manualReset) : handle(CreateEventW(nullptr, manualReset, FALSE, nullptr)) {}
  ~Event() {
    if (handle) CloseHandle(handle);
  }
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  HANDLE handle;
};

}  // namespace

void PumpingSmtpClient::RunAside(const std::function<void()>& work, HANDLE report,
                                 const std::function<void()>& onReport) {
  Event done(true);
  if (!done.handle) {
    work();  // no event to wait on: the exchange holds the window, but it is made
    return;
  }
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    SetEvent(done.handle);
  });
  HANDLE handles[2] = {done.handle, report};
  const DWORD count = report ? 2 : 1;
  bool quit = false;
  WPARAM quitCode = 0;
  for (;;) {
    if (!quit) quit = PumpWaitingMessages(hook_, quitCode);
    const DWORD woke = quit ? WaitForMultipleObjects(count, handles, FALSE, INFINITE)
                            : MsgWaitForMultipleObjectsEx(count, handles, INFINITE, QS_ALLINPUT,
                                                          MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_OBJECT_0 + 1 && onReport) onReport();
    if (woke == WAIT_FAILED) {
      WaitForSingleObject(done.handle, INFINITE);
      break;
    }
  }
  worker.join();
  if (onReport) onReport();  // the last report may have come with the end
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  if (failure) std::rethrow_exception(failure);
}

platform::SmtpOutcome PumpingSmtpClient::Check(const platform::SmtpAccount& account) {
  platform::SmtpOutcome outcome;
  RunAside([&] { outcome = inner_.Check(account); }, nullptr, {});
  return outcome;
}

platform::SmtpOutcome PumpingSmtpClient::Send(const platform::SmtpAccount& account, const std::string& from,
                                              const std::vector<std::string>& recipients,
                                              platform::MessageSource& message,
                                              const std::function<void(std::uint64_t sent)>& progress,
                                              const std::atomic<bool>* abort) {
  Event reported(false);
  std::atomic<std::uint64_t> sent{0};
  std::atomic<std::uint64_t> signalled{~std::uint64_t{0}};
  std::function<void(std::uint64_t)> onWorker;
  if (progress && reported.handle) {
    // libcurl reports often while nothing moves: the window wakes only for bytes gone.
    onWorker = [&](std::uint64_t bytes) {
      sent = bytes;
      if (signalled.exchange(bytes) != bytes) SetEvent(reported.handle);
    };
  }
  std::uint64_t shown = ~std::uint64_t{0};
  std::function<void()> onReport;
  if (onWorker) {
    onReport = [&] {
      const std::uint64_t now = sent;
      if (now == shown) return;
      shown = now;
      progress(now);
    };
  }
  platform::SmtpOutcome outcome;
  RunAside([&] { outcome = inner_.Send(account, from, recipients, message, onWorker, abort); },
           onWorker ? reported.handle : nullptr, onReport);
  return outcome;
}

void PumpingSmtpClient::Close() {
  RunAside([&] { inner_.Close(); }, nullptr, {});
}

}  // namespace quorvel::win32
