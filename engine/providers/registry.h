#pragma once
// Every provider's sources, registered once at start-up before the quote sets and the historic
// thread start: the streaming thread classes of the real-time sources, the history connections
// of the historical ones, what the historic core asks of a provider's historical sources, and
// the database updaters. A new provider adds its folder's registration here.

void RegisterProviderSources();
