#pragma once
// The brokers' place in the running engine: their account holders in the options object, the
// portfolio handler behind the router, E*Trade's refresh finished on the day-quote pass, and the
// account command (hot key Z) that begins a refresh of every broker.

class CHiddenFrame;

void InstallBrokerAccounts(CHiddenFrame* frame);
