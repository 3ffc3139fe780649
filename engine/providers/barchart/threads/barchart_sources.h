#pragma once
// BarChart's source as the engine starts it: the streaming thread that holds its quotes (15).

void RegisterBarChartSources();
