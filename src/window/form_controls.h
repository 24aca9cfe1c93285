#pragma once
// The component tables of TForm1: one table per container, each in creation
// order, which is also the Tab order.
#include <windows.h>

#include <vector>

#include "window/control_ids.h"
#include "window/dpi.h"

namespace quorvel::window {

class TForm1;
class SpinBox;

// Title: the help panel's owner-drawn title; Note: fixed-size wrapped navy
// text; HelpLink: a fixed-size centred link of the help panel.
enum class Kind {
  Label,
  Link,
  Edit,
  Combo,
  Check,
  Radio,
  Group,
  Panel,
  BevelPanel,
  Button,
  Spin,
  Lists,
  Title,
  Note,
  HelpLink
};

struct ControlDef {
  Kind kind;
  int id;                           // ControlId; Spin: the edit box's, Lists: the drive box's
  HWND TForm1::*field = nullptr;    // every kind but Spin and Lists
  SpinBox TForm1::*spin = nullptr;  // Spin
  Box place;                        // in the parent's client area, 96 DPI
  const char* caption = "";
  DWORD style = 0;  // beyond what the kind implies
  void (TForm1::*handler)() = nullptr;
  bool checked = false;  // Radio: checked at design
};

struct ContainerDef {
  HWND TForm1::*container;  // nullptr: the form itself
  const std::vector<ControlDef>* controls;
};

// Containers come before their contents.
const std::vector<ContainerDef>& FormTables();

// The drive, folder and file lists (left, top, width, height at 96 DPI).
inline constexpr RECT kDriveBoxAt96{224, 24, 200, 19};
inline constexpr RECT kFolderBoxAt96{224, 64, 200, 62};
inline constexpr RECT kFileBoxAt96{224, 144, 200, 224};

// The client area at 96 DPI.
inline constexpr int kClientWidth = 432;
inline constexpr int kClientHeight = 449;

}  // namespace quorvel::window
