#pragma once
// Excel's object model as a COM add-in sees it: the Application object that Excel hands the
// add-in in OnConnection, with what the add-in calls of it (Version, RegisterXLL,
// WorksheetFunction.RTD, RTD.ThrottleInterval, CalculateFull, SendKeys, the active sheet's
// range calculation, the active workbook's worksheets, chart objects and axes, the application
// events and the command bars), and the add-in's own interfaces (_IDTExtensibility2, the
// ribbon's IRibbonUI). Every member answers an HRESULT as a dispatch call does: a failure is
// what a COM exception is to the caller.

#include <string>
#include <vector>

#include "platform/com/guid.h"
#include "platform/com/interfaces.h"
#include "platform/com/ole_types.h"
#include "platform/excel/export.h"
#include "platform/win/cstring.h"

namespace jov::excel {

inline constexpr IID IID_ExcelApplication = jov::com::GuidLiteral(L"000208D5-0000-0000-C000-000000000046");
inline constexpr IID IID_IDTExtensibility2 = jov::com::GuidLiteral(L"B65AD801-ABAF-11D0-BB8B-00A0C90F2744");
inline constexpr IID IID_AppEvents = jov::com::GuidLiteral(L"00024413-0000-0000-C000-000000000046");
inline constexpr IID IID_IRibbonExtensibility =
    jov::com::GuidLiteral(L"000C0396-0000-0000-C000-000000000046");

// Excel's application events, by the dispids of AppEvents.
inline constexpr DISPID kDispSheetActivate = 0x619;
inline constexpr DISPID kDispSheetCalculate = 0x61B;
inline constexpr DISPID kDispWorkbookOpen = 0x61F;
inline constexpr DISPID kDispWorkbookActivate = 0x620;

// One chart axis (Chart.Axes(type, group)).
struct JOV_EXCEL_API ExcelAxis {
    double maximumScale = 10.0;
    double minimumScale = 0.0;
    bool maximumScaleIsAuto = true;
    bool minimumScaleIsAuto = true;
};

// The axis of a chart that the add-in asks for; Excel's axis types: category 1, value 2.
class JOV_EXCEL_API ExcelAxisAccess {
  public:
    virtual ~ExcelAxisAccess() = default;
    virtual HRESULT GetAxis(ExcelAxis* axis) = 0;
    virtual HRESULT PutAxis(const ExcelAxis& axis) = 0;
};

// The Application object.
struct JOV_EXCEL_API ExcelApplication : IUnknown {
    virtual HRESULT GetVersion(CString* version) = 0;
    virtual HRESULT RegisterXLL(const CString& path, bool* registered) = 0;
    // WorksheetFunction.RTD(progId, server, topic1, ...).
    virtual HRESULT WorksheetFunctionRtd(const CString& progId, const CString& server,
                                         const std::vector<CString>& topics, VARIANT* result) = 0;
    virtual HRESULT GetRtdThrottleInterval(long* interval) = 0;
    virtual HRESULT PutRtdThrottleInterval(long interval) = 0;
    virtual HRESULT CalculateFull() = 0;
    virtual HRESULT SendKeys(const CString& keys, bool wait) = 0;
    virtual HRESULT HasActiveChart(bool* active) = 0;
    // ActiveSheet.Range(from, to).Calculate.
    virtual HRESULT CalculateActiveSheetRange(const CString& from, const CString& to) = 0;

    // The active workbook's worksheets: whether a sheet of the name exists and its Name.
    virtual HRESULT GetWorksheetName(const CString& sheet, CString* name) = 0;
    // Worksheets(sheet).ChartObjects(chart, or index 1 when chart is empty).Chart: its Name.
    virtual HRESULT GetChartObject(const CString& sheet, const CString& chart, CString* chartName) = 0;
    // ...Chart.Axes(type, group); the caller deletes the access object.
    virtual HRESULT GetChartAxis(const CString& sheet, const CString& chart, int type, int group,
                                 ExcelAxisAccess** axis) = 0;

    // Application events: the sink is an IDispatch whose Invoke gets the AppEvents dispids.
    virtual HRESULT AdviseAppEvents(IDispatch* sink, DWORD* cookie) = 0;
    virtual HRESULT UnadviseAppEvents(DWORD cookie) = 0;

    // CommandBars.ActiveMenuBar.Controls: captions of the bar's controls, and the add-in's popup.
    virtual HRESULT GetMenuBarCaptions(std::vector<CString>* captions) = 0;
    virtual HRESULT DeleteMenuBarControl(int index) = 0;
    // Adds a temporary popup before the position with its buttons (captions, visible flags, one
    // click sink each, advised on the button's click event: Invoke(1) with the button and the
    // cancel flag). The host holds a reference on each sink until the popup goes.
    virtual HRESULT AddMenuPopup(const CString& caption, int before, const std::vector<CString>& buttons,
                                 const std::vector<bool>& visible,
                                 const std::vector<IDispatch*>& clickSinks) = 0;
    virtual HRESULT RemoveMenuPopup() = 0;
    virtual HRESULT SetMenuButtonCaption(int button, const CString& caption) = 0;
};

// The COM add-in's connection events, in their slot order.
struct JOV_EXCEL_API IDTExtensibility2 : IDispatch {
    virtual HRESULT OnConnection(IUnknown* application, int mode, IUnknown* addInInstance,
                                 SAFEARRAY** custom) = 0;
    virtual HRESULT OnDisconnection(int mode, SAFEARRAY** custom) = 0;
    virtual HRESULT OnAddInsUpdate(SAFEARRAY** custom) = 0;
    virtual HRESULT OnStartupComplete(SAFEARRAY** custom) = 0;
    virtual HRESULT OnBeginShutdown(SAFEARRAY** custom) = 0;
};

// The ribbon of Office as an add-in meets it: the add-in gives its XML through
// IRibbonExtensibility; the callbacks the XML names are called through the add-in's IDispatch by
// name, each with an IRibbonControl (its Id, Context and Tag by dispid); onLoad hands the add-in
// the ribbon's IRibbonUI, whose Invalidate asks the callbacks again.
inline constexpr IID IID_IRibbonUI = jov::com::GuidLiteral(L"000C03A7-0000-0000-C000-000000000046");
inline constexpr IID IID_IRibbonControl = jov::com::GuidLiteral(L"000C0395-0000-0000-C000-000000000046");
inline constexpr DISPID kDispRibbonInvalidate = 1;
inline constexpr DISPID kDispRibbonInvalidateControl = 2;
inline constexpr DISPID kDispRibbonControlId = 1;
inline constexpr DISPID kDispRibbonControlContext = 2;
inline constexpr DISPID kDispRibbonControlTag = 3;

struct JOV_EXCEL_API IRibbonExtensibility : IDispatch {
    virtual HRESULT GetCustomUI(const CString& ribbonId, BSTR* xml) = 0;
};

}  // namespace jov::excel
