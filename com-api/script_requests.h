#pragma once
// CScriptRequests: the seven operations behind the script interface. Each checks the formula name
// against the field tests of its method, builds one request array, sends it through the engine
// client with one synchronous call, reads the answer back out of the same array and releases it.
// It holds its own field catalogue with the name index and the two source lists, read-only after
// construction.
//
// Results: 0 answered; 1 a formula this method does not serve (nothing sent, the out parameters
// untouched); 2 while the value is on its way (the provider's first answer, a fetch, a source
// that is starting) or when no answer came at all (no engine, the engine gone, an error raised
// in the call): asking again later may bring it; 10 when there is no value, as the cell shows
// an error (an unknown symbol, a source that cannot serve, a date without data); 20 while an
// indicator is computed. Without a value the number is 0 and the text empty.

#include <memory>

#include "common/settings/source_list.h"
#include "platform/com/ole_types.h"
#include "platform/win/cstring.h"

class CFieldCatalog;
class CJOVEngineDriver;
class CRequestArray;

namespace jov::script {

inline constexpr short kAnswered = 0;
inline constexpr short kFieldNotServed = 1;
inline constexpr short kNotYet = 2;
inline constexpr short kNoValue = 10;
inline constexpr short kCalculating = 20;

// Writes a text out parameter: a non-empty text replaces the old one; an empty text empties a
// non-empty old one and leaves an empty one as it was.
void SetOutText(const CString& text, BSTR* out);

class CScriptRequests {
  public:
    // engine may be null (no engine reachable): every request then answers 2.
    // The result of an answered request by its row status (0, 2, 10 or 20).
    static short ResultOfStatus(SHORT status);
    explicit CScriptRequests(CJOVEngineDriver* engine);
    ~CScriptRequests();
    CScriptRequests(const CScriptRequests&) = delete;
    CScriptRequests& operator=(const CScriptRequests&) = delete;

    short DayValue(const CString& fx, const CString& symbol, double sequence, const CString& source,
                   double* value);
    short DayString(const CString& fx, const CString& symbol, const CString& source, BSTR* text);
    short IntraValue(const CString& fx, const CString& symbol, double sequence, const double (&dates)[5],
                     const CString& source, double* value);
    short HistValue(const CString& fx, const CString& symbol, const double (&dates)[9], const CString& source,
                    double* value);
    short HistString(const CString& fx, const CString& symbol, double sequence, const CString& source,
                     BSTR* text);
    // The first argument is an AAII formula name ("jovAAII", "jovAAIIDescrip") or else the ticker,
    // for which the AAII value formula is asked.
    short AAII(const CString& symbolOrFormula, const CString& field, LONG period, LONG database,
               double* value, BSTR* text);
    short HistNorgate(const CString& fx, const CString& symbol, const CString& parameter, double reference,
                      const CString& source, double* value, BSTR* text);
    // 1 when the engine says its data workers are ready ("TRUE", exactly), else 0.
    short IsDataReady();

    const CSourceList& RealtimeSources() const { return m_realtime; }
    const CSourceList& HistoricalSources() const { return m_historical; }

  private:
    // The catalogue id of a formula name, -1 when it is none.
    LONG FindField(const CString& fx) const;
    // The source id of a script's source name; an empty name gives the list's default.
    static LONG SourceId(const CSourceList& list, const CString& source, LONG defaultId);
    // Sends the request; false when no answer came.
    bool Send(CRequestArray& request);
    // A number answer (row 1) into the out parameter, 0 unless answered, for the day and intraday
    // value methods.
    short ReadNumberAnswer(CRequestArray& request, bool answered, double* value);
    // A text answer (row 1) into the out parameter, for the day and historical text methods.
    short ReadTextAnswer(CRequestArray& request, bool answered, BSTR* text);
    // A number or text answer, for the AAII and index methods.
    short ReadVariantAnswer(CRequestArray& request, bool answered, double* value, BSTR* text);

    CJOVEngineDriver* m_pEngine;
    CSourceList m_realtime;
    CSourceList m_historical;
    std::unique_ptr<CFieldCatalog> m_pCatalogue;
};

}  // namespace jov::script
