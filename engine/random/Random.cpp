#include "engine/random/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937_64& Engine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

}  // namespace

void Random::Seed(uint64_t seed) { Engine().seed(seed); }

uint64_t Random::Next() { return Engine()(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(Engine());
}

float Random::Value() { return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(Engine()); }

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

}  // namespace engine
