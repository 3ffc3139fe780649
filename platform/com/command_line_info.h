#pragma once
// CCommandLineInfo: the switches by which COM and the installer start a server, read as the
// class library reads them. A switch starts with '/' or '-' and is compared without case:
//   Embedding              started by COM to serve an object (m_bRunEmbedded)
//   Automation             started by COM for automation (m_bRunAutomated)
//   RegServer, Register    write the registration, then end (AppRegister)
//   UnregServer, Unregister  remove it, then end (AppUnregister)
// A word without a switch character is a file to open; other switches are kept as flags.

#include <vector>

#include "platform/com/export.h"
#include "platform/win/cstring.h"

class JOV_COM_API CCommandLineInfo {
  public:
    enum {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing = -1
    } m_nShellCommand = FileNew;

    virtual ~CCommandLineInfo() = default;
    // One word of the command line; bFlag when it started with '/' or '-' (which is removed).
    virtual void ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL bLast);

    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    BOOL m_bShowSplash = TRUE;
    CString m_strFileName;
    std::vector<CString> m_flags;  // other switches, without their '/' or '-'
};

// Feeds argv[1..argc-1] to the info's ParseParam.
JOV_COM_API void AfxParseCommandLine(CCommandLineInfo& info, int argc, const char* const* argv);
