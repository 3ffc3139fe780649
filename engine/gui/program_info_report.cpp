#include "engine/gui/program_info_report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <vector>

#include "engine/core/status_item.h"
#include "engine/core/status_logs.h"
#include "engine/settings/global_options.h"
#include "engine/settings/option_table.h"
#include "platform/win/file_system.h"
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

// What stands in a report where a secret stood.
constexpr const wchar_t* kSecretMask = L"********";

// The plain texts of the settings kept enciphered (keys, tokens, secrets, passwords), longest
// first so that a secret containing another is masked whole.
std::vector<CString> SecretTexts() {
    std::vector<CString> secrets;
    CGlobalOptions* options = GetGlobalOptions();
    if (!options) return secrets;
    auto add = [&](std::int32_t id) {
        const CString text = options->GetStringOption(id);
        if (!text.IsEmpty()) secrets.push_back(text);
    };
    for (const jov::options::StringOptionRow& row : jov::options::StringOptions())
        if (row.kind == jov::options::TextKind::Enciphered) add(row.id);
    for (const jov::options::PlainViewRow& view : jov::options::PlainViews()) add(view.viewId);
    std::sort(secrets.begin(), secrets.end(),
              [](const CString& a, const CString& b) { return a.GetLength() > b.GetLength(); });
    return secrets;
}

// The text with every configured key, token, secret and password masked.
CString WithoutSecrets(const CString& text) {
    CString masked = text;
    for (const CString& secret : SecretTexts()) masked.Replace(secret.GetString(), kSecretMask);
    return masked;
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
    // A line of the log may quote an address or an answer that carried a key or a token.
    mainLog = WithoutSecrets(mainLog);
    report << "Program information requested by the user\n"
           << "Time: " << TimeStamp("%Y-%m-%d %H:%M:%S") << "\n"
           << "Code: " << kUserRequestCode << "\n\n"
           << "Main status log:\n"
           << jov::Utf8FromWide(mainLog.GetString()) << "\n";
    report.close();
    if (!report) {
        AddStatusLine(kMainStatusLog, CString(L"Program information could not be written to: ") +
                                          jov::WidePath(path).c_str());
        return {};
    }
    AddStatusLine(kMainStatusLog, CString(L"Program information written to: ") + jov::WidePath(path).c_str());
    return path;
}
