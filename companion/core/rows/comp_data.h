#pragma once
// CCompData: one position row of a portfolio grid: the fields the user enters (symbol, sources,
// purchase and sale, alert levels, free fields), what they are worth at the live price, the
// historical range since the purchase, and three alert states.
//
// The data thread refreshes and recalculates every record on each pass; the grid and the Fields
// pane show and edit the same records on the user-interface thread. The record takes no lock of
// its own: every call is made under the lock of the record map that holds it, and only the data
// thread frees a record (the user-interface thread marks it deleted).

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "companion/core/quotes/base_quote.h"
#include "companion/core/rows/row_fields.h"
#include "platform/com/ole_variant.h"
#include "platform/win/cstring.h"
#include "platform/win/win_types.h"

class CFieldCatalog;
class CGlobalOptionsCompanion;
class CRowDataThread;

// The value, image and colours of one grid cell, as a row decorates it; the grid draws them.
struct CRowCellDecoration {
    static constexpr int kNoImage = -1;
    static constexpr int kAlertImage = 0;
    static constexpr int kRiseImage = 1;
    static constexpr int kFallImage = 2;

    LONG columnId = 0;  // the catalogue id of the cell's column, given by the grid
    COleVariant value{};
    int image = kNoImage;
    bool redText = false;
    std::optional<COLORREF> background{};  // none: the grid's default background
};

class CCompData {
  public:
    enum Kind { kUnassigned = 0, kBlankLine = 2, kPosition = 3 };
    enum TickDirection { kNoTick = 0, kFell = 1, kRose = 2 };

    static constexpr const wchar_t* kBlankLineSymbol = L"Blank Line";
    static constexpr const wchar_t* kDefaultSourceChoice = L"<default>";
    static constexpr const wchar_t* kStock = L"Stock";
    static constexpr const wchar_t* kOptionCall = L"Option - Call";
    static constexpr const wchar_t* kOptionPut = L"Option - Put";
    static constexpr const wchar_t* kLong = L"Long";
    static constexpr const wchar_t* kShortText = L"Short";
    static constexpr int kMaxCustomTextLength = 5000;
    static constexpr COLORREF kSoldBackground = RGB(229, 234, 249);

    // Empty texts, zeros, equity type "Stock", both update marks -1 (refresh at the next pass);
    // the catalogue is the options object's. The options object outlives every record.
    explicit CCompData(const CGlobalOptionsCompanion& options);
    ~CCompData();
    CCompData(const CCompData&) = delete;
    CCompData& operator=(const CCompData&) = delete;

    // "Blank Line" makes the record a blank line; any other text a position with that symbol,
    // refreshed from scratch at the next pass, and recalculated at once.
    void SetSymbol(const CString& symbol);
    void SetSymbol(CString&& symbol);

    // Refreshes (unless the row is frozen once sold), then derives every value from the entered
    // fields, the live price and the historical values. True when something shown changed.
    bool Recalculate(CRowDataThread* thread);

    // Today as the day a recalculation compares the purchase date with: the whole OLE date of
    // the clock's local now.
    static double Today();
    // Makes sure the row has a quote record of its source; with the data thread, asks the engine
    // again for the day quote and the history whenever the engine's counter of that source moved
    // since the row last asked.
    void Refresh(CRowDataThread* thread);

    // The value a grid column shows: the row's own fields by their ids (numbers and dates as
    // doubles, 1027 and 1040 as booleans, texts as strings), the historical values by theirs,
    // and any other id the live quote's value of that field (empty when it has none).
    COleVariant GetFieldValue(LONG fieldId) const;
    // Fills the value, the image and the colours of the cell of the decoration's column.
    void DecorateCell(CRowCellDecoration& cell) const;

    // The user's edits, by the column's id; each recalculates the row without the data thread,
    // unless a fill is under way.
    void SetFieldText(LONG fieldId, const CString& text);
    // The same, taking the text's storage where the field keeps the text as given.
    void SetFieldText(LONG fieldId, CString&& text);
    void SetFieldNumber(LONG fieldId, double number);

    // Fills a row with many fields at once (a row read from the portfolio file): while the fill
    // lasts, SetSymbol, SetFieldText and SetFieldNumber only store their values; when it ends,
    // the row is recalculated once, and ends as the same edits made one by one would leave it
    // (a row frozen once sold, which a recalculation does not refresh, still gets the quote
    // record of its source). Fills may nest; the outermost one recalculates, on `today` (see
    // Today) when it is given one: a reader that fills many rows reads the clock once for all.
    //
    // A reader of many rows also resolves once what every row shares (FillBatch) and fills each
    // row with it: the day and the default real-time source with its code and id. A row of
    // another options object than the batch's resolves its own.
    class FillBatch {
      public:
        FillBatch(const CGlobalOptionsCompanion& options, double today);

        double Today() const { return m_dToday; }

      private:
        friend class CCompData;
        const CGlobalOptionsCompanion* m_pOptions;
        double m_dToday;
        CString m_strDefaultSourceCode;
        int m_nDefaultSourceId;
    };

    class Fill {
      public:
        explicit Fill(CCompData& record, std::optional<double> today = std::nullopt)
            : m_record(record), m_today(today) {
            ++m_record.m_nFillDepth;
        }
        Fill(CCompData& record, const FillBatch& batch)
            : m_record(record), m_today(batch.Today()), m_pBatch(&batch) {
            ++m_record.m_nFillDepth;
        }
        ~Fill() { m_record.EndFill(m_today, m_pBatch); }
        Fill(const Fill&) = delete;
        Fill& operator=(const Fill&) = delete;

      private:
        CCompData& m_record;
        std::optional<double> m_today;
        const FillBatch* m_pBatch = nullptr;
    };

    // Puts the row's value of the item's field into a Fields-pane item ("Short" or "Long" for
    // 1027). The item refuses a value of another kind than the one it holds, so an item that
    // holds a value of another kind keeps it; an empty value leaves the item as it is.
    template <class Property>
    void FillProperty(Property& property) const;

    // State the grid, the data thread and the file reader use.
    int GetKind() const { return m_nKind; }
    bool IsDeleted() const { return m_bDeleted; }
    void MarkDeleted() { m_bDeleted = true; }
    bool NeedsRedraw() const { return m_bRedraw; }
    void ClearRedraw() { m_bRedraw = false; }
    bool IsSold() const { return m_dSellDate > 0; }
    bool IsHighAlertOn() const { return m_nHighAlertOn != 0; }
    bool IsLowAlertOn() const { return m_nLowAlertOn != 0; }
    bool IsTrailingStopAlertOn() const { return m_nTrailingStopAlertOn != 0; }
    bool IsShort() const { return m_bShort; }
    int GetTickDirection() const { return m_nTickDirection; }
    const CString& GetSymbol() const { return m_strSymbol; }
    const CBaseQuote2* GetQuote() const { return m_quote ? &*m_quote : nullptr; }
    double GetRealtimeUpdateMark() const { return m_dRealtimeMark; }
    double GetHistoricUpdateMark() const { return m_dHistoricMark; }

    // The option's particulars, which the portfolio file carries and no column shows.
    const CString& GetOptionUnderlyingStock() const { return Rare().optionUnderlyingStock; }
    const CString& GetOptionUnderlyingSource() const { return Rare().optionUnderlyingSource; }
    double GetOptionExpirationDate() const { return m_dOptionExpirationDate; }
    double GetOptionStrikePrice() const { return m_dOptionStrikePrice; }
    void SetOptionUnderlyingStock(CString text);
    void SetOptionUnderlyingSource(CString text);
    void SetOptionExpirationDate(double date) { m_dOptionExpirationDate = date; }
    void SetOptionStrikePrice(double price) { m_dOptionStrikePrice = price; }

  private:
    // The texts most rows leave empty, held apart and made with the first that is not, so that a
    // row of a large portfolio is that much smaller to make and to keep.
    struct RareTexts {
        CString historicSymbol;   // empty: the row's symbol
        CString historicSource;   // empty: the default historical source
        CString otherEquityType;  // the type of a row that is no stock
        CString optionUnderlyingStock;
        CString optionUnderlyingSource;
    };
    // The row's rare texts, all empty while it has none.
    const RareTexts& Rare() const;
    // Stores one of them; an empty text makes none.
    template <class Text>
    void SetRareText(CString RareTexts::*text, Text&& value);

    // Quantity times 100 for options (one contract is 100 shares).
    double Multiplier() const;
    double LastPrice() const;
    bool IsOption() const;
    void MarkForRefresh();
    // A sold row with the freeze on: it is no longer refreshed, only recalculated once per edit.
    bool IsFrozen() const { return m_bFreezeWhenSold && m_dSellDate != 0; }
    // After an edit: the next recalculation of a frozen row counts again, and the row is
    // recalculated now unless a fill is under way.
    void RecalculateAfterEdit();
    void EndFill(std::optional<double> today, const FillBatch* batch);
    // `batch`, when given, holds the default source already resolved.
    bool Recalculate(CRowDataThread* thread, double today, const FillBatch* batch = nullptr);
    void Refresh(CRowDataThread* thread, const FillBatch* batch);
    // SetFieldText for a text copied or moved where the field keeps it.
    template <class Text>
    void StoreFieldText(LONG fieldId, Text&& text);
    // Drops a quote record of another source code; true when the row keeps one.
    bool KeepQuoteOf(const CString& sourceCode);
    void MakeQuote(const CString& sourceCode, int sourceId);
    // Sends the day-quote request and takes its answer; true when a value changed.
    // `answered` tells whether the engine answered at all.
    bool RefreshDayQuote(CRowDataThread& thread, int sourceId, bool& answered);
    bool RefreshHistory(CRowDataThread& thread, int sourceId, bool& answered);
    // The (low or high) alert's distance and state; true when the state changed.
    bool UpdatePriceAlert(double level, double distanceToPrice, double price, double& distance,
                          int& on) const;
    bool UpdateTrailingStop(double price);
    // "Stock", or the row's other type.
    const CString& EquityType() const;
    // The member a column id shows: a number (dates included) or a text; null for another id.
    const double* NumberField(LONG fieldId) const;
    double* NumberField(LONG fieldId);
    const CString* TextField(LONG fieldId) const;
    // The member a historical id's answer goes to, or null for another id.
    const double* HistoricValue(LONG fieldId) const;
    double* HistoricValue(LONG fieldId);

    const CGlobalOptionsCompanion* m_pOptions;
    const CFieldCatalog* m_pCatalog;
    // The row's quote record, held in the row itself so that a row and its quote are made in one
    // allocation; the row alone makes and drops it. It reads m_strSymbol (see SetSymbol).
    std::optional<CBaseQuote2> m_quote;

    bool m_bChanged = false;
    int m_nKind = kUnassigned;
    bool m_bDeleted = false;
    bool m_bRedraw = false;

    CString m_strSymbol;
    CString m_strSource;  // empty: the default real-time source
    double m_dPurchaseDate = 0;
    double m_dPurchasePrice = 0;
    double m_dQuantity = 0;
    double m_dFees = 0;

    double m_dCost = 0;
    double m_dValue = 0;
    double m_dGain = 0;
    double m_dGainPercent = 0;
    double m_dDayGain = 0;

    double m_dSellDate = 0;
    double m_dSellPrice = 0;
    double m_dRealizedValue = 0;
    double m_dSellFees = 0;
    double m_dSellGain = 0;
    double m_dSellGainPercent = 0;

    double m_dHighestClose = 0;
    double m_dLowestClose = 0;
    double m_dPreviousClose = 0;
    double m_dTrailingStopPercent = 0;
    int m_nTickDirection = kNoTick;

    CString m_strCustomText1;
    double m_dCustomValue1 = 0;
    CString m_strCustomText2;
    double m_dCustomValue2 = 0;
    bool m_bShort = false;

    double m_dHighestHigh = 0;
    double m_dLowestLow = 0;
    double m_dHighestHighDate = 0;
    double m_dLowestLowDate = 0;
    double m_dHighestCloseDate = 0;
    double m_dLowestCloseDate = 0;
    double m_dHighestVolume = 0;
    double m_dLowestVolume = 0;
    double m_dHighestVolumeDate = 0;
    double m_dLowestVolumeDate = 0;

    double m_dHighAlert = 0;
    double m_dLowAlert = 0;
    double m_dHighAlertDistance = 0;
    double m_dLowAlertDistance = 0;
    double m_dTrailingStopAlert = 0;  // percent; 0: the default setting
    int m_nHighAlertOn = 0;
    int m_nLowAlertOn = 0;
    int m_nTrailingStopAlertOn = 0;

    std::unique_ptr<RareTexts> m_pRareTexts;  // none until one of them is not empty
    // The equity type: a stock, as most rows are, needs no text of its own (see EquityType).
    bool m_bStockType = true;
    double m_dOptionExpirationDate = 0;
    double m_dOptionStrikePrice = 0;

    bool m_bFreezeWhenSold = false;
    bool m_bFrozenPassDone = false;
    int m_nFillDepth = 0;  // the fills under way (see Fill)
    double m_dRealtimeMark = -1;
    double m_dHistoricMark = -1;
};

// The choices of the Fields pane's long/short item, and of its equity-type item; both make the
// item a fixed list.
template <class Property>
void FillLongShortOptions(Property& property) {
    property.AllowEdit(FALSE);
    property.RemoveAllOptions();
    property.AddOption(CCompData::kLong);
    property.AddOption(CCompData::kShortText);
}

template <class Property>
void FillEquityTypeOptions(Property& property) {
    property.AllowEdit(FALSE);
    property.RemoveAllOptions();
    property.AddOption(CCompData::kStock);
    property.AddOption(CCompData::kOptionCall);
    property.AddOption(CCompData::kOptionPut);
}

template <class Property>
void CCompData::FillProperty(Property& property) const {
    const LONG fieldId = property.GetFieldId();
    if (fieldId == jov::companion::rows::kShort) {
        property.SetValue(CString(m_bShort ? kShortText : kLong));
        return;
    }
    const COleVariant value = GetFieldValue(fieldId);
    switch (value.vt) {
        case VT_R8:
            property.SetValue(value.dblVal);
            break;
        case VT_BSTR:
            property.SetValue(CString(value.bstrVal ? value.bstrVal : L""));
            break;
        case VT_BOOL:
            property.SetValue(static_cast<std::int32_t>(value.boolVal != VARIANT_FALSE ? 1 : 0));
            break;
        default:
            break;
    }
}
