#include "addin-loader/new_processing.h"

void BuildNewProcessingRequest(CRequestArray& request, const CString& symbol) {
    CString name = symbol;
    name.Trim();
    name.MakeUpper();
    request.Reset();
    request.SetRowCount(kSettingsCounterAnswerRows);
    request.CreateHeader(kRequestSettingsCounters, name, 0, 0);
    for (int row = 1; row <= kSettingsCounterAnswerRows; ++row) request.AddRow(row, 0);
}

void CNewProcessingCounters::Read(const CRequestArray& answer) {
    m_recalc = answer.GetRowNumber(1);
    m_settings = answer.GetRowNumber(2);
    for (int i = 0; i < kQuoteSources; ++i) m_sources[i] = answer.GetRowNumber(4 + i);
}

bool CNewProcessingCounters::TakeSettingsChange() {
    const bool changed = m_settings != m_settingsSeen;
    m_settingsSeen = m_settings;
    return changed;
}

bool CNewProcessingCounters::TakeRecalculationChange() {
    const bool changed = m_recalc != m_recalcSeen;
    m_recalcSeen = m_recalc;
    return changed;
}

bool CNewProcessingCounters::TakeQuoteSourceChange() {
    bool changed = false;
    for (int i = 0; i < kQuoteSources; ++i) {
        if (m_sources[i] != m_sourcesSeen[i]) changed = true;
        m_sourcesSeen[i] = m_sources[i];
    }
    return changed;
}
