#pragma once
// Cooperative stopping for every thread that may wait on the port.
//
// Each long-lived thread installs its std::stop_token as the thread's current
// token; every wait in the port layer (read time-outs, handshake waits,
// BusyDelay) watches it, so a stop request ends the wait within a few tens of
// milliseconds. The user-interface thread has no token and never stops early.
#include <chrono>
#include <stop_token>

void SetCurrentStopToken(std::stop_token token);
std::stop_token CurrentStopToken();
bool CurrentThreadStopRequested();

// Sleeps until the deadline on the steady clock; returns false when the
// current thread was asked to stop first. Never spins.
bool SleepUntil(std::chrono::steady_clock::time_point deadline);

// Waits ms milliseconds (returns early only on a stop request of the calling thread).
void BusyDelay(int ms);
