#pragma once
// ExcelHost: what stands in for Excel. It loads an XLL add-in library as Excel does (the loader
// library first when there is one, then the add-in; the Excel 12 callback through
// SetExcel12EntryPt when it plays Excel 2007 or later; xlAutoOpen), answers the add-in's
// callbacks (Excel4 / Excel12), records every registration, calls registered worksheet functions
// through their entry points with arguments built from typed text, honours the ownership bits of
// what they return (xlAutoFree / xlAutoFree12 for xlbitDLLFree), serves the RTD function through
// the RTD servers, and closes the add-in with xlAutoClose.
//
// A test mode lets tests script Excel's answers: a script sees every callback before the host
// answers it and may answer in its place; every callback is recorded.
//
// One host exists at a time (Excel's callbacks carry no context); it is driven from one thread,
// as Excel drives an add-in from its main thread. RTD servers may notify from any thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/excel/excel_value.h"
#include "platform/excel/export.h"
#include "platform/excel/formula_text.h"
#include "platform/excel/host_memory.h"
#include "platform/excel/rtd_client.h"
#include "platform/excel/workbook.h"
#include "platform/excel/xlcall.h"

namespace jov::excel {

// One call of xlfRegister, as the add-in made it.
struct JOV_EXCEL_API Registration {
    std::string module;
    std::string procedure;
    std::string typeText;
    std::string functionText;
    std::string argumentText;
    int macroType = 0;
    std::string category;
    std::string shortcut;
    std::string helpTopic;
    std::string description;
    std::vector<std::string> argumentHelps;
    double registerId = 0.0;     // 0 when Excel refused the registration
    void* entryPoint = nullptr;  // null when the procedure is not exported
    bool active = false;         // registered and not unregistered since
};

// One callback of the add-in (xlFree calls included, their arguments not read).
struct JOV_EXCEL_API CallbackCall {
    int function = 0;
    std::vector<ExcelValue> arguments;
    bool excel12 = false;  // through Excel12 rather than Excel4
};

// An answer in place of the host's: the return code and, on success, the value.
struct JOV_EXCEL_API CallbackAnswer {
    int returnCode = xlretSuccess;
    ExcelValue value;
};

using CallbackScript = std::function<std::optional<CallbackAnswer>(const CallbackCall&)>;

struct JOV_EXCEL_API Alert {
    std::string text;
    int type = 2;
};

class JOV_EXCEL_API ExcelHost {
  public:
    struct Options {
        std::string excelVersion = "16.0";  // what xlfGetWorkspace(2) answers
        std::string workbookName = "Book1.xlsx";
        std::string sheetName = "Sheet1";
        // The loader library loaded before the add-in; empty: libjov2init.so beside the add-in,
        // when it is there.
        std::filesystem::path loaderPath;
    };

    explicit ExcelHost(Options options);
    ExcelHost();
    ~ExcelHost();
    ExcelHost(const ExcelHost&) = delete;
    ExcelHost& operator=(const ExcelHost&) = delete;

    static ExcelHost* Current();
    // The host's Excel 12 callback, for an add-in linked into the process rather than loaded
    // (its SetExcel12EntryPt takes it).
    static EXCEL12PROC Excel12EntryPoint();

    // Loads and opens the add-in; false with a message when a library cannot be loaded or the
    // add-in exports no xlAutoOpen.
    bool Load(const std::filesystem::path& addin, std::string& error);
    // Takes an add-in that is linked into the process (a test program) instead of loading one:
    // its exports come from the lookup, its module name is `module`. Hands over the Excel 12
    // callback like Load but does not open the add-in (AutoOpen does).
    void AttachLinkedAddin(const std::filesystem::path& module, std::function<void*(const char*)> exports);
    // Closes the add-in (xlAutoClose), stops the RTD servers and unloads the libraries.
    void Unload();
    bool IsLoaded() const { return static_cast<bool>(exports_); }
    bool LoaderLoaded() const { return loader_ != nullptr; }
    // The running Excel offers the Excel 12 callbacks (major version above 11).
    bool Excel12() const { return excel12_; }
    const std::filesystem::path& AddinPath() const { return addinPath_; }

    // The add-in manager's calls; each returns what the add-in returned.
    int AutoOpen();
    int AutoClose();
    int AutoAdd();
    int AutoRemove();
    // xlAddInManagerInfo12 in Excel 12 and later, xlAddInManagerInfo before.
    ExcelValue AddInManagerInfo(const ExcelValue& action);
    // The address of an export of the add-in, null when there is none.
    void* AddinExport(const char* name) const;
    // The add-in's exports from now on (none: no add-in).
    void UseExports(std::function<void*(const char*)> exports);

    const std::vector<Registration>& Registrations() const { return registrations_; }
    // The active registration of a worksheet function (case-insensitive), or null.
    const Registration* FindFunction(const std::string& functionText) const;
    // Registers an exported procedure as Excel's REGISTER macro function does.
    double RegisterProcedure(const std::string& procedure, const std::string& typeText,
                             const std::string& functionText);

    // Enters a formula into a cell and calculates it; the cell keeps the value. A formula is a
    // call of a registered or built-in function, a value, a reference, or arithmetic of them.
    ExcelValue Evaluate(const CellAddress& cell, const std::string& formula);
    // After cells were entered, as Excel recalculates after an entry or a paste: the cells
    // calculated before them that read them (a formula typed above the cells it reads), and the
    // cells that read those, are calculated again. Those whose value changed, with their values.
    std::map<CellAddress, ExcelValue> RecalculateReadersOf(const std::vector<CellAddress>& entered);
    // Calculates a cell again from its formula.
    ExcelValue Recalculate(const CellAddress& cell);
    // Why the cell's last calculation answered an error, when the host knows (a formula it cannot
    // read, an unknown function, a text in arithmetic, ...); empty otherwise.
    std::string EvaluationError(const CellAddress& cell) const;
    // Which answers of the add-in's functions are still to come (what a cell shows until the
    // engine answers); none by default. A cell that got one from a call is pending even when
    // arithmetic on it shows an error in its place, and so is a cell that reads a pending cell.
    void SetPendingAnswer(std::function<bool(const ExcelValue&)> isPending) {
        isPendingAnswer_ = std::move(isPending);
    }
    // A call of the cell's last calculation answered a value still to come, or it read a cell
    // that was pending.
    bool IsPending(const CellAddress& cell) const { return pendingCells_.count(cell) != 0; }
    Workbook& Book() { return book_; }
    // Excel's message loop, one round: every message waiting in the host thread's queue is shown
    // to the hooks on the loop (add-ins watch for their registered messages there). The number
    // of messages taken.
    int ProcessMessages();
    const Options& GetOptions() const { return options_; }
    CellAddress CellAt(int row, int column) const { return {book_.FirstSheet(), row, column}; }
    bool IsVolatile(const CellAddress& cell) const { return volatileCells_.count(cell) != 0; }

    // RTD: the servers are made by the factory; the host tells which cells to recalculate.
    void SetRtdServerFactory(RtdServerFactory factory) { rtd_.SetFactory(std::move(factory)); }
    // The factory every new host starts with (how the RTD servers of the system are reached,
    // set once by the program that runs the host); none by default.
    static void SetDefaultRtdServerFactory(RtdServerFactory factory);
    RtdClient& Rtd() { return rtd_; }
    bool WaitForRtdUpdate(std::chrono::milliseconds timeout) { return rtd_.WaitForUpdate(timeout); }
    // Takes the servers' new values and recalculates the cells that use them; the cells whose
    // value changed, with their new values.
    std::map<CellAddress, ExcelValue> RefreshRtd();
    // While many cells are entered at once (a paste): their new RTD topics wait to be connected
    // together by ConnectWaitingRtd, one exchange with each server instead of one a topic. A
    // cell that waits (AwaitsRtdConnect) shows its value once they are connected.
    void SetRtdConnectsWait(bool wait) { rtd_.SetConnectsWait(wait); }
    bool AwaitsRtdConnect(const CellAddress& cell) const { return rtd_.AwaitsConnect(cell); }
    // Connects the topics that wait and calculates again the cells that were calculated with
    // another first value than their topic's; the cells whose value changed, with their values.
    std::map<CellAddress, ExcelValue> ConnectWaitingRtd();
    // Asks the RTD servers whether they still run: the cells of a server that went away show
    // #N/A, and at the next check are evaluated again, which starts a new server; so are the
    // cells whose server could not be started, once its pause has passed. The cells whose value
    // changed, with their new values.
    std::map<CellAddress, ExcelValue> CheckRtdServers();

    // Test mode.
    void SetScript(CallbackScript script) { script_ = std::move(script); }
    void SetRecordCalls(bool record) { recordCalls_ = record; }
    const std::vector<CallbackCall>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }
    const std::vector<Alert>& Alerts() const { return alerts_; }
    void ClearAlerts() { alerts_.clear(); }
    // Blocks of callback results that the add-in has not given back with xlFree.
    std::size_t OutstandingHostMemory() const { return memory_.Outstanding(); }

    // The callbacks, as the callback entry points forward them.
    int HandleExcel4(int function, int count, LPXLOPER* arguments, LPXLOPER result);
    int HandleExcel12(int function, int count, LPXLOPER12* arguments, LPXLOPER12 result);

  private:
    CallbackAnswer Answer(const CallbackCall& call);
    CallbackAnswer Register(const std::vector<ExcelValue>& arguments);
    CallbackAnswer Unregister(const std::vector<ExcelValue>& arguments);
    CallbackAnswer Coerce(const std::vector<ExcelValue>& arguments, bool excel12);
    CallbackAnswer GetCell(const std::vector<ExcelValue>& arguments);
    CallbackAnswer Rtd(const std::vector<ExcelValue>& arguments);
    // One part of a cell's formula; the first reason of an error into `why`.
    ExcelValue EvaluateNode(const FormulaNode& node, const CellAddress& cell, std::string& why);
    ExcelValue EvaluateCall(const FormulaNode& call, const CellAddress& cell, std::string& why);
    // A reference as the value an argument gets; the cell notes that it depends on it.
    ExcelValue ReferenceValue(const FormulaNode& node, const CellAddress& cell, std::string& why);
    std::size_t ArgumentCount(const std::string& typeText) const;
    // Arguments are values (references included, as the add-in's reference types take them).
    ExcelValue CallRegistered(const CellAddress& cell, void* entryPoint, const std::string& typeText,
                              const std::vector<ExcelValue>& arguments);
    // As Excel recalculates the cells that refer to changed ones: adds the dependents whose
    // value changed to `changed`. Cells just entered call only for their readers that were
    // calculated before them.
    void RecalculateDependents(std::map<CellAddress, ExcelValue>& changed, bool justEntered = false);
    // Calculates the cells again, then the cells that read those that changed; the cells whose
    // value changed, with their values.
    std::map<CellAddress, ExcelValue> RecalculateWithDependents(const std::set<CellAddress>& cells);
    // What a cell's calculation read: a cell or a block of a sheet.
    struct CellRead {
        IDSHEET sheet = 0;
        CellArea area;
    };
    // The cell a read names when it names one cell, not a block.
    static std::optional<CellAddress> OneCellOf(const CellRead& read);
    void NoteRead(const CellAddress& reader, const CellRead& read);
    // Before a cell is calculated again: what its last calculation read.
    void ForgetReads(const CellAddress& reader);
    // Adds the cells whose last calculation read `cell`.
    void AddReadersOf(const CellAddress& cell, std::set<CellAddress>& readers) const;
    static bool Covers(IDSHEET sheet, const CellArea& area, const CellAddress& other);
    // Whether the reader's last calculation read a pending cell other than itself.
    bool ReadsAPendingCell(const CellAddress& reader) const;
    // Reads what an entry point returned and frees it by its ownership bits.
    ExcelValue TakeResult(void* result, bool excel12Form, const CellAddress* cell);
    int CallIntExport(const char* name);
    std::string TextOf(const ExcelValue& value) const;

    Options options_;
    bool excel12_ = false;
    Workbook book_;
    HostMemory memory_;
    RtdClient rtd_;
    void* addin_ = nullptr;  // the loaded library; null for a linked add-in
    void* loader_ = nullptr;
    std::function<void*(const char*)> exports_;
    // The add-in's release functions for results it marks xlbitDLLFree, looked up once.
    void* autoFree_ = nullptr;
    void* autoFree12_ = nullptr;
    std::filesystem::path addinPath_;
    std::vector<Registration> registrations_;
    // Indexes into registrations_ by upper-cased function name, oldest first: a formula finds
    // its function without scanning every registration.
    std::unordered_map<std::string, std::vector<std::size_t>> registrationsByName_;
    // Indexes into registrations_ by register id: an add-in that unregisters its thousand
    // functions as it closes finds each at once.
    std::unordered_map<double, std::size_t> registrationsById_;
    double nextRegisterId_ = 1.0;
    std::optional<CellAddress> caller_;
    // An RTD call's texts, kept from call to call so that their storage is reused.
    struct RtdTexts {
        std::wstring progId;
        std::wstring server;
        std::vector<std::wstring> topics;
    };
    RtdTexts rtdTexts_;
    bool rtdTextsInUse_ = false;
    std::set<CellAddress> volatileCells_;
    // A cell's formula as typed, read once when it is entered: recalculation calls it again
    // without reading the text anew.
    struct CellFormula {
        std::string text;
        ParsedFormula parsed;
        bool readable = false;
        std::string parseError;
        // When it was last calculated, counted in calculations of the host.
        std::uint64_t calculated = 0;
    };
    std::uint64_t calculations_ = 0;
    std::map<CellAddress, CellFormula> formulas_;
    // What each cell's last calculation read, and the other way round: the readers of each one
    // cell, and the cells that read a block. A change reaches the cells that read it without a
    // look at every formula, and an entry that no cell read costs nothing more.
    std::map<CellAddress, std::vector<CellRead>> reads_;
    std::map<CellAddress, std::set<CellAddress>> readersOfCell_;
    std::set<CellAddress> blockReaders_;
    // The reasons of error answers.
    std::map<CellAddress, std::string> reasons_;
    std::function<bool(const ExcelValue&)> isPendingAnswer_;
    std::set<CellAddress> pendingCells_;
    // Whether a call of the calculation under way answered a value still to come.
    bool calculationGotPending_ = false;
    CallbackScript script_;
    bool recordCalls_ = true;
    std::vector<CallbackCall> calls_;
    std::vector<Alert> alerts_;
};

}  // namespace jov::excel
