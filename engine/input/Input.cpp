/*
 * Turns pointer and wheel reports, live or scripted, into state that the game polls each frame.
 * The down, move and up calls each build an event for Feed, which asks the tap, if one is set,
 * before Apply changes the pointer list. PlayScript goes through the same calls, so scripted input
 * meets the tap too. BeginFrame has to run before a frame's events arrive, because it clears the
 * one-frame flags, the movement and the wheel steps.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <sstream>
#include <utility>

#include "engine/files/Files.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

enum class Action { Down, Move, Up, Swipe };

// One script line. A swipe glides from `from` to `to` between `time` and `endTime`; the other
// actions use only `from`.
struct ScriptEvent {
  double time = 0;
  Action action = Action::Down;
  Vec2 from{}, to{};
  double endTime = 0;  // swipes
};

struct State {
  std::vector<Pointer> pointers;
  std::vector<ScriptEvent> script;
  // Index of the first event not yet started; it only works as a cursor because the script is
  // sorted by time.
  size_t next = 0;
  std::vector<ScriptEvent> activeSwipes;
  Input::Tap tap;
  float wheelSteps = 0;
  Vec2 wheelPosition{};
};

State& S() {
  static State state;
  return state;
}

void MoveTo(Pointer& p, Vec2 position) {
  // Added up, not replaced, so several moves in one frame count together: x going 10, 15, 12
  // leaves a delta of 2.
  p.delta = p.delta + (position - p.position);
  p.position = position;
}

// The result points into the vector, so it holds only until a pointer is added or erased.
Pointer* Find(int id) {
  for (Pointer& p : S().pointers)
    if (p.id == id) return &p;
  return nullptr;
}

bool ParseAction(const std::string& word, Action& out) {
  if (word == "down")
    out = Action::Down;
  else if (word == "move")
    out = Action::Move;
  else if (word == "up")
    out = Action::Up;
  else if (word == "swipe")
    out = Action::Swipe;
  else
    return false;
  return true;
}

bool ParseLine(const std::string& line, ScriptEvent& e) {
  std::istringstream in(line);
  std::string word;
  if (!(in >> e.time >> word) || !ParseAction(word, e.action)) return false;
  if (e.action == Action::Swipe) {
    if (!(in >> e.endTime >> e.from.x >> e.from.y >> e.to.x >> e.to.y) || e.endTime < e.time)
      return false;
  } else if (!(in >> e.from.x >> e.from.y)) {
    return false;
  }
  std::string rest;
  // Only a comment may follow the numbers: "1.5 down 10 20 # tap" is read, "1.5 down 10 20 30" is
  // refused.
  return !(in >> rest) || rest.front() == '#';
}

// Script pointers use their own id so a real mouse does not interfere.
constexpr int kScriptPointer = 100;

}  // namespace

int Input::PointerCount() {
  return static_cast<int>(S().pointers.size());
}

const Pointer* Input::GetPointer(int index) {
  auto& p = S().pointers;
  return index >= 0 && index < static_cast<int>(p.size()) ? &p[index] : nullptr;
}

void Input::BeginFrame() {
  S().wheelSteps = 0;
  auto& pointers = S().pointers;
  // A released pointer stays listed for the rest of its frame so that `up` can be seen, and leaves
  // here.
  std::erase_if(pointers, [](const Pointer& p) { return p.up; });
  for (Pointer& p : pointers) {
    p.down = false;
    p.delta = {};
  }
}

void Input::PointerDown(int id, Vec2 position) {
  Feed({PointerEvent::Kind::Down, id, position});
}

void Input::PointerMove(int id, Vec2 position) {
  Feed({PointerEvent::Kind::Move, id, position});
}

void Input::PointerUp(int id, Vec2 position) {
  Feed({PointerEvent::Kind::Up, id, position});
}

void Input::Feed(const PointerEvent& e) {
  if (!S().tap || S().tap(e)) Apply(e);
}

void Input::SetTap(Tap tap) {
  S().tap = std::move(tap);
}

void Input::Apply(const PointerEvent& e) {
  Pointer* p = Find(e.id);
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      // A known id is overwritten in place, so an id never has two entries.
      if (!p) p = &S().pointers.emplace_back();
      *p = Pointer{e.id, e.position, {}, true, true, false};
      break;
    case PointerEvent::Kind::Move:
      if (p && p->held) MoveTo(*p, e.position);
      break;
    case PointerEvent::Kind::Up:
      if (p) {
        // Moved before `held` is cleared, so the last stretch counts in the delta.
        if (p->held) MoveTo(*p, e.position);
        p->held = false;
        p->up = true;
      }
      break;
  }
}

void Input::Wheel(Vec2 position, float steps) {
  S().wheelSteps += steps;
  S().wheelPosition = position;
}

float Input::WheelSteps() {
  return S().wheelSteps;
}

Vec2 Input::WheelPosition() {
  return S().wheelPosition;
}

bool Input::ParseScript(const std::string& text, const std::string& name) {
  State& s = S();
  s.script.clear();
  s.next = 0;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool ok = true;
  while (std::getline(lines, line)) {
    ++number;
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#') continue;
    ScriptEvent e;
    if (!ParseLine(line, e)) {
      Log::Error("input: {}:{}: cannot read \"{}\"", name, number, line);
      ok = false;
      continue;
    }
    s.script.push_back(e);
  }
  // Stable, so a down and an up with the same time keep their order in the script.
  std::stable_sort(s.script.begin(), s.script.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
  return ok;
}

bool Input::LoadScript(const std::string& path) {
  auto text = Files::ReadAll(path);
  if (!text) {
    Log::Error("input: cannot read script {}", path);
    return false;
  }
  return ParseScript(*text, path);
}

void Input::PlayScript(double now) {
  State& s = S();
  constexpr double kEpsilon = 1e-6;
  // Running swipes advance before new events start, so a swipe begun in this call first moves or
  // ends in a later one.
  for (auto it = s.activeSwipes.begin(); it != s.activeSwipes.end();) {
    // A swipe from 2 s to 4 s is at t = 0.25 when `now` is 2.5. The 1e-9 floor avoids dividing by
    // zero when both times are equal.
    double t = std::min(1.0, (now - it->time) / std::max(1e-9, it->endTime - it->time));
    Vec2 at = it->from + (it->to - it->from) * static_cast<float>(t);
    if (now + kEpsilon >= it->endTime) {
      PointerUp(kScriptPointer, it->to);
      it = s.activeSwipes.erase(it);
    } else {
      PointerMove(kScriptPointer, at);
      ++it;
    }
  }
  // Catches up on every event that is due, however long the frame was.
  while (s.next < s.script.size() && s.script[s.next].time <= now + kEpsilon) {
    const ScriptEvent& e = s.script[s.next++];
    switch (e.action) {
      case Action::Down:
        PointerDown(kScriptPointer, e.from);
        break;
      case Action::Move:
        PointerMove(kScriptPointer, e.from);
        break;
      case Action::Up:
        PointerUp(kScriptPointer, e.from);
        break;
      case Action::Swipe:
        PointerDown(kScriptPointer, e.from);
        s.activeSwipes.push_back(e);
        break;
    }
  }
}

bool Input::ScriptFinished() {
  // `next` passes a swipe as it begins, so the running ones are checked as well.
  return S().next >= S().script.size() && S().activeSwipes.empty();
}

}  // namespace engine
