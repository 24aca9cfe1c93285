#pragma once
// Sending without freezing the window: another client's exchange runs on one
// worker thread while the calling (window) thread goes on handling its
// messages, as the pause between messages does. One worker serves every
// exchange of the client's life: a thread for each message cost more than a
// message's own work on the loopback. The client is synchronous,
// so a worker is simpler and safer than driving libcurl's multi interface
// from the window's loop; the wait costs nothing while idle (the thread
// sleeps in MsgWaitForMultipleObjectsEx until a message, a progress report
// or the end comes).
#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "platform/smtp.h"

namespace quorvel::win32 {

class PumpingSmtpClient : public platform::SmtpClient {
 public:
  // Offered each message before it is dispatched, as Win32Waiter's hook.
  using MessageHook = std::function<bool(MSG&)>;

  explicit PumpingSmtpClient(platform::SmtpClient& inner, MessageHook hook = {})
      : inner_(inner), hook_(std::move(hook)) {}
  ~PumpingSmtpClient() override;
  PumpingSmtpClient(const PumpingSmtpClient&) = delete;
  PumpingSmtpClient& operator=(const PumpingSmtpClient&) = delete;

  platform::SmtpOutcome Check(const platform::SmtpAccount& account) override;
  // progress runs on the calling thread, between the messages it handles.
  platform::SmtpOutcome Send(const platform::SmtpAccount& account, const std::string& from,
                             const std::vector<std::string>& recipients, platform::MessageSource& message,
                             const std::function<void(std::uint64_t sent)>& progress,
                             const std::atomic<bool>* abort) override;
  void Close() override;

 private:
  // An auto-reset event that closes itself; its handle is null when Windows gives none.
  struct Event {
    Event() : handle(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~Event() {
      if (handle) CloseHandle(handle);
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    HANDLE handle;
  };

  // Runs work on a worker thread and handles this thread's messages until
  // it is done; onReport runs here each time report is signalled.
  void RunAside(const std::function<void()>& work, HANDLE report, const std::function<void()>& onReport);

  // The worker and what passes between it and the calling thread.
  struct Worker {
    ~Worker();
    Event job;   // set when work is waiting or the worker must end
    Event done;  // set when the work has been done
    std::function<void()> work;
    std::exception_ptr failure;
    bool ending = false;
    std::thread thread;
  };
  Worker* StartedWorker();

  platform::SmtpClient& inner_;
  MessageHook hook_;
  std::unique_ptr<Worker> worker_;
  bool busy_ = false;  // an exchange is under way on the worker
};

}  // namespace quorvel::win32
