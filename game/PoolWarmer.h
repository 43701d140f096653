#pragma once
// Grows the pools of play at a level's start to the most any level of the table can have in
// flight at once, worked out from the wave table, the levels' bomb draws and how long a throw
// can stay up, so that play itself never makes an entity, a half, an effect or a stain (nor
// does a later level, with more bombs, at its start).
#include <vector>

#include "data/LevelConfig.h"
#include "data/LuanchConfig.h"

class PoolWarmer {
 public:
  // Whole entities thrown in the most crowded stretch of a given length, by group.
  struct Throws {
    int fruit = 0;
    int redPackets = 0;
    int bombs = 0;
    int Cut() const { return fruit + redPackets; }  // those that split and splash
    int All() const { return fruit + redPackets + bombs; }
  };
  // What one level can have in flight at once.
  struct InFlight {
    Throws wholes;        // per kind: every throw of a group may be of one kind
    Throws halves;        // per kind and side
    int knifeLights = 0;  // one per cut
    int splashes = 0;     // juice effects, one per fruit or red-packet cut
    int explosions = 0;   // one per bomb cut
    int stains = 0;
  };

  static constexpr float kKickUp = 3;        // the most a dynamic entity's kick adds upwards
  static constexpr float kHalfPush = 2.2f;   // the most a cut pushes a half
  static constexpr int kStainsPerCut = 5;    // the main stain, three droplets, a streak
  static constexpr float kStainSeconds = 6;  // shown, faded, rested before reuse

  // The most throws within any `seconds` of the waves (rows in order, round again from the
  // first), with the level's bomb draws; every draw that can throw counts as thrown.
  static Throws MostThrown(const std::vector<LuanchConfig>& waves, const LevelConfig& level,
                           float seconds);
  // Seconds a throw at upSpeed stays above the cull line `drop` units below its start.
  static float FlightSeconds(float upSpeed, float gravity, float drop);
  // For a level whose throws leave at up to launchSpeed upwards.
  static InFlight ForLevel(const std::vector<LuanchConfig>& waves, const LevelConfig& level,
                           float launchSpeed, float gravity, float drop);

  // The most of each that any one of the levels can have in flight, field by field.
  static InFlight ForLevels(const std::vector<LuanchConfig>& waves,
                            const std::vector<LevelConfig>& levels, float launchSpeed,
                            float gravity, float drop);

  // Warms every pool of play for the levels (the game's own speeds, gravity and field).
  static void WarmFor(const std::vector<LuanchConfig>& waves,
                      const std::vector<LevelConfig>& levels, float launchSpeed);
};
