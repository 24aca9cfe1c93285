#include "window/taskbar_button.h"

namespace quorvel::window {

TaskbarButton::~TaskbarButton() {
  if (list_) list_->Release();
}

UINT TaskbarButton::CreatedMessage() {
  static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
  return message;
}

void TaskbarButton::Created(HWND window) {
  window_ = window;
  if (!list_) {
    ITaskbarList3* list = nullptr;
    if (factory_) {
      list = factory_();
    } else if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                       reinterpret_cast<void**>(&list)))) {
      list = nullptr;
    }
    if (!list) return;
    if (FAILED(list->HrInit())) {
      list->Release();
      return;
    }
    list_ = list;
  }
  shown_ = RunProgress{};  // a new button shows no progress
  Apply();
}

void TaskbarButton::Show(const RunProgress& progress) {
  wanted_ = progress;
  Apply();
}

// How far the run is: k of N messages; during an upload through a server
// (k - 1 + the part of message k gone) / N; while message k waits to be tried
// again, k - 1 of N.
std::pair<ULONGLONG, ULONGLONG> TaskbarButton::Value(const RunProgress& p) {
  using Phase = RunProgress::Phase;
  const auto k = static_cast<ULONGLONG>(p.message), n = static_cast<ULONGLONG>(p.total);
  if (p.phase == Phase::Starting && p.size > 0 && k > 0) {
    constexpr ULONGLONG kSteps = 1000;
    return {(k - 1) * kSteps + static_cast<ULONGLONG>(p.sent * kSteps / p.size), n * kSteps};
  }
  if (p.phase == Phase::Retrying && k > 0) return {k - 1, n};
  return {k, n};
}

// Only what changed goes to the taskbar: it lives in another process.
void TaskbarButton::Apply() {
  if (!list_ || wanted_ == shown_) return;
  using Phase = RunProgress::Phase;
  const RunProgress& p = wanted_;
  if (p.phase == Phase::Idle) {
    list_->SetProgressState(window_, TBPF_NOPROGRESS);
  } else if (p.phase == Phase::Waiting) {
    // Nothing is made yet: a full paused bar says "waiting" where an empty
    // one would show nothing at all.
    list_->SetProgressValue(window_, 1, 1);
    list_->SetProgressState(window_, TBPF_PAUSED);
  } else {
    if (shown_.phase != Phase::Starting && shown_.phase != Phase::Pausing && shown_.phase != Phase::Retrying)
      list_->SetProgressState(window_, TBPF_NORMAL);
    const auto value = Value(p);
    if (value != Value(shown_)) list_->SetProgressValue(window_, value.first, value.second);
  }
  shown_ = p;
}

}  // namespace quorvel::window
