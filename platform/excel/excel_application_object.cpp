/*
 * Answers a COM add-in's calls to Excel's Application object from an in-process host, and starts
 * and stops the add-ins that make those calls. ComAddinHost reads them from the current user's
 * registry key, creates each one, hands it the shared ExcelApplicationObject in OnConnection and,
 * from version 14 on, serves its ribbon. Calls about the version, worksheets, charts and RTD go on
 * to the ExcelHost, while the menu bar, the throttle interval, the counters and the sinks are kept
 * in the object itself. Sinks are counted by hand: storing one takes a reference, and removing it
 * or destroying the object gives that back.
 */
#include "platform/excel/excel_application_object.h"

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "platform/com/bstr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/hresults.h"
#include "platform/com/variant.h"
#include "platform/excel/excel_host.h"
#include "platform/win/file_system.h"
#include "platform/win/registry.h"
#include "platform/win/text_convert.h"

namespace jov::excel {
namespace {

// Calls with a failure HRESULT, as Excel's object model throws.
constexpr HRESULT kObjectMissing = DISP_E_EXCEPTION;

std::string Narrow(const CString& text) { return jov::Utf8FromWide(text.str()); }

// Where a worksheet function that no cell calls keeps its RTD topic for the call.
CellAddress CommandCell(int call) { return CellAddress{0, -1, call}; }

// A view onto one axis inside the workbook model. It holds plain pointers and owns nothing, so it
// must not outlive the chart or the axis entry it was made from.
class AxisAccess final : public ExcelAxisAccess {
  public:
    AxisAccess(Workbook::Chart* chart, Workbook::ChartAxis* axis) : chart_(chart), axis_(axis) {}
    HRESULT GetAxis(ExcelAxis* axis) override {
        axis->maximumScale = axis_->maximumScale;
        axis->minimumScale = axis_->minimumScale;
        axis->maximumScaleIsAuto = axis_->maximumScaleIsAuto;
        axis->minimumScaleIsAuto = axis_->minimumScaleIsAuto;
        return S_OK;
    }
    HRESULT PutAxis(const ExcelAxis& axis) override {
        // A protected chart can still be read, but a write fails before any field is touched, so
        // the axis is not left half changed.
        if (chart_->isProtected) return kObjectMissing;
        axis_->maximumScale = axis.maximumScale;
        axis_->minimumScale = axis.minimumScale;
        axis_->maximumScaleIsAuto = axis.maximumScaleIsAuto;
        axis_->minimumScaleIsAuto = axis.minimumScaleIsAuto;
        return S_OK;
    }

  private:
    Workbook::Chart* chart_;
    Workbook::ChartAxis* axis_;
};

}  // namespace

// Release runs in the sinks' own code, so the libraries they come from must still be loaded when
// this object goes.
ExcelApplicationObject::~ExcelApplicationObject() {
    RemoveMenuPopup();
    for (auto& [cookie, sink] : sinks_) sink->Release();
}

HRESULT ExcelApplicationObject::QueryInterface(REFIID riid, void** out) {
    if (!out) return E_POINTER;
    // Both identifiers give the same pointer, which keeps COM's identity rule. The reference added
    // here is the caller's to release.
    if (riid == IID_IUnknown || riid == IID_ExcelApplication) {
        *out = static_cast<ExcelApplication*>(this);
        AddRef();
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT ExcelApplicationObject::GetVersion(CString* version) {
    *version = CString(jov::WideFromUtf8(host_.GetOptions().excelVersion).c_str());
    return S_OK;
}

// The outcome is told through `registered`: the HRESULT is S_OK even when the library does not
// load. While a library is loaded, no other one is, and the answer is true only if the path is
// that of the loaded one.
HRESULT ExcelApplicationObject::RegisterXLL(const CString& path, bool* registered) {
    *registered = false;
    if (host_.IsLoaded()) {
        *registered = host_.AddinPath() == jov::PathFromWide(path.str());
        return S_OK;
    }
    std::string error;
    *registered = host_.Load(jov::PathFromWide(path.str()), error);
    return S_OK;
}

HRESULT ExcelApplicationObject::WorksheetFunctionRtd(const CString& progId, const CString& server,
                                                     const std::vector<CString>& topics, VARIANT* result) {
    VariantInit(result);
    std::vector<std::wstring> strings;
    for (const CString& topic : topics) strings.push_back(topic.str());
    // A fresh address for each call, so that two calls do not share a topic's cell. The third call
    // uses sheet 0, row -1, column 3, and no worksheet has a row -1.
    const CellAddress cell = CommandCell(++rtdCalls_);
    RtdClient& rtd = host_.Rtd();
    rtd.BeginCell(cell);
    const ExcelValue value = rtd.Subscribe(progId.str(), server.str(), strings, cell);
    rtd.EndCell(cell);
    // No cell keeps the topic: it is released at once.
    rtd.BeginCell(cell);
    // Nothing is subscribed between this second pair, which is how the client learns that the cell
    // has no more use for its topic.
    rtd.EndCell(cell);
    switch (value.kind) {
        case ValueKind::kNumber:
            result->vt = VT_R8;
            result->dblVal = value.number;
            return S_OK;
        case ValueKind::kText:
            result->vt = VT_BSTR;
            // The caller owns this string and frees it, for example with VariantClear.
            result->bstrVal = SysAllocString(jov::WideFromUtf16(value.text).c_str());
            return S_OK;
        case ValueKind::kError:
            return kObjectMissing;  // WorksheetFunction raises an error value
        // Blank and other kinds leave the result as VariantInit set it, VT_EMPTY, and the call
        // still succeeds.
        default:
            return S_OK;
    }
}

HRESULT ExcelApplicationObject::GetRtdThrottleInterval(long* interval) {
    *interval = throttle_;
    return S_OK;
}

HRESULT ExcelApplicationObject::PutRtdThrottleInterval(long interval) {
    throttle_ = interval;
    return S_OK;
}

HRESULT ExcelApplicationObject::CalculateFull() {
    // No cell is calculated here: the request is only counted, for FullCalculations() to report.
    ++fullCalculations_;
    return S_OK;
}

HRESULT ExcelApplicationObject::SendKeys(const CString& keys, bool) {
    // This is Ctrl+Alt+F9 in SendKeys notation, Excel's shortcut for a full calculation. Other
    // keys are accepted and have no effect.
    if (keys == L"%(^({F9}))") ++fullCalculations_;
    return S_OK;
}

HRESULT ExcelApplicationObject::HasActiveChart(bool* active) {
    *active = activeChart_;
    return S_OK;
}

HRESULT ExcelApplicationObject::CalculateActiveSheetRange(const CString&, const CString&) {
    ++rangeCalculations_;
    return S_OK;
}

HRESULT ExcelApplicationObject::GetWorksheetName(const CString& sheet, CString* name) {
    Workbook& book = host_.Book();
    const IDSHEET id = book.SheetId(Narrow(sheet));
    // Id 0 stands for a sheet that the workbook does not have.
    if (!id) return kObjectMissing;
    *name = CString(jov::WideFromUtf8(book.SheetName(id)).c_str());
    return S_OK;
}

HRESULT ExcelApplicationObject::GetChartObject(const CString& sheet, const CString& chart,
                                               CString* chartName) {
    Workbook& book = host_.Book();
    Workbook::Chart* found = book.FindChart(book.SheetId(Narrow(sheet)), Narrow(chart));
    if (!found) return kObjectMissing;
    *chartName = CString(jov::WideFromUtf8(found->name).c_str());
    return S_OK;
}

HRESULT ExcelApplicationObject::GetChartAxis(const CString& sheet, const CString& chart, int type, int group,
                                             ExcelAxisAccess** axis) {
    *axis = nullptr;
    Workbook& book = host_.Book();
    Workbook::Chart* found = book.FindChart(book.SheetId(Narrow(sheet)), Narrow(chart));
    if (!found) return kObjectMissing;
    // Axes are keyed by type and group, so the primary value axis is {2, 1}. find() is used
    // because operator[] would add an axis that the chart does not have.
    auto it = found->axes.find({type, group});
    if (it == found->axes.end()) return kObjectMissing;
    *axis = new AxisAccess(found, &it->second);
    return S_OK;
}

// Cookies count up from 1, so one that is used again after its unadvise finds no entry and gets
// E_INVALIDARG instead of removing another add-in's sink.
HRESULT ExcelApplicationObject::AdviseAppEvents(IDispatch* sink, DWORD* cookie) {
    if (!sink || !cookie) return E_POINTER;
    sink->AddRef();
    *cookie = nextCookie_++;
    sinks_[*cookie] = sink;
    return S_OK;
}

HRESULT ExcelApplicationObject::UnadviseAppEvents(DWORD cookie) {
    auto it = sinks_.find(cookie);
    if (it == sinks_.end()) return E_INVALIDARG;
    it->second->Release();
    sinks_.erase(it);
    return S_OK;
}

void ExcelApplicationObject::FireEvent(DISPID event) {
    auto sinks = sinks_;
    for (auto& [cookie, sink] : sinks) {
        DISPPARAMS none{nullptr, nullptr, 0, 0};
        sink->Invoke(event, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr);
    }
}

HRESULT ExcelApplicationObject::GetMenuBarCaptions(std::vector<CString>* captions) {
    *captions = menuBar_;
    return S_OK;
}

HRESULT ExcelApplicationObject::DeleteMenuBarControl(int index) {
    // Positions count from 1 as in Excel: with the nine default controls, 1 is the first, 9 the
    // last, and 0 or 10 fails.
    if (index < 1 || index > static_cast<int>(menuBar_.size())) return kObjectMissing;
    menuBar_.erase(menuBar_.begin() + (index - 1));
    return S_OK;
}

HRESULT ExcelApplicationObject::AddMenuPopup(const CString& caption, int before,
                                             const std::vector<CString>& buttons,
                                             const std::vector<bool>& visible,
                                             const std::vector<IDispatch*>& clickSinks) {
    // The earlier popup's sinks have to go first: new ones are appended to the list, and
    // ClickMenuButton would otherwise reach an old sink by the new button's number.
    RemoveMenuPopup();
    // `before` counts from 1 and is pulled into range: with nine controls, 9 inserts ahead of the
    // last one, 0 at the front and 50 at the end.
    const int at = std::clamp(before - 1, 0, static_cast<int>(menuBar_.size()));
    menuBar_.insert(menuBar_.begin() + at, caption);
    popupCaption_ = caption;
    popupButtons_ = buttons;
    popupVisible_ = visible;
    // A button without a flag of its own is shown, and surplus flags are cut off, so that both
    // lists have the same length.
    popupVisible_.resize(buttons.size(), true);
    for (IDispatch* sink : clickSinks) {
        sink->AddRef();
        popupSinks_.push_back(sink);
    }
    return S_OK;
}

HRESULT ExcelApplicationObject::RemoveMenuPopup() {
    for (IDispatch* sink : popupSinks_) sink->Release();
    popupSinks_.clear();
    popupCaption_.Empty();
    popupButtons_.clear();
    popupVisible_.clear();
    return S_OK;
}

HRESULT ExcelApplicationObject::SetMenuButtonCaption(int button, const CString& caption) {
    if (button < 1 || button > static_cast<int>(popupButtons_.size())) return kObjectMissing;
    popupButtons_[static_cast<std::size_t>(button - 1)] = caption;
    return S_OK;
}

void ExcelApplicationObject::DeleteMenuByCaption(const CString& caption) { std::erase(menuBar_, caption); }

HRESULT ExcelApplicationObject::ClickMenuButton(int button) {
    // The range is that of the sinks, not of the captions, since it is the sink at this position
    // that gets called.
    if (button < 1 || button > static_cast<int>(popupSinks_.size())) return kObjectMissing;
    // Dispatch arguments are stored in reverse order: args[1] is the handler's first parameter,
    // args[0] its second.
    VARIANT args[2];
    VariantInit(&args[0]);
    VariantInit(&args[1]);
    args[0].vt = VT_BOOL;  // CancelDefault
    args[0].boolVal = VARIANT_FALSE;
    args[1].vt = VT_I4;  // the button
    args[1].lVal = button;
    DISPPARAMS params{args, nullptr, 2, 0};
    return popupSinks_[static_cast<std::size_t>(button - 1)]->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &params,
                                                                     nullptr, nullptr, nullptr);
}

ComAddinHost::ComAddinHost(ExcelHost& host) : host_(host), application_(host) {}

// Shutdown may already have been called by hand. It empties the list, so a second run finds
// nothing to release.
ComAddinHost::~ComAddinHost() { Shutdown(); }

int ComAddinHost::StartRegisteredAddins() {
    HKEY addins = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, L"Software\\Microsoft\\Office\\Excel\\Addins", 0, KEY_READ,
                     &addins) != ERROR_SUCCESS)
        return 0;
    // The names are collected before any add-in starts, so that start-up code that writes to this
    // key cannot shift the index of a running enumeration.
    std::vector<std::wstring> names;
    for (DWORD index = 0;; ++index) {
        wchar_t name[REG_MAX_KEY_NAME + 1];
        // RegEnumKeyEx overwrites the size with the length of the name, so the capacity has to be
        // set again on each pass.
        DWORD size = REG_MAX_KEY_NAME + 1;
        if (RegEnumKeyEx(addins, index, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name);
    }
    int started = 0;
    for (const std::wstring& progId : names) {
        HKEY key = nullptr;
        DWORD behaviour = 0;
        if (RegOpenKeyEx(addins, progId.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS) {
            DWORD size = sizeof behaviour;
            DWORD type = 0;
            RegQueryValueEx(key, L"LoadBehavior", nullptr, &type, reinterpret_cast<LPBYTE>(&behaviour),
                            &size);
            RegCloseKey(key);
        }
        // `behaviour` is still 0 when the key does not open or has no LoadBehavior value, and such
        // an add-in is not started.
        if (behaviour == 3 && Start(progId)) ++started;
    }
    RegCloseKey(addins);
    return started;
}

bool ComAddinHost::Start(const std::wstring& progId) {
    CLSID clsid{};
    if (CLSIDFromProgID(progId.c_str(), &clsid) != S_OK) return false;
    IDTExtensibility2* connect = nullptr;
    if (CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDTExtensibility2,
                         reinterpret_cast<void**>(&connect)) != S_OK ||
        !connect)
        return false;
    Addin addin{progId, connect, nullptr};
    connect->OnConnection(&application_, 0, nullptr, nullptr);
    // Excel 2010 and later load the ribbon between the connection and the start-up's end.
    IRibbonExtensibility* extensibility = nullptr;
    // The version is compared as a number: "14.0" gives 14 and asks for the ribbon, while "12.0"
    // stops here and the interface is not even queried.
    if (std::strtod(host_.GetOptions().excelVersion.c_str(), nullptr) >= 14 &&
        connect->QueryInterface(IID_IRibbonExtensibility, reinterpret_cast<void**>(&extensibility)) == S_OK) {
        BSTR xml = nullptr;
        if (extensibility->GetCustomUI(L"Microsoft.Excel.Workbook", &xml) == S_OK && xml) {
            std::string error;
            std::optional<CustomUi> layout = ReadCustomUi(xml, error);
            // The first XML that any add-in gives is the one kept, even if it could not be read.
            // The copy is needed because the BSTR is freed next.
            if (ribbonXml_.empty()) ribbonXml_ = xml;
            SysFreeString(xml);
            if (layout) {
                // The callbacks are the add-in's own dispatch members, called by name.
                addin.ribbon = std::make_unique<HostRibbon>(extensibility, std::move(*layout));
                addin.ribbon->Load();
            }
        }
        extensibility->Release();
    }
    connect->OnStartupComplete(nullptr);
    // No step after OnConnection returns early, so a connected add-in reaches the list from which
    // Shutdown releases it.
    addins_.push_back(std::move(addin));
    return true;
}

HostRibbon* ComAddinHost::Ribbon() const {
    for (const Addin& addin : addins_)
        if (addin.ribbon) return addin.ribbon.get();
    return nullptr;
}

void ComAddinHost::Shutdown() {
    for (Addin& addin : addins_) {
        addin.connect->OnBeginShutdown(nullptr);
        // The ribbon goes before the add-in's reference is given up, because its callbacks are the
        // add-in's own members.
        addin.ribbon.reset();
        addin.connect->Release();
    }
    // The libraries stay loaded until the host goes, as Excel keeps them until it exits.
    addins_.clear();
}

}  // namespace jov::excel
