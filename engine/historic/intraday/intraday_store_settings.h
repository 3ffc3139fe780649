#pragma once
// The settings the intraday history store reads: the bar grid's reference time, the regular
// trading hours, the live CSV switch and the folders the CSV files go to.

#include <cstdint>
#include <memory>

#include "engine/model/intraday_day/intraday_day_slots.h"
#include "platform/win/cstring.h"

// The grid of an interval with the configured reference time and regular hours.
std::unique_ptr<CIntradayDaySlots> MakeConfiguredSlots(std::int32_t interval);
// HHMM of the end of regular trading.
std::int32_t RegularHoursEnd();
bool SaveLiveCsv();
bool BackupOnSave();
// The folder of a real-time source's intraday files ("Intraday" below its data folder for the
// sources with one).
CString IntradayCsvFolder(std::int32_t realtimeSourceId);

// With MAKEBACKUPONSAVE on, copies an existing file over its ".bak" before it is rewritten.
void KeepBackupBeforeSave(const CString& path);
// A file name with ':' written '[' and '/' written '{'.
CString SafeFileName(CString name);
