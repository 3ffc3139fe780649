#include "engine/app/kept_settings_report.h"

#include "engine/core/status_logs.h"
#include "platform/win/registry_file_check.h"
#include "platform/win/text_convert.h"

void ReportKeptSettingsFiles() {
    for (const std::filesystem::path& kept : jov::TakeKeptSettingsFiles()) {
        CString line;
        line.Format(L"Settings file damaged; kept as %s; settings are back to their defaults",
                    jov::WideFromUtf8(kept.string()).c_str());
        AddAlertLine(line);
    }
}
