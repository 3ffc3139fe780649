#pragma once
// ExcelApplicationObject: the host's Application object, handed to COM add-ins in OnConnection.
// It answers from the host: its version, RegisterXLL loads the add-in library, the worksheet
// function RTD goes through the host's RTD client, the throttle interval and full
// recalculations are recorded, and the active workbook is the host's workbook model.
//
// ComAddinHost starts the COM add-ins that are registered for Excel with load behaviour 3, as
// Excel does at start-up: class from the programmatic identifier, library from the class's
// InprocServer32, DllGetClassObject, the connection events, the ribbon for Excel 2010 and later
// (its XML read and served by a HostRibbon).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/excel/excel_application.h"
#include "platform/excel/export.h"
#include "platform/excel/host_ribbon.h"

namespace jov::excel {

class ExcelHost;

class JOV_EXCEL_API ExcelApplicationObject final : public ExcelApplication {
  public:
    explicit ExcelApplicationObject(ExcelHost& host) : host_(host) {}
    // Excel lets go of what add-ins left with it: menu click sinks and event sinks.
    ~ExcelApplicationObject();
    ExcelApplicationObject(const ExcelApplicationObject&) = delete;
    ExcelApplicationObject& operator=(const ExcelApplicationObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** out) override;
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override { return --refs_; }  // the host owns the object

    HRESULT GetVersion(CString* version) override;
    HRESULT RegisterXLL(const CString& path, bool* registered) override;
    HRESULT WorksheetFunctionRtd(const CString& progId, const CString& server,
                                 const std::vector<CString>& topics, VARIANT* result) override;
    HRESULT GetRtdThrottleInterval(long* interval) override;
    HRESULT PutRtdThrottleInterval(long interval) override;
    HRESULT CalculateFull() override;
    HRESULT SendKeys(const CString& keys, bool wait) override;
    HRESULT HasActiveChart(bool* active) override;
    HRESULT CalculateActiveSheetRange(const CString& from, const CString& to) override;
    HRESULT GetWorksheetName(const CString& sheet, CString* name) override;
    HRESULT GetChartObject(const CString& sheet, const CString& chart, CString* chartName) override;
    HRESULT GetChartAxis(const CString& sheet, const CString& chart, int type, int group,
                         ExcelAxisAccess** axis) override;
    HRESULT AdviseAppEvents(IDispatch* sink, DWORD* cookie) override;
    HRESULT UnadviseAppEvents(DWORD cookie) override;
    HRESULT GetMenuBarCaptions(std::vector<CString>* captions) override;
    HRESULT DeleteMenuBarControl(int index) override;
    HRESULT AddMenuPopup(const CString& caption, int before, const std::vector<CString>& buttons,
                         const std::vector<bool>& visible,
                         const std::vector<IDispatch*>& clickSinks) override;
    HRESULT RemoveMenuPopup() override;
    HRESULT SetMenuButtonCaption(int button, const CString& caption) override;

    // What the host's user does and sees.
    void FireEvent(DISPID event);
    // Clicks a button of the add-in's popup (1-based).
    HRESULT ClickMenuButton(int button);
    long ThrottleInterval() const { return throttle_; }
    int FullCalculations() const { return fullCalculations_; }
    int RangeCalculations() const { return rangeCalculations_; }
    const std::vector<CString>& MenuBar() const { return menuBar_; }
    // Removes every control captioned so (as a user deleting the menu by hand).
    void DeleteMenuByCaption(const CString& caption);
    const std::vector<CString>& PopupButtons() const { return popupButtons_; }
    // The add-in's popup on the menu bar: its caption, and whether each button of it shows.
    const CString& PopupCaption() const { return popupCaption_; }
    const std::vector<bool>& PopupButtonsVisible() const { return popupVisible_; }
    void SetActiveChart(bool active) { activeChart_ = active; }

  private:
    ExcelHost& host_;
    ULONG refs_ = 1;
    long throttle_ = 2000;  // Excel's default
    int fullCalculations_ = 0;
    int rangeCalculations_ = 0;
    bool activeChart_ = false;
    std::map<DWORD, IDispatch*> sinks_;
    DWORD nextCookie_ = 1;
    std::vector<CString> menuBar_{L"&File",  L"&Edit", L"&View",   L"&Insert", L"F&ormat",
                                  L"&Tools", L"&Data", L"&Window", L"&Help"};
    CString popupCaption_;
    std::vector<CString> popupButtons_;
    std::vector<bool> popupVisible_;
    std::vector<IDispatch*> popupSinks_;
    int rtdCalls_ = 0;
};

class JOV_EXCEL_API ComAddinHost {
  public:
    explicit ComAddinHost(ExcelHost& host);
    ~ComAddinHost();
    ComAddinHost(const ComAddinHost&) = delete;
    ComAddinHost& operator=(const ComAddinHost&) = delete;

    // Starts every add-in registered with load behaviour 3; the number started.
    int StartRegisteredAddins();
    // OnBeginShutdown to each add-in, then releases them and their libraries.
    void Shutdown();

    ExcelApplicationObject& Application() { return application_; }
    // The ribbon of the first add-in that gave one (null before Excel 2010, or when none did or
    // its XML does not read) and the XML it gave.
    HostRibbon* Ribbon() const;
    const std::wstring& RibbonXml() const { return ribbonXml_; }
    std::size_t AddinCount() const { return addins_.size(); }

  private:
    struct Addin {
        std::wstring progId;
        IDTExtensibility2* connect = nullptr;
        std::unique_ptr<HostRibbon> ribbon;
    };
    bool Start(const std::wstring& progId);

    ExcelHost& host_;
    ExcelApplicationObject application_;
    std::vector<Addin> addins_;
    std::wstring ribbonXml_;
    bool oleInitialized_ = false;
};

}  // namespace jov::excel
