#include "making/message_route.h"

#include <utility>

#include "platform/error.h"

namespace quorvel {
namespace {

// The program to start for The Bat!'s stored path: without one pair of
// enclosing quotes, and with ".exe" added when only that name exists (older
// ways of starting it found such paths). Nowhere else is searched.
std::string ClientProgram(platform::FileSystem& files, const std::string& clientPath) {
  std::string path = clientPath;
  if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
  if (!path.empty() && !files.IsFile(path) && files.IsFile(path + ".exe")) path += ".exe";
  return path;
}

}  // namespace

MailCommandInputs MailInputsFor(const FileMessage& file) {
  const WindowInputs& in = file.inputs;
  MailCommandInputs mail;
  mail.subject = in.RB_SForGmailDrive    ? SubjectChoice::GmailDrive
                 : in.RB_SFileNameAttach ? SubjectChoice::FileName
                                         : SubjectChoice::Other;
  mail.receivingFolder = in.Edit_Folder;
  mail.otherSubject = in.Edit_SOther;
  mail.fileName = file.name;
  mail.fileSize = file.size;
  return mail;
}

BatRoute::BatRoute(platform::FileSystem& files, platform::Processes& processes, std::string clientPath,
                   std::string clientFolder)
    : files_(files),
      processes_(processes),
      clientPath_(std::move(clientPath)),
      clientFolder_(std::move(clientFolder)) {}

FileOutcome BatRoute::Hand(const FileMessage& file) {
  const WindowInputs& in = file.inputs;
  MailCommandInputs mail = MailInputsFor(file);
  mail.clientPath = clientPath_;
  mail.account = in.CB_Acc;
  mail.recipients = in.Edit_To;
  mail.attachmentPath = file.attachment;
  mail.send = in.RB_MSentPeriod;
  if (!program_) {
    program_ = ClientProgram(files_, clientPath_);
    // The client keeps its current folder while it runs: never the folder
    // being sent (a USB drive could not be removed), but its own.
    if (files_.IsFolder(clientFolder_)) {
      startIn_ = clientFolder_;
    } else if (auto slash = program_->find_last_of('\\'); slash != std::string::npos) {
      startIn_ = program_->substr(0, slash + 1);
    }
  }
  std::string whyNot;
  if (!processes_.Start(*program_, BuildMailCommand(mail), startIn_, &whyNot)) {
    // Every later start would fail the same way.
    return {FileOutcome::Kind::EndRun, {}, program_->empty() ? whyNot : *program_ + "\n\n" + whyNot};
  }
  return {mail.send ? FileOutcome::Kind::Sent : FileOutcome::Kind::Made, MailSubject(mail), {}};
}

}  // namespace quorvel
