#include "making/smtp_route.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "making/mail_command.h"
#include "making/time_text.h"
#include "platform/smtp_reply.h"

namespace quorvel {
namespace {

using platform::SmtpOutcome;

// What a run can't get past a second time once a message went out: the
// connection was lost, the time ran out, or the server asked to come back.
bool WorthRetrying(SmtpOutcome::Kind kind) {
  return kind == SmtpOutcome::Kind::ConnectionLost || kind == SmtpOutcome::Kind::TimedOut ||
         kind == SmtpOutcome::Kind::Temporary;
}

std::string RunStamp(const platform::DateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d%02d%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

FileOutcome Outcome(FileOutcome::Kind kind, std::string reason) { return {kind, {}, std::move(reason), {}}; }

}  // namespace

std::string MissingPasswordText(const std::string& login, const std::string& server) {
  return "Пароль ящика " + login + " на сервере " + server +
         " не найден в диспетчере учётных данных Windows. Задайте его в окне «Сервер SMTP».";
}

SmtpRoute::SmtpRoute(MakingWindow& window, SmtpRouteServices services, SmtpRouteSettings settings)
    : window_(window), services_(std::move(services)), settings_(std::move(settings)) {}

SmtpRoute::~SmtpRoute() {
  if (connected_) services_.client.Close();
  // The password is held only while the run uses it.
  std::fill(settings_.account.password.begin(), settings_.account.password.end(), '\0');
}

std::optional<std::string> SmtpRoute::StartProblem(const WindowInputs& in) const {
  return RecipientsMistake(in.Edit_To, services_.toAscii);
}

FileOutcome SmtpRoute::Hand(const FileMessage& file) {
  const WindowInputs& in = file.inputs;
  // Checked at the start already; the inputs are locked since.
  AddressList recipients = ParseAddressList(in.Edit_To, services_.toAscii);
  if (recipients.firstBad) return Outcome(FileOutcome::Kind::EndRun, *RecipientsMistake(in.Edit_To, services_.toAscii));

  MailMessage message;
  message.from = settings_.from;
  message.to = std::move(recipients.addresses);
  message.subject = MailSubject(MailInputsFor(file));
  message.date = services_.clock.Now();
  message.utcOffsetMinutes = services_.utcOffsetMinutes ? services_.utcOffsetMinutes() : 0;
  message.token = NewMessageToken(message.date);
  message.attachmentName = file.name;
  return in.RB_MSentPeriod ? Send(file, message) : Write(file, message);
}

FileOutcome SmtpRoute::Write(const FileMessage& file, const MailMessage& message) {
  platform::FileSystem& files = services_.files;
  if (madeFolder_.empty()) {
    // One folder a run, never reused: a run in the same second gets " (2)".
    files.CreateFolder(settings_.lettersFolder);  // usually exists; the next step says when it can't
    const std::string stamp = RunStamp(message.date);
    std::string folder = settings_.lettersFolder + stamp;
    for (int n = 2; files.IsFolder(folder) || files.IsFile(folder); ++n)
      folder = settings_.lettersFolder + stamp + " (" + std::to_string(n) + ")";
    if (!files.CreateFolder(folder))
      return Outcome(FileOutcome::Kind::EndRun, "Не удалось создать папку для писем:\n" + folder);
    madeFolder_ = folder + "\\";
  }
  std::string name;
  for (int n = 1;; ++n) {
    name = MessageFileName(file.name, n);
    if (!madeNames_.count(files.UpperCaseName(name)) && !files.IsFile(madeFolder_ + name)) break;
  }
  std::string whyNot;
  std::unique_ptr<platform::InputFile> input = services_.streams.OpenForReading(file.attachment, &whyNot);
  if (!input) return Outcome(FileOutcome::Kind::FileFailed, whyNot);
  AttachmentMessage source(message, std::move(input), file.size);
  if (!WriteMessageFile(files, madeFolder_ + name, source, &whyNot))
    return Outcome(FileOutcome::Kind::FileFailed, whyNot);
  madeNames_.insert(files.UpperCaseName(name));
  return {FileOutcome::Kind::Made, message.subject, {}, {}};
}

FileOutcome SmtpRoute::Send(const FileMessage& file, const MailMessage& message) {
  platform::SmtpAccount& account = settings_.account;
  if (!passwordRead_) {
    if (std::string problem = platform::SmtpAccountProblem(account); !problem.empty())
      return Outcome(FileOutcome::Kind::EndRun, problem);
    if (!settings_.credentialTarget.empty()) {
      std::optional<std::string> password = services_.credentials.ReadPassword(settings_.credentialTarget);
      if (!password) return Outcome(FileOutcome::Kind::EndRun, MissingPasswordText(account.login, account.server));
      account.password = std::move(*password);
    }
    passwordRead_ = true;
  }
  std::vector<std::string> to;
  for (const MailAddress& a : message.to) to.push_back(a.address);

  const std::vector<int>& schedule = settings_.retrySeconds;
  for (std::size_t tries = 0;; ++tries) {
    std::string whyNot;
    std::unique_ptr<platform::InputFile> input = services_.streams.OpenForReading(file.attachment, &whyNot);
    if (!input) return Outcome(FileOutcome::Kind::FileFailed, whyNot);
    AttachmentMessage source(message, std::move(input), file.size);
    const std::uint64_t size = source.Size();
    int shownPercent = -1;
    auto progress = [&](std::uint64_t sent) {
      // The taskbar and the tray live in other processes: a change of a
      // whole percent is worth telling them.
      const int percent = size ? static_cast<int>(sent * 100 / size) : 100;
      if (percent == shownPercent) return;
      shownPercent = percent;
      window_.ShowProgress({RunProgress::Phase::Starting, file.number, file.total, 0, 0, 0, sent, size});
    };
    window_.ShowProgress({RunProgress::Phase::Starting, file.number, file.total, 0, 0, 0, 0, size});
    connected_ = true;
    SmtpOutcome out =
        services_.client.Send(account, message.from.address, to, source, progress, services_.abort);
    // The client scrubs its texts; nothing of the password may pass even so.
    out.reply = platform::WithoutSecret(out.reply, account.login, account.password);
    out.detail = platform::WithoutSecret(out.detail, account.login, account.password);
    const std::string reason = platform::SmtpOutcomeText(out, account.server);
    switch (out.kind) {
      case SmtpOutcome::Kind::Accepted:
        accepted_ = true;
        return {FileOutcome::Kind::Sent, message.subject, {}, out.reply};
      case SmtpOutcome::Kind::DataRefused:
      case SmtpOutcome::Kind::SourceFailed:
        // This message alone: the next one may well go.
        return Outcome(FileOutcome::Kind::FileFailed, reason);
      case SmtpOutcome::Kind::Aborted:
        // The logon ends: the run sees it before the next file and ends quietly.
        return Outcome(FileOutcome::Kind::FileFailed, reason);
      default:
        break;
    }
    // Before the first message went out a failure is the account's or the
    // network's: trying again would only delay the same answer.
    if (!accepted_ || !WorthRetrying(out.kind) || tries >= schedule.size())
      return Outcome(FileOutcome::Kind::EndRun, reason);
    services_.client.Close();
    connected_ = false;
    if (!WaitToRetry(file, schedule[tries])) return Outcome(FileOutcome::Kind::FileFailed, reason);
  }
}

bool SmtpRoute::WaitToRetry(const FileMessage& file, int seconds) {
  const std::uint64_t milliseconds = static_cast<std::uint64_t>(seconds) * 1000;
  const auto at =
      static_cast<std::uint32_t>((services_.clock.MillisecondsOfDay() + milliseconds) % kDayMilliseconds);
  window_.ShowProgress({RunProgress::Phase::Retrying, file.number, file.total, at});
  if (window_.StopAsked() == StopRequest::None) services_.waiter.Pause(milliseconds);  // a stop ends it early
  return window_.StopAsked() == StopRequest::None;
}

}  // namespace quorvel
