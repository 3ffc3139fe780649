#include "common/rtd/topic_info.h"

#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/win/single_lock.h"

namespace {

// Locks a topic record for one scope.
class TopicLock {
  public:
    explicit TopicLock(CCriticalSection& lock) : lock_(lock) { lock_.Lock(); }
    ~TopicLock() { lock_.Unlock(); }
    TopicLock(const TopicLock&) = delete;
    TopicLock& operator=(const TopicLock&) = delete;

  private:
    CCriticalSection& lock_;
};

}  // namespace

CTopicInfo::CTopicInfo(int topicId, int fieldId, const int (&params)[kParamCount])
    : m_nTopicId(topicId), m_nFieldId(fieldId) {
    for (int i = 0; i < kParamCount; ++i) m_nParams[i] = params[i];
}

void CTopicInfo::WriteValue(VARIANT* out, bool keep, double number) {
    VariantInit(out);
    if (m_nValueKind == kValueKindText) {
        out->vt = VT_BSTR;
        out->bstrVal = SysAllocStringLen(m_strValue.GetString(), static_cast<UINT>(m_strValue.GetLength()));
    } else {
        out->vt = VT_R8;
        out->dblVal = number;
    }
    if (!keep) m_bChanged = 0;
    m_bDelivered = 1;
    if (m_nAnswerStatus != kAnswerLive) {
        m_bChanged = 1;
        m_bDelivered = 0;
    }
}

void CTopicInfo::GetValue(VARIANT* out, bool keep) {
    TopicLock lock(m_lock);
    WriteValue(out, keep, m_dValue);
}

bool CTopicInfo::FileWith(CRTDDataByPeriod* owner) {
    TopicLock lock(m_lock);
    if (m_bDropped.load(std::memory_order_acquire)) return false;
    m_pOwner.store(owner, std::memory_order_release);
    m_nState.store(kStateFiled, std::memory_order_release);
    return true;
}

CRTDDataByPeriod* CTopicInfo::MarkDisconnected() {
    CRTDDataByPeriod* owner = nullptr;
    {
        // Decided under the topic lock, so that a worker filing the record at the same moment
        // either sees the dropped mark or has set the owner before we look.
        TopicLock lock(m_lock);
        owner = m_pOwner.load(std::memory_order_acquire);
        if (!owner) {
            m_bDropped.store(1, std::memory_order_release);
            return nullptr;
        }
    }
    // Last of all and outside the lock: from this store on the worker may delete the record.
    m_nState.store(kStateDisconnected, std::memory_order_release);
    return owner;
}

void CTopicInfo::SetNumber(double value, int answerStatus) {
    TopicLock lock(m_lock);
    const bool same = m_nValueKind != kValueKindText && m_dValue == value && m_nAnswerStatus == answerStatus;
    m_nChangeResult = same ? (m_nChangeResult >= 2 ? 3 : 2) : 1;
    if (!same) m_bChanged = 1;
    m_nValueKind = kValueKindNumber;
    m_dValue = value;
    m_nAnswerStatus = answerStatus;
}

void CTopicInfo::SetText(const CString& value, int answerStatus) {
    TopicLock lock(m_lock);
    const bool same =
        m_nValueKind == kValueKindText && m_strValue == value && m_nAnswerStatus == answerStatus;
    m_nChangeResult = same ? (m_nChangeResult >= 2 ? 3 : 2) : 1;
    if (!same) m_bChanged = 1;
    m_nValueKind = kValueKindText;
    m_strValue = value;
    m_nAnswerStatus = answerStatus;
}

int CTopicInfo::GetAnswerStatus() {
    TopicLock lock(m_lock);
    return m_nAnswerStatus;
}

bool CTopicInfo::IsChanged() {
    TopicLock lock(m_lock);
    return m_bChanged != 0;
}

bool CTopicInfo::IsDelivered() {
    TopicLock lock(m_lock);
    return m_bDelivered != 0;
}

CTopicInfoHIntra::CTopicInfoHIntra(int topicId, int fieldId, const int (&params)[kParamCount],
                                   const int (&intraday)[kIntradayCount])
    : CTopicInfo(topicId, fieldId, params) {
    for (int i = 0; i < kIntradayCount; ++i) m_nIntraday[i] = intraday[i];
}

CString CTopicInfoAAII::Cut(const CString& text) {
    return text.GetLength() > kTextLimit ? text.Left(kTextLimit) : text;
}

CTopicInfoAAII::CTopicInfoAAII(int topicId, int fieldId, const int (&params)[kParamCount],
                               const CString& text)
    : CTopicInfo(topicId, fieldId, params), m_strText(Cut(text)) {}

namespace {
constexpr int kNoParams[CTopicInfo::kParamCount] = {};
}

CTopicInfoFinDynamics::CTopicInfoFinDynamics(int topicId, int fieldId, const CString& sourceText,
                                             const CString& concept1, const CString& concept2,
                                             const CString& concept3, const CString& scaleCode)
    : CTopicInfoAAII(topicId, fieldId, kNoParams, sourceText),
      m_strConcepts{Cut(concept1), Cut(concept2), Cut(concept3)},
      m_strScale(Cut(scaleCode)) {
    m_bScaled = !m_strScale.IsEmpty();
    m_nDivisor = m_bScaled ? DivisorOfScaleCode(m_strScale) : 1;
}

int CTopicInfoFinDynamics::DivisorOfScaleCode(const CString& code) {
    if (code.IsEmpty()) return 1;
    if (code == L"M" || code == L"MLN") return 1000000;
    if (code == L"B" || code == L"BLN") return 1000000000;
    if (code == L"T") return 1000;
    if (code == L"H") return 100;
    // A number of its own: only the powers of ten that the scales above use.
    const std::wstring& text = code.str();
    for (wchar_t c : text)
        if (c < L'0' || c > L'9') return 1;
    if (text.size() > 10) return 1;
    const long long number = std::stoll(text);
    for (long long known : {10LL, 100LL, 1000LL, 1000000LL, 1000000000LL})
        if (number == known) return static_cast<int>(number);
    return 1;
}

void CTopicInfoFinDynamics::GetValue(VARIANT* out, bool keep) {
    TopicLock lock(m_lock);
    WriteValue(out, keep, m_bScaled ? m_dValue / m_nDivisor : m_dValue);
}

CTopicInfoAccountPosition::CTopicInfoAccountPosition(int topicId, int fieldId,
                                                     const int (&params)[kParamCount], const CString& account,
                                                     const CString& symbol)
    : CTopicInfo(topicId, fieldId, params), m_strAccount(account), m_strSymbol(symbol) {}
