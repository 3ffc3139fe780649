#include "engine/app/excel_detection.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>

#include "engine/app/install_switches.h"
#include "engine/core/status_logs.h"
#include "engine/settings/file_version.h"
#include "platform/win/file_system.h"
#include "platform/win/message_box.h"
#include "platform/win/registry_key.h"

namespace {

constexpr int kMainLog = 9999;

std::mutex gConnectorLock;
ExcelConnector gConnector;

bool LocalMachineKeyExists(const wchar_t* path) {
    CRegKey key;
    return key.Open(HKEY_LOCAL_MACHINE, path, KEY_READ) == ERROR_SUCCESS;
}

// Whether the program file is a 64-bit program (a Windows PE image for x64 or ARM64, or a 64-bit
// ELF file), as the system's binary-type query answers SCS_64BIT_BINARY.
bool IsSixtyFourBitProgram(const CString& path) {
    std::ifstream file(jov::NativePath(path.GetString()), std::ios::binary);
    if (!file) return false;
    unsigned char head[64] = {};
    if (!file.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F') return head[4] == 2;
    if (head[0] != 'M' || head[1] != 'Z') return false;
    const std::uint32_t peOffset = head[0x3c] | (head[0x3d] << 8) | (head[0x3e] << 16) | (head[0x3f] << 24);
    unsigned char pe[6] = {};
    file.seekg(peOffset);
    if (!file.read(reinterpret_cast<char*>(pe), sizeof pe)) return false;
    if (pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) return false;
    const int machine = pe[4] | (pe[5] << 8);
    return machine == 0x8664 || machine == 0xAA64;
}

void Log(const CString& line) { AddStatusLine(kMainLog, line); }

}  // namespace

void SetExcelConnector(ExcelConnector connector) {
    std::lock_guard<std::mutex> guard(gConnectorLock);
    gConnector = std::move(connector);
}

CString NameExcelVersion(double version) {
    switch (static_cast<int>(std::floor(version))) {
        case 5:
            return L"Excel 5";
        case 7:
            return L"Excel 95";
        case 8:
            return L"Excel 97";
        case 9:
            return L"Excel 2000";
        case 10:
            return L"Excel 2002";
        case 11:
            return L"Excel 2003";
        case 12:
            return L"Excel 2007";
        case 14:
            return L"Excel 2010";
        case 15:
            return L"Excel 2013";
        case 16:
            break;
        default:
            return L"Unknown Excel Version";
    }
    CString name = L"Excel 2016";
    if (!LocalMachineKeyExists(L"Software\\Microsoft\\Office\\ClickToRun")) return name;
    name = L"Excel 2016 and later";
    CRegKey configuration;
    if (configuration.Open(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Office\\ClickToRun\\Configuration",
                           KEY_READ) != ERROR_SUCCESS)
        return name;
    CString releases;
    if (configuration.QueryStringValue(L"ProductReleaseIDs", releases) != ERROR_SUCCESS) releases.Empty();
    if (releases.IsEmpty()) return name;
    if (releases.Find(L"O365ProPlusRetail") >= 0) return L"Excel (Office 365)";
    if (releases.Find(L"2021") >= 0) return L"Excel 2021";
    if (releases.Find(L"2019") >= 0) return L"Excel 2019";
    return name;
}

ExcelDetection DetectExcelVersion(const CString& programFolder, bool showWarning) {
    ExcelDetection found;
    found.detectionText = L"Excel Not Detected";
    std::unique_ptr<IExcelApplication> excel;
    {
        std::lock_guard<std::mutex> guard(gConnectorLock);
        if (gConnector) excel = gConnector();
    }
    if (excel) {
        found.detected = true;
        // An automation error ends the questions; what was found so far stays.
        CString versionText;
        if (excel->SetVisible(false) && excel->GetVersion(versionText)) {
            found.version = std::wcstod(versionText.GetString(), nullptr);
            found.versionName = NameExcelVersion(found.version);
            CString folder;
            if (found.version > 13.0 && excel->GetPath(folder)) {
                const CString program = folder + L"\\Excel.exe";
                found.is64Bit = IsSixtyFourBitProgram(program);
                if (auto version = jov::options::ReadFileVersion(jov::NativePath(program.GetString()))) {
                    found.fileVersion.Format(L"%d.%d.%d.%d", version->Major(), version->Minor(),
                                             version->Build(), version->Revision());
                }
            }
        }
    }

    CString versionLine;
    versionLine.Format(L"JOV Version: %s 64 bit", kEngineVersionNumber);
    if (showWarning && found.detected && !found.is64Bit) {
        CString warning;
        warning.Format(
            L"JOV has detected a 32 bit version of %s.\n\nIf you intend to use jov with this version of "
            L"Excel you would need to install the 32 bit version of jov,instead of this 64 bit version.",
            found.versionName.GetString());
        AfxMessageBox(warning, MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
    }
    if (found.detected) {
        found.detectionText = L"Detected: " + found.versionName + (found.is64Bit ? L" (64bit)" : L" (32bit)");
        if (!found.fileVersion.IsEmpty()) found.detectionText += L" Version: " + found.fileVersion;
    }
    Log(versionLine);
    Log(L"JOV Data Engine Path: " + programFolder);
    Log(found.detectionText);
    // The advice is for a 32-bit Excel beside this 64-bit engine; where no Excel was found (this
    // system has none of its own) it would only send the user after a Windows installer.
    if (found.detected && !found.is64Bit)
        Log(L"If excel is 32 bit, you would need to install 32 bit jov OR 64 bit Excel.");
    return found;
}
