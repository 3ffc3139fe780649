#pragma once
// The companion's command line, as the framework reads it: a file to open; /p file (print it);
// /pt file printer driver port (print it on that printer); /dde; /Register and /Unregister (write
// or remove the file type, then end). Switches start with '/' or '-' and compare without case.
// An absolute path begins with '/' too: a word is a switch only when it names one, else it is the
// file.

#include "platform/com/command_line_info.h"

class CCompanionCommandLineInfo : public CCommandLineInfo {
  public:
    void ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL bLast) override;

    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;
};

// Feeds argv[1..argc-1] to the info.
void ParseCompanionCommandLine(CCompanionCommandLineInfo& info, int argc, const char* const* argv);
