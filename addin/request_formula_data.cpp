#include "addin/request_formula_data.h"

#include <string>

#include "addin/addin_state.h"
#include "addin/loader_link.h"
#include "addin/value_conversions.h"
#include "addin/xl_oper_pair.h"
#include "addin/xloper_functions.h"
#include "common/catalogue/field_ids.h"
#include "platform/com/variant.h"
#include "platform/win/text_convert.h"

namespace {

// The operands of one RTD call, in order: the server's identifier, the server, then the topic
// strings. They live in place, since every formula that reads a live value builds them anew.
class RtdOperands {
  public:
    // Room for every form below: the id, three texts, all the numbers and four more texts.
    static constexpr int kMaxOperands = 2 + 1 + 3 + FormulaRequest::kNumberCount + 4;

    void Text(const char* text) { Add().SetText(text); }
    void Text(const RecordText& text) { Add().SetText(CString(text).ToUtf8().c_str()); }
    void Number(std::int32_t value) { Add().SetNumber(value); }
    void Nil() { Add(); }
    // The index form's text goes in without passing through the 8-bit code page.
    void WideText(const RecordText& text) {
        XlOperPair& pair = Add();
        std::u16string units = jov::Utf16FromWide(text.GetString());
        if (excel12Mode) {
            pair.oper12.val.str = WideToCountedWide(units.c_str());
            pair.oper12.xltype = pair.oper12.val.str ? xltypeStr : xltypeNil;
            pair.oper12OwnedByDll = true;
        } else {
            pair.oper.val.str = WideToCountedBytes(units.c_str());
            pair.oper.xltype = pair.oper.val.str ? xltypeStr : xltypeNil;
            pair.operOwnedByDll = true;
        }
    }
    int Count() const { return count_; }
    XlOperPair** Pointers() { return pointers_; }

  private:
    XlOperPair& Add() {
        XlOperPair& pair = pairs_[count_];
        pointers_[count_++] = &pair;
        return pair;
    }
    XlOperPair pairs_[kMaxOperands];
    XlOperPair* pointers_[kMaxOperands] = {};
    int count_ = 0;
};

void AddNumbers(RtdOperands& operands, const FormulaRequest& request, int count) {
    for (int i = 0; i < count; ++i) operands.Number(request.numbers[i]);
}

void BuildTopics(RtdOperands& operands, const FormulaRequest& request) {
    const std::int32_t id = request.id;
    operands.Number(id);
    if (IsFinDynamicsField(id)) {
        operands.Text(request.symbol);
        operands.Text(request.source);
        AddNumbers(operands, request, 6);
        operands.Text(request.extraText1);
        operands.Text(request.extraText2);
        operands.Text(request.extraText3);
        operands.Text(request.extraText4);
    } else if (IsIndexTextField(id)) {
        operands.Text(request.symbol);
        operands.Text(request.source);
        AddNumbers(operands, request, 6);
        operands.WideText(request.extraText1);
    } else if (request.extended == 1) {
        operands.Text(request.symbol);
        operands.Text(request.source);
        AddNumbers(operands, request, FormulaRequest::kNumberCount);
    } else if (request.requestKind == FormulaRequest::kPositionRequestKind) {
        operands.Text(request.account);
        operands.Text(request.source);
        operands.Text(request.symbol);
        AddNumbers(operands, request, 5);
    } else {
        operands.Text(request.symbol);
        operands.Text(request.source);
        AddNumbers(operands, request, 6);
    }
}

}  // namespace

extern "C" bool CallRTD(FormulaRequest* request) {
    if (!request) return false;
    RtdOperands operands;
    operands.Text(request->useBridge ? bridgeProgId : inprocProgId);
    operands.Nil();  // the server: this machine
    BuildTopics(operands, *request);
    XlOperPair value;
    if (value.CallExcelArgs(xlfRtd, operands.Count(), operands.Pointers()) != xlretSuccess) return false;

    VARIANT answer;
    if (excel12Mode)
        Xloper12ToVariant(&value.oper12, &answer, true);
    else
        XloperToVariant(&value.oper, &answer, true);
    value.Free();
    switch (answer.vt) {
        case VT_R8:
            request->answerIsText = 0;
            if (answer.dblVal == kRtdNoDataYet)
                request->noDataYet = 1;
            else
                request->answerNumber = answer.dblVal;
            break;
        case VT_BSTR:
            request->SetAnswerText(CString(answer.bstrVal ? answer.bstrVal : L""));
            break;
        case VT_I2:
        case VT_I4:
            // Whole numbers: the value as a number.
            request->answerIsText = 0;
            request->answerNumber = answer.vt == VT_I2 ? answer.iVal : answer.lVal;
            break;
        case VT_BOOL:
            request->answerIsText = 0;
            request->answerNumber = answer.boolVal ? 1.0 : 0.0;
            break;
        case VT_ERROR: {
            // No RTD server could be had, or it went away: the cell says so as an error text,
            // never as a 0 that would pass for a price.
            const char* text = XlErrorText(static_cast<int>(answer.scode - kExcelErrorBase));
            request->SetAnswerText(CString(text ? text : "#N/A"));
            break;
        }
        default:
            // An empty value or an array: the number 0.
            request->answerIsText = 0;
            request->answerNumber = 0.0;
            break;
    }
    VariantClear(&answer);
    return true;
}

void RequestFormulaData(XlOperPair& result, FormulaRequest& request) {
    LoaderLink::DataRequest(&request);
    if (!rtdEnabled || request.direct == 1)
        Excel4(xlfVolatile, nullptr, 1, request.volatileFlag == 1 ? &xlTrue : &xlFalse);
    else
        CallRTD(&request);
    if (request.noDataYet == 1) {
        result.SetText("#jov");
        return;
    }
    request.ApplyStatusText();
    if (request.answerIsText == 1)
        result.SetText(CString(request.answerText).ToUtf8().c_str());
    else
        result.SetNumber(request.answerNumber);
}
