/*
 * Implements a MakingWindow in memory over a WindowInputs record: the file list lives in
 * inputs_.FLBox as parallel name and selection vectors, reached through the item operations, while
 * lock, timer, re-read, select and event calls set flags and append lines to an optional log so
 * tests can check their order.
 */
#include "support/plain_window.h"

#include <algorithm>

namespace quorvel::testing {

PlainWindow::PlainWindow(WindowInputs inputs) : inputs_(std::move(inputs)) {
  // Pads or cuts the selection to one flag per name, new flags false.
  inputs_.FLBox.selected.resize(inputs_.FLBox.names.size(), false);
}

std::vector<std::string> PlainWindow::SelectedNames() const {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < inputs_.FLBox.names.size(); ++i)
    if (inputs_.FLBox.selected[i]) out.push_back(inputs_.FLBox.names[i]);
  return out;
}

WindowInputs PlainWindow::ReadInputs() {
  // The list is reached through the item operations, as with the real window.
  WindowInputs copy = inputs_;
  copy.FLBox = {};
  return copy;
}

void PlainWindow::LockWindow() {
  locked_ = true;
  Log("lock");
}

void PlainWindow::UnlockWindow() {
  locked_ = false;
  Log("unlock");
}

int PlainWindow::ItemCount() {
  return static_cast<int>(inputs_.FLBox.names.size());
}

std::string PlainWindow::ItemName(int index) {
  return inputs_.FLBox.names.at(index);
}

bool PlainWindow::ItemSelected(int index) {
  return inputs_.FLBox.selected.at(index);
}

int PlainWindow::SelectedCount() {
  auto& selected = inputs_.FLBox.selected;
  return static_cast<int>(std::count(selected.begin(), selected.end(), true));
}

bool PlainWindow::Reread(std::string* errorShown) {
  Log("reread");
  if (rereader_) {
    auto names = rereader_();
    // On failure the names and selection stay as they were.
    if (!names) {
      if (errorShown) *errorShown = kRereadError;
      return false;
    }
    inputs_.FLBox.names = std::move(*names);
  }
  // Each successful re-read, with or without a rereader, clears the selection.
  inputs_.FLBox.selected.assign(inputs_.FLBox.names.size(), false);
  return true;
}

void PlainWindow::SelectItem(int index) {
  inputs_.FLBox.selected.at(index) = true;
  Log("select " + inputs_.FLBox.names.at(index));
}

void PlainWindow::HandlePendingEvents() {
  // Counted and logged before the callback, so lines it logs follow "events".
  ++pendingEventsHandled_;
  Log("events");
  if (pendingEvents_) pendingEvents_();
}

bool PlainWindow::StartTimer() {
  // When unavailable nothing changes and nothing is logged.
  if (!timerAvailable_) return false;
  timerOn_ = true;
  Log("timer on");
  return true;
}

void PlainWindow::StopTimer() {
  timerOn_ = false;
  Log("timer off");
}

void PlainWindow::ShowProgress(const RunProgress& progress) {
  progress_.push_back(progress);
}

void PlainWindow::Log(const std::string& line) {
  if (log_) log_->push_back(line);
}

}  // namespace quorvel::testing
