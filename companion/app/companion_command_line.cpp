/*
 * Turns the program's argument words into the framework's command-line state.
 * ParseCompanionCommandLine decides which words are switches, strips their mark and passes the
 * words on in order. ParseParam then records the print and DDE switches itself, collects the
 * printer words that follow the file of /pt, and leaves everything else to the base class.
 */
#include "companion/app/companion_command_line.h"

void CCompanionCommandLineInfo::ParseParam(const wchar_t* pszParam, BOOL bFlag, BOOL bLast) {
    const CString param(pszParam ? pszParam : L"");
    if (bFlag) {
        if (param.CompareNoCase(L"p") == 0) {
            m_nShellCommand = FilePrint;
            return;
        }
        if (param.CompareNoCase(L"pt") == 0) {
            m_nShellCommand = FilePrintTo;
            return;
        }
        if (param.CompareNoCase(L"dde") == 0) {
            m_nShellCommand = FileDDE;
            return;
        }
    } else if (m_nShellCommand == FilePrintTo && !m_strFileName.IsEmpty()) {
        // After the file: the printer, its driver and its port.
        CString& next = m_strPrinterName.IsEmpty()  ? m_strPrinterName
                        : m_strDriverName.IsEmpty() ? m_strDriverName
                                                    : m_strPortName;
        // A fourth word after the file finds the port already filled and is dropped.
        if (next.IsEmpty()) next = param;
        return;
    }
    CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

namespace {

bool IsSwitchName(const CString& name) {
    for (const wchar_t* known : {L"p", L"pt", L"dde", L"Embedding", L"Automation", L"RegServer", L"Register",
                                 L"UnregServer", L"Unregister"})
        if (name.CompareNoCase(known) == 0) return true;
    return false;
}

}  // namespace

void ParseCompanionCommandLine(CCompanionCommandLineInfo& info, int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        const CString word(argv[i] ? argv[i] : "");
        const bool marked = !word.IsEmpty() && (word[0] == L'/' || word[0] == L'-');
        // "/P" goes on as the flag "P", but "/home/a.jvp" names no switch and goes on whole, slash
        // included.
        const bool flag = marked && IsSwitchName(word.Mid(1));
        info.ParseParam(flag ? word.Mid(1).GetString() : word.GetString(), flag, i == argc - 1);
    }
}
