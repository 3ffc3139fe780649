#pragma once
// IQFeed's sources as the engine starts them: the streaming thread with its receiver of the
// feed's level-1 lines, and the transfers that the historic thread runs for IQFeed's history.

void RegisterIQFeedSources();
