#pragma once
// Tells the user of every damaged settings file that the registry layer found and kept aside
// since the process started: one line each, on the main status log and standard error.

// "Settings file damaged; kept as <path>; settings are back to their defaults".
void ReportKeptSettingsFiles();
