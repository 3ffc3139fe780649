#pragma once
// CDayQuoteAAII: the quote set of one AAII Stock Investor database (source 2000 + n for
// database n, 0 the main database and 1-4 the alternate ones). It keeps the database's tables,
// opened on first use through its own xBase context, the field catalogue, the company cache and
// the code tables, and answers AAII requests (plain fields, derived ratios and the two folder
// keys) in the thread that routes them, one request at a time and without a lock.

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/aaii/aaii_code_table.h"
#include "engine/aaii/aaii_db_connect.h"
#include "engine/aaii/aaii_field.h"
#include "engine/aaii/aaii_loaded_data.h"
#include "engine/aaii/xbase/xbase.h"
#include "engine/quotes/day_quote.h"

inline constexpr int kAAIIFirstSourceId = 2000;
inline constexpr int kAAIILastSourceId = 2004;
inline constexpr LONG kFieldAAIIValue = 136;
inline constexpr LONG kFieldAAIIDescription = 137;

// Set once any AAII set has looked up a company; the version check reports it.
bool IsAAIIUsageMarked();

class CDayQuoteAAII : public CDayQuote {
  public:
    CDayQuoteAAII(int sourceId, CDayQuoteThread* owner, HWND notifyWindow);
    ~CDayQuoteAAII() override;

    void AnswerRequest(CRequestArray& request) override;

    void OpenTables();
    void CloseTables();

    void AddField(const char* name, const char* tableTag, const char* columnPattern, const char* typeLetter,
                  int periodic, int maxPeriod, const char* description, const char* group);
    void LoadFieldCatalogue();
    // The entry of a name in any letter case, or null; nothing is trimmed.
    const CAAIIField* FindField(const CString& name) const;
    std::size_t GetFieldCount() const { return catalogue_.size(); }

    // Makes the company of the current symbol the current company.
    void LoadCompany();
    const CAAIILoadedData* GetCurrentCompany() const { return currentCompany_; }
    void SetCurrentSymbol(const CString& symbol) { currentSymbol_ = symbol; }
    bool IsDatabaseMissing() const { return databaseMissing_; }

    // One input of a derived ratio for the current company: 0 (with the missing mark) when the
    // name or period is not in the catalogue or the value is empty or not a number.
    double GetFieldValue(const CString& name, int period, bool& missing);
    void AnswerDerivedRatio(CRequestArray& request, LONG row);
    void ChangeDatabasePath(CRequestArray& request);

    void TranslateExchangeCode(CRequestArray& request, LONG row);
    void TranslateSectorCode(CRequestArray& request, LONG row);
    void TranslateSPCode(CRequestArray& request, LONG row);
    void TranslateDowCode(CRequestArray& request, LONG row);

    const CString& GetDatabaseFolder() const { return folder_; }
    int GetDatabaseNumber() const { return databaseNumber_; }
    CAAIIDBConnect* FindTable(const CString& tag) const;
    // The table of a catalogue entry (its tag's table), or null.
    CAAIIDBConnect* TableOf(const CAAIIField& field) const;

  private:
    void AnswerFieldRow(CRequestArray& request, LONG row, LONG fieldId);
    const CAAIIField* FindUpperCaseField(const CString& name) const;
    void TranslateIfCode(const CString& name, CRequestArray& request, LONG row);

    CODE4 context_;
    CString folder_;
    std::unordered_map<std::wstring, std::unique_ptr<CAAIIDBConnect>> tables_;
    std::unordered_map<std::wstring, std::unique_ptr<CAAIIField>> catalogue_;
    std::unordered_map<std::wstring, std::unique_ptr<CAAIILoadedData>> companies_;
    std::unordered_map<const CAAIIField*, CAAIIDBConnect*> tableOfField_;
    CAAIICodeTable exchangeCodes_{L"Static\\si_exchg", "EXCHG_CODE", "EXCHG_DESC"};
    CAAIICodeTable sectorCodes_{L"Static\\si_mgdsc", "MG_CODE", "MG_DESC"};
    CAAIICodeTable spCodes_{L"Static\\si_sp", "SP_CODE", "SP_DESC"};
    CAAIICodeTable dowCodes_{L"Static\\si_dow", "DOW_CODE", "DOW_DESC"};
    bool databaseMissing_ = false;
    int databaseNumber_;
    CString currentSymbol_;
    CAAIILoadedData* currentCompany_ = nullptr;
    CString currentCompanySymbol_;  // the symbol the current company was loaded for
};

// Registers the AAII set class for sources 2000-2004 with the day-quote thread.
void RegisterAAIIQuoteSets();
