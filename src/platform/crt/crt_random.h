// The C run time's random generator, as the stars' starting phases were first drawn with it: a
// 32-bit linear congruential state, the next state being state × 22695477 + 1 (mod 2^32), each
// result bits 16 to 30 of the new state. Kept here so that every platform draws the same phases
// from the same seed (the C libraries we build against each have a generator of their own).
#pragma once

namespace crt {

constexpr int kRandMax = 0x7FFF;

// Sets the state to `seed` and draws one number, which is thrown away.
void srand(unsigned int seed);

// The next number, 0 to kRandMax.
int rand();

} // namespace crt
