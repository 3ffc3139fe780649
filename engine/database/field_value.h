#pragma once
// Column values of a record: typed holders that know whether they were set or loaded and
// whether the next store must write them, and the per-record array that holds them by column.
// Values change from outside data only through SetIfDifferent, so a store writes only what
// really changed; loads from the database never mark a value changed. A value that has none (a
// new record's value never set, or a column stored empty) takes whatever it is given.

#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/win/cstring.h"

class CVDBFieldValNew {
  public:
    enum Kind : std::int32_t { kText = 0, kDouble = 1, kLong = 2, kBool = 4 };

    explicit CVDBFieldValNew(Kind kind) : kind_(kind) {}
    virtual ~CVDBFieldValNew() = default;

    virtual void LoadBool(bool) {}
    virtual void LoadLong(std::int32_t) {}
    virtual void LoadDouble(double) {}
    virtual void LoadText(const CString&) {}
    virtual std::int32_t GetLong() const { return 0; }
    virtual double GetDouble() const { return 0.0; }
    virtual CString GetText() const { return CString(); }
    virtual bool GetBool() const { return false; }
    // Empties the value and its changed flag; has-value stays as it was.
    virtual void Clear() = 0;

    std::int32_t ColumnIndex() const { return columnIndex_; }
    void SetColumnIndex(std::int32_t index) { columnIndex_ = index; }
    Kind GetKind() const { return kind_; }
    bool HasValue() const { return hasValue_; }
    bool IsChanged() const { return changed_; }
    bool IsKey() const { return key_; }
    void SetKey(bool key) { key_ = key; }
    void SetChanged(bool changed) { changed_ = changed; }
    void SetHasValue(bool hasValue) { hasValue_ = hasValue; }

  protected:
    // A load: the value comes from the database and needs no writing back.
    void MarkLoaded() {
        hasValue_ = true;
        changed_ = false;
    }
    // A change from outside data: stored at the next store.
    void MarkSet() {
        hasValue_ = true;
        changed_ = true;
    }

  private:
    std::int32_t columnIndex_ = -1;
    Kind kind_;
    bool hasValue_ = false;
    bool changed_ = false;
    bool key_ = false;
};

class CVDBFieldValNewCString : public CVDBFieldValNew {
  public:
    CVDBFieldValNewCString() : CVDBFieldValNew(kText) {}
    void LoadText(const CString& text) override {
        value_ = text;
        MarkLoaded();
    }
    CString GetText() const override { return value_; }
    void Clear() override {
        value_.Empty();
        SetChanged(false);
    }
    // The update rule for text: different when unequal, case-sensitive. True when it changed.
    bool SetIfDifferent(const CString& text);

  private:
    CString value_;
};

class CVDBFieldValNewDouble : public CVDBFieldValNew {
  public:
    CVDBFieldValNewDouble() : CVDBFieldValNew(kDouble) {}
    void LoadDouble(double x) override {
        value_ = x;
        MarkLoaded();
    }
    double GetDouble() const override { return value_; }
    void Clear() override {
        value_ = 0.0;
        SetChanged(false);
    }
    // The update rule for doubles: see IsDifferentDouble. True when it changed. Inline: a bar
    // store writes a hundred of them per row.
    bool SetIfDifferent(double x);

  private:
    double value_ = 0.0;
};

class CVDBFieldValNewLong : public CVDBFieldValNew {
  public:
    CVDBFieldValNewLong() : CVDBFieldValNew(kLong) {}
    void LoadLong(std::int32_t n) override {
        value_ = n;
        MarkLoaded();
    }
    std::int32_t GetLong() const override { return value_; }
    double GetDouble() const override { return value_; }
    void Clear() override {
        value_ = 0;
        SetChanged(false);
    }
    bool SetIfDifferent(std::int32_t n);

  private:
    std::int32_t value_ = 0;
};

class CVDBFieldValNewBool : public CVDBFieldValNew {
  public:
    CVDBFieldValNewBool() : CVDBFieldValNew(kBool) {}
    void LoadBool(bool b) override {
        value_ = b;
        MarkLoaded();
    }
    bool GetBool() const override { return value_; }
    void Clear() override {
        value_ = false;
        SetChanged(false);
    }
    bool SetIfDifferent(bool b);

  private:
    bool value_ = false;
};

// A double counts as changed when it differs from the held value and the held value is exactly
// 0 or the difference is at least 1e-6; a NaN on either side always counts.
inline bool IsDifferentDouble(double stored, double incoming) {
    if (std::isnan(stored) || std::isnan(incoming)) return true;
    if (stored == incoming) return false;
    return stored == 0.0 || std::fabs(incoming - stored) >= 1e-6;
}

inline bool CVDBFieldValNewDouble::SetIfDifferent(double x) {
    if (HasValue() && !IsDifferentDouble(value_, x)) return false;
    value_ = x;
    MarkSet();
    return true;
}

class CVDBFieldValArray {
  public:
    explicit CVDBFieldValArray(std::int32_t columnCount);
    CVDBFieldValArray(const CVDBFieldValArray&) = delete;
    CVDBFieldValArray& operator=(const CVDBFieldValArray&) = delete;

    // Puts the value in an empty slot and gives it the column index (throws
    // CVDBInvalidArgument for an index outside the columns).
    void RegisterValue(CVDBFieldValNew* value, std::int32_t columnIndex);
    // The built-in 32-bit value becomes column 1, a key column; the record is value-keyed.
    void MarkSecondColumnUsed();

    // Start a new record with that key (an empty text keeps the current key text).
    void SetKeyText(const CString& text);
    void SetKeyTextLong(const CString& text, std::int32_t n);
    void SetKeyTextLongDouble(const CString& text, std::int32_t n, double x);

    bool IsAnyChanged() const;
    void ClearChangedFlags();
    void ClearValues();

    std::int32_t ColumnCount() const { return columnCount_; }
    std::int32_t KeyColumnCount() const { return keyColumnCount_; }
    // Null for an unregistered slot; throws CVDBInvalidArgument outside the columns.
    CVDBFieldValNew* Slot(std::int32_t columnIndex) const;
    const std::vector<CVDBFieldValNew*>& Slots() const { return slots_; }

    CVDBFieldValNewCString& KeyText() { return texts_[2]; }
    const CVDBFieldValNewCString& KeyText() const { return texts_[2]; }
    CVDBFieldValNewCString& BuiltInText(int i) { return texts_[i]; }
    CVDBFieldValNewLong& BuiltInLong() { return number_; }
    CVDBFieldValNewDouble& BuiltInDouble(int i) { return doubles_[i]; }

    bool IsNewRecord() const { return newRecord_; }
    void SetNewRecord(bool isNew) { newRecord_ = isNew; }
    bool IsValueKeyed() const { return valueKeyed_; }
    void SetValueKeyed(bool keyed) { valueKeyed_ = keyed; }
    // A new record stores its values never set as empty columns instead of 0 or empty texts,
    // so that a reader can tell a value never given from a 0.
    bool StoresUnsetAsEmpty() const { return unsetAsEmpty_; }
    void SetStoresUnsetAsEmpty(bool empty) { unsetAsEmpty_ = empty; }

  private:
    std::int32_t columnCount_;
    std::int32_t keyColumnCount_ = 0;
    std::vector<CVDBFieldValNew*> slots_;
    CVDBFieldValNewCString texts_[3];
    CVDBFieldValNewLong number_;
    CVDBFieldValNewDouble doubles_[2];
    bool newRecord_ = false;
    bool unsetAsEmpty_ = false;
    bool valueKeyed_ = false;
};
