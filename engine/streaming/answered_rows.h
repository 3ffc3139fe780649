#pragma once
// CAnsweredRows: for each record of a batch, the row of an answer it was last updated from, with
// what the record held then (its identity and its count of value writes). A row that comes again
// byte for byte, for the same record that nothing has written since, would write nothing: the
// poller then only stamps the record's update instead of reading the row again. At rest every
// poll answers every row as the poll before did, and that compare is all it costs.
//
// Kept with a batch; belongs to the poller's thread.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class CQuote2;

class CAnsweredRows {
  public:
    explicit CAnsweredRows(std::size_t records) : rows_(records) {}

    // Whether the record at `position` of the batch was last updated from exactly `row` and has
    // not been written since.
    bool Repeats(std::size_t position, const CQuote2& record, std::string_view row) const;
    // The record at `position` was just updated from `row`, which read whole.
    void Remember(std::size_t position, const CQuote2& record, std::string_view row);
    // The record at `position` was updated from a row that is not to be skipped next time.
    void Forget(std::size_t position);

    // The longest row kept; a longer one is always read whole.
    static constexpr std::size_t kRowCapacity = 114;

  private:
    // The rows of a batch lie one after the other, each in its own fixed place, so that reading
    // an answer's rows in order walks memory in order.
    struct Row {
        std::uint64_t identity = 0;  // 0: nothing remembered
        std::uint32_t valueWrites = 0;
        std::uint16_t length = 0;
        char bytes[kRowCapacity];
    };
    static_assert(sizeof(Row) == 128);
    std::vector<Row> rows_;
};
