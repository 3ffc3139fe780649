#pragma once
// The formula registry: the add-in library's description of every worksheet formula it offers to
// Excel, one fixed-size record per formula with everything Excel's registration needs, in seven
// lists. It is built once when the library starts: it creates the library's field catalogue and
// its name index, then runs the formula table, one add operation per row; an operation turns a
// row into one to five records (daily, weekly, monthly, intraday, historic-intraday members).

#include <cstdint>
#include <memory>
#include <vector>

class CFieldCatalog;

// One registered formula: texts in fixed 8-bit buffers (each width includes the terminator).
struct CjovExcelFormula {
    static constexpr int kMaxArguments = 13;

    char functionText[70];
    std::int32_t id;
    char typeText[15];
    char typeText12[15];
    char argumentText[200];
    char category[50];
    char helpTopic[50];
    char description[512];
    char sources[12];
    std::int32_t macroType;
    char procedure[80];
    char procedure12[80];
    std::int32_t argumentCount;
    char argumentHelp[kMaxArguments][245];
    double registerId;
};

using FormulaList = std::vector<std::unique_ptr<CjovExcelFormula>>;

class FormulaRegistry {
  public:
    // The generic help texts, by role.
    enum HelpText {
        kSymbolHelp,
        kPeriodReferenceHelp,
        kTimeSequenceHelp,
        kPriceTypeHelp,
        kPeriodsHelp,
        kSourceHelp,
        kOptionalParameterHelp,
        kStartPeriodHelp,
        kEndPeriodHelp,
        kDateReferenceHelp,
        kTimeReferenceHelp,
        kIntervalHelp,
        kTradingHoursHelp,
        kStartDateHelp,
        kEndDateHelp,
        kStartTimeHelp,
        kEndTimeHelp,
        kAccountHelp,
        kReferenceFromTotalHelp,
        kHelpTextCount
    };

    // Builds the whole registry: lists, help texts, catalogue and name index, then the table.
    FormulaRegistry();
    ~FormulaRegistry();
    FormulaRegistry(const FormulaRegistry&) = delete;
    FormulaRegistry& operator=(const FormulaRegistry&) = delete;

    // The add operations, one per kind of table row.
    void AddAaiiFormula(const char* functionText, std::int32_t id, int argumentCount,
                        const char* description);
    void AddWrapperFormula(const char* functionText, std::int32_t id, const char* description);
    void AddQuoteFormula(const char* functionText, std::int32_t id, int argumentCount, const char* sources,
                         const char* description);
    void AddIntradayFormula(const char* functionText, std::int32_t id, int argumentCount, const char* sources,
                            const char* description);
    void AddPositionFormula(const char* functionText, std::int32_t id, int argumentCount, const char* sources,
                            const char* description);
    void AddHistoricFormula(const char* functionText, std::int32_t id, const char* periodLetters,
                            int argumentCount, const char* sources, const char* description);
    void AddRangeFormula(const char* functionText, std::int32_t id, std::int32_t intradayId,
                         const char* periodLetters, int argumentCount, const char* sources,
                         const char* description);
    void AddIndicatorFormula(const char* functionText, std::int32_t id, std::int32_t intradayId,
                             std::int32_t historicIntradayId, const char* periodLetters, int argumentCount,
                             const char* sources, int indicatorKind, const char* description);

    const CFieldCatalog* Catalogue() const { return catalogue_.get(); }
    const char* Help(HelpText role) const { return helpTexts_[role]; }

    // The seven lists, in declaration order; registration walks them in its own order.
    FormulaList generalList;
    FormulaList historicList;
    FormulaList indicatorList;
    FormulaList intradayList;
    FormulaList rangeList;
    FormulaList markedList;
    FormulaList positionList;

  private:
    std::unique_ptr<CFieldCatalog> catalogue_;
    const char* helpTexts_[kHelpTextCount];
};

// Fills one record (type texts, texts, the supported-sources line, procedures) and returns it.
CjovExcelFormula* BuildFormulaRecord(CjovExcelFormula* record, const char* functionText, std::int32_t id,
                                     int argumentCount, const char* sources, const char* argumentLetters,
                                     const char* argumentText, const char* category, const char* description);
// The name of a weekly ("w"), monthly ("m"), intraday ("i") or historic-intraday ("H") member.
void MakePeriodName(const char* name, const char* letters, char* out, int outSize);
