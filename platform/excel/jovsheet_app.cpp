#include "platform/excel/jovsheet_app.h"

#include <chrono>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/com_runtime.h"
#include "platform/excel/excel_application_object.h"
#include "platform/excel/excel_host.h"
#include "platform/win/folders.h"

namespace jov::excel {

namespace {

constexpr const char* kUsage =
    "usage: jovsheet [--addin PATH] [--loader PATH] [--excel-version VERSION] [--watch] [FORMULA...]\n"
    "  Evaluates worksheet formulas such as =jovPrice(\"MSFT\",\"YAHOO\") through the add-in library.\n"
    "  Formulas come from the command line, or one per line from standard input. Each goes into the\n"
    "  next cell of column A of Sheet1 (A1, A2, ...); later formulas may refer to earlier cells.\n"
    "  --addin PATH           the add-in library (default: libjov2.so beside jovsheet)\n"
    "  --loader PATH          the loader library (default: libjov2init.so beside the add-in, if any)\n"
    "  --excel-version V      the Excel version to play (default 16.0; 11.0 or older: the older API)\n"
    "  --watch                stay and print cells again as RTD brings new values (Ctrl+C ends)\n";

// Excel's thread is a single-threaded apartment, and the COM add-in and the RTD servers' calls
// back run in it: the host's thread enters one for as long as the host runs.
class HostApartment {
public:
    HostApartment() : entered_(SUCCEEDED(CoInitialize(nullptr))) {}
    ~HostApartment() {
        if (entered_) CoUninitialize();
    }
    HostApartment(const HostApartment&) = delete;
    HostApartment& operator=(const HostApartment&) = delete;

private:
    bool entered_;
};

void PrintAlerts(ExcelHost& host, std::ostream& err) {
    for (const Alert& alert : host.Alerts()) err << "alert: " << alert.text << "\n";
    host.ClearAlerts();
}

}  // namespace

int RunJovsheet(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
                const std::atomic<bool>& stop) {
    ExcelHost::Options options;
    std::filesystem::path addin;
    bool watch = false;
    std::vector<std::string> formulas;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                err << "jovsheet: " << name << " needs a value\n" << kUsage;
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--help" || arg == "-h") {
            out << kUsage;
            return 0;
        } else if (arg == "--watch") {
            watch = true;
        } else if (arg == "--addin") {
            const char* v = value("--addin");
            if (!v) return 2;
            addin = v;
        } else if (arg == "--loader") {
            const char* v = value("--loader");
            if (!v) return 2;
            options.loaderPath = v;
        } else if (arg == "--excel-version") {
            const char* v = value("--excel-version");
            if (!v) return 2;
            options.excelVersion = v;
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            err << "jovsheet: unknown option " << arg << "\n" << kUsage;
            return 2;
        } else {
            formulas.push_back(arg);
        }
    }
    const bool addinGiven = !addin.empty();
    if (!addinGiven) addin = ProgramFolder() / "libjov2.so";

    HostApartment apartment;
    ExcelHost host(options);
    // Nobody reads the add-in's callbacks back here: recording them would grow with every
    // formula and every live update for as long as the sheet runs.
    host.SetRecordCalls(false);
    // As Excel, start the COM add-ins registered to load at start-up first: the add-in loader
    // registers the add-in library itself.
    ComAddinHost comAddins(host);
    if (!addinGiven) comAddins.StartRegisteredAddins();
    std::string error;
    if (!host.IsLoaded() && !host.Load(addin, error)) {
        err << "jovsheet: " << error << "\n";
        return 1;
    }
    PrintAlerts(host, err);

    int row = 0;
    auto evaluate = [&](const std::string& formula) {
        CellAddress cell = host.CellAt(row++, 0);
        ExcelValue value = host.Evaluate(cell, formula);
        // Only a #NAME? answer needs the reason: a formula the host could not read, or a
        // function no add-in registered.
        if (value.Is(ValueKind::kError) && value.code == xlerrName) {
            ParsedFormula parsed;
            std::string why;
            if (!ParseFormula(formula, parsed, why))
                err << "jovsheet: " << Workbook::CellText(cell.row, cell.column) << ": " << why << "\n";
            else if (!host.FindFunction(parsed.name))
                err << "jovsheet: " << Workbook::CellText(cell.row, cell.column) << ": no function "
                    << parsed.name << "\n";
        }
        out << value.DisplayText() << "\n" << std::flush;
        // What was posted to the host meanwhile goes through its message hooks, as Excel's
        // message loop runs between calculations.
        host.ProcessMessages();
        PrintAlerts(host, err);
    };
    if (formulas.empty()) {
        std::string line;
        while (std::getline(in, line)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            evaluate(line);
        }
    } else {
        for (const std::string& formula : formulas) evaluate(formula);
    }

    while (watch && !stop.load()) {
        // The RTD servers' UpdateNotify comes into the host's apartment, served while the thread
        // waits there (elsewhere it comes on another thread and only the update is waited for).
        auto current = jov::com::Apartment::Current();
        const bool ownApartment = current && current->IsOwnerThread();
        if (ownApartment) current->WaitAndRunPending(200);
        host.ProcessMessages();
        if (!host.WaitForRtdUpdate(std::chrono::milliseconds(ownApartment ? 0 : 200))) continue;
        for (const auto& [cell, value] : host.RefreshRtd())
            out << Workbook::CellText(cell.row, cell.column) << "\t" << value.DisplayText() << "\n"
                << std::flush;
        PrintAlerts(host, err);
    }
    comAddins.Shutdown();
    host.Unload();
    PrintAlerts(host, err);
    return 0;
}

}  // namespace jov::excel
