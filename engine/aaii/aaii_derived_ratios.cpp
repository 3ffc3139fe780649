/*
 * Computes ratios from a company's stored fields by means of a table of rows, each with a key, a
 * suffix rule, a title and a compute function. FindAAIIRatio gives the row, AAIISuffixRuleHolds
 * tells whether a suffix and period suit it, and compute takes its numbers from a
 * CAAIIRatioInputs, which appends the suffix to the base names and reads from set_. A row can
 * build on another through Ratio, which passes the inner row's missing flag outward. Neither
 * compute nor Ratio tests the suffix rule. Period 1 is the most recent, so a higher number means
 * an older period.
 */
#include "engine/aaii/aaii_derived_ratios.h"

#include <algorithm>
#include <cmath>

#include "engine/aaii/day_quote_aaii.h"

namespace {

using In = CAAIIRatioInputs;
using Rule = AAIISuffixRule;

// Every quotient of the ratios is 0 on an exactly zero divisor.
double Quotient(double a, double b) { return b == 0 ? 0 : a / b; }

// Compound annual growth in percent over n periods; not a number for a negative quotient.
double Cagr(double a, double b, int n) {
    // Doubling over five periods, with a = 2 and b = 1, gives (2^0.2 - 1) * 100, about 14.87. The
    // rows pass periods 1 and n + 1, which lie n periods apart.
    if (b == 0) return 0;
    const double exponent = n == 5 ? 0.2 : 1.0 / n;
    return (std::pow(a / b, exponent) - 1) * 100;
}

double Mean(In& in, const wchar_t* field, int count) {
    // A period of 0 still counts in the divisor: 12, 0 and 6 average 6.
    double sum = 0;
    for (int p = 1; p <= count; ++p) sum += in.Field(field, p);
    return sum / count;
}

double WorkingCapital(In& in, int period) {
    return in.ItemAt(L"CurrentAssets", period) - in.ItemAt(L"CurrentLiabilities", period);
}

double OwnersEarnings(In& in) { return in.Item(L"CashFromOperations") - in.Item(L"CapitalExpenditures"); }

double SharesAveChangeAverage(In& in, int quarters) {
    double sum = 0;
    // Each change needs the quarter before it, so quarters + 1 periods are read. A quarter whose
    // predecessor is 0 adds nothing while the divisor stays the same: three changes of 2 and one
    // skipped give 6 / 4 = 1.5.
    for (int k = 1; k <= quarters; ++k) {
        const double later = in.Field(L"SharesAveQ_X", k + 1);
        if (later != 0) sum += (in.Field(L"SharesAveQ_X", k) / later - 1) * 100;
    }
    return sum / quarters;
}

double RequiredCashBase(In& in) {
    // Gives the cash left once it has covered the current liabilities that the other current
    // assets do not. With cash 50, current assets 100 and current liabilities 80, that gap is 30
    // and 20 is left; with liabilities of 120 the gap is 70 and the result is 0. The inner max
    // stops a negative gap from raising the result above the cash itself.
    const double cash = in.Balance(L"Cash");
    return std::max(
        0.0, cash - std::max(0.0, in.Balance(L"CurrentLiabilities") - in.Balance(L"CurrentAssets") + cash));
}

// Rows name one another by key and are looked up when compute runs, so their order is free. Two
// rows that led back to each other would recurse without end.
const AAIIRatioDefinition kRatios[] = {
    // Income and cash flow.
    {L"JOVEBIT", Rule::kSuffix, false, L"EBIT",
     [](In& in) {
         return in.Item(L"PreTaxIncome") + in.Item(L"InterestExpense") + in.Item(L"InterestExpenseNonOp");
     }},
    {L"JOVEBITDA", Rule::kSuffix, false, L"EBITDA",
     [](In& in) {
         return in.Item(L"PreTaxIncome") + in.Item(L"InterestExpense") + in.Item(L"Depreciation");
     }},
    {L"JOVNOPAT", Rule::kSuffix, false, L"NOPAT",
     [](In& in) {
         // The tax share comes from pre-tax income and is applied to operating income: tax of 25
         // on 100 leaves 0.75, so 120 becomes 90. Zero pre-tax income makes the share 0 and the
         // operating income passes whole.
         return (1 - Quotient(in.Item(L"IncomeTax"), in.Item(L"PreTaxIncome"))) *
                in.Item(L"GrossOperatingIncome");
     }},
    {L"JOVNOPATROIC", Rule::kSuffix, false, L"NOPAT ROIC",
     [](In& in) { return Quotient(in.Ratio(L"JOVNOPAT"), in.Ratio(L"JOVNETOPERASSETS")) * 100; }},
    {L"JOVTAXRATE", Rule::kSuffix, false, L"Tax Rate",
     [](In& in) { return Quotient(in.Item(L"IncomeTax"), in.Item(L"PreTaxIncome")); }},
    {L"JOVCAPEXTOCASHFROMOPERATIONS", Rule::kSuffix, false, L"Capital Expense to Cash from Operations",
     [](In& in) { return Quotient(in.Item(L"CapitalExpenditures"), in.Item(L"CashFromOperations")) * 100; }},
    {L"JOVCASHFROMOPERATIONSLESSCAPEX", Rule::kSuffix, false, L"Cash From Operations less CapEx",
     [](In& in) { return OwnersEarnings(in); }},
    {L"JOVCASHRETAINED", Rule::kSuffix, false, L"Cash Retained",
     [](In& in) { return OwnersEarnings(in) - in.Item(L"Dividend"); }},
    {L"JOVOWNERSEARNINGSPERSHARE", Rule::kSuffix, false, L"Owners Earnings Per Share",
     [](In& in) {
         // For 12M the share count is the mean of the last four quarters: 10, 10, 12 and 12 give
         // 11, so earnings of 55 come to 5 per share.
         if (in.Suffix() == L"12M") {
             double shares = 0;
             for (int q = 1; q <= 4; ++q) shares += in.Field(L"SharesAveQ_X", q);
             return Quotient(OwnersEarnings(in), shares / 4);
         }
         return Quotient(OwnersEarnings(in), in.Item(L"SharesAve"));
     }},
    {L"JOVOWNERSEARNINGSROIC", Rule::kSuffix, false, L"Owners Earnings ROIC",
     [](In& in) { return Quotient(OwnersEarnings(in), in.Ratio(L"JOVTOTALCAPITAL")) * 100; }},
    {L"JOVCASHTOROIC", Rule::kPeriodic, false, L"Cash to ROIC",
     [](In& in) {
         // The divisor is long-term debt plus common equity less cash: 60 + 80 - 40 = 100, so
         // operating cash of 25 gives 25 percent.
         return Quotient(in.Item(L"CashFromOperations"),
                         in.Item(L"LTDebt") + in.Item(L"EquityCommon") - in.Item(L"Cash")) *
                100;
     }},
    {L"JOVAVERAGEDIVIDENDS", Rule::kSuffix, false, L"AverageDividends",
     [](In& in) {
         // A nonzero DividendsPaid is returned with the sign it has. Otherwise the amount is
         // rebuilt from dividend per share times shares and negated, so that JOVINCOMERETAINED and
         // JOVRETENTIONPCNT can add it to income and thereby subtract it.
         const double paid = in.Item(L"DividendsPaid");
         if (paid != 0) return paid;
         if (in.Suffix() == L"12M") {
             double sum = 0;
             // Multiplied quarter by quarter, so each dividend meets the share count of its own
             // quarter: 0.5 on 20 shares in all four gives 40, returned as -40.
             for (int q = 1; q <= 4; ++q) sum += in.Field(L"DividendQ_X", q) * in.Field(L"SharesAveQ_X", q);
             return -sum;
         }
         return -(in.Item(L"Dividend") * in.Item(L"SharesAve"));
     }},
    {L"JOVINCOMERETAINED", Rule::kSuffix, false, L"Income Retained",
     [](In& in) { return in.Item(L"IncomeForPrimaryEPS") + in.Ratio(L"JOVAVERAGEDIVIDENDS"); }},
    {L"JOVRETENTIONPCNT", Rule::kSuffix, false, L"Retention %",
     [](In& in) {
         // Income of 100 with dividends of -40 gives 60 percent retained; zero income gives 0.
         const double income = in.Item(L"IncomeForPrimaryEPS");
         return Quotient(income + in.Ratio(L"JOVAVERAGEDIVIDENDS"), income) * 100;
     }},
    {L"JOVEQUITYSGR", Rule::kSuffix, false, L"Equity SGR",
     [](In& in) {
         // Turnover, margin and leverage multiply to income over equity, then scale by the
         // retention percentage. Sales 200, assets 100, income 20, equity 50 and retention 60 give
         // 2 * 0.1 * 2 * 60 = 24. A zero in sales, assets or equity makes the whole product 0,
         // even where it would cancel on paper.
         const double sales = in.Item(L"Sales"), assets = in.Balance(L"TotalAssets");
         return Quotient(sales, assets) * Quotient(in.Item(L"IncomeForPrimaryEPS"), sales) *
                Quotient(assets, in.Balance(L"EquityCommon")) * in.Ratio(L"JOVRETENTIONPCNT");
     }},
    {L"JOVEPSDILUTEDTODIVIDEND", Rule::kSuffix, false, L"EPS Diluted Continuing To Dividend",
     [](In& in) { return Quotient(in.Item(L"EPSDilutedContinuing"), in.Item(L"Dividend")); }},

    // Balance sheet.
    {L"JOVNETOPERASSETS", Rule::kSuffix, false, L"Net Operating Assets",
     [](In& in) {
         return in.Balance(L"AccountsReceivable") + in.Balance(L"Cash") + in.Balance(L"Inventory") +
                in.Balance(L"OtherCurrentAssets") + in.Balance(L"NetFixedAssets") +
                in.Balance(L"GoodwillAndIntangibles") -
                (in.Balance(L"OtherCurrentLiabilities") + in.Balance(L"AccountsPayable"));
     }},
    {L"JOVEXCESSCASH", Rule::kSuffix, false, L"Excess Cash", [](In& in) { return RequiredCashBase(in); }},
    {L"JOVREQUIREDCASH", Rule::kSuffix, false, L"Required Cash",
     [](In& in) { return in.Balance(L"Cash") - RequiredCashBase(in); }},
    {L"JOVNETDEBT", Rule::kSuffix, false, L"Net Debt",
     [](In& in) {
         // Negative when the investments exceed the debt.
         return in.Balance(L"LTDebt") + in.Balance(L"ShortTermDebt") -
                (in.Balance(L"LTInvestments") + in.Balance(L"ShortTermInvestments"));
     }},
    {L"JOVLEVERAGE", Rule::kSuffix, false, L"Leverage",
     [](In& in) { return Quotient(in.Balance(L"TotalAssets"), in.Balance(L"EquityCommon")); }},
    {L"JOVTOTALCAPITAL", Rule::kPeriodic, false, L"Total Capital",
     [](In& in) {
         // Read through Balance, so the sum also works for 12M. This row's own rule refuses that
         // suffix, but another row can still ask for it, since Ratio does not test the rule.
         return in.Balance(L"EquityCommon") + in.Balance(L"PreferredStock") + in.Balance(L"LTDebt") +
                in.Balance(L"ShortTermDebt");
     }},
    {L"JOVCASHANDSTINVESTMENTS", Rule::kPeriodic, false, L"Cash and Short Term Investments",
     [](In& in) { return in.Item(L"Cash") + in.Item(L"ShortTermInvestments"); }},
    {L"JOVCASHANDSTINVESTMENTSTOSALES", Rule::kPeriodic, false, L"Cash and Short Term Investments To Sales",
     [](In& in) { return Quotient(in.Item(L"Cash") + in.Item(L"ShortTermInvestments"), in.Item(L"Sales")); }},
    {L"JOVCHANGEINWORKINGCAPITAL", Rule::kPeriodicWithNext, false, L"Change in Working Capital",
     [](In& in) {
         // The next period number is the older period: working capital of 30 now against 20 before
         // gives 10. An older value of exactly 0 gives 0, not the full current amount.
         const double next = WorkingCapital(in, in.Period() + 1);
         return next == 0 ? 0 : WorkingCapital(in, in.Period()) - next;
     }},
    {L"JOVPCNTCHANGEINWORKINGCAPITAL", Rule::kPeriodicWithNext, false, L"Change in Working Capital",
     [](In& in) {
         // A fraction, not a percentage: 120 against 100 gives 0.2.
         return Quotient(WorkingCapital(in, in.Period()), WorkingCapital(in, in.Period() + 1)) - 1;
     }},
    {L"JOVENTERPRISEVALUEQ1", Rule::kNone, true, L"Enterprise Value",
     [](In& in) {
         // Every balance amount here is taken from quarter 1, whatever period the inputs carry.
         return in.Field(L"MarketCapQ1") + in.Field(L"LTDebtQ_X", 1) + in.Field(L"PreferredStockQ_X", 1) +
                in.Field(L"ShortTermDebtQ_X", 1) - in.Field(L"CashQ_X", 1);
     }},

    // Growth, averages and valuation.
    {L"JOVSHARESAVEPCNTCHANGE", Rule::kPeriodicWithNext, false, L"Shares Average % Change",
     [](In& in) {
         // The row's rule keeps Period() + 1 within the periods that AAIISuffixRuleHolds admits.
         // This change is in percent: 102 against 100 gives 2.
         return (Quotient(in.ItemAt(L"SharesAve", in.Period()), in.ItemAt(L"SharesAve", in.Period() + 1)) -
                 1) *
                100;
     }},
    {L"JOVSHARESAVEPCNTCHANGELAST4Q", Rule::kNone, true, L"Shares Average % Change Last 4 Quarters",
     [](In& in) { return SharesAveChangeAverage(in, 4); }},
    {L"JOVSHARESAVEPCNTCHANGELAST7Q", Rule::kNone, true, L"Shares Average % Change Last 7 Quarters",
     [](In& in) { return SharesAveChangeAverage(in, 7); }},
    {L"JOVYOYCHANGEINEPS", Rule::kNone, false, L"Year Over Year Change In EPS",
     [](In& in) {
         double recent = 0, earlier = 0;
         // Compares the sum of quarters 1 to 4 with that of quarters 5 to 8, as a fraction: 6
         // against 5 gives 0.2.
         for (int q = 1; q <= 4; ++q) recent += in.Field(L"EPSQ_X", q), earlier += in.Field(L"EPSQ_X", q + 4);
         return Quotient(recent, earlier) - 1;
     }},
    {L"JOVEPS5YCAGR", Rule::kNone, false, L"EPS Diluted 5Y CAGR",
     [](In& in) { return Cagr(in.Field(L"EPSDilutedY_X", 1), in.Field(L"EPSDilutedY_X", 6), 5); }},
    {L"JOVEPS7QCAGR", Rule::kNone, false, L"EPS Diluted 7Q CAGR",
     [](In& in) { return Cagr(in.Field(L"EPSDilutedQ_X", 1), in.Field(L"EPSDilutedQ_X", 8), 7); }},
    {L"JOVNETINCOME5YCAGR", Rule::kNone, false, L"Net Income 5Y CAGR",
     [](In& in) { return Cagr(in.Field(L"NetIncomeY_X", 1), in.Field(L"NetIncomeY_X", 6), 5); }},
    {L"JOVNETINCOME7QCAGR", Rule::kNone, false, L"Net Income 7Q CAGR",
     [](In& in) { return Cagr(in.Field(L"NetIncomeQ_X", 1), in.Field(L"NetIncomeQ_X", 8), 7); }},
    {L"JOVEPSCAGRTONETINCOMECAGR5Y", Rule::kNone, true, L"EPS CAGR to Net Income CAGR 5Y",
     [](In& in) { return Quotient(in.Ratio(L"JOVEPS5YCAGR"), in.Ratio(L"JOVNETINCOME5YCAGR")); }},
    {L"JOVEPSCAGRTONETINCOMECAGR7Q", Rule::kNone, true, L"EPS CAGR to Net Income CAGR 7Q",
     [](In& in) { return Quotient(in.Ratio(L"JOVEPS7QCAGR"), in.Ratio(L"JOVNETINCOME7QCAGR")); }},
    {L"JOVRETURNONRETAINEDEARNINGS", Rule::kNone, false, L"Return on Retained Earnings",
     [](In& in) {
         // Sets the rise in earnings per share from year 7 to year 1 against what all seven years
         // kept back. A rise from 1 to 3 on 10 retained gives 20 percent.
         double retained = 0;
         for (int y = 1; y <= 7; ++y) retained += in.Field(L"EPSDilutedY_X", y) - in.Field(L"DividendY_X", y);
         return Quotient(in.Field(L"EPSDilutedY_X", 1) - in.Field(L"EPSDilutedY_X", 7), retained) * 100;
     }},
    {L"JOVPAYOUTRATIOAVE3Y", Rule::kNone, false, L"3 Yr Ave Payout Ratio",
     [](In& in) { return Mean(in, L"PayoutRatioY_X", 3); }},
    {L"JOVPAYOUTRATIOAVE5Y", Rule::kNone, false, L"5 Yr Ave Payout Ratio",
     [](In& in) { return Mean(in, L"PayoutRatioY_X", 5); }},
    {L"JOVROICAVE3Y", Rule::kNone, true, L"ROIC 3Year Ave", [](In& in) { return Mean(in, L"ROICY_X", 3); }},
    {L"JOVROICAVE5Y", Rule::kNone, true, L"ROIC 5Year Ave", [](In& in) { return Mean(in, L"ROICY_X", 5); }},
    {L"JOVROE3YEARAVE", Rule::kNone, true, L"ROE 3Year Ave",
     [](In& in) { return Mean(in, L"ReturnOnEquityY_X", 3); }},
    {L"JOVROE3YEARAVETOPE", Rule::kNone, true, L"ROE 3Year Ave / PE",
     [](In& in) { return Quotient(in.Ratio(L"JOVROE3YEARAVE"), in.Field(L"PE")); }},
    {L"JOVROE12MTOPE", Rule::kNone, true, L"ROE 1 Year / PE",
     [](In& in) { return Quotient(in.Field(L"ReturnOnEquity12M"), in.Field(L"PE")); }},
    {L"JOVLOWESTPEIN3YEARS", Rule::kNone, true, L"Lowest PE in 3 Years",
     [](In& in) {
         return std::min({in.Field(L"PELowY_X", 1), in.Field(L"PELowY_X", 2), in.Field(L"PELowY_X", 3)});
     }},
    {L"JOVPEAVE3YTOPE", Rule::kNone, false, L"PE 3Y Ave to PE",
     [](In& in) { return Quotient(in.Field(L"PEAve3Y"), in.Field(L"PE")); }},
    {L"JOVPELOWAVE3YTOPE", Rule::kNone, false, L"PE Low 3Y Ave to PE",
     [](In& in) { return Quotient(in.Field(L"PELowAve3Y"), in.Field(L"PE")); }},
    {L"JOVDIVIDENDGROWTH3YANDYIELD", Rule::kNone, false, L"Dividend Growth 3Y and Yield",
     [](In& in) { return in.Field(L"DividendGrowth3Y") + in.Field(L"Yield"); }},
    {L"JOVDIVIDENDINDICATEDTOCURRENTDIVIDEND", Rule::kNone, false, L"Dividend Indicated To Current Dividend",
     [](In& in) { return Quotient(in.Field(L"DividendIndicated"), in.Field(L"Dividend12M")); }},
    {L"JOVPRICETOOEPERSHARE", Rule::kAny, false, L"Price to Owners Earnings Per Share 12M",
     [](In& in) {
         // The suffix is fixed to 12M here, so the answer does not depend on the suffix asked for,
         // which is why the rule can be kAny.
         return Quotient(in.Field(L"LastPrice"), in.Ratio(L"JOVOWNERSEARNINGSPERSHARE", L"12M", 0));
     }},
    {L"JOVPRICETOOEPERSHARE3YAVE", Rule::kNone, true, L"Price to Owners Earnings Per Share 3Y Ave",
     [](In& in) {
         double sum = 0;
         // The three yearly earnings are averaged before dividing, instead of averaging three
         // price ratios: 2, 3 and 4 average 3, so a price of 60 gives 20.
         for (int y = 1; y <= 3; ++y) sum += in.Ratio(L"JOVOWNERSEARNINGSPERSHARE", L"Y_X", y);
         return Quotient(in.Field(L"LastPrice"), sum / 3);
     }},
};

}  // namespace

// The key must match exactly and carries no suffix or period. The pointer leads into the constant
// table, so it stays valid and must not be freed; null means no such ratio.
const AAIIRatioDefinition* FindAAIIRatio(const CString& key) {
    for (const AAIIRatioDefinition& ratio : kRatios)
        if (key == ratio.key) return &ratio;
    return nullptr;
}

bool AAIISuffixRuleHolds(AAIISuffixRule rule, const CString& suffix, int period) {
    const bool periodic = suffix == L"Q_X" || suffix == L"Y_X";
    switch (rule) {
        case Rule::kAny:
            return true;
        case Rule::kNone:
            return suffix.IsEmpty();
        case Rule::kSuffix:
            return periodic || suffix == L"12M";
        case Rule::kPeriodic:
            return periodic;
        case Rule::kPeriodicWithNext:
            // Rows with this rule read period + 1 too, so the last period is cut off: years stop
            // at 6 and quarters at 7, which makes year 7 and quarter 8 the oldest read.
            return periodic && !(suffix == L"Y_X" && period >= 7) && !(suffix == L"Q_X" && period >= 8);
    }
    return false;
}

double CAAIIRatioInputs::Item(const wchar_t* base) { return ItemAt(base, period_); }

// Joins base name and suffix into the field name, so "Sales" with "Q_X" asks for "SalesQ_X". The
// period is passed apart from the name, which lets a row reach a neighbouring period without
// changing its own.
double CAAIIRatioInputs::ItemAt(const wchar_t* base, int period) {
    return set_.GetFieldValue(CString(base) + suffix_, period, missing_);
}

double CAAIIRatioInputs::Balance(const wchar_t* base) {
    // A balance amount is a level on a date and not a sum over a year, so 12M takes it from
    // quarter 1. Flows such as Sales must go through Item instead.
    if (suffix_ == L"12M") return set_.GetFieldValue(CString(base) + L"Q_X", 1, missing_);
    return Item(base);
}

// The name is used as given, with no suffix added, so callers write it in full, as "EPSQ_X".
double CAAIIRatioInputs::Field(const wchar_t* name, int period) {
    return set_.GetFieldValue(name, period, missing_);
}

double CAAIIRatioInputs::Ratio(const wchar_t* key, const wchar_t* suffix, int period) {
    const AAIIRatioDefinition* ratio = FindAAIIRatio(key);
    // The inner ratio gets inputs of its own, so its suffix and period do not disturb those of the
    // calling row. An unknown key gives 0.
    CAAIIRatioInputs inner(set_, suffix, period);
    const double value = ratio ? ratio->compute(inner) : 0;
    // Carries a gap found inside the inner ratio out to the caller; without it, a result built on
    // a missing field would look complete.
    missing_ = missing_ || inner.missing_;
    return value;
}
