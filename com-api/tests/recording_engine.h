#pragma once
// A stand-in for the engine document inside the test process: it keeps a copy of every cell of
// the last request it was sent and answers with what the test set (answer cell, header status,
// the "isdataready" text), or raises an error.

#include <map>
#include <string>
#include <utility>

#include "platform/com/automation_object.h"
#include "platform/com/variant.h"
#include "platform/win/cstring.h"

class CRecordingEngine : public CAutomationObject {
  public:
    ~CRecordingEngine() override;
    const CDispatchMap* GetDispatchMap() const override;

    short GetMiscInfo(BSTR* key, BSTR* text, double* value);
    void GetGroupInfo(VARIANT* request);

    // What the next answers hold.
    void AnswerNumber(double value);
    void AnswerLong(LONG value);
    void AnswerText(const wchar_t* text);
    void AnswerRowStatus(SHORT status);
    void AnswerHeaderStatus(SHORT status) { headerStatus_ = status; }
    void AnswerDataReady(const wchar_t* text) { dataReady_ = text; }
    void RaiseErrors(bool raise) { raise_ = raise; }

    int Calls() const { return calls_; }
    // The last request's cell (cell, row); VT_EMPTY when it was not there.
    const VARIANT& Cell(int cell, LONG row) const;
    LONG Int(int cell, LONG row) const;
    CString Text(int cell, LONG row) const;
    LONG Rows() const { return rows_; }

  private:
    void ClearRecord();

    VARIANT answer_{};
    SHORT headerStatus_ = 0;
    CString dataReady_;
    bool raise_ = false;
    int calls_ = 0;
    LONG rows_ = -1;
    std::map<std::pair<int, LONG>, VARIANT> record_;
};
