// TForm1: a run through the mailbox's SMTP server. The route is chosen at
// "Запуск" from CB_Acc's selected item and kept until the run has ended, so
// it never changes in the middle of one, a deferred start included.
// clang-format off
// First: it keeps CopyFile and DeleteFile free of the windows.h macros.
#include "platform/win32/win32_platform.h"
// clang-format on

#include <memory>
#include <optional>

#include "environment/paths.h"
#include "environment/smtp_settings.h"
#include "making/mail_address.h"
#include "making/retry_schedule.h"
#include "window/unit1.h"

namespace quorvel::window {

bool TForm1::PrepareRoute() {
  FinishRoute(false);
  if (!SmtpChosen()) return true;
  std::unique_ptr<platform::SmtpClient> client = services_.newSmtpClient ? services_.newSmtpClient() : nullptr;
  if (!client || !services_.credentials) {
    services_.dialogs.ShowError("Отправка через сервер SMTP недоступна.");
    return false;
  }

  const SmtpSettings& smtp = *smtp_;
  SmtpRouteSettings settings;
  settings.account = SmtpAccountFor(smtp, {});  // the password is read when the first message goes
  if (!smtp.login.empty()) settings.credentialTarget = SmtpCredentialTarget(smtp.login, smtp.server);
  const std::optional<MailAddress> from = ParseMailbox(smtp.from, win32::SystemDomainToAscii);
  settings.from = {smtp.name, from ? from->address : smtp.from};
  settings.retrySeconds = ParseRetrySchedule(services_.profiles.Read(settingsFile_, kSmtpSection, "Retry", ""));
  settings.lettersFolder = LettersDir(dataDir_);

  auto run = std::make_unique<ServerRun>();
  run->client = std::move(client);
  HWND hwnd = hwnd_;
  run->pumping = std::make_unique<win32::PumpingSmtpClient>(
      *run->client, [hwnd](MSG& msg) { return IsWindow(hwnd) && IsDialogMessageW(hwnd, &msg); });
  run->streams = std::make_unique<win32::Win32FileStreams>();
  sessionEnding_ = false;
  run->route = std::make_unique<SmtpRoute>(
      *this,
      SmtpRouteServices{*run->pumping, *services_.credentials, *run->streams, services_.files,
                        services_.waiter, services_.clock, win32::SystemDomainToAscii,
                        win32::UtcOffsetMinutes, &sessionEnding_},
      std::move(settings));
  context_.route = run->route.get();
  serverRun_ = std::move(run);
  return true;
}

void TForm1::FinishRoute(bool offerFolder) {
  context_.route = nullptr;
  if (!serverRun_) return;
  const std::string made = serverRun_->route->MadeFolder();
  serverRun_.reset();  // the connection ends
  if (!offerFolder || made.empty() || stop_ == StopRequest::EndProgram) return;
  if (services_.dialogs.Ask("Письма сохранены в папке\n" + made + "\n\nОткрыть её?") && services_.openAddress)
    services_.openAddress(hwnd_, made);
}

}  // namespace quorvel::window
