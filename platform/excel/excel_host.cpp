/*
 * Plays Excel for an XLL add-in: loads the library, answers its callbacks, registers its functions
 * and calculates the formulas that call them. A callback finds the host through one process-wide
 * pointer, has its operands turned into ExcelValues and is answered by a script or by Answer. A
 * formula runs from Evaluate through the node evaluators to CallRegistered, which sets the calling
 * cell that callbacks rely on. Reads are noted on the way, and RecalculateDependents uses them to
 * bring the readers of a changed cell up to date in order. An add-in has to be loaded or attached
 * before its functions can be registered.
 */
#include "platform/excel/excel_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/excel/entry_point_call.h"
#include "platform/excel/message_hook.h"
#include "platform/excel/value_coercion.h"
#include "platform/excel/worksheet_functions.h"
#include "platform/excel/xlcall_host.h"
#include "platform/excel/xloper_values.h"
#include "platform/win/messages.h"
#include "platform/win/text_convert.h"

namespace jov::excel {

namespace {

// The callbacks carry no context argument, so the host they are meant for is found here. The host
// constructed last takes the place over, and a destructor clears it only if it still points to
// that host.
ExcelHost* currentHost = nullptr;

// A static inside the function is built on first use, so a factory can be set even from another
// source file's static initialiser.
RtdServerFactory& DefaultRtdServerFactory() {
    static RtdServerFactory factory;
    return factory;
}

int Excel4Entry(int function, int count, LPXLOPER* arguments, LPXLOPER result) {
    // With no host alive the callback fails with a return code instead of following a null
    // pointer.
    return currentHost ? currentHost->HandleExcel4(function, count, arguments, result) : xlretFailed;
}

int Excel12Entry(int function, int count, LPXLOPER12* arguments, LPXLOPER12 result) {
    return currentHost ? currentHost->HandleExcel12(function, count, arguments, result) : xlretFailed;
}

// Reads the leading digits: "11.0" gives 11, "16.0" gives 16, and a text that does not start with
// a number gives 0, which counts as an Excel before 2007.
int MajorVersion(const std::string& version) {
    return static_cast<int>(std::strtol(version.c_str(), nullptr, 10));
}

// A value without a numeric form gives 0, which the caller cannot tell from a real 0.
double NumberOf(const ExcelValue& value) {
    std::optional<ExcelValue> n = CoerceValue(value, xltypeNum, true);
    return n ? n->number : 0.0;
}

std::wstring WideOf(const ExcelValue& value) {
    if (value.Is(ValueKind::kText)) return WideFromUtf16(value.text);
    std::optional<ExcelValue> text = CoerceValue(value, xltypeStr, true);
    return text ? WideFromUtf16(text->text) : std::wstring();
}

CallbackAnswer Success(ExcelValue value) { return {xlretSuccess, std::move(value)}; }

// WideOf into storage that is kept: an RTD call's texts are made for every live cell's every
// calculation. Numbers and texts without surrogate pairs need no conversion beyond widening.
void AssignWide(const ExcelValue& value, std::wstring& out) {
    if (value.Is(ValueKind::kNumber)) {
        const std::string text = GeneralNumberText(value.number);
        out.assign(text.begin(), text.end());
        return;
    }
    // Surrogates are left to the fallback because a 32-bit wchar_t holds a whole code point:
    // U+1F600 is the two units D83D DE00 here, but one wchar_t there.
    if (value.Is(ValueKind::kText) && std::none_of(value.text.begin(), value.text.end(), [](char16_t unit) {
            return unit >= 0xD800 && unit <= 0xDFFF;
        })) {
        // assign() writes into the capacity that `out` already has, while the fallback below
        // replaces the string.
        out.assign(value.text.begin(), value.text.end());
        return;
    }
    out = WideOf(value);
}

}  // namespace

ExcelHost::ExcelHost() : ExcelHost(Options{}) {}

// The members after options_ read it and not the parameter, which has been moved from by then, so
// options_ has to be initialised first.
ExcelHost::ExcelHost(Options options)
    : options_(std::move(options)),
      excel12_(MajorVersion(options_.excelVersion) > 11),
      book_(options_.workbookName, options_.sheetName) {
    currentHost = this;
    XlCallSetExcel4Proc(&Excel4Entry);
    rtd_.SetFactory(DefaultRtdServerFactory());
}

void ExcelHost::SetDefaultRtdServerFactory(RtdServerFactory factory) {
    DefaultRtdServerFactory() = std::move(factory);
}

ExcelHost::~ExcelHost() {
    // Unloading comes while currentHost is still set, because xlAutoClose may call back, for
    // instance to unregister its functions.
    Unload();
    rtd_.Shutdown();
    if (currentHost == this) {
        XlCallSetExcel4Proc(nullptr);
        currentHost = nullptr;
    }
}

ExcelHost* ExcelHost::Current() { return currentHost; }

EXCEL12PROC ExcelHost::Excel12EntryPoint() { return &Excel12Entry; }

// Opens the optional loader library, then the add-in, binds its exports and runs xlAutoOpen. Only
// one add-in can be loaded at a time. Each failure return has set `error` and closed the libraries
// that this call opened.
bool ExcelHost::Load(const std::filesystem::path& addin, std::string& error) {
    if (exports_) {
        error = "an add-in is already loaded";
        return false;
    }
    std::error_code ec;
    std::filesystem::path addinPath = std::filesystem::absolute(addin, ec);
    std::filesystem::path loaderPath = options_.loaderPath;
    // With no loader path in the options, a library of this name in the add-in's own directory is
    // used if there is one. Otherwise the add-in is loaded alone.
    if (loaderPath.empty()) {
        std::filesystem::path beside = addinPath.parent_path() / "libjov2init.so";
        if (std::filesystem::exists(beside, ec)) loaderPath = beside;
    }
    if (!loaderPath.empty()) {
        loader_ = dlopen(loaderPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!loader_) {
            const char* why = dlerror();
            error = "cannot load the loader library " + loaderPath.string() + ": " + (why ? why : "");
            return false;
        }
    }
    // RTLD_NOW binds the symbols at once, so an unresolved function makes the load fail here with
    // a message instead of ending a later call.
    addin_ = dlopen(addinPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!addin_) {
        // Read before dlclose, which is a dl call of its own and could replace or clear the
        // message.
        const char* why = dlerror();
        error = "cannot load " + addinPath.string() + ": " + (why ? why : "");
        if (loader_) dlclose(loader_);
        loader_ = nullptr;
        return false;
    }
    addinPath_ = addinPath;
    void* handle = addin_;
    // A non-empty exports_ is what marks an add-in as loaded, so from here on a failure has to go
    // through Unload.
    UseExports([handle](const char* name) { return dlsym(handle, name); });
    if (!AddinExport("xlAutoOpen")) {
        error = addinPath.string() + " is no XLL add-in (no xlAutoOpen)";
        Unload();
        return false;
    }
    // Excel 2007 and later hand the library their Excel 12 callback before opening it.
    if (excel12_)
        if (auto set = reinterpret_cast<void (*)(EXCEL12PROC)>(AddinExport("SetExcel12EntryPt")))
            set(&Excel12Entry);
    // Comes after the exports are bound, because xlAutoOpen registers its functions through the
    // callback and Register looks up their entry points there.
    AutoOpen();
    return true;
}

// For an add-in whose code is already in the process: no library is opened, so Unload has none to
// close. Unlike Load it does not run xlAutoOpen; that takes a separate AutoOpen().
void ExcelHost::AttachLinkedAddin(const std::filesystem::path& module,
                                  std::function<void*(const char*)> exports) {
    Unload();
    addinPath_ = module;
    UseExports(std::move(exports));
    if (excel12_)
        if (auto set = reinterpret_cast<void (*)(EXCEL12PROC)>(AddinExport("SetExcel12EntryPt")))
            set(&Excel12Entry);
}

void ExcelHost::Unload() {
    if (exports_) {
        // xlAutoClose has to run while the library is mapped and its exports are bound. The RTD
        // client is shut down next, and only then is the code unmapped.
        AutoClose();
        rtd_.Shutdown();
        if (addin_) dlclose(addin_);
        addin_ = nullptr;
        // The lookup and the two cached xlAutoFree pointers lead into the closed library, so they
        // are dropped with it.
        UseExports(nullptr);
        // The registrations stay in the list for inspection, but inactive and without an entry
        // point, so FindFunction passes over them.
        for (Registration& r : registrations_) {
            r.active = false;
            r.entryPoint = nullptr;
        }
    }
    if (loader_) {
        dlclose(loader_);
        loader_ = nullptr;
    }
}

// Empties the message queue without waiting. Each message is only shown to the message hooks, and
// this loop dispatches none to a window. Messages that a hook posts meanwhile are taken and
// counted too.
int ExcelHost::ProcessMessages() {
    int taken = 0;
    MSG message{};
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        RunGetMessageHooks(message);
        ++taken;
    }
    return taken;
}

void* ExcelHost::AddinExport(const char* name) const { return exports_ ? exports_(name) : nullptr; }

// Binds or, with null, unbinds the add-in. The two release functions are looked up once here
// because TakeResult may need them after each call, and a null lookup clears them as well.
void ExcelHost::UseExports(std::function<void*(const char*)> exports) {
    exports_ = std::move(exports);
    autoFree_ = AddinExport("xlAutoFree");
    autoFree12_ = AddinExport("xlAutoFree12");
}

int ExcelHost::CallIntExport(const char* name) {
    auto function = reinterpret_cast<int (*)()>(AddinExport(name));
    // An add-in need not export each of the xlAuto functions, so one that is absent counts as
    // having returned 0.
    return function ? function() : 0;
}

int ExcelHost::AutoOpen() { return CallIntExport("xlAutoOpen"); }
int ExcelHost::AutoClose() { return CallIntExport("xlAutoClose"); }
int ExcelHost::AutoAdd() { return CallIntExport("xlAutoAdd"); }
int ExcelHost::AutoRemove() { return CallIntExport("xlAutoRemove"); }

ExcelValue ExcelHost::AddInManagerInfo(const ExcelValue& action) {
    // Holds what the argument points to. It has to last until TakeResult is done, since the add-in
    // may return its own argument.
    HostMemory argumentMemory;
    // The host's version picks the form. A library without the matching export gives #VALUE!, and
    // the other form is not tried.
    if (excel12_) {
        auto info = reinterpret_cast<LPXLOPER12 (*)(LPXLOPER12)>(AddinExport("xlAddInManagerInfo12"));
        if (!info) return ExcelValue::Error(xlerrValue);
        XLOPER12 argument;
        ValueToXloper12(action, argument, argumentMemory);
        return TakeResult(info(&argument), true, nullptr);
    }
    auto info = reinterpret_cast<LPXLOPER (*)(LPXLOPER)>(AddinExport("xlAddInManagerInfo"));
    if (!info) return ExcelValue::Error(xlerrValue);
    XLOPER argument;
    ValueToXloper(action, argument, argumentMemory);
    return TakeResult(info(&argument), false, nullptr);
}

const Registration* ExcelHost::FindFunction(const std::string& functionText) const {
    auto named = registrationsByName_.find(Workbook::Fold(functionText));
    if (named == registrationsByName_.end()) return nullptr;
    const std::vector<std::size_t>& indexes = named->second;
    // Searched from the back, so the latest active registration wins: with indexes 2, 5 and 7, and
    // 7 unregistered, the answer is 5. The pointer leads into a vector and may dangle once another
    // function is registered.
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        if (registrations_[*it].active) return &registrations_[*it];
    return nullptr;
}

// Takes the same path as an add-in's own xlfRegister call, with the arguments in that order. The
// result is the register id, or 0 when Register refused and answered an error value.
double ExcelHost::RegisterProcedure(const std::string& procedure, const std::string& typeText,
                                    const std::string& functionText) {
    std::vector<ExcelValue> arguments{ExcelValue::TextUtf8(addinPath_.string()),
                                      ExcelValue::TextUtf8(procedure), ExcelValue::TextUtf8(typeText),
                                      ExcelValue::TextUtf8(functionText)};
    CallbackAnswer answer = Register(arguments);
    return answer.value.Is(ValueKind::kNumber) ? answer.value.number : 0.0;
}

int ExcelHost::HandleExcel4(int function, int count, LPXLOPER* arguments, LPXLOPER result) {
    // The operands of xlFree are released in place. They are not converted, the script is not
    // asked, and the call is recorded without arguments.
    if (function == xlFree) {
        for (int i = 0; i < count; ++i)
            if (arguments[i]) ReleaseXloper(*arguments[i], memory_);
        if (recordCalls_) calls_.push_back({function, {}, false});
        return xlretSuccess;
    }
    CallbackCall call{function, {}, false};
    call.arguments.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        call.arguments.push_back(arguments[i] ? ValueFromXloper(*arguments[i]) : ExcelValue::Missing());
    // Recorded before it is answered, so calls that the answer sets off come after it in the list.
    if (recordCalls_) calls_.push_back(call);
    std::optional<CallbackAnswer> scripted;
    // The script is asked first, and an empty optional passes the call on to Answer.
    if (script_) scripted = script_(call);
    CallbackAnswer answer = scripted ? std::move(*scripted) : Answer(call);
    // The result is written only on success, and the add-in may pass null for it. Its storage
    // belongs to memory_ and outlasts this call, until the add-in hands it back through xlFree or
    // with xlbitXLFree set on a function's result.
    if (answer.returnCode == xlretSuccess && result) ValueToXloper(answer.value, *result, memory_);
    return answer.returnCode;
}

// The same steps as HandleExcel4 with the wide operands, so a change to one belongs in the other.
// The flag stored in the call reaches CoerceValue through Coerce.
int ExcelHost::HandleExcel12(int function, int count, LPXLOPER12* arguments, LPXLOPER12 result) {
    if (function == xlFree) {
        for (int i = 0; i < count; ++i)
            if (arguments[i]) ReleaseXloper12(*arguments[i], memory_);
        if (recordCalls_) calls_.push_back({function, {}, true});
        return xlretSuccess;
    }
    CallbackCall call{function, {}, true};
    call.arguments.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        call.arguments.push_back(arguments[i] ? ValueFromXloper12(*arguments[i]) : ExcelValue::Missing());
    if (recordCalls_) calls_.push_back(call);
    std::optional<CallbackAnswer> scripted;
    if (script_) scripted = script_(call);
    CallbackAnswer answer = scripted ? std::move(*scripted) : Answer(call);
    if (answer.returnCode == xlretSuccess && result) ValueToXloper12(answer.value, *result, memory_);
    return answer.returnCode;
}

std::string ExcelHost::TextOf(const ExcelValue& value) const {
    // A reference without a sheet is looked up on the calling cell's sheet, or on the first sheet
    // when no cell is calling.
    ExcelValue plain = book_.Resolve(value, caller_ ? caller_->sheet : book_.FirstSheet());
    if (plain.Is(ValueKind::kText)) return plain.TextUtf8();
    std::optional<ExcelValue> text = CoerceValue(plain, xltypeStr, excel12_);
    return text ? text->TextUtf8() : std::string();
}

// The return code and the value tell different things: a call that cannot be carried out, such as
// one with too few arguments, has a code other than xlretSuccess, while a worksheet error such as
// #VALUE! is a successful call with an error for its value.
CallbackAnswer ExcelHost::Answer(const CallbackCall& call) {
    const std::vector<ExcelValue>& a = call.arguments;
    switch (call.function) {
        case xlCoerce:
            return Coerce(a, call.excel12);
        case xlGetName:
            if (!exports_) return {xlretFailed, {}};
            return Success(ExcelValue::TextUtf8(addinPath_.string()));
        case xlfGetWorkspace:
            if (!a.empty() && NumberOf(a[0]) == 2.0)
                return Success(ExcelValue::TextUtf8(options_.excelVersion));
            return Success(ExcelValue::Error(xlerrValue));
        case xlfCaller:
            // caller_ is set while CallRegistered runs an entry point. A call from xlAutoOpen has
            // no such cell and gets #REF!.
            if (!caller_) return Success(ExcelValue::Error(xlerrRef));
            return Success(ExcelValue::Reference(
                caller_->sheet, {{caller_->row, caller_->row, caller_->column, caller_->column}}));
        case xlfGetCell:
            return GetCell(a);
        case xlfDatevalue: {
            if (a.empty()) return {xlretInvCount, {}};
            ExcelValue plain = book_.Resolve(a[0], caller_ ? caller_->sheet : book_.FirstSheet());
            std::optional<double> date = plain.Is(ValueKind::kText) ? DateValue(plain.text) : std::nullopt;
            return Success(date ? ExcelValue::Number(*date) : ExcelValue::Error(xlerrValue));
        }
        case xlfRegister:
            return Register(a);
        case xlfUnregister:
            return Unregister(a);
        case xlfSetName: {
            if (a.empty()) return {xlretInvCount, {}};
            std::string name = TextOf(a[0]);
            // A name without a value, whether left out or passed as missing, is deleted rather
            // than defined as blank.
            if (a.size() < 2 || a[1].Is(ValueKind::kMissing))
                book_.DeleteName(name);
            else
                book_.DefineName(name, a[1]);
            return Success(ExcelValue::Bool(true));
        }
        case xlcAlert: {
            if (a.empty()) return {xlretInvCount, {}};
            int type = a.size() > 1 && !a[1].Is(ValueKind::kMissing) ? static_cast<int>(NumberOf(a[1])) : 2;
            // No box is shown: the text and type are kept, type 2 when none is given, and the
            // add-in is told TRUE.
            alerts_.push_back({TextOf(a[0]), type});
            return Success(ExcelValue::Bool(true));
        }
        case xlfVolatile:
            if (caller_ && !a.empty()) {
                // For a type text with "!" CallRegistered has marked the cell before the call, so
                // FALSE takes that mark away again and TRUE sets it.
                std::optional<ExcelValue> on = CoerceValue(a[0], xltypeBool, true);
                if (on && on->boolean)
                    volatileCells_.insert(*caller_);
                else
                    volatileCells_.erase(*caller_);
            }
            return Success(ExcelValue::Bool(true));
        case xlfRtd:
            return Rtd(a);
        default:
            return {xlretInvXlfn, {}};
    }
}

CallbackAnswer ExcelHost::Coerce(const std::vector<ExcelValue>& a, bool excel12) {
    if (a.empty()) return {xlretInvCount, {}};
    ExcelValue value = book_.Resolve(a[0], caller_ ? caller_->sheet : book_.FirstSheet());
    // Without a type the value is handed back in whatever kind it has, and a reference has only
    // been looked up.
    bool typed = a.size() > 1 && !a[1].Is(ValueKind::kMissing) && !a[1].Is(ValueKind::kNil);
    if (!typed) return Success(std::move(value));
    // The type is a mask of xltype bits sent as a number: xltypeNum | xltypeStr arrives as 3, and
    // either kind will do.
    int mask = static_cast<int>(NumberOf(a[1]));
    std::optional<ExcelValue> coerced = CoerceValue(value, mask, excel12);
    if (!coerced) return {xlretFailed, {}};
    return Success(std::move(*coerced));
}

// Answers information type 32 alone, and only for a reference: for workbook Book1.xls and sheet
// Sheet1 the text is "[Book1.xls]Sheet1".
CallbackAnswer ExcelHost::GetCell(const std::vector<ExcelValue>& a) {
    if (a.size() < 2 || NumberOf(a[0]) != 32.0 || !a[1].Is(ValueKind::kReference))
        return Success(ExcelValue::Error(xlerrValue));
    IDSHEET sheet = a[1].sheetLess ? (caller_ ? caller_->sheet : book_.FirstSheet()) : a[1].sheetId;
    std::string name = book_.SheetName(sheet);
    if (name.empty()) return Success(ExcelValue::Error(xlerrRef));
    return Success(ExcelValue::TextUtf8("[" + book_.Name() + "]" + name));
}

CallbackAnswer ExcelHost::Register(const std::vector<ExcelValue>& a) {
    // An argument that is missing or beyond the end of the list reads as an empty text, so short
    // calls need no checks of their own.
    auto text = [&](std::size_t i) {
        return i < a.size() && !a[i].Is(ValueKind::kMissing) ? TextOf(a[i]) : std::string();
    };
    Registration r;
    r.module = text(0);
    r.procedure = text(1);
    r.typeText = text(2);
    r.functionText = text(3);
    r.argumentText = text(4);
    r.macroType = a.size() > 5 ? static_cast<int>(NumberOf(a[5])) : 1;
    r.category = text(6);
    r.shortcut = text(7);
    r.helpTopic = text(8);
    r.description = text(9);
    // From index 10 on there is one help text for each argument of the function: a[10] is for the
    // first.
    for (std::size_t i = 10; i < a.size(); ++i) r.argumentHelps.push_back(text(i));

    TypeText type;
    // An entry point is looked up only when the module text is exactly the path of the loaded
    // add-in, since exports_ knows no other library.
    bool moduleKnown = exports_ && r.module == addinPath_.string();
    if (moduleKnown && !r.procedure.empty()) r.entryPoint = AddinExport(r.procedure.c_str());
    if (!moduleKnown || !r.entryPoint || !ReadTypeText(r.typeText, excel12_, type) ||
        r.functionText.empty()) {
        // Excel refuses what it cannot bind; the registration is kept for inspection.
        r.entryPoint = nullptr;
        registrations_.push_back(std::move(r));
        return Success(ExcelValue::Error(xlerrValue));
    }
    // The list holds the registrations whose names fold alike. One with exactly the same spelling
    // is retired by the new one; one spelled differently stays active behind it and is found again
    // if the new one is unregistered.
    std::vector<std::size_t>& sameName = registrationsByName_[Workbook::Fold(r.functionText)];
    for (std::size_t index : sameName) {
        Registration& earlier = registrations_[index];
        if (earlier.active && earlier.functionText == r.functionText) earlier.active = false;
    }
    r.registerId = nextRegisterId_++;
    r.active = true;
    book_.DefineName(r.functionText, ExcelValue::Number(r.registerId));
    double id = r.registerId;
    // The index is taken before push_back and so names the slot the registration is about to get.
    // Both lookup tables must be given this same index.
    sameName.push_back(registrations_.size());
    registrationsById_[id] = registrations_.size();
    registrations_.push_back(std::move(r));
    return Success(ExcelValue::Number(id));
}

CallbackAnswer ExcelHost::Unregister(const std::vector<ExcelValue>& a) {
    if (a.empty()) return {xlretInvCount, {}};
    const auto found = registrationsById_.find(NumberOf(a[0]));
    if (found == registrationsById_.end() || !registrations_[found->second].active)
        return Success(ExcelValue::Bool(false));
    // The entry is only marked, not erased, because the lookup tables hold positions in the vector
    // and erasing would shift them. A second call with the same id answers FALSE.
    registrations_[found->second].active = false;
    return Success(ExcelValue::Bool(true));
}

CallbackAnswer ExcelHost::Rtd(const std::vector<ExcelValue>& a) {
    // A topic belongs to the cell that shows it, so without a calling cell there is nothing to
    // subscribe for.
    if (!caller_) return Success(ExcelValue::Error(xlerrNA));
    if (a.size() < 3) return Success(ExcelValue::Error(xlerrValue));
    // The kept texts, unless a call reached here while another waits on its server.
    struct InUse {
        explicit InUse(bool& flag) : flag_(flag), outer_(!flag) { flag_ = true; }
        // Only the call that found the texts free gives them back. A nested call finds the flag
        // already set, works in `own` and leaves the flag to the outer one.
        ~InUse() {
            if (outer_) flag_ = false;
        }
        bool& flag_;
        const bool outer_;
    } inUse(rtdTextsInUse_);
    RtdTexts own;
    RtdTexts& texts = inUse.outer_ ? rtdTexts_ : own;
    // The first two arguments are the program id and the server: five arguments make three topics,
    // and a[2] becomes topics[0].
    texts.topics.resize(a.size() - 2);
    for (std::size_t i = 2; i < a.size(); ++i) {
        // Only a reference is looked up (the topics are mostly texts, not copied here).
        ExcelValue looked;
        // Both branches are lvalues, so the reference binds to `looked` or to the argument itself
        // without a copy. `looked` is declared outside the expression to stay alive while `plain`
        // is used.
        const ExcelValue& plain =
            a[i].Is(ValueKind::kReference) ? (looked = book_.Resolve(a[i], caller_->sheet)) : a[i];
        // An error among the topics becomes the result, and nothing is subscribed.
        if (plain.Is(ValueKind::kError)) return Success(plain);
        AssignWide(plain, texts.topics[i - 2]);
    }
    AssignWide(a[0], texts.progId);
    if (texts.progId.empty()) return Success(ExcelValue::Error(xlerrNA));
    AssignWide(a[1], texts.server);
    return Success(rtd_.Subscribe(texts.progId, texts.server, texts.topics, *caller_));
}

namespace {

// The first reason of an evaluation is the one a user is told.
void KeepReason(std::string& kept, const std::string& why) {
    if (kept.empty()) kept = why;
}

}  // namespace

// Turns a reference node into a reference value without reading the cells; whoever needs the
// contents resolves it later. The read is noted in any case, so a function that is given only the
// reference is calculated again when the area changes.
ExcelValue ExcelHost::ReferenceValue(const FormulaNode& node, const CellAddress& cell, std::string& why) {
    if (node.sheet.empty()) {
        NoteRead(cell, {cell.sheet, node.area});
        return ExcelValue::SheetReference(node.area);
    }
    IDSHEET sheet = book_.SheetId(node.sheet);
    if (!sheet) {
        KeepReason(why, "no sheet " + node.sheet);
        return ExcelValue::Error(xlerrRef);
    }
    NoteRead(cell, {sheet, node.area});
    // Naming the cell's own sheet gives the same kind of reference as naming none.
    if (sheet == cell.sheet) return ExcelValue::SheetReference(node.area);
    return ExcelValue::Reference(sheet, {node.area});
}

// Tells the two kinds of read apart that are indexed differently: an area whose first and last row
// and column agree is one cell, and a larger one has no single address.
std::optional<CellAddress> ExcelHost::OneCellOf(const CellRead& read) {
    if (read.area.firstRow != read.area.lastRow || read.area.firstColumn != read.area.lastColumn)
        return std::nullopt;
    return CellAddress{read.sheet, read.area.firstRow, read.area.firstColumn};
}

// Keeps three tables in step: what each reader reads, the readers of each single cell, and the
// readers of blocks. For B1 holding =A1+SUM(A1:A9), reads_[B1] gets two entries,
// readersOfCell_[A1] gets B1 and so does blockReaders_.
void ExcelHost::NoteRead(const CellAddress& reader, const CellRead& read) {
    reads_[reader].push_back(read);
    if (const std::optional<CellAddress> cell = OneCellOf(read))
        readersOfCell_[*cell].insert(reader);
    else
        blockReaders_.insert(reader);
}

// Takes back what NoteRead noted for this reader, before the next calculation notes its reads
// afresh.
void ExcelHost::ForgetReads(const CellAddress& reader) {
    auto reads = reads_.find(reader);
    if (reads == reads_.end()) return;
    for (const CellRead& read : reads->second) {
        const std::optional<CellAddress> cell = OneCellOf(read);
        if (!cell) continue;
        auto readers = readersOfCell_.find(*cell);
        // A cell named twice, as in =A1+A1, is listed twice, and the first round may already have
        // removed its emptied entry.
        if (readers == readersOfCell_.end()) continue;
        readers->second.erase(reader);
        if (readers->second.empty()) readersOfCell_.erase(readers);
    }
    blockReaders_.erase(reader);
    reads_.erase(reads);
}

bool ExcelHost::ReadsAPendingCell(const CellAddress& reader) const {
    auto reads = reads_.find(reader);
    if (reads == reads_.end() || pendingCells_.empty()) return false;
    // The reader itself does not count: a cell that reads itself and was pending last time would
    // otherwise keep itself pending for good.
    const auto isPendingOther = [&](const CellAddress& cell) { return cell != reader && IsPending(cell); };
    for (const CellRead& read : reads->second) {
        if (const std::optional<CellAddress> cell = OneCellOf(read)) {
            if (isPendingOther(*cell)) return true;
            continue;
        }
        // A block: the pending cells are few beside the cells a block may hold.
        for (const CellAddress& pending : pendingCells_)
            if (pending != reader && Covers(read.sheet, read.area, pending)) return true;
    }
    return false;
}

void ExcelHost::AddReadersOf(const CellAddress& cell, std::set<CellAddress>& readers) const {
    if (auto single = readersOfCell_.find(cell); single != readersOfCell_.end())
        readers.insert(single->second.begin(), single->second.end());
    // Block readers have no index by cell, so each one is tested, at a cost that grows with their
    // number and not with the size of their areas. at() relies on a block reader having an entry
    // in reads_, which NoteRead and ForgetReads see to.
    for (const CellAddress& reader : blockReaders_) {
        const std::vector<CellRead>& reads = reads_.at(reader);
        if (std::any_of(reads.begin(), reads.end(),
                        [&](const CellRead& read) { return Covers(read.sheet, read.area, cell); }))
            readers.insert(reader);
    }
}

ExcelValue ExcelHost::EvaluateNode(const FormulaNode& node, const CellAddress& cell, std::string& why) {
    using Kind = FormulaNode::Kind;
    // Values, references and calls return from here, references still unresolved. Only the
    // arithmetic kinds go on below, where operands are resolved to their contents.
    switch (node.kind) {
        case Kind::kValue:
            return node.value;
        case Kind::kMissing:
            return ExcelValue::Missing();
        case Kind::kReference:
            return ReferenceValue(node, cell, why);
        case Kind::kCall:
            return EvaluateCall(node, cell, why);
        case Kind::kNegate:
        case Kind::kAdd:
        case Kind::kSubtract:
        case Kind::kMultiply:
        case Kind::kDivide:
            break;
    }
    // A negation has one operand, and operands[1] then stays a default value that ApplyArithmetic
    // is passed all the same.
    ExcelValue operands[2];
    for (std::size_t i = 0; i < node.operands.size() && i < 2; ++i)
        operands[i] = book_.Resolve(EvaluateNode(node.operands[i], cell, why), cell.sheet);
    std::string reason;
    ExcelValue result = ApplyArithmetic(node.kind, operands[0], operands[1], reason);
    // The operands were evaluated first, so a reason found inside them is kept over the one given
    // here.
    KeepReason(why, reason);
    return result;
}

ExcelValue ExcelHost::EvaluateCall(const FormulaNode& call, const CellAddress& cell, std::string& why) {
    std::vector<ExcelValue> arguments;
    arguments.reserve(call.operands.size());
    // Excel's own functions come first: no add-in replaces them.
    if (IsBuiltInFunction(call.name)) {
        // Built-in functions are given contents, so each reference is resolved first. For add-in
        // functions further down this is left to CallRegistered.
        for (const FormulaNode& operand : call.operands)
            arguments.push_back(book_.Resolve(EvaluateNode(operand, cell, why), cell.sheet));
        std::string reason;
        ExcelValue result = CallBuiltInFunction(call.name, arguments, reason);
        KeepReason(why, reason);
        return result;
    }
    const Registration* registration = FindFunction(call.name);
    if (!registration) {
        KeepReason(why, "no function " + call.name);
        return ExcelValue::Error(xlerrName);
    }
    // The registration is copied: a call may register functions.
    void* entryPoint = registration->entryPoint;
    const std::string typeText = registration->typeText;
    // References are passed on unresolved, because an argument of type R or U may take the
    // reference itself.
    for (const FormulaNode& operand : call.operands) arguments.push_back(EvaluateNode(operand, cell, why));
    ExcelValue result = CallRegistered(cell, entryPoint, typeText, arguments);
    // Recalculate reads this flag once the whole formula is done, so one pending call anywhere in
    // it is enough to mark the cell.
    if (isPendingAnswer_ && isPendingAnswer_(result)) calculationGotPending_ = true;
    // CallRegistered answers #VALUE! for a failed conversion too, so the count decides: three
    // arguments for a type text that names two get this reason.
    if (result.Is(ValueKind::kError) && result.code == xlerrValue &&
        arguments.size() > ArgumentCount(typeText))
        KeepReason(why, "too many arguments for " + call.name);
    return result;
}

std::size_t ExcelHost::ArgumentCount(const std::string& typeText) const {
    TypeText type;
    return ReadTypeText(typeText, excel12_, type) ? type.argumentCodes.size() : 0;
}

ExcelValue ExcelHost::Evaluate(const CellAddress& cell, const std::string& formula) {
    CellFormula& entered = formulas_[cell];
    // Parsing is repeated only for a new text or one that could not be read; otherwise the kept
    // parse is calculated again.
    if (entered.text != formula || !entered.readable) {
        entered.text = formula;
        entered.parsed = ParsedFormula{};
        entered.parseError.clear();
        entered.readable = ParseFormula(formula, entered.parsed, entered.parseError);
    }
    return Recalculate(cell);
}

// For cells that have just been entered and calculated: returns what changed because of them. If
// A1 gets a formula that gives 5, and B1 holds =A1*2 from before, the change set starts as A1: 5,
// grows by B1: 10, and only B1: 10 is returned.
std::map<CellAddress, ExcelValue> ExcelHost::RecalculateReadersOf(const std::vector<CellAddress>& entered) {
    // A cell that nobody read changes nothing: a paste without such references costs no more.
    std::set<CellAddress> readers;
    for (const CellAddress& cell : entered) AddReadersOf(cell, readers);
    if (readers.empty()) return {};
    std::map<CellAddress, ExcelValue> changed;
    for (const CellAddress& cell : entered) changed[cell] = book_.Cell(cell);
    const std::map<CellAddress, ExcelValue> asEntered = changed;
    RecalculateDependents(changed, true);
    // An entered cell is told again only when a cell below it changed it.
    for (const auto& [cell, value] : asEntered)
        if (changed.at(cell) == value) changed.erase(cell);
    return changed;
}

ExcelValue ExcelHost::Recalculate(const CellAddress& cell) {
    auto it = formulas_.find(cell);
    // A cell without a formula has nothing to calculate and answers with the value it holds.
    if (it == formulas_.end()) return book_.Cell(cell);
    // BeginCell and EndCell enclose the evaluation, so the client can tell which topics the
    // formula still asks for and let go of the others.
    rtd_.BeginCell(cell);
    // Has to come before the evaluation, which notes the new reads; later it would erase those as
    // well.
    ForgetReads(cell);
    // A running number that orders calculations: a reader with a higher number than the cell it
    // reads was calculated after that cell. RecalculateDependents compares them.
    it->second.calculated = ++calculations_;
    // A call may have the host calculate another cell; each calculation notes its own calls.
    const bool outerGotPending = std::exchange(calculationGotPending_, false);
    ExcelValue value;
    std::string why;
    if (!it->second.readable) {
        // Excel would not take the formula; the cell shows what a formula it cannot read shows.
        why = it->second.parseError;
        value = ExcelValue::Error(xlerrName);
    } else {
        value = book_.Resolve(EvaluateNode(it->second.parsed.root, cell, why), cell.sheet);
        // A formula's cell is never blank: a reference to an empty cell, or a function that
        // gave nothing, shows 0 as in Excel, and cells that refer to it read that 0.
        if (value.Is(ValueKind::kMissing) || value.Is(ValueKind::kNil)) value = ExcelValue::Number(0);
    }
    rtd_.EndCell(cell);
    // A cell that reads one still to answer waits with it (`=A1*2` shows #VALUE! while A1 shows
    // "#jov"); dependents are calculated after what they read, so this reaches down a chain.
    if (std::exchange(calculationGotPending_, outerGotPending) || ReadsAPendingCell(cell))
        pendingCells_.insert(cell);
    else
        pendingCells_.erase(cell);
    // A reason is kept only while the cell shows an error. A formula can note one on the way and
    // still end in a proper value.
    if (value.Is(ValueKind::kError) && !why.empty())
        reasons_[cell] = why;
    else
        reasons_.erase(cell);
    // Stored after the evaluation, so a formula that refers to itself reads its previous value:
    // =A1+1 in A1 holding 4 gives 5.
    book_.SetCell(cell, value);
    return value;
}

std::string ExcelHost::EvaluationError(const CellAddress& cell) const {
    auto it = reasons_.find(cell);
    return it == reasons_.end() ? std::string() : it->second;
}

bool ExcelHost::Covers(IDSHEET sheet, const CellArea& area, const CellAddress& other) {
    return other.sheet == sheet && other.row >= area.firstRow && other.row <= area.lastRow &&
           other.column >= area.firstColumn && other.column <= area.lastColumn;
}

// `changed` comes in with the cells that have changed and goes out with the dependents that
// changed as well. The cells within reach are collected first, then the reached cells that each
// waits for are counted, and last they are taken in that order, with only those marked due being
// calculated.
void ExcelHost::RecalculateDependents(std::map<CellAddress, ExcelValue>& changed, bool justEntered) {
    if (reads_.empty() || changed.empty()) return;
    // The readers of each cell a change can reach, found once: the order below counts on one
    // view of them, though calculating a cell renews what it reads. A cell that reads itself is
    // a circle of its own: its change does not call for it again.
    std::map<CellAddress, std::vector<CellAddress>> readersOf;
    std::set<CellAddress> found;
    auto follow = [&](const CellAddress& cell) -> const std::vector<CellAddress>& {
        // try_emplace makes the lookup happen once per cell. The reference handed back stays valid
        // while the map grows, because std::map does not move its entries.
        auto [entry, added] = readersOf.try_emplace(cell);
        if (added) {
            found.clear();
            AddReadersOf(cell, found);
            found.erase(cell);
            entry->second.assign(found.begin(), found.end());
        }
        return entry->second;
    };
    std::set<CellAddress> reached;
    std::vector<CellAddress> toFollow;
    for (const auto& [cell, value] : changed) toFollow.push_back(cell);
    while (!toFollow.empty()) {
        const CellAddress cell = toFollow.back();
        toFollow.pop_back();
        // `reached` lets each cell in once, which ends the walk on a circle. A starting cell gets
        // in only when the walk leads back to it.
        for (const CellAddress& reader : follow(cell))
            if (reached.insert(reader).second) toFollow.push_back(reader);
    }
    if (reached.empty()) return;
    // As Excel does: each reached cell once, after the reached cells it reads, and only when one
    // of them changed. The cells of a circle of references never come free of each other: the
    // first of them goes next, so that a circle ends after one calculation of each.
    std::map<CellAddress, int> waitingFor;
    // Only reached cells are waited for. When A1 changes, with B1 holding =A1 and C1 holding
    // =A1+B1, both are reached and C1 waits for one cell, B1. So B1 is taken first and C1 after
    // it.
    for (const CellAddress& cell : reached)
        for (const CellAddress& reader : readersOf.at(cell))
            if (reached.count(reader)) ++waitingFor[reader];
    // An entered cell's readers that were calculated after it read what it holds now.
    auto calculated = [&](const CellAddress& cell) {
        auto formula = formulas_.find(cell);
        return formula == formulas_.end() ? 0 : formula->second.calculated;
    };
    std::set<CellAddress> due;
    // Readers of a starting cell are due at once. With justEntered, a reader calculated later than
    // the cell is left alone: if A1 was calculation 6, a B1 that was calculation 7 already has its
    // value, while a B1 from calculation 5 is due.
    for (const auto& [cell, value] : changed)
        for (const CellAddress& reader : readersOf.at(cell))
            if (!justEntered || calculated(reader) < calculated(cell)) due.insert(reader);
    std::set<CellAddress> ready;
    for (const CellAddress& cell : reached)
        if (!waitingFor.count(cell)) ready.insert(cell);
    std::set<CellAddress> done;
    while (done.size() < reached.size()) {
        // For instance, C1 changes, A1 holds =B1+C1 and B1 holds =A1: each waits for the other and
        // neither is ready. Once one has been taken, the other's count falls to 0 and it follows,
        // and the first is not taken again.
        if (ready.empty()) {
            for (const CellAddress& cell : reached)
                if (!done.count(cell)) {
                    ready.insert(cell);
                    break;
                }
        }
        const CellAddress cell = *ready.begin();
        ready.erase(ready.begin());
        if (!done.insert(cell).second) continue;
        bool cellChanged = false;
        // A cell that is not due is passed without calculating, but it still has to be counted off
        // below, or its readers would go on waiting for it.
        if (due.count(cell)) {
            const ExcelValue before = book_.Cell(cell);
            const ExcelValue after = Recalculate(cell);
            if (!(before == after)) {
                changed[cell] = after;
                cellChanged = true;
            }
        }
        for (const CellAddress& reader : readersOf.at(cell)) {
            if (!reached.count(reader) || done.count(reader)) continue;
            // Marked before the count is lowered, so by the time a reader's turn comes it is known
            // whether anything it reads has changed.
            if (cellChanged) due.insert(reader);
            if (--waitingFor[reader] == 0) ready.insert(reader);
        }
    }
}

// Calls an add-in function for one cell, giving each argument the form its type code asks for.
// Arguments left out at the end are passed as missing values; more than the type text names give
// #VALUE! without a call.
ExcelValue ExcelHost::CallRegistered(const CellAddress& cell, void* entryPoint, const std::string& typeText,
                                     const std::vector<ExcelValue>& arguments) {
    TypeText type;
    if (!entryPoint || !ReadTypeText(typeText, excel12_, type)) return ExcelValue::Error(xlerrName);
    std::size_t count = type.argumentCodes.size();
    if (arguments.size() > count) return ExcelValue::Error(xlerrValue);

    HostMemory argumentMemory;
    // Sized up front because `entry` keeps pointers into these vectors, and growing them would
    // move the elements. They last until the result is taken, since the function may return one of
    // its own arguments.
    std::vector<std::string> texts(count);
    std::vector<XLOPER> opers(count);
    std::vector<XLOPER12> opers12(count);
    std::vector<EntryArgument> entry(count);
    const ExcelValue missing = ExcelValue::Missing();
    for (std::size_t i = 0; i < count; ++i) {
        char code = type.argumentCodes[i];
        const ExcelValue& value = i < arguments.size() ? arguments[i] : missing;
        entry[i].code = code;
        if (code == 'R') {
            ValueToXloper(value, opers[i], argumentMemory);
            entry[i].oper = &opers[i];
            continue;
        }
        if (code == 'U') {
            ValueToXloper12(value, opers12[i], argumentMemory);
            entry[i].oper = &opers12[i];
            continue;
        }
        // Texts and numbers are values: references are looked up, errors end the call.
        ExcelValue plain = book_.Resolve(value, cell.sheet);
        // A text or number parameter takes a single value, so an array gives its first element,
        // and an empty one counts as blank.
        if (plain.Is(ValueKind::kArray))
            plain = plain.elements.empty() ? ExcelValue::Nil() : plain.elements.front();
        // The first such argument that holds an error becomes the result, and the function is not
        // called.
        if (plain.Is(ValueKind::kError)) return plain;
        std::optional<ExcelValue> converted =
            CoerceValue(plain, code == 'C' ? xltypeStr : xltypeNum, excel12_);
        if (!converted) return ExcelValue::Error(xlerrValue);
        if (code == 'C') {
            // The cut text is stored because the entry keeps only a pointer to its characters.
            texts[i] = CutUtf8(converted->TextUtf8(), 255);
            entry[i].text = texts[i].c_str();
        } else {
            entry[i].number = converted->number;
        }
    }
    // While the function runs, xlfCaller, xlfVolatile and xlfRtd learn from this which cell is
    // being calculated.
    caller_ = cell;
    if (type.isVolatile) volatileCells_.insert(cell);
    void* result = CallEntryPoint(entryPoint, entry);
    // Taken while the calling cell is still set, because the add-in's release function runs in
    // here and may call back too.
    ExcelValue value = TakeResult(result, type.returnCode == 'U', &cell);
    caller_.reset();
    return value;
}

ExcelValue ExcelHost::TakeResult(void* result, bool excel12Form, const CellAddress* cell) {
    // A function that returns a null pointer shows #NUM!.
    if (!result) return ExcelValue::Error(xlerrNum);
    ExcelValue value;
    if (excel12Form) {
        auto* oper = static_cast<LPXLOPER12>(result);
        // The value is read before the release below, after which the operand may no longer be
        // touched.
        value = ValueFromXloper12(*oper);
        // The two bits tell who owns the storage. With xlbitDLLFree it is the add-in's and goes
        // back through its own release function; with xlbitXLFree it came from a callback and goes
        // back to memory_. With neither bit nothing is released, as for static storage.
        if (oper->xltype & xlbitDLLFree) {
            if (auto release = reinterpret_cast<void (*)(LPXLOPER12)>(autoFree12_)) release(oper);
        } else if (oper->xltype & xlbitXLFree) {
            ReleaseXloper12(*oper, memory_);
        }
    } else {
        auto* oper = static_cast<LPXLOPER>(result);
        value = ValueFromXloper(*oper);
        if (oper->xltype & xlbitDLLFree) {
            if (auto release = reinterpret_cast<void (*)(LPXLOPER)>(autoFree_)) release(oper);
        } else if (oper->xltype & xlbitXLFree) {
            ReleaseXloper(*oper, memory_);
        }
    }
    // A function may return a reference, and its caller gets the contents.
    if (value.Is(ValueKind::kReference))
        value = book_.Resolve(value, cell ? cell->sheet : book_.FirstSheet());
    return value;
}

// Calculates the given cells first and follows only those whose value changed: a topic that
// delivers 5 again where the cell already shows 5 causes no further work.
std::map<CellAddress, ExcelValue> ExcelHost::RecalculateWithDependents(const std::set<CellAddress>& cells) {
    std::map<CellAddress, ExcelValue> changed;
    for (const CellAddress& cell : cells) {
        ExcelValue before = book_.Cell(cell);
        ExcelValue after = Recalculate(cell);
        if (!(before == after)) changed[cell] = after;
    }
    RecalculateDependents(changed);
    return changed;
}

std::map<CellAddress, ExcelValue> ExcelHost::ConnectWaitingRtd() {
    return RecalculateWithDependents(rtd_.ConnectWaiting());
}

std::map<CellAddress, ExcelValue> ExcelHost::RefreshRtd() {
    return RecalculateWithDependents(rtd_.Refresh());
}

std::map<CellAddress, ExcelValue> ExcelHost::CheckRtdServers() {
    std::map<CellAddress, ExcelValue> changed;
    // The cells of a server that could not be had or went away ask for one again.
    for (const CellAddress& cell : rtd_.TakeCellsToSubscribeAgain()) {
        if (!formulas_.count(cell)) continue;
        ExcelValue before = book_.Cell(cell);
        ExcelValue after = Recalculate(cell);
        if (!(before == after)) changed[cell] = after;
    }
    for (const CellAddress& cell : rtd_.DropDeadServers()) {
        // The error is written without running the formula, which stays in formulas_ for a later
        // calculation.
        book_.SetCell(cell, ExcelValue::Error(xlerrNA));
        changed[cell] = ExcelValue::Error(xlerrNA);
    }
    // One pass for both groups of cells, so a formula that reads from each of them is calculated
    // only once.
    RecalculateDependents(changed);
    return changed;
}

}  // namespace jov::excel
