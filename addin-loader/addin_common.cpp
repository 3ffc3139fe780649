#include "addin-loader/addin_common.h"

#include <algorithm>
#include <cstring>

#include "addin-loader/library_module.h"
#include "addin-loader/new_processing.h"
#include "addin-loader/registry_helpers.h"
#include "common/catalogue/field_ids.h"
#include "common/catalogue/request_kind.h"
#include "common/client/request_array.h"
#include "common/settings/global_options_lite.h"
#include "common/settings/source_ids.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/win/file_system.h"
#include "platform/win/library.h"
#include "platform/win/message_box.h"
#include "platform/win/text_convert.h"
#include "platform/win/tick_count.h"

namespace {

constexpr const wchar_t* kBlanks = L" \t\r\n";
constexpr std::int32_t kOptRefreshOnOpen = 1;
constexpr std::int32_t kOptHistoricVolatile = 2;
constexpr std::int32_t kOptDayQuoteVolatile = 3;
constexpr std::int32_t kOptRecalcOnNewDayQuote = 4;
constexpr std::int32_t kOptRefreshOnNewHistoric = 5;
constexpr std::int32_t kOptNoNewExcelFeatures = 60;

CString CleanSymbol(const CString& symbol) {
    CString text = symbol;
    text.Trim(kBlanks);
    text.MakeUpper();
    return text;
}

CString ClientNameOf(int major) {
    CString name;
    switch (major) {
        case 8:
            name = L"Microsoft Excel 97";
            break;
        case 9:
            name = L"Microsoft Excel 2000";
            break;
        case 10:
            name = L"Microsoft Excel 2002";
            break;
        case 11:
            name = L"Microsoft Excel 2003";
            break;
        case 12:
            name = L"Microsoft Excel 2007";
            break;
        case 14:
            name = L"Microsoft Excel 2010";
            break;
        case 15:
            name = L"Microsoft Excel 2013";
            break;
        default:
            name = L"Microsoft Excel";
            break;
    }
    return name + L" (64)";
}

// The folder part of a path up to and including its last separator (either kind).
CString FolderOf(const CString& path) {
    const int slash = std::max(path.ReverseFind(L'\\'), path.ReverseFind(L'/'));
    return slash < 0 ? CString() : path.Left(slash + 1);
}

}  // namespace

CAddinCommon::CAddinCommon(const CString& addinFileName, const CString& bridgeProgId,
                           const CString& inprocProgId)
    : m_strAddinFileName(addinFileName), m_strBridgeProgId(bridgeProgId), m_strInprocProgId(inprocProgId) {
    m_strInprocProgId.MakeLower();
}

CAddinCommon::~CAddinCommon() {
    if (m_pRibbon && m_pRibbon->ribbon) m_pRibbon->ribbon->Release();
    if (m_pApplication) m_pApplication->Release();
}

// --- Excel's COM add-in events ---------------------------------------------------------------

void CAddinCommon::AttachExcel(jov::excel::ExcelApplication* application) {
    if (m_pApplication) m_pApplication->Release();
    m_pApplication = application;
    if (!application) return;
    application->AddRef();
    CString version;
    if (application->GetVersion(&version) == S_OK)
        m_nMajorVersion = static_cast<int>(std::wcstol(version, nullptr, 10));
    m_strClientName = ClientNameOf(m_nMajorVersion);
    // Windows' own version test (5.1 or later) always holds here.
    m_bUseRTD = m_nMajorVersion >= 10 && !(m_pOptions && m_pOptions->GetLong(kOptNoNewExcelFeatures) != 0);
    m_bRibbonCapable = m_nMajorVersion >= 14;
    m_strLoaderFolder = FolderOf(m_strLibraryPath.IsEmpty() ? LoaderLibraryPath() : m_strLibraryPath);
}

void CAddinCommon::StartInExcel() {
    FixResiliency();
    if (!m_pApplication) return;
    // The add-in library's file name as this platform spells it ("jov2.dll" is libjov2.so).
    const CString path =
        m_strLoaderFolder + CString(jov::WidePath(jov::SharedLibraryFileName(m_strAddinFileName)));
    bool registered = false;
    if (m_pApplication->RegisterXLL(path, &registered) != S_OK || !registered)
        AfxMessageBox(L"Error:: Could not register " + path, MB_OK);
    if (m_bUseRTD) {
        if (!m_pfnCallRTD) m_pfnCallRTD = BindCallRtd(path, &m_hAddinLibrary);
        long interval = 0;
        if (m_pApplication->GetRtdThrottleInterval(&interval) == S_OK)
            m_pApplication->PutRtdThrottleInterval(kRtdThrottleInterval);
    }
    InstallExcelMessageHook(this);
}

void CAddinCommon::FixResiliency() {
    if (m_nMajorVersion == 0) return;
    FixOfficeResiliency(m_nMajorVersion);
}

void CAddinCommon::Shutdown() {
    if (m_pApplication && m_dwEventCookie) m_pApplication->UnadviseAppEvents(m_dwEventCookie);
    m_dwEventCookie = 0;
    m_pEventSink = nullptr;
    RemoveExcelMessageHook(this);
    if (m_pMenu && m_pApplication) m_pApplication->RemoveMenuPopup();
    m_pMenu.reset();
    if (m_pEngine) {
        CString text2;
        double value = m_pEngine->GetConnectionNumber();
        m_pEngine->PassMessage(2040, m_strClientName, text2, value);
        m_pEngine->Disconnect();
        m_pEngine.reset();
    }
    DeleteLibraryOptions();
    m_pOptions = nullptr;
    // Excel's objects are let go now: Excel outlives nothing of the add-in after its shutdown.
    if (m_pRibbon && m_pRibbon->ribbon) m_pRibbon->ribbon->Release();
    m_pRibbon.reset();
    if (m_pApplication) m_pApplication->Release();
    m_pApplication = nullptr;
}

// --- Engine client ---------------------------------------------------------------------------

void CAddinCommon::ConnectEngine() {
    if (m_pEngine) return;
    m_pEngine = MakeEngineClient();
    if (m_pEngine && !m_pEngine->Connect(this)) m_nLastFailedConnect = GetTickCount64();
    RefreshAddinState();
}

CAddinEngineClient* CAddinCommon::EnsureEngine() {
    const bool usable = m_pEngine && m_pEngine->IsConnected() && !m_pEngine->IsEngineGone();
    if (usable) return m_pEngine.get();
    // A client whose engine failed or went away is replaced, but not more often than the pause
    // allows: connecting can take seconds and would stall every formula.
    if (m_pEngine && m_nLastFailedConnect && GetTickCount64() - m_nLastFailedConnect < kReconnectPauseMs)
        return nullptr;
    if (m_pEngine) {
        m_pEngine->Disconnect();
        m_pEngine.reset();
    }
    ConnectEngine();
    if (m_pEngine && m_pEngine->IsConnected()) {
        m_nLastFailedConnect = 0;
        return m_pEngine.get();
    }
    m_nLastFailedConnect = GetTickCount64();
    return nullptr;
}

void CAddinCommon::OnEngineEvent(short code, const CString& text) {
    (void)code;
    if (text == L"NotBridged") {
        m_bFirstCallDone = false;
        if (m_bRibbonCapable && m_pRibbon) m_pRibbon->disconnectVisible = false;
    }
}

// --- Exports ---------------------------------------------------------------------------------

int CAddinCommon::GetRTDProgIDs(char* bridge, char* inproc) {
    auto copy = [](char* buffer, const CString& id) {
        if (!buffer) return;
        const std::string narrow = jov::Utf8FromWide(id.str());
        const std::size_t count = std::min<std::size_t>(narrow.size(), kRtdProgIdCopyLimit - 1);
        std::memcpy(buffer, narrow.data(), count);
        buffer[count] = '\0';
    };
    copy(bridge, m_strBridgeProgId);
    copy(inproc, m_strInprocProgId);
    return m_bUseRTD ? 1 : 0;
}

void CAddinCommon::HandleDataRequest(FormulaRequest* request) {
    if (!request) return;
    LONG id = request->id;
    if (id == FormulaRequest::kInvalidFormulaId) {
        request->ApplyStatusText();
        return;
    }
    if (id == FormulaRequest::kDiagnosticsId) {
        RunBridgeTest(m_strBridgeProgId);
        return;
    }
    if (m_bUseRTD && !request->direct) {
        // RTD path: the add-in library asks Excel's RTD function; make sure the bridge runs.
        RefreshAddinState();
        if (!m_bFirstCallDone) {
            m_bFirstCallDone = true;
            ConnectEngine();
            if (CAddinEngineClient* engine = m_pEngine.get()) {
                CString text2;
                double value = 0;
                engine->PassMessage(2010, m_strClientName, text2, value);
                engine->SetConnectionNumber(static_cast<int>(value));
                text2.Empty();
                engine->PassMessage(2050, L"jov2Init path:" + m_strLoaderFolder, text2, value);
            }
            const int frequency = m_pOptions ? m_pOptions->GetLong(jov::options::ids::kXlUpdateFrequency) : 0;
            const int answer = static_cast<CAddinCommonJOV2*>(this)->SendRTDCommand(1000, frequency, true);
            if (answer == -1 && m_pEngine) {
                CString text2;
                double value = 0;
                m_pEngine->PassMessage(2030, L"Bridge failed to initialize, start alternate processing",
                                       text2, value);
            }
            if (m_pRibbon) m_pRibbon->disconnectVisible = false;
            if (answer == -1) AfxMessageBox(L"JOV Bridge Failed to Initialise", MB_OK);
        }
        request->useBridge = m_bBridgePreferred ? 1 : 0;
        return;
    }

    // Direct path: ask the engine now.
    int kind = GetRequestKind(id);
    CAddinEngineClient* engine = EnsureEngine();
    const CString source = request->source;
    int sourceId = GetSourceIdForRequestKind(source, kind, request->numbers[1]);
    const CString symbol = request->symbol;
    const auto option = [&](std::int32_t optionId) { return m_pOptions ? m_pOptions->GetLong(optionId) : 0; };
    const std::int32_t* n = request->numbers;
    // One request array per calculating thread, cleared and filled again for each formula.
    thread_local CRequestArray array;
    array.Recycle();
    bool built = false;
    const bool deleteFormula = id == FormulaRequest::kHistoricDeleteId || id == FormulaRequest::kDeleteId;
    if (deleteFormula) {
        request->volatileFlag = 0;
    } else {
        if (kind == kRequestKindAaii) {
            request->volatileFlag = option(kOptHistoricVolatile);
            array.CreateHeader(kRequestAAII, CleanSymbol(symbol), sourceId, 0);
            array.AddAAIIRow(id, source, n[0]);
            built = true;
        } else if (kind == kRequestKindFinDynamics) {
            request->volatileFlag = option(kOptHistoricVolatile);
            array.CreateHeader(kRequestFinDynamics, CleanSymbol(symbol), sourceId, 0);
            array.AddFinDynamicsRow(id, source, request->extraText1, request->extraText2,
                                    request->extraText3);
            built = true;
        } else if (kind == kRequestKindIntradayHistory || kind == kRequestKindHistory) {
            request->volatileFlag = option(kOptHistoricVolatile);
            if (kind == kRequestKindHistory && IsIndexTextField(id)) {
                array.CreateHeader(kRequestIndexMembership, CleanSymbol(symbol), sourceId, 68);
                array.AddIndexRow(id, request->extraText1, n[0], n[1]);
                built = true;
            }
        } else {
            request->volatileFlag = option(kOptDayQuoteVolatile);
        }
        if (request->wrapperId == FormulaRequest::kStaticWrapperId) request->volatileFlag = 0;
    }
    if (!built) {
        if (n[0] == 0) {
            if (const LONG twin = QuoteTwinOf(id)) {
                id = twin;
                kind = GetRequestKind(id);
                sourceId = GetSourceIdForRequestKind(source, kind, n[1]);
            }
        }
        if (request->extended) {
            array.CreateHeader(kRequestIndexMembership, CleanSymbol(symbol), sourceId, 3);
            const LONG ints[10] = {n[1], n[2], n[3], n[4], n[5], n[6], n[7], n[8], n[9], n[10]};
            const double reals[2] = {0.0, 0.0};
            array.AddExtendedRow(id, n[0], ints, reals);
        } else {
            BuildFieldRequest(array, symbol, sourceId, id, n[0], n[1]);
            for (int cell = 4; cell <= 7; ++cell) array.SetCellInt(cell, 1, n[cell - 2]);
        }
    }
    if (!engine) {
        // No engine answers: say so in the cell instead of leaving it empty.
        request->SetAnswerText(kEngineUnavailableText);
        return;
    }
    engine->GetGroupInfo(array);
    if (engine->IsEngineGone() || !engine->IsConnected()) {
        if (array.GetStatus() == 0 && array.GetCellType(1, 1) == VT_I4 && array.GetCellInt(1, 1) == 0) {
            request->SetAnswerText(kEngineUnavailableText);
            return;
        }
    }
    VARIANT answer;
    array.ReadAnswer(1, &answer);
    switch (answer.vt) {
        case VT_BSTR:
            request->answerText = CString(answer.bstrVal ? answer.bstrVal : L"");
            request->answerIsText = 1;
            break;
        case VT_EMPTY:
            request->answerText = CString();
            request->answerIsText = 1;
            break;
        default: {
            VARIANT number;
            VariantInit(&number);
            request->answerIsText = 0;
            request->answerNumber =
                VariantChangeType(&number, &answer, 0, VT_R8) == S_OK ? number.dblVal : 0.0;
            VariantClear(&number);
            break;
        }
    }
    VariantClear(&answer);
}

void CAddinCommon::ApplyChartChange(ChartSettingsRequest* request) {
    if (!request || request->error != ChartSettingsRequest::kNoError) return;
    if (!m_pApplication) return;
    const CString sheet = request->sheet;
    CString result;
    if (m_pApplication->GetWorksheetName(sheet, &result) != S_OK) {
        request->error = ChartSettingsRequest::kSheetFailed;
        request->message = L"Sheet Error";
        return;
    }
    CString chartName;
    if (m_pApplication->GetChartObject(sheet, request->chart, &chartName) != S_OK) {
        request->error = ChartSettingsRequest::kChartFailed;
        request->message = L"Chart Error";
        return;
    }
    result += L":" + chartName;
    jov::excel::ExcelAxisAccess* access = nullptr;
    if (m_pApplication->GetChartAxis(sheet, request->chart, request->axisType, request->axisGroup, &access) !=
            S_OK ||
        !access)
        return;  // the record stays as it came
    std::unique_ptr<jov::excel::ExcelAxisAccess> axisAccess(access);
    const CString command = request->command;
    if (command == L"Max" || command == L"Min") {
        const bool max = command == L"Max";
        jov::excel::ExcelAxis axis;
        bool failed = axisAccess->GetAxis(&axis) != S_OK;
        if (!failed) {
            bool& isAuto = max ? axis.maximumScaleIsAuto : axis.minimumScaleIsAuto;
            double& scale = max ? axis.maximumScale : axis.minimumScale;
            CString part;
            bool change = false;
            if (!request->automatic) {
                if (request->value != scale) {
                    scale = request->value;
                    isAuto = false;
                    change = true;
                }
                part.Format(max ? L":max:%0.2f" : L":min:%0.2f", request->value);
            } else {
                if (!isAuto) {
                    isAuto = true;
                    change = true;
                }
                part = max ? L":max:auto" : L":min:auto";
            }
            if (change) failed = axisAccess->PutAxis(axis) != S_OK;
            result += part;
        }
        if (failed) {
            request->error = ChartSettingsRequest::kChartFailed;
            request->message = L"Chart Error (protected?)";
            return;
        }
    }
    request->error = ChartSettingsRequest::kNoError;
    request->message = result;
}

// --- Recalculation ---------------------------------------------------------------------------

void CAddinCommon::OnExcelMessage() {
    if (m_bUseRTD || !m_pEngine || !m_pEngine->IsConnected() || !m_pOptions) return;
    CRequestArray request;
    BuildNewProcessingRequest(request);
    m_pEngine->GetGroupInfo(request);
    m_counters.Read(request);
    if (m_counters.TakeSettingsChange()) {
        // Settings are read again, but the update frequency and its store switch stay as set here.
        const std::int32_t frequency = m_pOptions->GetLong(jov::options::ids::kXlUpdateFrequency);
        const std::int32_t store = m_pOptions->GetLong(jov::options::ids::kXlUpdateFrequencyStore);
        m_pOptions->Load();
        m_pOptions->SetLongValue(jov::options::ids::kXlUpdateFrequency, frequency);
        m_pOptions->SetLongValue(jov::options::ids::kXlUpdateFrequencyStore, store);
        m_bRecalcPending = false;
        return;
    }
    if (m_pOptions->GetLong(kOptRecalcOnNewDayQuote) == 0 &&
        m_pOptions->GetLong(kOptRefreshOnNewHistoric) == 0)
        return;
    if (m_counters.TakeRecalculationChange()) {
        RecalculateAll();
    } else if (m_counters.TakeQuoteSourceChange()) {
        RecalculateActiveSheet();
    }
    m_bRecalcPending = false;
}

void CAddinCommon::RecalculateAll() {
    m_bRecalcPending = false;
    if (!m_pApplication) return;
    CString version;
    m_pApplication->GetVersion(&version);
    if (std::wcstod(version, nullptr) >= 9)
        m_pApplication->CalculateFull();
    else
        m_pApplication->SendKeys(L"%(^({F9}))", false);
}

void CAddinCommon::RecalculateActiveSheet() {
    if (!m_bSheetCalculated || !m_pApplication) return;
    bool chart = false;
    if (m_pApplication->HasActiveChart(&chart) != S_OK || chart) return;
    m_pApplication->CalculateActiveSheetRange(L"A1", L"A1");  // a failure is of no consequence
}

void CAddinCommon::OnAppEvent(DISPID event) {
    switch (event) {
        case jov::excel::kDispSheetActivate:
            CheckMenu();
            break;
        case jov::excel::kDispSheetCalculate:
            m_bSheetCalculated = true;
            break;
        case jov::excel::kDispWorkbookOpen: {
            const bool refreshOnOpen = m_pOptions && m_pOptions->GetLong(kOptRefreshOnOpen) == 1;
            if (refreshOnOpen && !m_bUseRTD)
                m_bRecalcPending = true;
            else if (!refreshOnOpen && m_pEngine)
                RefreshAddinState();
            break;
        }
        case jov::excel::kDispWorkbookActivate:
            if (m_bRecalcPending) RecalculateAll();
            break;
        default:
            break;
    }
}
