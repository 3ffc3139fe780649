#pragma once
// IQFeed's source as the engine starts it: the streaming thread with its receiver of the feed's
// level-1 lines.

void RegisterIQFeedSources();
