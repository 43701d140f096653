/*
 * Steps, spawns and draws particles held in one vector per system. Update calls Simulate, which
 * first ages and moves the live particles and then, while playing, turns elapsed time into bursts
 * and a steady rate; both end in Emit, which caps the count and calls Spawn. Collect only reads
 * the particles, adding a quad for those in depth range. playing_ gates timed emission alone, so a
 * stopped system still moves and draws what is left. Awake has to run before the first spawn,
 * because it seeds rng_.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderCodecs.h"
#include "engine/render/SpriteMesh.h"
#include "engine/render/WorldMapping.h"
#include "engine/scene/SceneObject.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 0.01f;  // a loop of zero length would never end a frame

// Mixes neighbouring inputs into unrelated outputs, so systems created one after another
// (sequences 7 and 8, say) start their random streams far apart.
uint64_t SplitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// One factor for both sides keeps the sprite's aspect under uneven scale; a mirrored scale of (-2,
// 1) gives 2, and z plays no part.
float ScaleFactor(Vec3 scale) {
  return std::max(std::fabs(scale.x), std::fabs(scale.y));
}

}  // namespace

const json::FieldList<ParticleBurst>& ParticleBurst::Fields() {
  static const json::FieldList<ParticleBurst> fields = json::FieldList<ParticleBurst>()
                                                           .Add("time", &ParticleBurst::time)
                                                           .Add("count", &ParticleBurst::count);
  return fields;
}

// Built on the first call and shared afterwards. The strings are the keys in template data, so
// changing one cuts off templates that use the old key.
const json::FieldList<ParticleSystem>& ParticleSystem::Fields() {
  using P = ParticleSystem;
  static const json::FieldList<P> fields = json::FieldList<P>()
                                               .Add("duration", &P::duration)
                                               .Add("loop", &P::loop)
                                               .Add("playOnAwake", &P::playOnAwake)
                                               .Add("startLifetime", &P::startLifetime)
                                               .Add("startSpeed", &P::startSpeed)
                                               .Add("startSize", &P::startSize)
                                               .Add("startRotation", &P::startRotation)
                                               .Add("rotationSpeed", &P::rotationSpeed)
                                               .Add("startColor", &P::startColor)
                                               .Add("gravityModifier", &P::gravityModifier)
                                               .Add("simulationSpace", &P::simulationSpace)
                                               .Add("maxParticles", &P::maxParticles)
                                               .Add("rateOverTime", &P::rateOverTime)
                                               .Add("bursts", &P::bursts)
                                               .Add("shapeAngle", &P::shapeAngle)
                                               .Add("shapeRadius", &P::shapeRadius)
                                               .Add("colorOverLifetime", &P::colorOverLifetime)
                                               .Add("sizeOverLifetime", &P::sizeOverLifetime)
                                               .Add("sprite", &P::sprite)
                                               .Add("sortingOrder", &P::sortingOrder)
                                               .Add("blendMode", &P::blendMode);
  return fields;
}

// Depth first, inactive objects included, without collecting them first: Play runs for every
// splash of a cut and must not allocate.
template <class F>
void VisitSystems(const SceneObject& object, F& f) {
  for (const auto& c : object.Components())
    if (auto* s = dynamic_cast<ParticleSystem*>(c.get()); s && !c->IsDestroyed()) f(*s);
  for (const auto& child : object.Children()) VisitSystems(*child, f);
}

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  // The owner's own components are visited too, so the first branch covers this system without a
  // separate call.
  if (withChildren)
    VisitSystems(Owner(), f);
  else
    f(*this);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
    // Returning early keeps a running cycle's clock and emission remainder; otherwise a repeated
    // Play would fire the early bursts again. Particles left from an earlier run are kept.
    if (s.playing_) return;
    s.playing_ = true;
    s.time_ = 0;
    s.emitDebt_ = 0;
  });
}

void ParticleSystem::Stop(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.playing_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

void ParticleSystem::Awake() {
  rng_ = SplitMix(Sequence());
  particles_.reserve(size_t(std::max(0, maxParticles)));
}

void ParticleSystem::OnEnable() {
  Renderable::OnEnable();
  // Only this system starts here: a child may have playOnAwake off, and playing the whole tree
  // would override that.
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  Renderable::OnDisable();
  playing_ = false;
  particles_.clear();
}

void ParticleSystem::Update() {
  Simulate(Time::DeltaTime());
}

float ParticleSystem::Random01() {
  // xorshift64*: cheap, and a stream of its own so effects never shift the game's draws.
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The top 24 bits fit a float exactly, so the result stays below 1: the largest is (2^24 - 1) /
  // 2^24.
  return float((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / float(1 << 24);
}

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  const render_detail::WorldMapping frame(GetTransform());
  Vec3 gravity{0, -kGravity * gravityModifier, 0};
  // Local particles are rotated with the object when drawn, so gravity is turned the opposite way
  // first and still pulls down in the world.
  if (simulationSpace == SimulationSpace::Local) gravity = frame.rotation.Inverse() * gravity;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, so the moved one is still aged in this
      // step. Removal costs no shifting but changes the order of the particles.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    // Velocity changes before position, so this step's gravity already counts in the move.
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    p.rotation += p.rotationSpeed * dt;
    ++i;
  }
  if (!playing_) return;
  const float length = std::max(duration, kMinDuration);
  float from = time_;
  time_ += dt;
  float emitting = dt;
  if (loop) {
    // With length 5, time_ 4.9 and dt 0.2, this fires bursts in [4.9, 5), wraps time_ to 0.1, and
    // the call below covers [0, 0.1). A long step goes round once per whole cycle.
    while (time_ >= length) {
      EmitBursts(from, length);
      time_ -= length;
      from = 0;
    }
  } else if (time_ >= length) {
    // Only the part of the step before the end emits: at 4.9 of 5 with dt 0.2, about 0.1 seconds
    // count.
    emitting -= time_ - length;
    time_ = length;
    playing_ = false;
  }
  EmitBursts(from, time_);
  // The fraction carries over between steps: at 10 per second and 0.016 s steps, the debt reaches
  // 1.12 on the seventh step, one particle is due and 0.12 stays. Particles refused by a full
  // system are not owed later.
  emitDebt_ += rateOverTime * std::max(0.0f, emitting);
  int due = int(emitDebt_);
  emitDebt_ -= float(due);
  Emit(due);
}

void ParticleSystem::EmitBursts(float from, float to) {
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) Emit(b.count);
}

void ParticleSystem::Emit(int count) {
  const int room = std::max(0, maxParticles) - int(particles_.size());
  count = std::min(count, room);
  if (count <= 0) return;
  const render_detail::WorldMapping frame(GetTransform());
  for (int i = 0; i < count; ++i) Spawn(frame);
}

void ParticleSystem::Spawn(const render_detail::WorldMapping& frame) {
  // Angle 0 points up. With shapeAngle 25, a draw of 0 gives -25 degrees and a direction near
  // (0.42, 0.91), leaning right.
  float angle = (Random01() * 2 - 1) * shapeAngle * kDegToRad;
  Vec3 direction{-std::sin(angle), std::cos(angle), 0};
  // The square root spreads points evenly over the disc's area; a plain draw would crowd them at
  // the centre.
  float r = shapeRadius * std::sqrt(Random01()), around = Random01() * 2 * kPi;
  Vec3 offset{r * std::cos(around), r * std::sin(around), 0};
  Particle p;
  // The floor keeps age / lifetime in Collect from dividing by zero.
  p.lifetime = std::max(startLifetime.At(Random01()), 1e-3f);
  p.size = startSize.At(Random01());
  p.rotation = startRotation.At(Random01());
  p.rotationSpeed = rotationSpeed.At(Random01());
  p.color = startColor.At(Random01());
  Vec3 velocity = direction * startSpeed.At(Random01());
  if (simulationSpace == SimulationSpace::World) {
    // World particles take the object's placement once, at birth, and no longer follow it; local
    // ones are mapped through its current transform on each Collect.
    p.position = frame.ToWorld(offset);
    p.velocity = frame.rotation * velocity.Scale(frame.scale);
  } else {
    p.position = offset;
    p.velocity = velocity;
  }
  particles_.push_back(p);
}

void ParticleSystem::Collect(DrawList& list, const View& view, int order, uint64_t sequence) {
  if (!sprite || particles_.empty()) return;
  const render_detail::WorldMapping frame(GetTransform());
  const float scale = ScaleFactor(frame.scale);
  const Vec2 spriteSize = sprite->Size();
  const float aspect = spriteSize.y > 0 ? spriteSize.x / spriteSize.y : 1;
  list.BeginItem(order, sequence, &sprite->GetTexture(), blendMode);
  for (const Particle& p : particles_) {
    const Vec3 world =
        simulationSpace == SimulationSpace::World ? p.position : frame.ToWorld(p.position);
    const Vec3 centre = view.WorldToScreen(world);
    if (!view.InDepthRange(centre.z)) continue;
    const float t = p.age / p.lifetime;
    const float size = p.size * sizeOverLifetime.Evaluate(t) * scale;
    SpriteShape shape;
    shape.size = {size * aspect, size};
    shape.color = p.color * colorOverLifetime.Evaluate(t);
    const float ppu = view.PixelsPerUnit(centre.z);
    // Folding pixels per unit into the sine and cosine lets one rotation also scale the quad from
    // world units to pixels at this depth.
    const float c = std::cos(p.rotation * kDegToRad) * ppu,
                s = std::sin(p.rotation * kDegToRad) * ppu;
    // Facing the camera: rotate in the screen plane, y flipped to the screen's downward rows.
    EmitSprite(list, *sprite, shape, [&](Vec2 q) {
      return Vec2{centre.x + c * q.x - s * q.y, centre.y - (s * q.x + c * q.y)};
    });
  }
}

}  // namespace engine
