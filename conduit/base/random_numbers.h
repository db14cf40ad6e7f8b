// The conduit's pseudo-random generator, which draws the letters of new category database
// names: the linear congruential generator of the Windows run-time library's rand(), kept here
// so that one seed draws the same names on every build.
#pragma once

#include <cstdint>

// Starts the sequence again from seed, as srand(seed) does.
void SeedRandomNumbers(uint32_t seed);

// The next value of the sequence, 0 to 32767: what rand() answers after srand(seed) and as many
// calls before it. Unseeded, the sequence starts as after srand(1).
int NextRandomNumber();
