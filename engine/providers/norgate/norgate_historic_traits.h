#pragma once
// Norgate's traits for the historic core: each Norgate source's stored symbols are checked against
// the dates its Norgate table lists.

// Called once at start-up, before the historic thread starts.
void RegisterNorgateHistoricTraits();
