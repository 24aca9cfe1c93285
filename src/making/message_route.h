#pragma once
// The step of a run that hands one file's message on: to The Bat! here; a
// route that sends through the mailbox's server takes the same place.
#include <cstdint>
#include <optional>
#include <string>

#include "making/mail_command.h"
#include "making/window_inputs.h"
#include "platform/platform.h"

namespace quorvel {

// One file whose message is to be made; its attachment can be read.
struct FileMessage {
  std::string listedPath;  // the listed file's full path
  std::string attachment;  // what is attached: the listed file or its shortened copy
  std::string name;        // the name the subject gives: the listed one or the copy's
  std::uint64_t size = 0;  // of the listed file
  WindowInputs inputs;     // as read for this file
  int number = 0;          // its place among the run's selected files (1-based)
  int total = 0;           // the run's selected files
};

struct FileOutcome {
  enum class Kind {
    Made,        // the message waits in the client's outbox
    Sent,        // the message goes out
    FileFailed,  // no message for this file; the run goes on
    EndRun,      // no message, and none would follow: the run ends
  };
  Kind kind = Kind::Made;
  std::string subject;  // Made, Sent: the message's subject
  std::string reason;   // FileFailed, EndRun: why, as the user reads it
  std::string serverReply;  // Sent through a server: its reply to the message (the queue id)
};

// The file's subject and name as the command line would give them: every
// route names a message alike.
MailCommandInputs MailInputsFor(const FileMessage& file);

class MessageRoute {
 public:
  virtual ~MessageRoute() = default;
  virtual FileOutcome Hand(const FileMessage& file) = 0;
  // Why a run with these inputs can't start on this route, as the user
  // reads it; nothing when it can.
  virtual std::optional<std::string> StartProblem(const WindowInputs&) const { return std::nullopt; }
  // Whether a shortened name needs a copy under that name in Sent: a client
  // that names the attachment by its file does; a message built here names
  // it itself.
  virtual bool CopiesInSent() const { return true; }
};

// The Bat!'s command line: the message is made, or sent, by the client.
class BatRoute : public MessageRoute {
 public:
  // clientPath: The Bat!'s stored executable path; clientFolder: its stored
  // "Working Directory" (may be empty).
  BatRoute(platform::FileSystem& files, platform::Processes& processes, std::string clientPath,
           std::string clientFolder);
  FileOutcome Hand(const FileMessage& file) override;

 private:
  platform::FileSystem& files_;
  platform::Processes& processes_;
  std::string clientPath_;
  std::string clientFolder_;
  std::optional<std::string> program_;  // found at the first start
  std::string startIn_;
};

}  // namespace quorvel
