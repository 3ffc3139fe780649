#pragma once
// XlOperPair: one Excel value held in both XLL value forms, each with a library-owned and an
// Excel-owned flag. Every value the add-in library exchanges with Excel passes through it: it
// builds texts and numbers in the form of the running Excel (excel12Mode), reads values back as
// numbers, integers or wide texts, calls Excel, shows alerts, and hands a result back to Excel
// with the right freeing rule.
//
// The live half is oper12 in Excel 12 mode and oper otherwise; the other half is nil except
// inside a return. A half with neither flag set holds borrowed memory (an argument Excel passed
// in) that the pair never releases. A pair lives for one call of an exported function, on the
// stack of the thread Excel called; it is never shared between threads.

#include "platform/excel/xlcall.h"

class XlOperPair {
  public:
    XlOperPair();
    // As SetText on a new pair.
    explicit XlOperPair(const char* text);
    // A one-row, four-column array of numbers, owned by the pair.
    XlOperPair(double first, double second, double third, double fourth);
    // An argument Excel passed in: borrowed in its own form, converted (and owned) in the other.
    explicit XlOperPair(LPXLOPER argument);
    explicit XlOperPair(LPXLOPER12 argument);
    ~XlOperPair();
    XlOperPair(const XlOperPair&) = delete;
    XlOperPair& operator=(const XlOperPair&) = delete;

    // Releases both halves by their flags and leaves the pair nil.
    void Free();
    // Replaces the value by a text (UTF-8; null or empty gives nil); returns the argument.
    const char* SetText(const char* text);
    // Replaces the value by a number, or by an Excel error value.
    void SetNumber(double value);
    void SetInt(int value);
    void SetError(int code);
    // Appends to the held text (a non-text is first turned into Excel's text for it).
    void AppendText(const char* text);
    // Held text: appends the other value as text; held number: adds the other value.
    void Add(XlOperPair& other);
    int AsInt();
    double AsNumber();
    // A new zero-terminated UTF-16 copy of the value as text (release it with free), or null.
    XCHAR* AsWideText();

    // Hands the value to Excel in the older (ReturnXloper) or Excel 12 form: moves it into the
    // thread's return slot, marks it for Excel's freeing rule and empties the pair; null when no
    // slot can be had or a borrowed value cannot be copied.
    LPXLOPER ReturnXloper();
    LPXLOPER12 ReturnXloper12();

    // Calls an Excel function without arguments; its result becomes the value, owned by Excel.
    int CallExcel(int function);
    // Calls xlfRegister / any function with the live halves of the arguments; -1 (and no call)
    // for a negative count or function, or more arguments than the form allows (255 / 30).
    int CallRegister(int count, XlOperPair** arguments);
    int CallExcelArgs(int function, int count, XlOperPair** arguments);
    // Shows the value with Excel's ALERT (type 1 to 3; others become 2); true when Excel answers
    // TRUE.
    bool Alert(int type);

    // The special-purpose formulas answered inside the library.
    // Sets the value to the text with its UTF-16 units in reverse order.
    void ReverseText(const char* text);
    // Sets the value to the answer of the chart-settings formula.
    void ChangeChartSettings(const char* sheet, const char* chart, const char* item, double value);

    bool IsNil() const;
    bool IsText() const;

    XLOPER oper;
    bool operOwnedByDll = false;
    bool operOwnedByExcel = false;
    XLOPER12 oper12;
    bool oper12OwnedByDll = false;
    bool oper12OwnedByExcel = false;

  private:
    void FreeOper();
    void FreeOper12();
    // The live half replaced by a value this library allocated.
    void TakeOwned(const XLOPER& value);
    void TakeOwned12(const XLOPER12& value);
    // Coerces the live half with xlCoerce into `type`; false when Excel cannot.
    bool Coerce(WORD type, XLOPER& out);
    bool Coerce12(WORD type, XLOPER12& out);
};
