// The time of day, as the conduit and the stand-in Palm desktop read it: the system's clock, or
// for tests one fixed time, so that two runs of one input write the same bytes.
#pragma once

#include <ctime>
#include <string>

// The current time in seconds since 1970-01-01 UTC. When the environment variable
// WEBTRAY_FIXED_TIME holds a number of such seconds (decimal digits only), that number
// instead, on every call: a seam for tests, which users never set.
std::time_t CurrentTime();

// time in UTC as strftime's format spells it ("%Y%m%d-%H%M%S"); at most 63 bytes.
std::string UtcTimeText(std::time_t time, const char *format);

// True when WEBTRAY_FIXED_TIME fixes the time: what else a run draws at random (the stand-in
// handheld's ids) is then drawn from that time, too.
bool ClockIsFixed();
