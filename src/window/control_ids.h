#pragma once
// The control ids of the main window, one per component. GetDlgItem finds a
// control by its id on its own parent: most lie on the form; the radio buttons
// and spin boxes lie on their group box (GB_Subj, GB_Mess, GB_Time), RB_MMin and
// RB_MSec on Pan_MTime, and the help panel's labels on Pan_Help.

namespace quorvel::window {

enum ControlId : int {
  // On the form.
  IDC_CB_Acc = 1001,
  IDC_Edit_To = 1002,
  IDC_Edit_Folder = 1003,
  IDC_GB_Subj = 1004,
  IDC_GB_Mess = 1005,
  IDC_GB_Time = 1006,
  IDC_CBox_Ren = 1007,
  IDC_DCBox = 1008,
  IDC_DLBox = 1009,
  IDC_FLBox = 1010,
  IDC_Edit_Type = 1011,
  IDC_But_Start = 1012,
  IDC_But_Hide = 1013,
  IDC_But_Help = 1014,
  IDC_But_Close = 1015,
  IDC_Pan_Help = 1016,
  IDC_Lab_Acc = 1017,
  IDC_Lab_To = 1018,
  IDC_Lab_Folder = 1019,
  IDC_Lab_DCBox = 1020,
  IDC_Lab_DLBox = 1021,
  IDC_Lab_FLBox = 1022,
  IDC_Label1 = 1023,
  IDC_Label2 = 1024,
  IDC_Lab_Type = 1025,

  // On GB_Subj.
  IDC_RB_SForGmailDrive = 1101,
  IDC_RB_SFileNameAttach = 1102,
  IDC_RB_SOther = 1103,
  IDC_Edit_SOther = 1104,

  // On GB_Mess.
  IDC_RB_MOnlyMake = 1201,
  IDC_RB_MSentPeriod = 1202,
  IDC_RxSpin_MSentPeriod = 1203,     // the edit box
  IDC_RxSpin_MSentPeriod_Up = 1204,  // its up-down
  IDC_Pan_MTime = 1205,

  // On Pan_MTime.
  IDC_RB_MMin = 1301,
  IDC_RB_MSec = 1302,

  // On GB_Time.
  IDC_RB_TAfterMake = 1401,
  IDC_RB_TWait = 1402,
  IDC_RxSpin_THour = 1403,
  IDC_RxSpin_THour_Up = 1404,
  IDC_RxSpin_TMin = 1405,
  IDC_RxSpin_TMin_Up = 1406,
  IDC_Lab_THour = 1407,
  IDC_Lab_TMin = 1408,

  // On Pan_Help.
  IDC_Lab_Title2 = 1501,
  IDC_Lab_Title1 = 1502,
  IDC_Lab_Opis = 1503,
  IDC_Lab_Site = 1504,
  IDC_Lab_Post = 1505,
  IDC_Lab_Help = 1506,
};

// The items of the tray icon's menu PMenu.
enum MenuId : unsigned { IDM_N_Rest = 1, IDM_N_Close = 2, IDM_N_Stop = 3, IDM_N_Smtp = 4 };

// The form's items of its system menu (WM_SYSCOMMAND): "Остановить" and
// "Сервер SMTP…".
inline constexpr unsigned kSysStop = 0x0110;
inline constexpr unsigned kSysSmtp = 0x0120;

// A spin box's up-down takes the id after its edit box's.
static_assert(IDC_RxSpin_MSentPeriod_Up == IDC_RxSpin_MSentPeriod + 1);
static_assert(IDC_RxSpin_THour_Up == IDC_RxSpin_THour + 1);
static_assert(IDC_RxSpin_TMin_Up == IDC_RxSpin_TMin + 1);

}  // namespace quorvel::window
