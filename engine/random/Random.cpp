#include "engine/random/Random.h"

#include <cstdlib>
#include <random>

namespace engine {
namespace {

// Unseeded runs differ each time, except where REDSLICE_SEED fixes the start (the test
// environment does, so game scenes are reproducible).
uint64_t& StreamSeed() {
  static uint64_t seed = [] {
    const char* fixed = std::getenv("REDSLICE_SEED");
    return fixed && *fixed ? std::strtoull(fixed, nullptr, 10) : std::random_device{}();
  }();
  return seed;
}

std::mt19937_64& Engine() {
  static std::mt19937_64 engine{StreamSeed()};
  return engine;
}

}  // namespace

void Random::Seed(uint64_t seed) {
  StreamSeed() = seed;
  Engine().seed(seed);
}

uint64_t Random::CurrentSeed() {
  return StreamSeed();
}

uint64_t Random::Next() {
  return Engine()();
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

float Random::Value() {
  return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(Engine());
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

}  // namespace engine
