/*
 * Turns a controller's JSON into checked states and transitions, and samples single tracks.
 * ResourceType::Load reads the file and hands the text to FromText, which parses it into plain
 * records and then builds the states before the transitions, because transitions name states in
 * the file but store their indexes. A fault on the way throws, gathers the state and track name as
 * it rises, and ends as one logged error and a null result. Code that plays a controller can
 * therefore rely on valid indexes and on tracks that have keys.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>
#include <optional>

#include "engine/files/Files.h"
#include "engine/json/FieldList.h"
#include "engine/json/Json.h"
#include "engine/json/MathCodecs.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// The file's shape, read by field lists; Build() turns it into the checked controller.
struct TrackRecord {
  std::string path;
  std::string property;
  // Kept as raw JSON because the shape of a key's value depends on the property, which KeyValue
  // resolves.
  json::Json keys;
  static const json::FieldList<TrackRecord>& Fields() {
    static const auto fields = json::FieldList<TrackRecord>()
                                   .Add("path", &TrackRecord::path)
                                   .Add("property", &TrackRecord::property)
                                   .Add("keys", &TrackRecord::keys);
    return fields;
  }
};

struct StateRecord {
  std::string name;
  // Optional, so that an explicit 0 can be told from a length left out, which BuildState derives.
  std::optional<float> length;
  float speed = 1;
  bool loop = false;
  std::vector<TrackRecord> tracks;
  static const json::FieldList<StateRecord>& Fields() {
    static const auto fields = json::FieldList<StateRecord>()
                                   .Add("name", &StateRecord::name)
                                   .Add("length", &StateRecord::length)
                                   .Add("speed", &StateRecord::speed)
                                   .Add("loop", &StateRecord::loop)
                                   .Add("tracks", &StateRecord::tracks);
    return fields;
  }
};

struct TransitionRecord {
  std::string from = "*";
  std::string to;
  std::optional<std::string> trigger;
  std::optional<float> exitTime;
  static const json::FieldList<TransitionRecord>& Fields() {
    static const auto fields = json::FieldList<TransitionRecord>()
                                   .Add("from", &TransitionRecord::from)
                                   .Add("to", &TransitionRecord::to)
                                   .Add("trigger", &TransitionRecord::trigger)
                                   .Add("exitTime", &TransitionRecord::exitTime);
    return fields;
  }
};

struct ControllerRecord {
  std::optional<std::string> defaultState;
  std::vector<StateRecord> states;
  std::vector<TransitionRecord> transitions;
  static const json::FieldList<ControllerRecord>& Fields() {
    static const auto fields = json::FieldList<ControllerRecord>()
                                   .Add("defaultState", &ControllerRecord::defaultState)
                                   .Add("states", &ControllerRecord::states)
                                   .Add("transitions", &ControllerRecord::transitions);
    return fields;
  }
};

struct Fault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

AnimProperty PropertyNamed(const std::string& name) {
  if (name == "position") return AnimProperty::Position;
  if (name == "scale") return AnimProperty::Scale;
  if (name == "alpha") return AnimProperty::Alpha;
  if (name == "active") return AnimProperty::Active;
  throw Fault("unknown property \"" + name + "\" (position, scale, alpha or active)");
}

// Packs each kind of value into a Vec3 so that one key type serves all tracks: alpha 0.3 becomes
// (0.3, 0, 0) and true becomes (1, 0, 0).
Vec3 KeyValue(const json::Json& value, AnimProperty property) {
  switch (property) {
    case AnimProperty::Position:
    case AnimProperty::Scale: {
      Vec3 v;
      json::Codec<Vec3>::Read(value, v, nullptr);
      return v;
    }
    case AnimProperty::Alpha:
      if (!value.is_number()) throw Fault("an alpha key needs a number");
      return {value.get<float>(), 0, 0};
    case AnimProperty::Active:
      if (!value.is_boolean()) throw Fault("an active key needs true or false");
      return {value.get<bool>() ? 1.0f : 0.0f, 0, 0};
  }
  return {};
}

AnimTrack BuildTrack(const TrackRecord& record) {
  AnimTrack track{record.path, PropertyNamed(record.property), {}};
  if (!record.keys.is_array() || record.keys.empty()) throw Fault("a track needs keys");
  for (const json::Json& key : record.keys) {
    if (!key.is_array() || key.size() != 2 || !key[0].is_number())
      throw Fault("a key is [seconds, value]");
    float time = key[0].get<float>();
    // Written as a negation so that NaN fails too. Equal times pass: two keys at 0.5 make a jump.
    if (!(time >= 0) || (!track.keys.empty() && time < track.keys.back().time))
      throw Fault("key times must rise from 0");
    track.keys.push_back({time, KeyValue(key[1], track.property)});
  }
  return track;
}

AnimState BuildState(const StateRecord& record) {
  if (record.name.empty()) throw Fault("a state needs a name");
  if (!(record.speed >= 0)) throw Fault("state \"" + record.name + "\": speed below 0");
  AnimState state{record.name, 0, record.speed, record.loop, {}};
  for (const TrackRecord& t : record.tracks) {
    try {
      state.tracks.push_back(BuildTrack(t));
    } catch (const std::exception& e) {
      throw Fault("state \"" + record.name + "\", track \"" + t.path + "\": " + e.what());
    }
    // BuildTrack refuses a track without keys, so both back() calls have an element.
    state.length = std::max(state.length, state.tracks.back().keys.back().time);
  }
  if (record.length) {
    if (!(*record.length >= 0)) throw Fault("state \"" + record.name + "\": length below 0");
    // A given length wins even when shorter: with keys up to 0.5 and length 0.3 the rest does not
    // play.
    state.length = *record.length;
  }
  return state;
}

}  // namespace

int AnimatorController::Hash(std::string_view name) {
  uint32_t h = 2166136261u;
  // Bytes are taken unsigned, so UTF-8 bytes above 127 are not sign-extended, and the product
  // wraps modulo 2^32. The result can be negative as an int.
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return static_cast<int>(h);
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == name) return static_cast<int>(i);
  return -1;
}

bool AnimatorController::UsesTrigger(int hash) const {
  // Transitions without a trigger store 0, which a name could also hash to, so hasTrigger is
  // tested first.
  return std::any_of(transitions_.begin(), transitions_.end(),
                     [hash](const AnimTransition& t) { return t.hasTrigger && t.trigger == hash; });
}

std::shared_ptr<AnimatorController> AnimatorController::FromText(std::string_view text,
                                                                 std::string path) {
  auto controller = std::make_shared<AnimatorController>();
  controller->path_ = std::move(path);
  try {
    json::Json tree;
    std::string error;
    if (!json::Parse(text, tree, &error)) throw Fault(error);
    ControllerRecord record;
    json::FromJson(tree, record);
    if (record.states.empty()) throw Fault("no states");
    for (const StateRecord& s : record.states) {
      // Compares with the states built so far, so the second of two equal names is the one
      // refused.
      if (controller->FindState(s.name) >= 0) throw Fault("two states named \"" + s.name + "\"");
      controller->states_.push_back(BuildState(s));
    }
    // Looks a name up among the finished states; a lookup that fails rejects the whole controller.
    auto state = [&](const std::string& name) {
      int index = controller->FindState(name);
      if (index < 0) throw Fault("no state named \"" + name + "\"");
      return index;
    };
    if (record.defaultState) controller->defaultState_ = state(*record.defaultState);
    for (const TransitionRecord& t : record.transitions) {
      AnimTransition transition;
      transition.from = t.from == "*" ? AnimTransition::kAnyState : state(t.from);
      transition.to = state(t.to);
      transition.hasTrigger = t.trigger.has_value();
      transition.trigger = t.trigger ? Hash(*t.trigger) : 0;
      // Without a trigger the state is left by time, at 1 unless given. A trigger alone has no
      // exit time and applies at once; with both, the trigger waits for the time.
      transition.hasExitTime = t.exitTime.has_value() || !t.trigger;
      transition.exitTime = t.exitTime.value_or(1);
      controller->transitions_.push_back(transition);
    }
  } catch (const std::exception& e) {
    Log::Error("anim: {}: {}", controller->path_, e.what());
    // Nothing half built gets out: the partly filled controller is dropped here.
    return nullptr;
  }
  return controller;
}

std::shared_ptr<AnimatorController> ResourceType<AnimatorController>::Load(
    const std::string& file, const std::string& resourcePath) {
  auto text = Files::ReadAll(file);
  if (!text) {
    Log::Error("anim: {}: cannot read {}", resourcePath, file);
    return nullptr;
  }
  return AnimatorController::FromText(*text, resourcePath);
}

Vec3 AnimTrack::Sample(float time) const {
  // These two returns cover a track with one key and guarantee that the search below finds a later
  // key.
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  size_t next = 1;
  while (keys[next].time <= time) ++next;
  // Here a.time <= time < b.time, so the division below has a positive divisor; of keys sharing a
  // time, the last one becomes a. With 0 at 0 s and 1 at 0.3 s, 0.15 s gives 0.5.
  const AnimKey& a = keys[next - 1];
  const AnimKey& b = keys[next];
  // On and off do not blend: the last key reached holds until the next.
  if (property == AnimProperty::Active) return a.value;
  return Vec3::Lerp(a.value, b.value, (time - a.time) / (b.time - a.time));
}

}  // namespace engine
