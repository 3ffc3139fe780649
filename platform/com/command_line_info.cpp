#include "platform/com/command_line_info.h"

void CCommandLineInfo::ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL) {
    const CString param(pszParam ? pszParam : L"");
    if (!bFlag) {
        if (m_strFileName.IsEmpty()) m_strFileName = param;
        if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
        return;
    }
    if (param.CompareNoCase(L"Embedding") == 0) {
        m_bRunEmbedded = TRUE;
        m_bShowSplash = FALSE;
    } else if (param.CompareNoCase(L"Automation") == 0) {
        m_bRunAutomated = TRUE;
        m_bShowSplash = FALSE;
    } else if (param.CompareNoCase(L"RegServer") == 0 || param.CompareNoCase(L"Register") == 0) {
        m_nShellCommand = AppRegister;
    } else if (param.CompareNoCase(L"UnregServer") == 0 || param.CompareNoCase(L"Unregister") == 0) {
        m_nShellCommand = AppUnregister;
    } else {
        m_flags.push_back(param);
    }
}

void AfxParseCommandLine(CCommandLineInfo& info, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i] ? argv[i] : "";
        const bool flag = arg[0] == '/' || arg[0] == '-';
        info.ParseParam(CString(flag ? arg + 1 : arg), flag, i == argc - 1);
    }
}
