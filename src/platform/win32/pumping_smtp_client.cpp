#include "platform/win32/pumping_smtp_client.h"

#include <atomic>
#include <utility>

#include "platform/win32/win32_platform.h"

namespace quorvel::win32 {
PumpingSmtpClient::Worker::~Worker() {
  if (thread.joinable()) {
    ending = true;
    SetEvent(job.handle);
    thread.join();
  }
}

PumpingSmtpClient::~PumpingSmtpClient() = default;

// The worker, started at the first exchange; null when Windows gives no events.
PumpingSmtpClient::Worker* PumpingSmtpClient::StartedWorker() {
  if (worker_) return worker_.get();
  auto w = std::make_unique<Worker>();
  if (!w->job.handle || !w->done.handle) return nullptr;
  Worker* raw = w.get();
  w->thread = std::thread([raw] {
    for (;;) {
      WaitForSingleObject(raw->job.handle, INFINITE);
      if (raw->ending) return;
      try {
        raw->work();
      } catch (...) {
        raw->failure = std::current_exception();
      }
      SetEvent(raw->done.handle);
    }
  });
  worker_ = std::move(w);
  return worker_.get();
}

void PumpingSmtpClient::RunAside(const std::function<void()>& work, HANDLE report,
                                 const std::function<void()>& onReport) {
  // An exchange asked for while one is under way (from a message handled
  // meanwhile) or without a worker is done here: it holds the window, but it is made.
  Worker* worker = busy_ ? nullptr : StartedWorker();
  if (!worker) {
    work();
    if (onReport) onReport();
    return;
  }
  busy_ = true;
  worker->work = work;
  worker->failure = nullptr;
  SetEvent(worker->job.handle);
  HANDLE handles[2] = {worker->done.handle, report};
  // Progress is shown at most every kReportGapMs: more is no news to the eye,
  // and each showing costs the window a wake-up. A report that comes meanwhile
  // waits, signalled, for the next turn.
  constexpr ULONGLONG kReportGapMs = 50;
  ULONGLONG nextReport = 0;
  bool quit = false;
  WPARAM quitCode = 0;
  for (;;) {
    if (!quit) quit = PumpWaitingMessages(hook_, quitCode);
    const ULONGLONG now = GetTickCount64();
    const bool reportDue = report && now >= nextReport;
    const DWORD count = reportDue ? 2 : 1;
    const DWORD timeout = report && !reportDue ? static_cast<DWORD>(nextReport - now) : INFINITE;
    const DWORD woke = quit ? WaitForMultipleObjects(count, handles, FALSE, timeout)
                            : MsgWaitForMultipleObjectsEx(count, handles, timeout, QS_ALLINPUT,
                                                          MWMO_INPUTAVAILABLE);
    if (woke == WAIT_OBJECT_0) break;
    if (woke == WAIT_OBJECT_0 + 1 && count == 2) {
      if (onReport) onReport();
      nextReport = GetTickCount64() + kReportGapMs;
    }
    if (woke == WAIT_FAILED) {
      WaitForSingleObject(worker->done.handle, INFINITE);
      break;
    }
  }
  busy_ = false;
  worker->work = nullptr;
  if (onReport) onReport();  // the last report may have come with the end
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  if (std::exception_ptr failure = std::exchange(worker->failure, nullptr)) std::rethrow_exception(failure);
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
  Event reported;
  std::atomic<std::uint64_t> sent{0};
  std::function<void(std::uint64_t)> onWorker;
  if (progress && reported.handle) {
    // libcurl reports often while nothing moves: the window wakes only for bytes gone.
    onWorker = [&](std::uint64_t bytes) {
      if (sent.exchange(bytes) != bytes) SetEvent(reported.handle);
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
