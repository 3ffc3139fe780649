#pragma once
// Message boxes. Without a display the box is written to standard error (caption, then text) and
// answered with its default button. A handler can take over every box: the UI layer installs
// one to show real boxes, tests install one to record the boxes and choose the answers.

#include <functional>

#include "platform/win/cstring.h"
#include "platform/win/export.h"
#include "platform/win/hwnd.h"
#include "platform/win/win_types.h"

// Button sets.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_CANCELTRYCONTINUE = 0x6;
inline constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0xF0;
// Default button.
inline constexpr UINT MB_DEFBUTTON1 = 0x000;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_DEFBUTTON4 = 0x300;
inline constexpr UINT MB_DEFMASK = 0xF00;
// Modality and placement.
inline constexpr UINT MB_APPLMODAL = 0x0000;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_HELP = 0x4000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;

// Answers.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDTRYAGAIN = 10;
inline constexpr int IDCONTINUE = 11;

// MFC's box: the caption is the application's name (jov::SetMessageBoxAppName).
JOV_WIN_API int AfxMessageBox(LPCWSTR text, UINT type = MB_OK, UINT helpId = 0);
JOV_WIN_API int MessageBox(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

namespace jov {

struct JOV_WIN_API MessageBoxRequest {
    HWND owner = nullptr;
    CString text;
    CString caption;
    UINT type = MB_OK;
    UINT helpId = 0;
};

// Returns the button pressed (IDOK...). A handler may be called from any thread.
using MessageBoxHandler = std::function<int(const MessageBoxRequest&)>;

// Installs `handler` for every later box and returns the one it replaces; an empty handler
// restores the headless default.
JOV_WIN_API MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler);

// The headless answer: the default button of the box's button set (MB_DEFBUTTONn, the first
// button when n is past the set).
JOV_WIN_API int DefaultMessageBoxAnswer(UINT type);

// The caption of AfxMessageBox; the program's file name until set (the application sets it).
JOV_WIN_API void SetMessageBoxAppName(const CString& name);
JOV_WIN_API CString MessageBoxAppName();

}  // namespace jov
