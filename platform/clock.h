// The time of day, as the conduit and the stand-in Palm desktop read it: the system's clock, or
// for tests one fixed time, so that two runs of one input write the same bytes.
#pragma once

#include <ctime>

// The current time in seconds since 1970-01-01 UTC. When the environment variable
// WEBTRAY_FIXED_TIME holds a number of such seconds (decimal digits only), that number
// instead, on every call: a seam for tests, which users never set.
std::time_t CurrentTime();

// True when WEBTRAY_FIXED_TIME fixes the time: what else a run draws at random (the stand-in
// handheld's ids) is then drawn from that time, too.
bool ClockIsFixed();
