#pragma once
// A window over a folder of the fake file system, with every fake wired to
// one event log: what the making-run and start-command tests share.
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "making/making_run.h"
#include "support/fakes.h"
#include "support/plain_window.h"

namespace quorvel::testing {

struct MakingRig {
  static constexpr const char* kFolder = R"(C:\data)";
  static constexpr const char* kClient = R"(c:\bat\thebat.exe)";
  static constexpr const char* kSentDir = R"(C:\prog\Sent\)";

  EventLog log;
  FakeFileSystem files{kFolder};
  FakeProcesses processes;
  FakeWaiter waiter;
  FakeClock clock;
  FakeDialogs dialogs;
  MakingContext context{files, processes, waiter, clock, dialogs, kClient, kSentDir};
  PlainWindow window;

  MakingRig(const MakingRig&) = delete;

  // Files (name, content) in C:\data, listed in this order; the re-read lists
  // the folder again.
  MakingRig(std::initializer_list<std::pair<std::string, std::string>> listed) {
    files.AddFolder(R"(C:\prog)");
    files.AddFolder(kSentDir);
    WindowInputs& in = window.Inputs();
    in.CB_Acc = "Storage";
    in.Edit_To = "archive";
    in.DLBox = kFolder;
    for (const auto& [name, content] : listed) {
      files.AddFile(std::string(kFolder) + "\\" + name, content);
      in.FLBox.names.push_back(name);
      in.FLBox.selected.push_back(false);
    }
    window.SetRereader([this]() -> std::optional<std::vector<std::string>> {
      if (!files.SetCurrentFolder(window.Inputs().DLBox, nullptr)) return std::nullopt;
      return files.FilesIn(window.Inputs().DLBox);
    });
    files.log = &log;
    processes.log = &log;
    waiter.log = &log;
    window.SetLog(&log);
  }

  void Select(const std::vector<std::string>& names) {
    auto& list = window.Inputs().FLBox;
    for (const auto& name : names)
      for (std::size_t i = 0; i < list.names.size(); ++i)
        if (list.names[i] == name) list.selected[i] = true;
  }

  void Sending(int period, bool minutes) {
    WindowInputs& in = window.Inputs();
    in.RB_MOnlyMake = false;
    in.RB_MSentPeriod = true;
    in.RxSpin_MSentPeriod = period;
    in.RB_MMin = minutes;
    in.RB_MSec = !minutes;
  }

  // The run waits for hour:minute instead of starting at once.
  void Deferred(int hour, int minute) {
    WindowInputs& in = window.Inputs();
    in.RB_TAfterMake = false;
    in.RB_TWait = true;
    in.RxSpin_THour = hour;
    in.RxSpin_TMin = minute;
  }

  // The attachment path of each started line, in order.
  std::vector<std::string> Attachments() const {
    std::vector<std::string> out;
    for (const auto& s : processes.started) out.push_back(Between(s.commandLine, "A=\"", "\";"));
    return out;
  }

  // The log with every start shortened to "start <attachment>".
  std::vector<std::string> Summary() const {
    std::vector<std::string> out;
    for (const auto& line : log)
      out.push_back(line.rfind("start ", 0) == 0 ? "start " + Between(line, "A=\"", "\";") : line);
    return out;
  }

  static std::string Between(const std::string& text, const std::string& open, const std::string& close) {
    auto from = text.rfind(open);
    if (from == std::string::npos) return "<none>";
    from += open.size();
    return text.substr(from, text.find(close, from) - from);
  }
};

}  // namespace quorvel::testing
