#pragma once
// The stored rows of one calculator: one row of output values per bar fed, oldest bar first.
// Rows live in one flat array (row k at k x outputCount) so that a pass appends without an
// allocation per bar and a read by position is a direct index.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

class CCalcBaseData {
  public:
    static constexpr std::int32_t kMaxValuesPerRow = 6;

    // created: the local OLE date and time the rows were made (or read back).
    CCalcBaseData(std::int32_t outputCount, double created);
    virtual ~CCalcBaseData() = default;

    // Appends a row of outputCount values: the arguments in order, as far as the row reaches.
    void AppendRow(double v0, double v1 = 0.0, double v2 = 0.0, double v3 = 0.0, double v4 = 0.0,
                   double v5 = 0.0);
    // Appends a row from the first outputCount values at `values`.
    void AppendRowFrom(const double* values) {
        double* row = NewRow();
        for (std::int32_t i = 0; i < width_; ++i) row[i] = values[i];
    }
    // Appends a row from the values the pointers show (one per value of the row).
    void AppendRowOf(const double* const* values) {
        double* row = NewRow();
        for (std::int32_t i = 0; i < width_; ++i) row[i] = *values[i];
    }
    // Appends a row of the values given, one per value of the row, as they are at hand (without
    // reading them back through pointers); a row of another width takes them as AppendRow does.
    template <typename... Values>
    void AppendValues(Values... values) {
        constexpr std::int32_t count = static_cast<std::int32_t>(sizeof...(Values));
        if (width_ != count) {
            const double given[] = {values...};
            double* row = NewRow();
            for (std::int32_t i = 0; i < width_; ++i) row[i] = i < count ? given[i] : 0.0;
            return;
        }
        double* row = NewRow();
        std::int32_t i = 0;
        ((row[i++] = values), ...);
    }
    // Appends `count` rows at once and returns where the first of them begins; the caller writes
    // every value of them.
    double* AppendRows(std::int32_t count) {
        Reserve(rowCount_ + count);
        double* rows = values_.get() + used_;
        used_ += static_cast<size_t>(count) * static_cast<size_t>(width_);
        rowCount_ += count;
        return rows;
    }
    // Makes room for that many rows in all, so that a pass of about that many bars does not
    // grow the array on its way.
    void Reserve(std::int32_t rows) {
        if (rows > 0) GrowTo(static_cast<size_t>(rows) * static_cast<size_t>(width_));
    }

    std::int32_t RowCount() const { return rowCount_; }
    std::int32_t OutputCount() const { return outputCount_; }
    // Values kept per row: the smaller of outputCount and six.
    std::int32_t Width() const { return width_; }
    // The value of row (0 the oldest) in the 1-based column; the caller keeps both in range.
    double Value(std::int32_t row, std::int32_t column) const {
        return values_[static_cast<size_t>(row) * static_cast<size_t>(width_) +
                       static_cast<size_t>(column - 1)];
    }
    double Created() const { return created_; }
    // Every stored value, row after row.
    const double* Data() const { return values_.get(); }
    size_t ValueCount() const { return used_; }

  private:
    // The place of a new row (counted already): a row is appended once per bar of every
    // calculator of a pass, so it checks the room once and writes its values through a plain
    // pointer, without the per-value bookkeeping of a vector's push_back.
    double* NewRow() {
        const size_t width = static_cast<size_t>(width_);
        if (capacity_ - used_ < width) [[unlikely]]
            GrowTo(std::max(2 * capacity_, used_ + std::max<size_t>(width, 64)));
        double* row = values_.get() + used_;
        used_ += width;
        ++rowCount_;
        return row;
    }
    // Keeps the stored values in an array of at least `capacity` values.
    void GrowTo(size_t capacity);

    std::int32_t outputCount_;
    std::int32_t width_;
    std::int32_t rowCount_ = 0;
    double created_;
    // The values live in an array that is not zeroed first: every value is written once.
    std::unique_ptr<double[]> values_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};
