#pragma once
// CTopicInfo and its kinds: one record per connected RTD topic. The topic store creates it
// from the topic strings, a data worker files it in its index and writes values into it, and
// RefreshData reads the value out (GetValue). The topic lock guards the value, the text, the
// value kind and the marks; the fields that the store and a worker read across threads without
// that lock (dropped mark, state, owner) are atomics.

#include <atomic>

#include "common/rtd/sorted_array_ex.h"
#include "platform/com/ole_types.h"
#include "platform/win/critical_section.h"
#include "platform/win/cstring.h"

class CRTDDataByPeriod;

class CTopicInfo {
  public:
    static constexpr int kParamCount = 6;
    static constexpr int kValueKindText = 1;
    static constexpr int kValueKindNumber = 0;
    // Answer statuses the delivery looks at.
    static constexpr int kAnswerLive = 3;
    static constexpr int kAnswerNoValue = 5;
    // States.
    static constexpr int kStateNew = 0;
    static constexpr int kStateFiled = 1;
    static constexpr int kStateDisconnected = 2;

    CTopicInfo() = default;
    CTopicInfo(int topicId, int fieldId, const int (&params)[kParamCount]);
    virtual ~CTopicInfo() = default;
    CTopicInfo(const CTopicInfo&) = delete;
    CTopicInfo& operator=(const CTopicInfo&) = delete;

    // Writes the value into `out` (VT_BSTR, a new copy the caller owns, or VT_R8). Without keep
    // the changed mark is cleared; the record is marked delivered; a topic that is not live
    // (answer status other than 3) stays changed and undelivered, so a later pass sends it again.
    virtual void GetValue(VARIANT* out, bool keep);
    virtual bool IsHistoricIntraday() const { return false; }

    // The worker's side: files the record under its period record unless the store has already
    // dropped it; false when dropped (the worker then deletes it).
    bool FileWith(CRTDDataByPeriod* owner);
    // The store's side: the period record that holds the record when it was filed (the caller
    // counts the pending removal there, and the worker deletes the record later, so the record
    // itself must not be touched afterwards); null when it had no owner yet and is now dropped.
    CRTDDataByPeriod* MarkDisconnected();

    // Value writes of the worker (under the topic lock).
    void SetNumber(double value, int answerStatus);
    void SetText(const CString& value, int answerStatus);

    int GetTopicId() const { return m_nTopicId; }
    void SetTopicId(int id) { m_nTopicId = id; }
    int GetFieldId() const { return m_nFieldId; }
    int GetParam(int index) const { return m_nParams[index]; }
    CRTDDataByPeriod* GetOwner() const { return m_pOwner.load(std::memory_order_acquire); }
    int GetState() const { return m_nState.load(std::memory_order_acquire); }
    bool IsDropped() const { return m_bDropped.load(std::memory_order_acquire) != 0; }

    // Guarded by the topic lock.
    int GetAnswerStatus();
    bool IsChanged();
    bool IsDelivered();
    // Queued marks 1 and 2: guarded by the lock of the change set whose list carries the number.
    BYTE& QueuedMark(int list) { return list == 1 ? m_bQueued1 : m_bQueued2; }

    CCriticalSection& Lock() { return m_lock; }

  protected:
    std::atomic<BYTE> m_bDropped{0};
    int m_nTopicId = 0;
    int m_nFieldId = -1;
    int m_nParams[kParamCount] = {};
    double m_dValue = 0.0;
    CString m_strValue;
    int m_nValueKind = kValueKindNumber;
    int m_nAnswerStatus = 0;
    std::atomic<int> m_nState{kStateNew};
    int m_nChangeResult = 0;
    BYTE m_bChanged = 0;
    BYTE m_bDelivered = 0;
    std::atomic<CRTDDataByPeriod*> m_pOwner{nullptr};
    BYTE m_bQueued1 = 0;
    BYTE m_bQueued2 = 0;
    CCriticalSection m_lock;

    // GetValue with the number the topic shows.
    void WriteValue(VARIANT* out, bool keep, double number);
};

// An intraday-history topic: the five intraday parameters H0 to H4 besides P0 to P5.
class CTopicInfoHIntra : public CTopicInfo {
  public:
    static constexpr int kIntradayCount = 5;
    CTopicInfoHIntra(int topicId, int fieldId, const int (&params)[kParamCount],
                     const int (&intraday)[kIntradayCount]);
    bool IsHistoricIntraday() const override { return true; }
    int GetIntraday(int index) const { return m_nIntraday[index]; }

  private:
    int m_nIntraday[kIntradayCount] = {};
};

// A topic with one text besides its parameters (AAII field names, index texts); the text keeps
// at most 79 characters.
class CTopicInfoAAII : public CTopicInfo {
  public:
    static constexpr int kTextLimit = 79;
    CTopicInfoAAII(int topicId, int fieldId, const int (&params)[kParamCount], const CString& text);
    const CString& GetText() const { return m_strText; }

  protected:
    static CString Cut(const CString& text);
    CString m_strText;
};

// A FinDynamics topic: the source text, three concept texts and the scale code, whose divisor
// scales the delivered number.
class CTopicInfoFinDynamics : public CTopicInfoAAII {
  public:
    CTopicInfoFinDynamics(int topicId, int fieldId, const CString& sourceText, const CString& concept1,
                          const CString& concept2, const CString& concept3, const CString& scaleCode);
    void GetValue(VARIANT* out, bool keep) override;

    const CString& GetConcept(int index) const { return m_strConcepts[index]; }
    const CString& GetScaleCode() const { return m_strScale; }
    bool IsScaled() const { return m_bScaled; }
    int GetDivisor() const { return m_nDivisor; }
    // The divisor of a scale code (upper-cased and trimmed); 1 for an empty or unknown one.
    static int DivisorOfScaleCode(const CString& code);

  private:
    CString m_strConcepts[3];
    CString m_strScale;
    bool m_bScaled = false;
    int m_nDivisor = 1;
};

// An account-position topic: the account and the position's symbol.
class CTopicInfoAccountPosition : public CTopicInfo {
  public:
    CTopicInfoAccountPosition(int topicId, int fieldId, const int (&params)[kParamCount],
                              const CString& account, const CString& symbol);
    const CString& GetAccount() const { return m_strAccount; }
    const CString& GetSymbol() const { return m_strSymbol; }

  private:
    CString m_strAccount;
    CString m_strSymbol;
};

// Orders topic records by topic id.
struct CompareTopicClass {
    static int Compare(const CTopicInfo* a, const CTopicInfo* b) {
        return a->GetTopicId() < b->GetTopicId() ? -1 : (a->GetTopicId() > b->GetTopicId() ? 1 : 0);
    }
};

using CTopicArray = CSortedArrayEx<CTopicInfo, CompareTopicClass>;
