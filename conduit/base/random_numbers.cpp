// The Windows run-time library's rand() sequence, computed the same way on every build.
#include "conduit/base/random_numbers.h"

namespace {

// The whole state of the generator; one for the library, as the run-time library keeps one.
uint32_t randomState = 1;

} // namespace

void SeedRandomNumbers(uint32_t seed) {
  randomState = seed;
}

int NextRandomNumber() {
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int>((randomState >> 16) & 0x7FFF);
}
