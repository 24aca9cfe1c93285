#pragma once
// The window's inputs as a plain record, one field per input control, named
// after the control.
#include <string>
#include <vector>

namespace quorvel {

struct FileListItems {
  std::vector<std::string> names;  // bare file names in list order
  std::vector<bool> selected;      // same length as names
};

struct WindowInputs {
  std::string CB_Acc;
  std::string Edit_To;
  std::string Edit_Folder;
  bool RB_SForGmailDrive = true;
  bool RB_SFileNameAttach = false;
  bool RB_SOther = false;
  std::string Edit_SOther;
  bool CBox_Ren = false;
  bool RB_MOnlyMake = true;
  bool RB_MSentPeriod = false;
  int RxSpin_MSentPeriod = 0;
  bool RB_MMin = true;
  bool RB_MSec = false;
  bool RB_TAfterMake = true;
  bool RB_TWait = false;
  int RxSpin_THour = 0;
  int RxSpin_TMin = 0;
  std::string DLBox;
  FileListItems FLBox;
  std::string Edit_Type = "*.*";
};

}  // namespace quorvel
