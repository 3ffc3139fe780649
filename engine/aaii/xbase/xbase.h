#pragma once
// The xBase calls the AAII reader makes, over our DBF and CDX reader: a context through which
// tables are opened, the tables with their current record and selected tag, and the fields of
// the current record. Failures are silent: a call that fails sets the context's error code
// (and calls the error callback, which the reader installs as a function that does nothing)
// and returns its documented failure value.

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/aaii/xbase/cdx_index.h"
#include "engine/aaii/xbase/dbf_table.h"

struct CODE4;
struct DATA4;
using ERROR4CALLBACK = void (*)(CODE4* context, short errorCode, long extra);

inline constexpr int e4open = -60;
inline constexpr int e4index = -310;
inline constexpr int e4info = -970;
inline constexpr int r4success = 0;
inline constexpr int r4after = 2;
inline constexpr int r4eof = 3;
inline constexpr int r4bof = 4;
inline constexpr int r4notag = 5;

struct FIELD4 {
    DATA4* data = nullptr;
    const jov::xbase::DbfColumn* column = nullptr;
};

struct TAG4 {
    const jov::xbase::CCdxTag* tag = nullptr;
};

struct INDEX4 {
    jov::xbase::CCdxIndex index;
    std::list<TAG4> tags;  // handles given out, stable while the table is open
};

struct DATA4 {
    CODE4* context = nullptr;
    jov::xbase::CDbfTable table;
    std::unique_ptr<INDEX4> index;
    std::vector<std::unique_ptr<FIELD4>> fields;  // by column, made when first asked for
    const TAG4* selected = nullptr;
    std::uint32_t record = 0;  // current record, 0 when none
    long position = -1;        // position in the selected tag's order, -1 when none
    bool eof = false;
    // The last key sought and its position: a table is only read, so the same seek again finds
    // the same record.
    std::string lastSeek;
    long lastSeekPosition = -2;
};

struct CODE4 {
    int errorCode = 0;
    bool initialised = false;
    bool largeFiles = false;
    ERROR4CALLBACK errorCallback = nullptr;
    // Option fields the reader clears after initialising; kept for their contract only.
    int autoOpen = 1;
    int errOff = 0;
    char safety = 1;
    std::list<std::unique_ptr<DATA4>> tables;
};

int code4initLow(CODE4* context);
int code4initUndo(CODE4* context);
void code4largeOn(CODE4* context);
void error4callback(CODE4* context, ERROR4CALLBACK callback);
int code4close(CODE4* context);

DATA4* d4open(CODE4* context, const char* path);
INDEX4* i4open(DATA4* data, const char* path);
TAG4* d4tag(DATA4* data, const char* name);
void d4tagSelect(DATA4* data, TAG4* tag);
int d4seek(DATA4* data, const char* key);
int d4top(DATA4* data);
int d4skip(DATA4* data, long count);
int d4eof(DATA4* data);
FIELD4* d4field(DATA4* data, const char* name);
int d4close(DATA4* data);

unsigned long f4len(FIELD4* field);
const char* f4ptr(FIELD4* field);
double f4double(FIELD4* field);
int f4null(FIELD4* field);
