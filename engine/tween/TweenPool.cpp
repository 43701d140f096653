/*
 * Keeps tween records in chunks and moves them along each frame. Step adds the frame's time to the
 * running top-level tweens and calls GoTo, which works out cycle and progress, then applies the
 * driver or, for a sequence, comes back to GoTo for its children through DrawChildren. Callbacks
 * may kill or create tweens along the way, so killing only marks a record and queues it in
 * pendingFree_; Compact recycles it once the loop is over.
 */
#include "engine/tween/TweenPool.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace engine {
namespace {

// Frame deltas are floats: a tween must not miss its last frame by a rounding residue.
constexpr double kEndSlack = 1e-6;

// Runs a callback; false when it killed (or replaced) the tween that owns it.
bool Fire(const TweenCallback& callback, const TweenRecord& r, uint32_t generation) {
  // The record, and the callable now running in it, stay in place even if the callback kills the
  // tween, because the reset waits for Compact. Only the generation tells the caller to stop.
  if (callback) callback();
  return r.generation == generation;
}

// Marks a record as being drawn so that Kill does not re-enter GoTo for it. The old value is
// restored on every return path.
struct DrawingScope {
  explicit DrawingScope(TweenRecord& rec) : r(rec), was(rec.drawing) { r.drawing = true; }
  ~DrawingScope() { r.drawing = was; }
  TweenRecord& r;
  bool was;
};

}  // namespace

TweenPool& TweenPool::Get() {
  static TweenPool pool;
  return pool;
}

// Adds a chunk of records. Chunks are held by pointer, so references to existing records stay
// valid when a callback creates tweens and the pool grows.
void TweenPool::Grow() {
  const uint32_t base = static_cast<uint32_t>(chunks_.size()) * kChunk;
  chunks_.push_back(std::make_unique<std::array<TweenRecord, kChunk>>());
  for (uint32_t i = 0; i < kChunk; ++i) At(base + i).index = base + i;
  for (uint32_t i = kChunk; i-- > 0;) free_.push_back(base + i);  // lowest index first
}

TweenRecord* TweenPool::Find(const Tween& t) {
  return Live({t.index_, t.generation_, 0});
}

// Finds a record only while it is alive and its generation matches, so a handle to a reused slot
// gives null.
TweenRecord* TweenPool::Live(const SequenceEntry& e) const {
  if (e.index >= chunks_.size() * kChunk) return nullptr;
  TweenRecord& r = At(e.index);
  return r.alive && r.generation == e.generation ? &r : nullptr;
}

Tween TweenPool::HandleOf(uint32_t index) const {
  return Tween(index, At(index).generation);
}

Tween TweenPool::Create(Object* target, bool targeted, float duration) {
  if (targeted && !target) return {};
  if (free_.empty()) Grow();
  const uint32_t index = free_.back();
  free_.pop_back();
  TweenRecord& r = At(index);
  r.alive = true;
  r.targeted = targeted;
  r.target = Ref<Object>(target);
  r.duration = duration > 0 ? duration : 0;  // also NaN
  r.ease = defaultEase;
  active_.push_back(index);
  return HandleOf(index);
}

// Full length including delay and loops: delay 1, duration 2 and 3 loops give 7. An endless tween
// counts as one cycle.
double TweenPool::Span(const TweenRecord& r) {
  return r.delay + double(r.duration) * std::max(r.loops, 1);
}

void TweenPool::Step(float deltaTime, float unscaledDeltaTime) {
  if (stepping_) return;  // a callback asked for a step inside the step
  stepping_ = true;
  const size_t count = active_.size();  // tweens made during the step start next frame
  // Goes by index because callbacks may append to active_, which would invalidate iterators.
  for (size_t i = 0; i < count; ++i) {
    TweenRecord& r = At(active_[i]);
    if (!r.alive || r.nested || r.paused) continue;
    r.elapsed += std::max(0.0f, r.ignoreTimeScale ? unscaledDeltaTime : deltaTime);
    GoTo(r, r.elapsed, false);
  }
  stepping_ = false;
  Compact();
}

// Draws the tween at a position in seconds that includes its delay; forceEnd draws the final state
// whatever the position. The generation is noted first because each callback or child may kill the
// tween, and then nothing more may be done with it.
void TweenPool::GoTo(TweenRecord& r, double position, bool forceEnd) {
  const uint32_t generation = r.generation;
  Object* target = r.targeted ? r.target.Get() : nullptr;
  if (r.targeted && !target) return KillQuietly(r);
  if (position < r.delay && !forceEnd) {
    if (!r.started) return;
    position = r.delay;  // a nested tween rewound before its start shows its start values
  }
  DrawingScope drawing(r);
  if (!r.started) {
    r.started = true;
    // Start values are read here, once the delay is over.
    if (r.driver) r.driver->Begin(target);
    if (!Fire(r.onStart, r, generation)) return;
  }
  const double t = std::max(0.0, position - r.delay);
  const double cycleLength = r.duration;
  // Loops of -1 never count as done, unless the end is forced.
  const bool done = forceEnd || (r.loops >= 0 && t + kEndSlack >= cycleLength * r.loops);
  int cycle = 0;
  double local = cycleLength;
  if (done) {
    // The last cycle is drawn at its full length, so a Yoyo tween with 2 loops ends on cycle 1,
    // reversed, back at its start values.
    cycle = std::max(r.loops, 1) - 1;
  } else if (cycleLength > 0) {
    // With a duration of 2 and 3 loops, t = 5 gives cycle 2, local 1 and a raw progress of 0.5.
    cycle = static_cast<int>(t / cycleLength);
    local = t - cycle * cycleLength;
  }
  double raw = cycleLength > 0 ? std::min(1.0, local / cycleLength) : 1;
  if (r.loopType == LoopType::Yoyo && cycle % 2 == 1) raw = 1 - raw;
  const double progress = Evaluate(r.ease, raw);
  if (r.isSequence) {
    DrawSequence(r, cycle, progress * cycleLength);
    if (r.generation != generation) return;
  } else if (r.driver) {
    r.driver->Apply(target, progress);
  }
  // The completed flag keeps a nested tween, which may be drawn at its end repeatedly, from firing
  // its completion callback again.
  if (!Fire(r.onUpdate, r, generation) || !done || r.completed) return;
  r.completed = true;
  if (!Fire(r.onComplete, r, generation)) return;
  // A nested tween stays alive after completing, so that its sequence can rewind or replay it.
  if (!r.nested) KillQuietly(r);
}

void TweenPool::DrawSequence(TweenRecord& r, int cycle, double position) {
  if (cycle != r.cycle) {
    const uint32_t generation = r.generation;
    const bool wasBackwards = r.loopType == LoopType::Yoyo && r.cycle % 2 == 1;
    // The playhead rarely lands exactly on the end of a cycle, so the old cycle is first drawn to
    // its end, which is 0 when it ran backwards. Otherwise late children would miss their last
    // values and callbacks.
    DrawChildren(r, wasBackwards ? 0 : r.duration);  // finish the cycle that just ended
    if (r.generation != generation) return;
    // A new forward cycle lets the children complete again.
    if (r.loopType == LoopType::Restart || cycle % 2 == 0)
      for (const SequenceEntry& e : r.children)
        if (TweenRecord* child = Live(e)) child->completed = false;
    r.cycle = cycle;
  }
  DrawChildren(r, position);
}

void TweenPool::DrawChildren(TweenRecord& r, double position) {
  const uint32_t generation = r.generation;
  for (size_t i = 0; i < r.children.size(); ++i) {
    const SequenceEntry entry = r.children[i];
    TweenRecord* child = Live(entry);
    if (!child) continue;
    const double span = Span(*child);
    // Time within the child: one placed at 2 with a span of 1 gets 0.5 at position 2.5, and is
    // held at its end from 3 on.
    double local = position - entry.at;
    // Children not yet reached stay untouched. A child of zero span, such as a callback, is also
    // skipped before its time, since clamping to 0 would count as its end and fire it.
    if (local < 0 && (!child->started || span == 0)) continue;
    local = std::clamp(local, 0.0, span);
    if (child->completed && local >= span) continue;
    if (local < span) child->completed = false;
    GoTo(*child, local, local >= span);
    if (r.generation != generation) return;
  }
}

void TweenPool::Kill(TweenRecord& r, bool complete) {
  if (!r.alive) return;
  const uint32_t generation = r.generation;
  // Inside its own callbacks a tween cannot be stepped again; it is just killed.
  if (complete && !r.drawing) GoTo(r, Span(r), true);
  // GoTo normally retires a finished top-level tween itself. The generation check avoids acting on
  // it twice.
  if (r.generation == generation) KillQuietly(r);
}

// Ends a tween without callbacks and takes the children of a sequence with it. Raising the
// generation makes existing handles stale; it skips 0, which is reserved for handles that name
// nothing.
void TweenPool::KillQuietly(TweenRecord& r) {
  if (!r.alive) return;
  r.alive = false;
  if (++r.generation == 0) r.generation = 1;
  pendingFree_.push_back(r.index);
  for (const SequenceEntry& e : r.children)
    if (TweenRecord* child = Live(e)) KillQuietly(*child);
}

bool TweenPool::Adopt(TweenRecord& sequence, const Tween& tween, double at) {
  TweenRecord* child = Find(tween);
  if (!child) return false;  // already over (its target may be gone): nothing to add
  if (sequence.started) {
    Log::Warning("tween: a sequence that has started takes no more tweens");
    return false;
  }
  if (child == &sequence || child->nested || child->started) {
    Log::Warning("tween: only a new, unstarted tween can join a sequence");
    return false;
  }
  if (child->loops < 0) {
    Log::Warning("tween: endless loops inside a sequence play once");
    child->loops = 1;
  }
  child->nested = true;
  sequence.children.push_back({child->index, child->generation, at});
  // Grows only if the child ends later: a child with span 1 placed at 1.5 stretches a 2 second
  // sequence to 2.5.
  sequence.duration = static_cast<float>(std::max<double>(sequence.duration, at + Span(*child)));
  return true;
}

int TweenPool::KillTarget(const Ref<Object>& target, bool complete) {
  int killed = 0;
  // Tweens created by completion callbacks lie beyond this count and are left running.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenRecord& r = At(active_[i]);
    if (!r.alive || r.nested || !r.targeted || !(r.target == target)) continue;
    Kill(r, complete);
    ++killed;
  }
  return killed;
}

void TweenPool::KillAll(bool complete) {
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i)
    if (TweenRecord& r = At(active_[i]); r.alive && !r.nested) Kill(r, complete);
}

bool TweenPool::IsTweening(const Ref<Object>& target) const {
  return std::any_of(active_.begin(), active_.end(), [&](uint32_t i) {
    const TweenRecord& r = At(i);
    return r.alive && !r.nested && r.targeted && r.target == target;
  });
}

size_t TweenPool::ActiveCount() const {
  // Dead and newly nested entries remain in active_ until Compact, so they are filtered out here.
  return static_cast<size_t>(std::count_if(
      active_.begin(), active_.end(), [&](uint32_t i) { return At(i).alive && !At(i).nested; }));
}

void TweenPool::Reset(TweenRecord& r) {
  static_cast<TweenSettings&>(r) = TweenSettings{};
  r.driver.Reset();
  r.onStart.Reset();
  r.onUpdate.Reset();
  r.onComplete.Reset();
  r.children.clear();
}

// Works on a swapped-out list, so kills made by those destructors go into pendingFree_ and wait
// for the next call.
void TweenPool::Compact() {
  // Resetting runs destructors of user callables, which may kill more tweens.
  freeing_.swap(pendingFree_);
  for (uint32_t index : freeing_) {
    Reset(At(index));
    free_.push_back(index);
  }
  freeing_.clear();
  // Nested tweens leave the list as well, since their sequence draws them from now on.
  std::erase_if(active_, [this](uint32_t i) { return !At(i).alive || At(i).nested; });
}

}  // namespace engine
