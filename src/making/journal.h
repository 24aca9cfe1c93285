#pragma once
// Quorvel.log: what each run made and sent, and when. One line per event in
// UTF-8, fields separated by tabs: the local time, the event, its details.
// Writing it never holds up a run: a failure is ignored.
#include <cstdint>
#include <string>

#include "making/window_inputs.h"
#include "platform/platform.h"

namespace quorvel {

class Journal {
 public:
  // Larger than this at start-up or at a run's start, the journal becomes
  // Quorvel.log.1.
  static constexpr std::uint64_t kRotateAbove = 1024 * 1024;

  Journal(platform::FileSystem& files, platform::Clock& clock) : files_(files), clock_(clock) {}

  // Quorvel.log in the settings file's folder; until set, nothing is written.
  void PlaceBeside(const std::string& settingsFile);
  const std::string& Path() const { return path_; }
  // At start-up and at each run's start: a journal over kRotateAbove
  // replaces Quorvel.log.1 and a new one begins. A journal begun anew since
  // the last rotation (removed by the user meanwhile) gets its mark too.
  void Rotate();

  // A deferred start waits for hour:minute.
  void Wait(int hour, int minute);
  // A run begins with these inputs and this many selected files.
  void Start(const WindowInputs& in, int files);
  // A message was handed to the mail client: the listed file's full path,
  // its size and the message's subject. A message the server accepted
  // carries the server's reply to it (its queue id) in one more field.
  void Message(const std::string& path, std::uint64_t size, const std::string& subject, bool sent,
               const std::string& serverReply = {});
  // The user stopped a run or a deferred start.
  void Stop();
  // A run, or a deferred start that never fired (started 0), ended after
  // starting this many messages; how: "done", "stop", "logoff", "error",
  // "exit".
  void End(int started, const std::string& how);
  // The text of an error box shown during a run.
  void Error(const std::string& text);
  // No message for the listed file at path, for the system's reason.
  void FileError(const std::string& path, const std::string& reason);

  // A run cut short (Quorvel.run) is taken up: so many of its files are
  // selected again in its folder, waiting for "Запуск".
  void Resume(const std::string& folder, int files);
  // The user declined to take it up: the run file at path was removed.
  void ResumeDeclined(const std::string& path);
  // A run file that could not be read, or was torn, now lies at path; why it
  // was set aside.
  void RunFileSetAside(const std::string& path, const std::string& why);

 private:
  void Write(const std::string& event, const std::string& details = {});

  platform::FileSystem& files_;
  platform::Clock& clock_;
  std::string path_;
  bool hasLines_ = false;  // a line has gone into the journal at path_: it has its mark
};

}  // namespace quorvel
