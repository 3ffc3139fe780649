#pragma once
// BarChart's sources as the engine starts them: the streaming thread that holds its quotes (15)
// and the history connection of its historical source (1029).

void RegisterBarChartSources();
