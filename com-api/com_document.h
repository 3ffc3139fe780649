#pragma once
// CjovComDoc: the object a script holds ("jovCom.jovAPI"), one per jovCom process. Its dispatch
// interface IjovCom offers twenty methods with dispatch ids 1 to 20; thirteen fill in zeros and
// call one of the seven request operations. The document holds the process alive while the
// script holds it.

#include <memory>

#include "com-api/script_requests.h"
#include "platform/com/ole_object_factory.h"

class CJOVEngineDriver;

class CjovComDoc : public CAutomationDocument {
    DECLARE_DYNCREATE(CjovComDoc)
  public:
    CjovComDoc();
    ~CjovComDoc() override;

    // The engine client the documents of this process use (the application's); null for none.
    static void SetEngine(CJOVEngineDriver* engine);

    const CDispatchMap* GetDispatchMap() const override;

    short jovHistValue(const CString& fx, const CString& symbol, double date, const CString& source,
                       double* value);
    short jovDayValue(const CString& fx, const CString& symbol, const CString& source, double* value);
    short jovDayString(const CString& fx, const CString& symbol, const CString& source, BSTR* text);
    short IsDataReady();
    short jovIntraValue(const CString& fx, const CString& symbol, double sequence, const CString& source,
                        double* value);
    short jovHistValue2(const CString& fx, const CString& symbol, double date, double dateSecond,
                        const CString& source, double* value);
    short jovAAII(const CString& symbol, const CString& field, LONG period, double* value, BSTR* text);
    short jovAAII2(const CString& symbol, const CString& field, LONG period, LONG database, double* value,
                   BSTR* text);
    short jovHistValue4(const CString& fx, const CString& symbol, double date, double date2, double date3,
                        double date4, const CString& source, double* value);
    short jovIntraValue2(const CString& fx, const CString& symbol, double sequence, double date,
                         const CString& source, double* value);
    short jovIntraValue4(const CString& fx, const CString& symbol, double sequence, double date, double date2,
                         double date3, const CString& source, double* value);
    short jovHistString(const CString& fx, const CString& symbol, const CString& source, BSTR* text);
    short jovDayValue1(const CString& fx, const CString& symbol, double sequence, const CString& source,
                       double* value);
    short jovHistValue5(const CString& fx, const CString& symbol, double date, double date2, double date3,
                        double date4, double date5, const CString& source, double* value);
    short jovIntraValue5(const CString& fx, const CString& symbol, double sequence, double date, double date2,
                         double date3, double date4, const CString& source, double* value);
    short jovHistString1(const CString& fx, const CString& symbol, double sequence, const CString& source,
                         BSTR* text);
    short jovHistNorgate(const CString& fx, const CString& symbol, const CString& parameter, double reference,
                         const CString& source, double* value, BSTR* text);
    short jovHistValue6(const CString& fx, const CString& symbol, double date, double date2, double date3,
                        double date4, double date5, double date6, const CString& source, double* value);
    short jovIntraValue6(const CString& fx, const CString& symbol, double sequence, double date, double date2,
                         double date3, double date4, double date5, const CString& source, double* value);
    short jovHistValue9(const CString& fx, const CString& symbol, double date, double date2, double date3,
                        double date4, double date5, double date6, double date7, double date8, double date9,
                        const CString& source, double* value);

    jov::script::CScriptRequests& Requests() { return *m_pRequests; }

  private:
    std::unique_ptr<jov::script::CScriptRequests> m_pRequests;
};
