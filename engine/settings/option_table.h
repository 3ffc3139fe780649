#pragma once
// The engine's option table: every setting it holds by id with its registry value name,
// kind, default and load rule, and the settings registered as descriptors. The rows are in
// option_table.cpp.

#include <cstdint>
#include <span>

#include "common/settings/option_load_rule.h"

namespace jov::options {

// A persisted long option.
struct LongOptionRow {
    std::int32_t id;
    const wchar_t* valueName;
    std::int32_t defaultValue;
    LoadRule rule;
};

enum class TextKind : std::uint8_t {
    Plain,           // stored as typed
    Folder,          // held with a final backslash
    AaiiFolder,      // a folder whose default is the AAII program folder
    Enciphered,      // enciphered in the registry, plain in memory
    HeldEnciphered,  // held enciphered as stored; a plain view id deciphers it
};

struct StringOptionRow {
    std::int32_t id;
    const wchar_t* valueName;
    TextKind kind;
    const wchar_t* defaultValue;
};

enum class RuntimeReset : std::uint8_t { ResetAtLoad, KeptAtLoad, SetFromKeyAtLoad };

// A run-time long option: never stored.
struct RuntimeOptionRow {
    std::int32_t id;
    std::int32_t initialValue;
    RuntimeReset atLoad;
};

// A read-only id answering the deciphered text of a held-enciphered option.
struct PlainViewRow {
    std::int32_t viewId;
    std::int32_t storedId;
};

struct DescriptorDoubleRow {
    std::int32_t id;
    const wchar_t* key;
    const wchar_t* valueName;
};

struct DescriptorStringRow {
    std::int32_t id;
    const wchar_t* key;
    const wchar_t* valueName;
    const wchar_t* defaultValue;
    std::int32_t kind;
};

struct DescriptorLongRow {
    std::int32_t id;
    const wchar_t* key;
    const wchar_t* valueName;
    std::int32_t defaultValue;
    std::int32_t kind;
};

std::span<const LongOptionRow> LongOptions();
std::span<const StringOptionRow> StringOptions();
std::span<const RuntimeOptionRow> RuntimeOptions();
std::span<const PlainViewRow> PlainViews();
// Registered by the options database layer: doubles, texts and longs.
std::span<const DescriptorDoubleRow> DescriptorDoubles();
std::span<const DescriptorStringRow> DescriptorStrings();
std::span<const DescriptorLongRow> DescriptorLongs();
// Registered by the engine options object.
std::span<const DescriptorLongRow> EngineDescriptorLongs();

}  // namespace jov::options
