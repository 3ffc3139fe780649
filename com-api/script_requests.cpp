#include "com-api/script_requests.h"

#include "com-api/field_tests.h"
#include "com-api/script_request_layout.h"
#include "com-api/script_sources.h"
#include "common/catalogue/field_catalog.h"
#include "common/client/engine_driver.h"
#include "common/client/request_array.h"
#include "common/name_index/field_name_index.h"
#include "platform/com/bstr.h"
#include "platform/com/connection.h"
#include "platform/com/variant.h"

namespace jov::script {

namespace {

constexpr LONG kRealtimeDefaultSource = 0;
constexpr LONG kHistoricalDefaultSource = 1000;
constexpr LONG kAAIIValueField = 136;
constexpr LONG kAAIIDescriptionField = 137;
constexpr LONG kAAIISource = 2000;

// Fields about a whole database (last update, symbol counts, symbols still to process): no symbol.
bool IsDatabaseWideField(LONG id) {
    switch (id) {
        case 10023:
        case 10075:
        case 20023:
        case 20075:
        case 30023:
        case 30075:
        case 60012:
        case 60109:
            return true;
        default:
            return false;
    }
}

// Norgate and index-constituent fields, whose first argument is the index's own parameter.
bool TakesIndexArgumentFirst(LONG id) {
    return id == 10139 || id == 10140 || (id >= 10145 && id <= 10151) || id == 10153 || id == 10154;
}

void CutAll(const double* from, LONG* to, int count) {
    for (int i = 0; i < count; ++i) to[i] = CutToLong(from[i]);
}

}  // namespace

void SetOutText(const CString& text, BSTR* out) {
    if (!out) return;
    if (!text.IsEmpty()) {
        SysReAllocStringLen(out, text.GetString(), static_cast<UINT>(text.GetLength()));
    } else if (*out && SysStringLen(*out) > 0) {
        SysReAllocStringLen(out, L"", 0);
    }
}

CScriptRequests::CScriptRequests(CJOVEngineDriver* engine) : m_pEngine(engine) {
    AddUnusedSources(m_realtime, m_historical);
    m_pCatalogue = std::make_unique<CFieldCatalog>();
    BuildFieldNameIndex(*m_pCatalogue);
    AddNamedSources(m_realtime, m_historical);
}

CScriptRequests::~CScriptRequests() = default;

LONG CScriptRequests::FindField(const CString& fx) const {
    LONG id = -1;
    if (!FindFieldByName(*m_pCatalogue, NormaliseFormula(fx), id)) return -1;
    return id;
}

LONG CScriptRequests::SourceId(const CSourceList& list, const CString& source, LONG defaultId) {
    const CString name = NormaliseText(source);
    return name.IsEmpty() ? defaultId : list.GetSourceId(name);
}

bool CScriptRequests::Send(CRequestArray& request) {
    // A script that has gone takes no answer: its call stops waiting on the engine, so that this
    // process, which serves that script alone, can end.
    const jov::com::CallsEndWithTheirCaller endWithTheScript;
    if (!m_pEngine || !request.GetArray() || !m_pEngine->GetGroupInfo(request)) return false;
    // An engine on its way out answers that no engine runs: no answer, as when none runs.
    return !IsEngineNotRunningAnswer(request, 1);
}

short CScriptRequests::ResultOfStatus(SHORT status) {
    if (status == kStatusOk) return kAnswered;
    if (status == kStatusCalculating) return kCalculating;
    return IsValueOnItsWay(status) ? kNotYet : kNoValue;
}

short CScriptRequests::DayValue(const CString& fx, const CString& symbol, double sequence,
                                const CString& source, double* value) {
    const LONG id = FindField(fx);
    if (id == -1 || !IsDayValueField(id)) return kFieldNotServed;
    CRequestArray request;
    const LONG args[6] = {CutToLong(sequence), 0, 0, 0, 0, 0};
    InitFieldRequest(request, symbol, SourceId(m_realtime, source, kRealtimeDefaultSource), id, args, 0.0);
    const bool answered = Send(request);
    return ReadNumberAnswer(request, answered, value);
}

short CScriptRequests::DayString(const CString& fx, const CString& symbol, const CString& source,
                                 BSTR* text) {
    const LONG id = FindField(fx);
    if (id == -1 || !IsDayTextField(id)) return kFieldNotServed;
    CRequestArray request;
    const LONG args[6] = {};
    InitFieldRequest(request, symbol, SourceId(m_realtime, source, kRealtimeDefaultSource), id, args, 0.0);
    const bool answered = Send(request);
    return ReadTextAnswer(request, answered, text);
}

short CScriptRequests::IntraValue(const CString& fx, const CString& symbol, double sequence,
                                  const double (&dates)[5], const CString& source, double* value) {
    const LONG id = FindField(fx);
    if (id == -1 || !IsIntradayValueField(*m_pCatalogue, id)) return kFieldNotServed;
    LONG args[6] = {CutToLong(sequence)};
    CutAll(dates, args + 1, 5);
    CRequestArray request;
    InitFieldRequest(request, symbol, SourceId(m_realtime, source, kRealtimeDefaultSource), id, args, 0.0);
    const bool answered = Send(request);
    return ReadNumberAnswer(request, answered, value);
}

short CScriptRequests::HistValue(const CString& fx, const CString& symbol, const double (&dates)[9],
                                 const CString& source, double* value) {
    LONG sourceId = SourceId(m_historical, source, kHistoricalDefaultSource);
    LONG d[9];
    CutAll(dates, d, 9);
    LONG id = FindField(fx);
    if (id == -1 || !IsHistoricalValueField(*m_pCatalogue, id)) return kFieldNotServed;
    if (d[0] == 0) {
        // Without a date a daily bar field is the day quote's field, on the real-time source.
        const LONG twin = LiveTwinOf(id);
        if (twin != id && !NormaliseText(source).IsEmpty())
            sourceId = m_realtime.GetSourceId(NormaliseText(source));
        id = twin;
    }
    const CString sentSymbol = IsDatabaseWideField(id) ? CString() : symbol;
    if (TakesIndexArgumentFirst(id)) {
        for (int i = 4; i > 0; --i) d[i] = d[i - 1];
        d[0] = 0;
    }
    CRequestArray request;
    if (IsIntradayHistoryField(*m_pCatalogue, id)) {
        InitIntradayHistoryRequest(request, sentSymbol, sourceId, id, d);
    } else if (IsIntradayRangeField(id)) {
        InitIntradayRangeRequest(request, sentSymbol, sourceId, id, d);
    } else {
        const LONG args[6] = {d[0], d[1], d[2], d[3], d[4], d[5]};
        InitFieldRequest(request, sentSymbol, sourceId, id, args, 0.0);
    }
    if (!Send(request)) {
        *value = 0.0;
        return kNotYet;
    }
    *value = request.GetRowNumber(1);
    return ResultOfStatus(GetRowStatus(request, 1));
}

short CScriptRequests::HistString(const CString& fx, const CString& symbol, double sequence,
                                  const CString& source, BSTR* text) {
    const LONG id = FindField(fx);
    if (id == -1 || !IsHistoricalTextField(*m_pCatalogue, id)) return kFieldNotServed;
    const LONG cut = CutToLong(sequence);
    const bool second = TakesIndexArgumentFirst(id);
    const LONG args[6] = {second ? 0 : cut, second ? cut : 0, 0, 0, 0, 0};
    CRequestArray request;
    InitFieldRequest(request, symbol, SourceId(m_historical, source, kHistoricalDefaultSource), id, args,
                     0.0);
    const bool answered = Send(request);
    return ReadTextAnswer(request, answered, text);
}

short CScriptRequests::AAII(const CString& symbolOrFormula, const CString& field, LONG period, LONG database,
                            double* value, BSTR* text) {
    LONG id = FindField(symbolOrFormula);
    if (id == -1 || !IsAAIIField(id)) id = kAAIIValueField;
    const CString symbol = id == kAAIIDescriptionField ? CString() : symbolOrFormula;
    const LONG source = database >= 1 && database <= 4 ? kAAIISource + database : kAAIISource;
    CRequestArray request;
    InitAAIIRequest(request, symbol, source, id, field, period);
    const bool answered = Send(request);
    return ReadVariantAnswer(request, answered, value, text);
}

short CScriptRequests::HistNorgate(const CString& fx, const CString& symbol, const CString& parameter,
                                   double reference, const CString& source, double* value, BSTR* text) {
    const LONG id = FindField(fx);
    if (id == -1 || !IsIndexMembershipField(id)) return kFieldNotServed;
    CRequestArray request;
    InitIndexRequest(request, symbol, SourceId(m_historical, source, kHistoricalDefaultSource), id, parameter,
                     CutToLong(reference));
    const bool answered = Send(request);
    return ReadVariantAnswer(request, answered, value, text);
}

short CScriptRequests::IsDataReady() {
    if (!m_pEngine) return 0;
    CString text;
    double number = 0;
    m_pEngine->GetMiscInfo(L"isdataready", text, number);
    return text == L"TRUE" ? 1 : 0;
}

short CScriptRequests::ReadNumberAnswer(CRequestArray& request, bool answered, double* value) {
    const short result = answered ? ResultOfStatus(GetRowStatus(request, 1)) : kNotYet;
    *value = result == kAnswered ? request.GetRowNumber(1) : 0.0;
    return result;
}

short CScriptRequests::ReadTextAnswer(CRequestArray& request, bool answered, BSTR* text) {
    const short result = answered ? ResultOfStatus(GetRowStatus(request, 1)) : kNotYet;
    SetOutText(result == kAnswered ? request.GetCellText(1, 1) : CString(), text);
    return result;
}

short CScriptRequests::ReadVariantAnswer(CRequestArray& request, bool answered, double* value, BSTR* text) {
    if (!answered) {
        *value = 0.0;
        SetOutText(CString(), text);
        return kNotYet;
    }
    VARIANT answer = GetAnswerVariant(request, 1);
    short result = kAnswered;
    if (answer.vt == VT_BSTR) {
        SetOutText(
            CString(answer.bstrVal ? answer.bstrVal : L"", static_cast<int>(SysStringLen(answer.bstrVal))),
            text);
        *value = 0.0;
    } else if (answer.vt == VT_I4 || answer.vt == VT_R8) {
        *value = answer.vt == VT_I4 ? static_cast<double>(answer.lVal) : answer.dblVal;
        SetOutText(CString(), text);
    } else {
        SetOutText(CString(), text);
        *value = 0.0;
        result = kNoValue;
    }
    VariantClear(&answer);
    const SHORT status = GetRowStatus(request, 1);
    return status != kStatusOk ? ResultOfStatus(status) : result;
}

}  // namespace jov::script
