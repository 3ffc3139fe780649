#include "engine/aaii/xbase/xbase.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

int Fail(CODE4* context, int code) {
    if (!context) return code;
    context->errorCode = code;
    if (context->errorCallback) context->errorCallback(context, static_cast<short>(code), 0);
    return code;
}

// The file of a path as written, or one that matches it without regard to letter case.
std::filesystem::path Resolve(const char* path) {
    return path ? jov::xbase::FindFileIgnoringCase(std::filesystem::path(path)) : std::filesystem::path();
}

const jov::xbase::CdxKey* CurrentKey(DATA4* data) {
    if (!data->selected || data->position < 0) return nullptr;
    const auto& keys = data->selected->tag->Keys();
    return static_cast<std::size_t>(data->position) < keys.size() ? &keys[data->position] : nullptr;
}

void GoToPosition(DATA4* data, long position) {
    const auto& keys = data->selected->tag->Keys();
    if (position < 0 || static_cast<std::size_t>(position) >= keys.size()) {
        data->position = static_cast<long>(keys.size());
        data->record = 0;
        data->eof = true;
        return;
    }
    data->position = position;
    data->record = keys[position].record;
    data->eof = false;
}

}  // namespace

int code4initLow(CODE4* context) {
    *context = CODE4{};
    context->initialised = true;
    return r4success;
}

int code4initUndo(CODE4* context) {
    code4close(context);
    context->initialised = false;
    return r4success;
}

void code4largeOn(CODE4* context) { context->largeFiles = true; }

void error4callback(CODE4* context, ERROR4CALLBACK callback) { context->errorCallback = callback; }

int code4close(CODE4* context) {
    context->tables.clear();
    return r4success;
}

DATA4* d4open(CODE4* context, const char* path) {
    context->errorCode = 0;
    const std::filesystem::path file = Resolve(path);
    std::optional<jov::xbase::CDbfTable> table;
    if (!file.empty()) table = jov::xbase::CDbfTable::Open(file);
    if (!table) {
        Fail(context, e4open);
        return nullptr;
    }
    auto data = std::make_unique<DATA4>();
    data->context = context;
    data->table = std::move(*table);
    data->record = data->table.RecordCount() > 0 ? 1 : 0;
    data->eof = data->record == 0;
    context->tables.push_back(std::move(data));
    return context->tables.back().get();
}

INDEX4* i4open(DATA4* data, const char* path) {
    if (!data) return nullptr;
    const std::filesystem::path file = Resolve(path);
    std::optional<jov::xbase::CCdxIndex> index;
    if (!file.empty()) index = jov::xbase::CCdxIndex::Open(file, data->table.RecordCount());
    if (!index) {
        Fail(data->context, e4index);
        return nullptr;
    }
    data->index = std::make_unique<INDEX4>(INDEX4{std::move(*index), {}});
    return data->index.get();
}

TAG4* d4tag(DATA4* data, const char* name) {
    if (!data || !name) return nullptr;
    if (!data->index) {
        Fail(data->context, e4info);
        return nullptr;
    }
    const jov::xbase::CCdxTag* tag = data->index->index.FindTag(name);
    if (!tag) return nullptr;
    for (TAG4& handle : data->index->tags)
        if (handle.tag == tag) return &handle;
    data->index->tags.push_back(TAG4{tag});
    return &data->index->tags.back();
}

void d4tagSelect(DATA4* data, TAG4* tag) {
    if (!data) return;
    data->selected = tag;
    data->position = -1;
    data->lastSeekPosition = -2;
}

int d4seek(DATA4* data, const char* key) {
    if (!data || !key) return Fail(data ? data->context : nullptr, e4info);
    if (!data->selected) return r4notag;
    if (data->lastSeekPosition == -2 || data->lastSeek != key) {
        data->lastSeek = key;
        data->lastSeekPosition = data->selected->tag->Seek(key);
    }
    const long position = data->lastSeekPosition;
    if (position < 0) {
        data->record = 0;
        data->eof = true;
        return r4after;
    }
    GoToPosition(data, position);
    return r4success;
}

int d4top(DATA4* data) {
    if (!data) return Fail(nullptr, e4info);
    if (data->selected) {
        GoToPosition(data, 0);
    } else {
        data->record = data->table.RecordCount() > 0 ? 1 : 0;
        data->eof = data->record == 0;
    }
    return data->eof ? r4eof : r4success;
}

int d4skip(DATA4* data, long count) {
    if (!data) return Fail(nullptr, e4info);
    if (data->eof) return r4eof;
    if (data->selected) {
        if (!CurrentKey(data)) return r4eof;
        const long target = data->position + count;
        if (target < 0) return r4bof;
        GoToPosition(data, target);
    } else {
        const long long target = static_cast<long long>(data->record) + count;
        if (target < 1) return r4bof;
        if (target > data->table.RecordCount()) {
            data->record = 0;
            data->eof = true;
        } else {
            data->record = static_cast<std::uint32_t>(target);
        }
    }
    return data->eof ? r4eof : r4success;
}

int d4eof(DATA4* data) { return !data || data->eof ? 1 : 0; }

FIELD4* d4field(DATA4* data, const char* name) {
    if (!data || !name) return nullptr;
    const int index = data->table.FindColumnIndex(name);
    if (index < 0) return nullptr;
    if (data->fields.empty()) data->fields.resize(data->table.Columns().size());
    auto& field = data->fields[index];
    if (!field) field = std::make_unique<FIELD4>(FIELD4{data, &data->table.Columns()[index]});
    return field.get();
}

int d4close(DATA4* data) {
    if (!data) return r4success;
    auto& tables = data->context->tables;
    tables.remove_if([data](const std::unique_ptr<DATA4>& held) { return held.get() == data; });
    return r4success;
}

unsigned long f4len(FIELD4* field) { return field && field->data->record != 0 ? field->column->length : 0; }

const char* f4ptr(FIELD4* field) {
    static const char kEmpty[1] = {0};
    if (!field || field->data->record == 0) return kEmpty;
    return field->data->table.RawBytes(field->data->record, *field->column).data();
}

double f4double(FIELD4* field) {
    if (!field || field->data->record == 0) return 0.0;
    // Numbers are stored as text with a '.' decimal point, whatever the process's locale.
    std::string_view text = field->data->table.RawBytes(field->data->record, *field->column);
    while (!text.empty() && (text.front() == ' ' || text.front() == '+')) text.remove_prefix(1);
    double value = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

int f4null(FIELD4* field) {
    if (!field || field->data->record == 0) return 0;
    return field->data->table.IsNull(field->data->record, *field->column) ? 1 : 0;
}
