#pragma once
// The states, clips and transitions of an Animator, loaded by resource path
// ("Animations/MainMenu" → Animations/MainMenu.json beside the templates):
//   { "defaultState": "Spread",
//     "states": [
//       { "name": "Spread", "length": 0.5, "loop": false, "speed": 1,
//         "tracks": [
//           { "path": "Top", "property": "position", "keys": [[0, [0, 300, 0]], [0.5, [0, 0, 0]]]
//           }, { "path": "Top", "property": "scale", "keys": [[0, [1, 1, 1]], [0.5, [1.2, 1.2, 1]]]
//           }, { "path": "Banner", "property": "alpha", "keys": [[0, 0], [0.3, 1]] }, { "path":
//           "Banner/Glow", "property": "active", "keys": [[0, false], [0.2, true]] } ] },
//       { "name": "Shrink", "tracks": [ ... ] } ],
//     "transitions": [
//       { "from": "*", "to": "Shrink", "trigger": "Shrink" },
//       { "from": "Shrink", "to": "Spread", "exitTime": 1 } ] }
// Paths lead from the animator's object to a descendant ("" is the object itself). Keys are
// [seconds, value] in rising time order. "position" and "scale" (local, [x, y] or [x, y, z])
// and "alpha" (0..1, to the first component implementing AlphaTarget) are interpolated
// linearly; "active" switches at each key. Before the first key a track holds the first value,
// after the last the last. A state lasts its "length", or up to its last key.
// "defaultState" (default: the first state) is entered whenever the animator is enabled.
// Transitions, in file order, leave "from" (a state, or "*" for any state but the target):
//   with "trigger": as soon as the trigger is set (and "exitTime", when given, is reached);
//   without: at "exitTime", the state's normalised time (default 1, when it ends).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"
#include "engine/resources/Resources.h"

namespace engine {

enum class AnimProperty : uint8_t { Position, Scale, Alpha, Active };

struct AnimKey {
  float time = 0;
  Vec3 value{};  // alpha in x; active as x = 1 or 0
};

struct AnimTrack {
  std::string path;
  AnimProperty property = AnimProperty::Position;
  std::vector<AnimKey> keys;  // at least one, in rising time order
  Vec3 Sample(float time) const;
};

struct AnimState {
  std::string name;
  float length = 0;  // seconds
  float speed = 1;   // multiplies the animator's time
  bool loop = false;
  std::vector<AnimTrack> tracks;
};

struct AnimTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  bool hasTrigger = false;
  int trigger = 0;  // hash of the trigger's name
  bool hasExitTime = false;
  float exitTime = 1;  // normalised
};

class AnimatorController {
 public:
  // The hash triggers are known by (stable across runs: FNV-1a of the UTF-8 name).
  static int Hash(std::string_view name);

  // Parses and checks a controller; logs one error naming the file and the fault and returns
  // null when it is not usable.
  static std::shared_ptr<AnimatorController> FromText(std::string_view text, std::string path);

  const std::string& Path() const { return path_; }
  const std::vector<AnimState>& States() const { return states_; }
  const std::vector<AnimTransition>& Transitions() const { return transitions_; }
  int DefaultState() const { return defaultState_; }
  int FindState(std::string_view name) const;  // -1 when there is none
  bool UsesTrigger(int hash) const;

 private:
  std::string path_;
  std::vector<AnimState> states_;
  std::vector<AnimTransition> transitions_;
  int defaultState_ = 0;
};

template <>
struct ResourceType<AnimatorController> {
  static constexpr const char* kName = "animator controller";
  static std::vector<std::string> Extensions() { return {".json"}; }
  static std::shared_ptr<AnimatorController> Load(const std::string& file,
                                                  const std::string& resourcePath);
};

}  // namespace engine
