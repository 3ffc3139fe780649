#pragma once
// CRTDClientContext: one per RTD server process. It carries what the topic store needs of the
// server around it: the engine connections of the data thread and of the application, the
// client name, the engine connection number and the symbol-use map.

#include <map>
#include <memory>

#include "platform/win/cstring.h"

// One symbol in use by connected topics; the identity of the record is the symbol's key in the
// workers' indexes. Records live until the context is deleted.
struct CRTDSymbolUse {
    static constexpr int kSymbolLimit = 54;
    CString symbol;
    int useCount = 0;
};

// What the store asks of an engine connection. The server adapts its engine driver to it.
class CRTDEngineLink {
  public:
    virtual ~CRTDEngineLink() = default;
    virtual bool IsConnected() const = 0;
    // PassJOVMessage: the engine's short result; text2 and value come back from the engine.
    virtual short PassMessage(long code, const CString& text, CString& text2, double& value) = 0;
    virtual void SetConnectionNumber(int number) = 0;
};

class CRTDClientContext {
  public:
    CRTDEngineLink* threadEngine = nullptr;  // not owned
    CRTDEngineLink* appEngine = nullptr;     // not owned
    CString clientName;
    int connectionNumber = 0;

    // The use record of a symbol (upper-cased key, cut to 54 characters), created with count 0.
    CRTDSymbolUse* FindOrAddSymbol(const CString& symbol);
    int SymbolCount() const { return static_cast<int>(m_symbols.size()); }

  private:
    std::map<std::wstring, std::unique_ptr<CRTDSymbolUse>> m_symbols;
};
