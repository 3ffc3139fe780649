#include "engine/core/status_log_map.h"

namespace {

// The ids that have a log, each with the index of its log. 9 and 12 share one.
struct LogSlot {
    int id;
    int index;
};

constexpr LogSlot kLogSlots[] = {
    // Real-time sources.
    {1, 0},
    {2, 1},
    {3, 2},
    {5, 3},
    {6, 4},
    {7, 5},
    {8, 6},
    {9, 7},
    {12, 7},
    {11, 8},
    {13, 9},
    {14, 10},
    {15, 11},
    {16, 12},
    {17, 13},
    {18, 14},
    {19, 15},
    {20, 16},
    {21, 17},
    {22, 18},
    // Historic sources.
    {1001, 19},
    {1002, 20},
    {1003, 21},
    {1004, 22},
    {1005, 23},
    {1006, 24},
    {1007, 25},
    {1008, 26},
    {1009, 27},
    {1010, 28},
    {1011, 29},
    {1012, 30},
    {1013, 31},
    {1015, 32},
    {1016, 33},
    {1017, 34},
    {1018, 35},
    {1019, 36},
    {1020, 37},
    {1021, 38},
    {1022, 39},
    {1023, 40},
    {1024, 41},
    {1025, 42},
    {1027, 43},
    {1028, 44},
    {1029, 45},
    {1030, 46},
    {1031, 47},
    {1032, 48},
    {1033, 49},
    {1034, 50},
    {1035, 51},
    {1036, 52},
    {1037, 53},
    // FinDynamics and the main log.
    {2005, 54},
    {kMainStatusLog, 55},
};

int IndexOf(int id) {
    for (const LogSlot& slot : kLogSlots) {
        if (slot.id == id) return slot.index;
    }
    return -1;
}

}  // namespace

CStatusLogMap::CStatusLogMap() {
    all_.reserve(kLogCount);
    for (CStatusItem& log : logs_) all_.push_back(&log);
}

CStatusItem* CStatusLogMap::GetStatusLog(int id) {
    const int index = IndexOf(id);
    return index < 0 ? nullptr : &logs_[static_cast<size_t>(index)];
}

int CStatusLogMap::GetLogId(const CStatusItem* log) const {
    for (const LogSlot& slot : kLogSlots) {
        if (&logs_[static_cast<size_t>(slot.index)] == log) return slot.id;
    }
    return 0;
}
