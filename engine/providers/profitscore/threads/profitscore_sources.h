#pragma once
// ProfitScore's source as the engine starts it: the history connection of its data stream (1030).

void RegisterProfitScoreSources();
