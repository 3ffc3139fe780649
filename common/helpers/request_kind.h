#pragma once
// The request kind of a field id, taken from the id's range alone (no catalogue look-up). It
// decides which handler answers a request, in the engine and in the clients that build them.

// Kinds: 0 history, 1 day quote, 2 other quote-handler fields, 3 AAII, 4 historical thread
// (no field, portfolio-grid columns), 6 FinDynamics, 7 intraday history, 8 portfolio and
// account fields.
int GetRequestKind(int fieldId);
