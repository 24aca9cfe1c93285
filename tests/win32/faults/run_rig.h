#pragma once
// A making run over real files: a scratch folder made current, its Sent
// folder, the real Win32 file system, and the started lines recorded and
// read back the way The Bat! reads them.
#include <string>
#include <vector>

#include "mail_request.h"
#include "making/making_run.h"
#include "platform/win32/win32_platform.h"
#include "support/fakes.h"
#include "support/plain_window.h"
#include "support/win32_scratch.h"

namespace quorvel::win32::testing {

class RunRig {
 public:
  static constexpr const char* kClient = R"(c:\bat\thebat.exe)";

  // subfolder (one or more levels under the scratch folder): where the listed
  // files are, made the current folder until the end.
  explicit RunRig(const std::string& subfolder = "files") {
    before_ = files.CurrentFolder();
    folder_ = scratch.Path();
    for (std::size_t start = 0; start <= subfolder.size();) {
      std::size_t end = subfolder.find('\\', start);
      if (end == std::string::npos) end = subfolder.size();
      folder_ += "\\" + subfolder.substr(start, end - start);
      CreateDirectoryW(Widen(folder_).c_str(), nullptr);
      start = end + 1;
    }
    files.SetCurrentFolder(folder_, nullptr);
    sentDir = scratch.Path() + "\\Sent\\";
    context.sentDir = sentDir;
    WindowInputs& in = window.Inputs();
    in.CB_Acc = "Storage";
    in.Edit_To = "archive";
    in.DLBox = folder_;
    window.SetRereader([this]() -> std::optional<std::vector<std::string>> {
      if (!files.SetCurrentFolder(folder_, nullptr)) return std::nullopt;
      std::vector<std::string> names;
      for (const auto& e : files.List(folder_ + "\\*.*"))
        if (!e.folder) names.push_back(e.name);
      return names;
    });
  }
  ~RunRig() { files.SetCurrentFolder(before_, nullptr); }

  // The listed names, all selected.
  void List(const std::vector<std::string>& names) {
    for (const auto& name : names) {
      window.Inputs().FLBox.names.push_back(name);
      window.Inputs().FLBox.selected.push_back(true);
    }
  }

  // One request per started line, in order.
  std::vector<standin::MailRequest> Run() {
    MakeClick(window, context);
    std::vector<standin::MailRequest> requests;
    for (const auto& s : processes.started)
      requests.push_back(standin::ParseMailRequest(standin::ArgumentsAfterProgram(s.commandLine, kClient)));
    return requests;
  }

  const std::string& Folder() const { return folder_; }

  // The scratch folder comes first, so it is made before the rest.
  ScratchFolder scratch;
  Win32FileSystem files;
  quorvel::testing::FakeProcesses processes;
  quorvel::testing::FakeWaiter waiter;
  quorvel::testing::FakeClock clock;
  quorvel::testing::FakeDialogs dialogs;
  std::string sentDir;
  quorvel::testing::PlainWindow window;
  MakingContext context{files, processes, waiter, clock, dialogs, kClient, ""};

 private:
  std::string folder_;
  std::string before_;  // the current folder before the rig moved it
};

}  // namespace quorvel::win32::testing
