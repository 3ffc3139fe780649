#include "engine/app/terminal_switches.h"

#include "common/settings/source_ids.h"
#include "common/settings/source_list.h"
#include "engine/core/status_log_map.h"
#include "platform/win/text_convert.h"

namespace {

// The switches the engine acts on, written after '/' or '-' and compared without case.
constexpr const wchar_t* kKnownSwitches[] = {L"Embedding",  L"Automation",  L"RegServer",
                                             L"Register",   L"UnregServer", L"Unregister",
                                             L"WebInstall", L"RegJov2Init", L"UninstallDelete"};

bool IsKnown(const CString& word) {
    for (const wchar_t* known : kKnownSwitches)
        if (word.CompareNoCase(known) == 0) return true;
    return false;
}

// The sources that no formula names: their logs go by the provider.
struct UnnamedSource {
    int id;
    const wchar_t* name;
};
constexpr UnnamedSource kUnnamedSources[] = {{6, L"POLYGON"},     {15, L"BARCHART"},
                                             {1006, L"POLYGON"},  {1027, L"ETRADE"},
                                             {1029, L"BARCHART"}, {1032, L"OWN DATA SERVICE"}};

CString UnnamedSourceName(int id) {
    for (const UnnamedSource& unnamed : kUnnamedSources)
        if (unnamed.id == id) return unnamed.name;
    return CString();
}

}  // namespace

CTerminalSwitches CTerminalSwitches::Read(const std::vector<CString>& arguments) {
    CTerminalSwitches switches;
    for (const CString& argument : arguments) {
        if (argument == L"--help" || argument == L"-h" || argument == L"/?" || argument == L"-?") {
            switches.help = true;
            continue;
        }
        if (argument.IsEmpty() || (argument[0] != L'/' && argument[0] != L'-')) continue;
        const CString word = argument.Mid(argument.GetLength() > 1 && argument[1] == L'-' ? 2 : 1);
        if (word.CompareNoCase(L"Embedding") == 0) switches.embedding = true;
        if (!IsKnown(word) && switches.unknown.IsEmpty()) switches.unknown = argument;
    }
    return switches;
}

const char* EngineUsage() {
    return "usage: jovEng1 [SWITCH...]\n"
           "  Without switches the engine runs in the foreground: its status lines and those of every\n"
           "  source go to standard output; Ctrl+C or SIGTERM stops it cleanly.\n"
           "  /RegServer [/WebInstall]  register the engine's automation class (and the installation)\n"
           "  /UnregServer              remove that registration\n"
           "  /RegJov2Init              register the spreadsheet add-in loader to load with Excel\n"
           "  /UninstallDelete          delete the engine's data files in its data folders\n"
           "  -Embedding                started by COM for a client\n"
           "  --help                    this text\n";
}

int AnswerTerminalSwitches(const CTerminalSwitches& switches, std::ostream& out, std::ostream& err) {
    if (switches.help) {
        out << EngineUsage();
        return 0;
    }
    if (!switches.unknown.IsEmpty()) {
        err << "jovEng1: unknown switch " << jov::Utf8FromWide(switches.unknown.GetString())
            << " (jovEng1 --help lists the switches)\n";
        return 2;
    }
    return -1;
}

CString StatusLogName(int id) {
    if (id >= 1000 && id < 2000) {
        // A history source shares its name with the quote source of the same provider: the
        // word "history" tells its lines apart.
        CString name = GetHistoricSourceName(id);
        if (name.IsEmpty()) name = UnnamedSourceName(id);
        if (!name.IsEmpty()) return name + L" history";
    } else {
        CString name = GetSourceName(CSourceList(), id);
        if (name.IsEmpty()) name = UnnamedSourceName(id);
        if (!name.IsEmpty()) return name;
    }
    CString fallback;
    fallback.Format(L"source %d", id);
    return fallback;
}

void EchoStatusLogs(CStatusLogMap& logs) {
    for (CStatusItem* log : logs.GetAllLogs()) {
        const int id = logs.GetLogId(log);
        if (id != kMainStatusLog) log->echoPrefix = StatusLogName(id) + L": ";
        log->echoToStdout = true;
    }
}
