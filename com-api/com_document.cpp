#include "com-api/com_document.h"

#include "platform/com/ole_app.h"

IMPLEMENT_DYNCREATE(CjovComDoc, CDocument)

namespace {

CJOVEngineDriver* g_pEngine = nullptr;

}  // namespace

void CjovComDoc::SetEngine(CJOVEngineDriver* engine) { g_pEngine = engine; }

CjovComDoc::CjovComDoc() : m_pRequests(std::make_unique<jov::script::CScriptRequests>(g_pEngine)) {
    AfxOleLockApp();
}

CjovComDoc::~CjovComDoc() { AfxOleUnlockApp(); }

const CDispatchMap* CjovComDoc::GetDispatchMap() const {
    // Scripts bind by name and position: the names, ids and argument order are the interface.
    static const CDispatchMap map{
        DispMethod(1, L"jovHistValue", &CjovComDoc::jovHistValue),
        DispMethod(2, L"jovDayValue", &CjovComDoc::jovDayValue),
        DispMethod(3, L"jovDayString", &CjovComDoc::jovDayString),
        DispMethod(4, L"IsDataReady", &CjovComDoc::IsDataReady),
        DispMethod(5, L"jovIntraValue", &CjovComDoc::jovIntraValue),
        DispMethod(6, L"jovHistValue2", &CjovComDoc::jovHistValue2),
        DispMethod(7, L"jovAAII", &CjovComDoc::jovAAII),
        DispMethod(8, L"jovAAII2", &CjovComDoc::jovAAII2),
        DispMethod(9, L"jovHistValue4", &CjovComDoc::jovHistValue4),
        DispMethod(10, L"jovIntraValue2", &CjovComDoc::jovIntraValue2),
        DispMethod(11, L"jovIntraValue4", &CjovComDoc::jovIntraValue4),
        DispMethod(12, L"jovHistString", &CjovComDoc::jovHistString),
        DispMethod(13, L"jovDayValue1", &CjovComDoc::jovDayValue1),
        DispMethod(14, L"jovHistValue5", &CjovComDoc::jovHistValue5),
        DispMethod(15, L"jovIntraValue5", &CjovComDoc::jovIntraValue5),
        DispMethod(16, L"jovHistString1", &CjovComDoc::jovHistString1),
        DispMethod(17, L"jovHistNorgate", &CjovComDoc::jovHistNorgate),
        DispMethod(18, L"jovHistValue6", &CjovComDoc::jovHistValue6),
        DispMethod(19, L"jovIntraValue6", &CjovComDoc::jovIntraValue6),
        DispMethod(20, L"jovHistValue9", &CjovComDoc::jovHistValue9),
    };
    return &map;
}

short CjovComDoc::jovHistValue(const CString& fx, const CString& symbol, double date, const CString& source,
                               double* value) {
    return jovHistValue9(fx, symbol, date, 0, 0, 0, 0, 0, 0, 0, 0, source, value);
}

short CjovComDoc::jovDayValue(const CString& fx, const CString& symbol, const CString& source,
                              double* value) {
    return jovDayValue1(fx, symbol, 0, source, value);
}

short CjovComDoc::jovDayString(const CString& fx, const CString& symbol, const CString& source, BSTR* text) {
    return m_pRequests->DayString(fx, symbol, source, text);
}

short CjovComDoc::IsDataReady() { return m_pRequests->IsDataReady(); }

short CjovComDoc::jovIntraValue(const CString& fx, const CString& symbol, double sequence,
                                const CString& source, double* value) {
    return jovIntraValue6(fx, symbol, sequence, 0, 0, 0, 0, 0, source, value);
}

short CjovComDoc::jovHistValue2(const CString& fx, const CString& symbol, double date, double dateSecond,
                                const CString& source, double* value) {
    return jovHistValue9(fx, symbol, date, dateSecond, 0, 0, 0, 0, 0, 0, 0, source, value);
}

short CjovComDoc::jovAAII(const CString& symbol, const CString& field, LONG period, double* value,
                          BSTR* text) {
    return jovAAII2(symbol, field, period, 0, value, text);
}

short CjovComDoc::jovAAII2(const CString& symbol, const CString& field, LONG period, LONG database,
                           double* value, BSTR* text) {
    return m_pRequests->AAII(symbol, field, period, database, value, text);
}

short CjovComDoc::jovHistValue4(const CString& fx, const CString& symbol, double date, double date2,
                                double date3, double date4, const CString& source, double* value) {
    return jovHistValue9(fx, symbol, date, date2, date3, date4, 0, 0, 0, 0, 0, source, value);
}

short CjovComDoc::jovIntraValue2(const CString& fx, const CString& symbol, double sequence, double date,
                                 const CString& source, double* value) {
    return jovIntraValue6(fx, symbol, sequence, date, 0, 0, 0, 0, source, value);
}

short CjovComDoc::jovIntraValue4(const CString& fx, const CString& symbol, double sequence, double date,
                                 double date2, double date3, const CString& source, double* value) {
    return jovIntraValue6(fx, symbol, sequence, date, date2, date3, 0, 0, source, value);
}

short CjovComDoc::jovHistString(const CString& fx, const CString& symbol, const CString& source, BSTR* text) {
    return jovHistString1(fx, symbol, 0, source, text);
}

short CjovComDoc::jovDayValue1(const CString& fx, const CString& symbol, double sequence,
                               const CString& source, double* value) {
    return m_pRequests->DayValue(fx, symbol, sequence, source, value);
}

short CjovComDoc::jovHistValue5(const CString& fx, const CString& symbol, double date, double date2,
                                double date3, double date4, double date5, const CString& source,
                                double* value) {
    return jovHistValue9(fx, symbol, date, date2, date3, date4, date5, 0, 0, 0, 0, source, value);
}

short CjovComDoc::jovIntraValue5(const CString& fx, const CString& symbol, double sequence, double date,
                                 double date2, double date3, double date4, const CString& source,
                                 double* value) {
    return jovIntraValue6(fx, symbol, sequence, date, date2, date3, date4, 0, source, value);
}

short CjovComDoc::jovHistString1(const CString& fx, const CString& symbol, double sequence,
                                 const CString& source, BSTR* text) {
    return m_pRequests->HistString(fx, symbol, sequence, source, text);
}

short CjovComDoc::jovHistNorgate(const CString& fx, const CString& symbol, const CString& parameter,
                                 double reference, const CString& source, double* value, BSTR* text) {
    return m_pRequests->HistNorgate(fx, symbol, parameter, reference, source, value, text);
}

short CjovComDoc::jovHistValue6(const CString& fx, const CString& symbol, double date, double date2,
                                double date3, double date4, double date5, double date6, const CString& source,
                                double* value) {
    return jovHistValue9(fx, symbol, date, date2, date3, date4, date5, date6, 0, 0, 0, source, value);
}

short CjovComDoc::jovIntraValue6(const CString& fx, const CString& symbol, double sequence, double date,
                                 double date2, double date3, double date4, double date5,
                                 const CString& source, double* value) {
    const double dates[5] = {date, date2, date3, date4, date5};
    return m_pRequests->IntraValue(fx, symbol, sequence, dates, source, value);
}

short CjovComDoc::jovHistValue9(const CString& fx, const CString& symbol, double date, double date2,
                                double date3, double date4, double date5, double date6, double date7,
                                double date8, double date9, const CString& source, double* value) {
    const double dates[9] = {date, date2, date3, date4, date5, date6, date7, date8, date9};
    return m_pRequests->HistValue(fx, symbol, dates, source, value);
}
