#include "platform/excel/jovsheet_app.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/com/apartment.h"
#include "platform/com/com_runtime.h"
#include "platform/com/local_socket.h"
#include "platform/excel/excel_application_object.h"
#include "platform/excel/excel_host.h"
#include "platform/excel/sheet_commands.h"
#include "platform/excel/sheet_desktop.h"
#include "platform/win/file_system.h"
#include "platform/win/folders.h"
#include "platform/win/library.h"
#include "platform/win/mutex.h"
#include "platform/win/registry_file_check.h"
#include "platform/win/single_lock.h"
#include "platform/win/terminal_input.h"

namespace jov::excel {

namespace {

constexpr const char* kUsage =
    "usage: jovsheet [--addin PATH] [--loader PATH] [--excel-version VERSION] [--timeout SECONDS]\n"
    "                [--watch [--ribbon]] [FORMULA...]\n"
    "  Evaluates worksheet formulas such as =jovPrice(\"AAPL\",\"EODHD\") through the add-in library.\n"
    "  Formulas come from the command line, or one per line from standard input. Each goes into the\n"
    "  next cell of column A of Sheet1 (A1, A2, ...); a formula may refer to any other cell.\n"
    "  Besides the add-in's functions a formula takes numbers, \"texts\", TRUE and FALSE, DATE(y,m,d),\n"
    "  TODAY(), + - * / and parentheses, and references to cells (A1, B2): "
    "=jovhClose(\"IBM\",A1-1,\"YAHOO\").\n"
    "  Without --watch jovsheet waits until no cell shows #jov, Busy..., #Fetch, #JOVCALC or #Init\n"
    "  and no function in a cell answers one (the engine's answer is still to come), then prints\n"
    "  the cells and ends: exit status 0 when every cell has its answer, 1 when the time-out came\n"
    "  first (the cells print as they stand).\n"
    "  One value is printed alone, several each beside its cell address.\n"
    "  example: jovsheet '=jov2OptionSymbolConvert(\"AAPL240119C00150000\",\"YAHOO\",\"IB\")'\n"
    "           prints AAPL  240119C00150000[SMART,OPT,USD]\n"
    "  example: jovsheet '=DATE(2024,3,1)' '=jovhClose(\"IBM\",A1,\"YAHOO\")'\n"
    "           prints A1<TAB>45352 and A2<TAB>the close of that day\n"
    "  example: echo '=jovPrice(\"AAPL\",\"EODHD\")' | jovsheet --watch   (with the engine running)\n"
    "           prints #jov, then A1<TAB>Busy..., then the price after each poll\n"
    "  --addin PATH           the add-in library (default: libjov2.so beside jovsheet)\n"
    "  --loader PATH          the loader library (default: libjov2init.so beside the add-in, if any)\n"
    "  --excel-version V      the Excel version to play (default 16.0; 11.0 or older: the older API)\n"
    "  --timeout SECONDS      without --watch: the longest wait for the answers (default 60)\n"
    "  --watch                stay and print cells again as RTD brings new values; formulas and\n"
    "                         commands are read from standard input, which may stay open (Ctrl+C\n"
    "                         or SIGTERM ends)\n"
    "  --ribbon               with --watch on a display: also show the add-in's ribbon tab as a window\n"
    "  While watching, a line that begins with ':' is a command of the add-in, clicked as on its\n"
    "  ribbon (or, without one, its menu): :WORD clicks the command whose label or screen tip has\n"
    "  the word (:refresh, :pause, :resume, :frequency, :help); :commands lists them. A command's\n"
    "  questions (the update frequency without a display) are answered on the next lines.\n";

// The texts a cell shows while the engine's answer is still to come: the RTD topic has no data
// yet, the provider has not answered, a date is being fetched, an indicator is being computed,
// the source is starting.
bool IsPendingText(const std::string& text) {
    return text == "#jov" || text == "Busy..." || text == "#Fetch" || text == "#JOVCALC" || text == "#Init";
}

constexpr double kDefaultTimeoutSeconds = 60;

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
    // A damaged settings file that this process found first and kept aside.
    for (const std::filesystem::path& kept : TakeKeptSettingsFiles())
        err << "jovsheet: " << KeptSettingsNotice(kept) << "\n";
}

// The output is written in batches, not line by line: a script or a pipe reading many cells
// gets them in a few writes, and a reader of the watch still sees each batch as it is printed.
// A batch is put together first and handed to the stream whole, so that it goes out in one
// write however much larger than the stream's buffer it is (a reader wakes for every write).
void PrintCells(const std::map<CellAddress, ExcelValue>& cells, std::ostream& out) {
    if (cells.empty()) return;
    std::string batch;
    for (const auto& [cell, value] : cells) {
        batch += Workbook::CellText(cell.row, cell.column);
        batch += '\t';
        batch += value.DisplayText();
        batch += '\n';
    }
    out.write(batch.data(), static_cast<std::streamsize>(batch.size()));
    out.flush();
}

// Tells on standard error why a cell shows its error. A cell whose error stands only for an
// answer still to come (arithmetic on "#jov" shows #VALUE! until the price is in) is no mistake of
// its formula: it is told, if it still shows an error, once that answer came.
class ErrorExplainer {
  public:
    ErrorExplainer(const ExcelHost& host, std::ostream& err) : host_(host), err_(err) {}
    void Explain(const CellAddress& cell) {
        if (host_.EvaluationError(cell).empty()) return;
        // Only cells with an error wait: a paste of many quotes, all pending, costs nothing here.
        if (host_.IsPending(cell))
            waiting_.insert(cell);
        else
            Tell(cell);
    }
    // The cells held back whose answers came.
    void ExplainAnswered() {
        for (auto it = waiting_.begin(); it != waiting_.end();) {
            if (host_.IsPending(*it)) {
                ++it;
                continue;
            }
            Tell(*it);
            it = waiting_.erase(it);
        }
    }

  private:
    void Tell(const CellAddress& cell) {
        if (const std::string why = host_.EvaluationError(cell); !why.empty())
            err_ << "jovsheet: " << Workbook::CellText(cell.row, cell.column) << ": " << why << "\n";
    }
    const ExcelHost& host_;
    std::ostream& err_;
    std::set<CellAddress> waiting_;
};

// The watch: takes the values RTD servers bring (printing the cells they change when it prints),
// and now and then asks the servers whether they still run (the cells of one that went away
// change to #N/A).
class RtdWatch {
  public:
    RtdWatch(ExcelHost& host, ErrorExplainer& explainer, std::ostream& out, std::ostream& err, bool print)
        : host_(host), explainer_(explainer), out_(out), err_(err), print_(print) {
        // A server that notifies from a thread of its own ends the apartment's wait too.
        if (const int wakeFd = OwnApartmentWakeFd(); wakeFd >= 0)
            host_.Rtd().SetUpdateWake([wakeFd] { jov::com::net::Signal(wakeFd); });
    }
    ~RtdWatch() { host_.Rtd().SetUpdateWake(nullptr); }
    RtdWatch(const RtdWatch&) = delete;
    RtdWatch& operator=(const RtdWatch&) = delete;
    // A toolkit's loop serves the thread's messages and the calls into its apartment: the
    // watch only takes what they brought.
    void ServedByLoop() { servedByLoop_ = true; }
    // What ends a wait of Step at once, from any thread (input that arrived): it wakes the
    // apartment's wait of the thread that makes the watch, or the wait for an update. Valid
    // while the watch and its host live.
    std::function<void()> Waker() {
        const int wakeFd = OwnApartmentWakeFd();
        RtdClient& rtd = host_.Rtd();
        return [wakeFd, &rtd] {
            if (wakeFd >= 0) jov::com::net::Signal(wakeFd);
            rtd.WakeWaiter();
        };
    }
    // Waits up to `wait` for new values and takes what changed.
    void Step(std::chrono::milliseconds wait) {
        // The RTD servers' UpdateNotify comes into the host's apartment, served while the thread
        // waits there (elsewhere it comes on another thread and only the update is waited for).
        auto current = jov::com::Apartment::Current();
        const bool ownApartment = servedByLoop_ || (current && current->IsOwnerThread());
        if (servedByLoop_)
            wait = std::chrono::milliseconds(0);
        else if (ownApartment)
            // An update served meanwhile (a notice that came while the thread waited in a call
            // of its own) is taken now.
            current->WaitAndRunPending(
                host_.WaitForRtdUpdate(std::chrono::milliseconds(0)) ? 0 : static_cast<int>(wait.count()));
        if (!servedByLoop_) host_.ProcessMessages();
        if (host_.WaitForRtdUpdate(ownApartment ? std::chrono::milliseconds(0) : wait)) {
            Take(host_.RefreshRtd());
            PrintAlerts(host_, err_);
        }
        const auto now = std::chrono::steady_clock::now();
        if (now < nextHeartbeat_) return;
        nextHeartbeat_ = now + kHeartbeatInterval;
        Take(host_.CheckRtdServers());
    }

  private:
    // The wake-up descriptor of the thread's apartment when the thread owns one, else -1.
    static int OwnApartmentWakeFd() {
        auto current = jov::com::Apartment::Current();
        return current && current->IsOwnerThread() ? jov::com::Apartment::ThreadWakeFd() : -1;
    }
    void Take(const std::map<CellAddress, ExcelValue>& changed) {
        if (!print_) return;
        PrintCells(changed, out_);
        explainer_.ExplainAnswered();
    }

    static constexpr std::chrono::seconds kHeartbeatInterval{1};
    ExcelHost& host_;
    ErrorExplainer& explainer_;
    std::ostream& out_;
    std::ostream& err_;
    bool print_;
    bool servedByLoop_ = false;
    std::chrono::steady_clock::time_point nextHeartbeat_ =
        std::chrono::steady_clock::now() + kHeartbeatInterval;
};

// A fresh installation: no COM add-in is registered yet. The loader library's own registration
// (what its installer runs) registers it as Excel's COM add-in, and the bridge beside it; true
// when it did.
std::filesystem::path LoaderBeside(const std::filesystem::path& addin,
                                   const std::filesystem::path& loaderGiven) {
    return loaderGiven.empty() ? addin.parent_path() / "libjov2init.so" : loaderGiven;
}

bool RegisterLoaderBeside(const std::filesystem::path& addin, const std::filesystem::path& loaderGiven) {
    const std::filesystem::path loader = LoaderBeside(addin, loaderGiven);
    std::error_code ignored;
    if (!std::filesystem::exists(loader, ignored)) return false;
    HMODULE library = LoadLibrary(CString(jov::WidePath(loader)));
    if (!library) return false;
    auto registerServer = reinterpret_cast<HRESULT (*)()>(GetProcAddress(library, "DllRegisterServer"));
    const bool registered = registerServer && SUCCEEDED(registerServer());
    FreeLibrary(library);
    return registered;
}

// Starts the COM add-ins registered to load at start-up, as Excel does; in a fresh home the add-in
// loader registers itself first. The loader's registration takes its class keys down before it
// writes them again, so jovsheets of a fresh home started together could read another's keys
// half written, find no add-in to start and go on without the loader: their formulas were then
// answered once and never live. Registering, and starting after a start that found nothing, take
// turns under one lock of the user's: a start that fails meanwhile tries again once the other
// has written everything.
int StartComAddins(ComAddinHost& comAddins, const std::filesystem::path& addin,
                   const std::filesystem::path& loaderGiven) {
    if (const int started = comAddins.StartRegisteredAddins()) return started;
    CMutex turn(FALSE, L"jovsheet COM add-in registration");
    CSingleLock held(&turn);
    // A registration takes well under a second; a holder that hangs is not waited for forever.
    held.Lock(30000);
    if (const int started = comAddins.StartRegisteredAddins()) return started;
    if (!RegisterLoaderBeside(addin, loaderGiven)) return 0;
    return comAddins.StartRegisteredAddins();
}

// How much of a batch of lines is entered before the values that came meanwhile are printed:
// a few milliseconds of work, and never many lines, so that the first answers of a large paste
// show while the rest are entered; a chunk also ends once new values wait. A chunk's new topics
// are connected together at its end, so the first chunk is small (its servers start answering
// at once) and each next one twice the last, up to the most.
class EntryChunks {
  public:
    // A batch of lines starts.
    void Begin() {
        lines_ = kFirstLines;
        Next();
    }
    // A line was entered; true when the chunk is full or values wait (the next one starts).
    bool Entered(bool valuesWait) {
        if (++entered_ < lines_ && !valuesWait && std::chrono::steady_clock::now() - started_ < kWork)
            return false;
        lines_ = std::min(kMostLines, lines_ * 2);
        Next();
        return true;
    }

  private:
    void Next() {
        entered_ = 0;
        started_ = std::chrono::steady_clock::now();
    }
    static constexpr int kFirstLines = 4;
    static constexpr int kMostLines = 256;
    static constexpr std::chrono::milliseconds kWork{5};
    int lines_ = kFirstLines;
    int entered_ = 0;
    std::chrono::steady_clock::time_point started_;
};

// The longest wait of the watch when nothing comes.
constexpr std::chrono::milliseconds kWatchWait{200};

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

// Standard input read on a thread of its own, so that the program keeps watching and hears a
// stop request while a line is awaited. A final carriage return is dropped, and so is the byte
// order mark that editors on Windows put before a file's first line: neither is part of a
// formula. Blank lines are kept (an empty answer to a question means something); the formulas
// skip them.
class InputReader {
  public:
    explicit InputReader(std::istream& in) : in_(in) {}
    void Run() {
        static constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
        std::string line;
        for (bool first = true; std::getline(in_, line); first = false) {
            if (first && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::lock_guard<std::mutex> lock(mutex_);
            // Only a line that finds nothing waiting wakes the taker: one that finds lines is
            // taken with them, so that a large paste costs a wake-up per batch, not per line.
            const bool nothingWaited = arrivedLines_.empty();
            arrivedLines_.push_back(std::move(line));
            if (nothingWaited) Arrived();
        }
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        Arrived();
    }
    // Called whenever a line comes or the input ends, so that a wait elsewhere for something to
    // do ends at once; none from when it is cleared (the reader may outlive what it wakes).
    void SetWake(std::function<void()> wake) {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_ = std::move(wake);
    }
    // Take and TakeOne are called by one thread, the taker.
    //
    // Appends the lines that came (waiting up to `wait` for one); false once the input has
    // ended and every line was taken.
    bool Take(std::vector<std::string>& lines, std::chrono::milliseconds wait) {
        bool ended = false;
        if (taken_.empty()) ended = TakeArrived(wait);
        for (std::string& line : taken_)
            if (!IsBlank(line)) lines.push_back(std::move(line));
        taken_.clear();
        return !ended;
    }
    // The next line, waiting up to `wait` for one; nothing when none came. `ended` tells when
    // the input has ended and every line was taken.
    std::optional<std::string> TakeOne(std::chrono::milliseconds wait, bool& ended) {
        ended = false;
        if (taken_.empty()) ended = TakeArrived(wait);
        if (taken_.empty()) return std::nullopt;
        std::string line = std::move(taken_.front());
        taken_.pop_front();
        return line;
    }
    bool Ended() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ended_;
    }

  private:
    // With mutex_ held.
    void Arrived() {
        arrived_.notify_all();
        if (wake_) wake_();
    }
    // Moves every line that arrived to the taker's own queue (waiting up to `wait` for one);
    // true when the input has ended and no line is left to take. The lock is taken once for
    // all the lines, not once a line.
    bool TakeArrived(std::chrono::milliseconds wait) {
        std::unique_lock<std::mutex> lock(mutex_);
        arrived_.wait_for(lock, wait, [this] { return ended_ || !arrivedLines_.empty(); });
        taken_.swap(arrivedLines_);
        return ended_ && taken_.empty();
    }

    std::istream& in_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<std::string> arrivedLines_;
    // The taker's lines, taken from the front one at a time (a large paste must not be moved up
    // line by line); only the taker's thread touches them.
    std::deque<std::string> taken_;
    bool ended_ = false;
    std::function<void()> wake_;
};

struct RunningInput {
    std::shared_ptr<InputReader> reader;
    std::thread thread;
    bool Take(std::vector<std::string>& lines, std::chrono::milliseconds wait) {
        return reader->Take(lines, wait);
    }
    std::optional<std::string> TakeOne(std::chrono::milliseconds wait, bool& ended) {
        return reader->TakeOne(wait, ended);
    }
};

// While the add-in asks a question at the terminal (a dialog without a display), the answer is
// the next line typed: the watch waits, its cells unprinted, as a spreadsheet waits behind a
// modal dialog, and calls into the host's apartment keep being served. The prompt goes to the
// standard error; nothing comes back once the input has ended or a stop is asked for.
class TerminalAnswers {
  public:
    TerminalAnswers(RunningInput& input, std::ostream& err, const std::atomic<bool>& stop) {
        jov::SetTerminalAnswerSource(
            [&input, &err, &stop](const std::string& prompt) -> std::optional<std::string> {
                err << prompt << std::flush;
                auto apartment = jov::com::Apartment::Current();
                while (!stop.load()) {
                    bool ended = false;
                    if (std::optional<std::string> line = input.TakeOne(std::chrono::milliseconds(0), ended))
                        return line;
                    if (ended) break;
                    if (apartment && apartment->IsOwnerThread())
                        apartment->WaitAndRunPending(50);
                    else
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                err << "\n";
                return std::nullopt;
            });
    }
    ~TerminalAnswers() { jov::SetTerminalAnswerSource(nullptr); }
    TerminalAnswers(const TerminalAnswers&) = delete;
    TerminalAnswers& operator=(const TerminalAnswers&) = delete;
};

std::unique_ptr<RunningInput> StartInputReader(std::istream& in) {
    auto input = std::make_unique<RunningInput>();
    input->reader = std::make_shared<InputReader>(in);
    input->thread = std::thread([reader = input->reader] { reader->Run(); });
    return input;
}

// A reader still waiting for a line (a terminal left open) is left to the end of the process;
// the stream it reads is the process's standard input, which outlives it.
void FinishInputReader(std::unique_ptr<RunningInput> input) {
    if (input->reader->Ended())
        input->thread.join();
    else
        input->thread.detach();
}

}  // namespace

namespace {

// Reads an option's value that is a number and nothing else.
bool ReadNumberAlone(const char* text, double& number) {
    char* end = nullptr;
    number = std::strtod(text, &end);
    return end != text && *end == '\0';
}

// Reads "--timeout" 's value: a number of seconds above 0.
bool ReadSeconds(const char* text, double& seconds) {
    return ReadNumberAlone(text, seconds) && seconds > 0 && seconds < 1e7;
}

// Reads "--excel-version" 's value: a version number such as 16.0 or 11.0.
bool IsExcelVersion(const char* text) {
    double version = 0;
    return ReadNumberAlone(text, version) && version >= 1 && version < 100;
}

// How often a pending cell that no RTD topic updates is calculated again while jovsheet waits.
constexpr std::chrono::milliseconds kDirectRecalculationInterval{250};

// A cell shows a pending text, or a call in it answered one (`=jovPrice(...)*2` shows #VALUE!
// until the price comes).
bool IsPendingCell(ExcelHost& host, const CellAddress& cell) {
    return host.IsPending(cell) || IsPendingText(host.Book().Cell(cell).DisplayText());
}

// Waits until no cell of the sheet is pending, the time is up or a stop is asked for; true when
// every cell has its answer.
bool WaitForAnswers(ExcelHost& host, RtdWatch& watch, int cells,
                    std::chrono::steady_clock::time_point deadline, const std::atomic<bool>& stop) {
    auto answered = [&] {
        for (int row = 0; row < cells; ++row)
            if (IsPendingCell(host, host.CellAt(row, 0))) return false;
        return true;
    };
    // A pending cell without an RTD topic (a call answered straight from the engine) gets no
    // update: it is calculated again now and then, as a user would press F9 until it answers.
    auto recalculateDirectCells = [&] {
        for (int row = 0; row < cells; ++row) {
            const CellAddress cell = host.CellAt(row, 0);
            if (IsPendingCell(host, cell) && !host.Rtd().HasTopics(cell)) host.Recalculate(cell);
        }
    };
    auto nextRecalculation = std::chrono::steady_clock::now() + kDirectRecalculationInterval;
    while (!answered()) {
        const auto now = std::chrono::steady_clock::now();
        if (stop.load() || now >= deadline) return false;
        if (now >= nextRecalculation) {
            recalculateDirectCells();
            nextRecalculation = now + kDirectRecalculationInterval;
            continue;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::min(deadline, nextRecalculation) - now);
        watch.Step(std::min(left, std::chrono::milliseconds(200)));
    }
    return true;
}

}  // namespace

int RunJovsheet(int argc, char** argv, std::istream& in, std::ostream& out, std::ostream& err,
                const std::atomic<bool>& stop, SheetDesktop* desktop,
                const std::function<bool()>& outputReaderGone) {
    const auto readerGone = [&] { return outputReaderGone && outputReaderGone(); };
    // A watch nobody can read any more has nothing left to do: it ends, as a filter ends on its
    // broken pipe, without the wait for a print that may never come (a value that does not move).
    const auto outputEnded = [&] { return !out || readerGone(); };
    ExcelHost::Options options;
    std::filesystem::path addin;
    bool watch = false;
    bool ribbon = false;
    double timeoutSeconds = kDefaultTimeoutSeconds;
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
        } else if (arg == "--ribbon") {
            ribbon = true;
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
            if (!IsExcelVersion(v)) {
                err << "jovsheet: --excel-version takes a version number such as 16.0 or 11.0, not " << v
                    << "\n";
                return 2;
            }
            options.excelVersion = v;
        } else if (arg == "--timeout") {
            const char* v = value("--timeout");
            if (!v) return 2;
            if (!ReadSeconds(v, timeoutSeconds)) {
                err << "jovsheet: --timeout takes a number of seconds above 0, not " << v << "\n";
                return 2;
            }
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            err << "jovsheet: unknown option " << arg << "\n" << kUsage;
            return 2;
        } else {
            formulas.push_back(arg);
        }
    }
    const bool addinGiven = !addin.empty();
    if (!addinGiven) addin = ProgramFolder() / "libjov2.so";
    if (ribbon && !watch) {
        err << "jovsheet: --ribbon goes with --watch\n" << kUsage;
        return 2;
    }

    HostApartment apartment;
    // The toolkit runs on the host's thread, as Excel's windows do: the add-in's dialogs and
    // boxes show there.
    bool onDesktop = false;
    if (ribbon) {
        std::string whyNot = "this jovsheet has no windows";
        onDesktop = desktop && desktop->Start(whyNot);
        if (!onDesktop)
            err << "jovsheet: --ribbon: " << whyNot
                << "; the add-in's commands are the lines that begin with "
                << "':' (:commands lists them)\n";
    }
    ExcelHost host(options);
    // Nobody reads the add-in's callbacks back here: recording them would grow with every
    // formula and every live update for as long as the sheet runs.
    host.SetRecordCalls(false);
    // A run that ends once all is answered waits also on a cell whose arithmetic shows #VALUE!
    // only because a call in it is still to answer.
    host.SetPendingAnswer([](const ExcelValue& value) {
        return value.Is(ValueKind::kText) && IsPendingText(value.TextUtf8());
    });
    // As Excel, start the COM add-ins registered to load at start-up first: the add-in loader
    // registers the add-in library itself.
    ComAddinHost comAddins(host);
    if (!addinGiven && StartComAddins(comAddins, addin, options.loaderPath) == 0 &&
        std::filesystem::exists(LoaderBeside(addin, options.loaderPath)))
        err << "jovsheet: the add-in loader could not be started; formulas are answered once, "
               "without live updates\n";
    std::string error;
    if (!host.IsLoaded() && !host.Load(addin, error)) {
        err << "jovsheet: " << error << "\n";
        if (onDesktop) desktop->Stop();
        return 1;
    }
    PrintAlerts(host, err);
    if (onDesktop) {
        if (HostRibbon* hostRibbon = comAddins.Ribbon())
            desktop->ShowRibbon(*hostRibbon);
        else
            err << "jovsheet: --ribbon: the add-in gives no ribbon here; :commands lists its commands\n";
    }

    ErrorExplainer explainer(host, err);
    RtdWatch rtdWatch(host, explainer, out, err, watch);
    if (onDesktop) rtdWatch.ServedByLoop();
    SheetCommands commands(comAddins.Application(), comAddins.Ribbon(), out, err);
    int row = 0;
    auto print = [&](const CellAddress& cell, bool labelled) {
        const std::string text = host.Book().Cell(cell).DisplayText();
        if (labelled)
            out << Workbook::CellText(cell.row, cell.column) << "\t" << text << "\n";
        else
            out << text << "\n";
    };
    // A value stands beside its cell address once there is more than one cell to tell apart.
    // The watch prints a cell at once; a single evaluation prints them all once they answered.
    // The cells entered since the last recalculation: as after a paste in Excel, the cells above
    // them that read them are calculated again once, not at each line.
    std::vector<CellAddress> entered;
    // Entered cells whose new topics wait to be connected with the others of their batch, and
    // the cells entered after them: each is printed once that is done, with the value it then
    // has.
    std::vector<std::pair<CellAddress, bool>> awaitingPrint;
    auto connectWaiting = [&] {
        std::map<CellAddress, ExcelValue> changed = host.ConnectWaitingRtd();
        for (const auto& [cell, labelled] : awaitingPrint) {
            changed.erase(cell);
            explainer.Explain(cell);
            print(cell, labelled);
        }
        awaitingPrint.clear();
        if (watch) PrintCells(changed, out);
    };
    auto recalculateReaders = [&] {
        connectWaiting();
        if (entered.empty()) return;
        const std::map<CellAddress, ExcelValue> changed = host.RecalculateReadersOf(entered);
        entered.clear();
        if (watch) PrintCells(changed, out);
    };
    auto evaluate = [&](const std::string& formula, bool labelled) {
        CellAddress cell = host.CellAt(row++, 0);
        // Lines come in batches (a paste, a list): the batch's new topics are connected
        // together when it is done (recalculateReaders), not with one exchange each.
        host.SetRtdConnectsWait(true);
        host.Evaluate(cell, formula);
        host.SetRtdConnectsWait(false);
        entered.push_back(cell);
        // The cells after one that waits wait with it: they print in the order they came.
        if (watch && (!awaitingPrint.empty() || host.AwaitsRtdConnect(cell))) {
            awaitingPrint.emplace_back(cell, labelled);
        } else if (watch) {
            explainer.Explain(cell);
            print(cell, labelled);
        }
        // What was posted to the host meanwhile goes through its message hooks, as Excel's
        // message loop runs between calculations (the toolkit's loop does that itself).
        if (!onDesktop) host.ProcessMessages();
        PrintAlerts(host, err);
    };
    // A line of the watch: a command of the add-in, or a formula for the next cell.
    int given = 0;
    auto enter = [&](const std::string& line, bool labelled) {
        if (SheetCommands::IsCommand(line)) {
            if (watch)
                commands.Run(line);
            else
                err << "jovsheet: " << line << ": the add-in's commands are for --watch\n";
            PrintAlerts(host, err);
            return;
        }
        evaluate(line, labelled);
        ++given;
    };

    // A value stands beside its address once there are several cells to tell apart.
    auto severalCells = [](const std::vector<std::string>& lines) {
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& line) { return !SheetCommands::IsCommand(line); }) > 1;
    };
    if (!watch) {
        if (!formulas.empty()) {
            const bool labelled = severalCells(formulas);
            for (const std::string& formula : formulas) enter(formula, labelled);
            recalculateReaders();
            out.flush();
        } else {
            // Every line first, so that the number of cells is known; a stop request ends the wait.
            auto input = StartInputReader(in);
            std::vector<std::string> lines;
            while (!stop.load() && input->Take(lines, std::chrono::milliseconds(200))) {
            }
            if (!stop.load())
                for (const bool labelled = severalCells(lines); const std::string& line : lines)
                    enter(line, labelled);
            recalculateReaders();
            FinishInputReader(std::move(input));
        }
    } else {
        // A large paste is entered in chunks, and the values that came meanwhile are printed
        // between them: the first cells show their answers while the rest are entered.
        EntryChunks chunks;
        auto enterChunked = [&](const std::string& line, bool labelled) {
            enter(line, labelled);
            if (!chunks.Entered(host.Rtd().UpdateWaits())) return;
            recalculateReaders();
            out.flush();
            rtdWatch.Step(std::chrono::milliseconds(0));
        };
        chunks.Begin();
        for (const bool labelled = severalCells(formulas); const std::string& formula : formulas)
            enterChunked(formula, labelled);
        recalculateReaders();
        out.flush();
        // Formulas and commands are taken as they come while the sheet is watched: standard
        // input may stay open (a terminal, a pipe kept by another program), and the questions of
        // the add-in's dialogs are answered from it.
        auto input = StartInputReader(in);
        {
            // The questions are answered from the input while it is read here, and no longer.
            TerminalAnswers answers(*input, err, stop);
            // A line that comes ends the watch's wait: it is entered at once.
            input->reader->SetWake(rtdWatch.Waker());
            bool inputOpen = true;
            auto takeInput = [&] {
                if (!inputOpen) return;
                bool ended = false;
                chunks.Begin();
                while (std::optional<std::string> line = input->TakeOne(std::chrono::milliseconds(0), ended))
                    if (!IsBlank(*line)) enterChunked(*line, given > 0);
                recalculateReaders();
                out.flush();
                if (ended) inputOpen = false;
            };
            if (onDesktop) {
                desktop->Run(
                    [&] {
                        if (stop.load() || outputEnded()) return false;
                        takeInput();
                        rtdWatch.Step(std::chrono::milliseconds(0));
                        return !stop.load();
                    },
                    std::chrono::milliseconds(50));
            } else {
                // Arriving input and RTD updates end the wait; its length is how soon a stop
                // request (or an output gone) is seen.
                while (!stop.load() && !outputEnded()) {
                    takeInput();
                    rtdWatch.Step(kWatchWait);
                }
            }
            input->reader->SetWake(nullptr);
        }
        FinishInputReader(std::move(input));
    }

    int status = 0;
    if (!watch && row > 0 && !stop.load()) {
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(timeoutSeconds));
        const bool answered = WaitForAnswers(host, rtdWatch, row, deadline, stop);
        // The reasons of the errors the cells end with (an error on the way, such as arithmetic
        // on a cell still pending, is not one).
        for (int cell = 0; cell < row; ++cell) explainer.Explain(host.CellAt(cell, 0));
        for (int cell = 0; cell < row; ++cell) print(host.CellAt(cell, 0), row > 1);
        out.flush();
        if (!answered && !stop.load()) {
            err << "jovsheet: no answer within " << GeneralNumberText(timeoutSeconds)
                << " s; the cells print as they stand\n";
            status = 1;
        }
    }
    out.flush();
    if (!out || (watch && readerGone())) {
        // What was printed did not all arrive: no success to report. A reader that went away
        // ended the output on purpose (`| head`); any other failure (a full disk) is told.
        if (!readerGone())
            err << "jovsheet: the output cannot be written any more; the cells are not all printed\n";
        status = 1;
    }
    // The windows go before the add-ins they show.
    if (onDesktop) desktop->Stop();
    comAddins.Shutdown();
    host.Unload();
    PrintAlerts(host, err);
    return status;
}

}  // namespace jov::excel
