#include "com-api/tests/recording_engine.h"

#include "common/client/engine_ids.h"
#include "platform/com/bstr.h"
#include "platform/com/ole_exception.h"
#include "platform/com/safe_array.h"

CRecordingEngine::~CRecordingEngine() {
    ClearRecord();
    VariantClear(&answer_);
}

const CDispatchMap* CRecordingEngine::GetDispatchMap() const {
    static const CDispatchMap map{
        DispMethod(DISPID_GetMiscInfo, L"GetMiscInfo", &CRecordingEngine::GetMiscInfo),
        DispMethod(DISPID_GetGroupInfo, L"GetGroupInfo", &CRecordingEngine::GetGroupInfo),
    };
    return &map;
}

short CRecordingEngine::GetMiscInfo(BSTR* key, BSTR* text, double* value) {
    (void)value;
    if (key && *key && CString(*key) == L"isdataready" && !dataReady_.IsEmpty())
        SysReAllocString(text, dataReady_.GetString());
    return 0;
}

void CRecordingEngine::GetGroupInfo(VARIANT* request) {
    ++calls_;
    if (raise_) AfxThrowOleDispatchException(0, L"the recording engine refuses");
    ClearRecord();
    SAFEARRAY* array = (request->vt & VT_BYREF) ? *request->pparray : request->parray;
    LONG last = -1;
    SafeArrayGetUBound(array, 2, &last);
    rows_ = last;
    for (LONG row = 0; row <= last; ++row)
        for (int cell = 0; cell < 15; ++cell) {
            LONG at[2] = {cell, row};
            VARIANT value;
            VariantInit(&value);
            SafeArrayGetElement(array, at, &value);
            record_[{cell, row}] = value;
        }
    VARIANT status;
    VariantInit(&status);
    status.vt = VT_I2;
    status.iVal = headerStatus_;
    LONG statusAt[2] = {4, 0};
    SafeArrayPutElement(array, statusAt, &status);
    LONG answerAt[2] = {1, 1};
    if (answer_.vt != VT_EMPTY) SafeArrayPutElement(array, answerAt, &answer_);
}

void CRecordingEngine::AnswerNumber(double value) {
    VariantClear(&answer_);
    answer_.vt = VT_R8;
    answer_.dblVal = value;
}

void CRecordingEngine::AnswerLong(LONG value) {
    VariantClear(&answer_);
    answer_.vt = VT_I4;
    answer_.lVal = value;
}

void CRecordingEngine::AnswerText(const wchar_t* text) {
    VariantClear(&answer_);
    answer_.vt = VT_BSTR;
    answer_.bstrVal = SysAllocString(text);
}

void CRecordingEngine::AnswerRowStatus(SHORT status) {
    VariantClear(&answer_);
    answer_.vt = VT_I2;
    answer_.iVal = status;
}

const VARIANT& CRecordingEngine::Cell(int cell, LONG row) const {
    static const VARIANT empty{};
    auto it = record_.find({cell, row});
    return it == record_.end() ? empty : it->second;
}

LONG CRecordingEngine::Int(int cell, LONG row) const {
    const VARIANT& v = Cell(cell, row);
    return v.vt == VT_I4 ? v.lVal : (v.vt == VT_I2 ? v.iVal : -999999);
}

CString CRecordingEngine::Text(int cell, LONG row) const {
    const VARIANT& v = Cell(cell, row);
    return v.vt == VT_BSTR && v.bstrVal ? CString(v.bstrVal) : CString(L"<not text>");
}

void CRecordingEngine::ClearRecord() {
    for (auto& [at, value] : record_) VariantClear(&value);
    record_.clear();
}
