#include "engine/gui/program_info_report.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "platform/win/folders.h"
#include "platform/win/text_convert.h"

namespace {

// The code the report carries in place of an exception code: asked for by the user.
constexpr int kUserRequestCode = 1234;

std::string TimeStamp(const char* format) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

}  // namespace

std::filesystem::path WriteProgramInfoReport() {
    const std::filesystem::path data = jov::DataFolder();
    std::error_code error;
    const std::filesystem::path folder = data / "reports";
    if (data.empty() || (std::filesystem::create_directories(folder, error), error)) {
        AddStatusLine(kMainStatusLog, L"Program information could not be written: no reports folder.");
        return {};
    }
    const std::filesystem::path path = folder / ("program-info-" + TimeStamp("%Y%m%d-%H%M%S") + ".txt");
    std::ofstream report(path, std::ios::trunc);
    CString mainLog;
    if (CStatusItem* log = GetStatusLog(kMainStatusLog)) log->GetText(mainLog);
    report << "Program information requested by the user\n"
           << "Time: " << TimeStamp("%Y-%m-%d %H:%M:%S") << "\n"
           << "Code: " << kUserRequestCode << "\n\n"
           << "Main status log:\n"
           << jov::Utf8FromWide(mainLog.GetString()) << "\n";
    report.close();
    if (!report) {
        AddStatusLine(kMainStatusLog, CString(L"Program information could not be written to: ") + path.wstring().c_str());
        return {};
    }
    AddStatusLine(kMainStatusLog, CString(L"Program information written to: ") + path.wstring().c_str());
    return path;
}
