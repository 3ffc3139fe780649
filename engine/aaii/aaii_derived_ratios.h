#pragma once
// The 52 derived ratios of an AAII set: ratio keys beginning with JOV, computed from catalogue
// items of the current company. A ratio key takes a period suffix (12M, Q_X, Y_X) by the rule
// of its row; inputs are read with the request's suffix and period unless a ratio names them
// with fixed periods.

#include <functional>

#include "platform/win/cstring.h"

class CDayQuoteAAII;

enum class AAIISuffixRule {
    kAny,               // any suffix or none; the suffix is not used
    kNone,              // no suffix
    kSuffix,            // 12M, Q_X or Y_X
    kPeriodic,          // Q_X or Y_X
    kPeriodicWithNext,  // Q_X or Y_X with room for period + 1
};

class CAAIIRatioInputs;

struct AAIIRatioDefinition {
    const wchar_t* key;
    AAIISuffixRule rule;
    bool late;  // the suffix rule is tested before a description is given
    const wchar_t* description;
    double (*compute)(CAAIIRatioInputs& in);
};

// The definition of a ratio key (without its suffix), or null.
const AAIIRatioDefinition* FindAAIIRatio(const CString& key);
// Whether a suffix ("", "12M", "Q_X", "Y_X") and period keep the rule.
bool AAIISuffixRuleHolds(AAIISuffixRule rule, const CString& suffix, int period);

// What a ratio reads: catalogue items of the set's current company by base name with the
// request's suffix and period, or by full name and a fixed period; a missing input counts as 0.
class CAAIIRatioInputs {
  public:
    CAAIIRatioInputs(CDayQuoteAAII& set, const CString& suffix, int period)
        : set_(set), suffix_(suffix), period_(period) {}

    // base + the request's suffix at the request's period.
    double Item(const wchar_t* base);
    // A balance-sheet item: with 12M its quarterly field at quarter 1.
    double Balance(const wchar_t* base);
    // base + the request's suffix at another period.
    double ItemAt(const wchar_t* base, int period);
    // A field by its full name at a fixed period.
    double Field(const wchar_t* name, int period = 0);
    // Another ratio computed with another suffix and period.
    double Ratio(const wchar_t* key, const wchar_t* suffix, int period);
    // Another ratio with the same suffix and period.
    double Ratio(const wchar_t* key) { return Ratio(key, suffix_.GetString(), period_); }

    const CString& Suffix() const { return suffix_; }
    int Period() const { return period_; }
    bool AnyMissing() const { return missing_; }

  private:
    CDayQuoteAAII& set_;
    CString suffix_;
    int period_;
    bool missing_ = false;
};
