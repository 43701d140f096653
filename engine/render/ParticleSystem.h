#pragma once
// CPU particles: emitted at a rate and in timed bursts from a disc around the object, flying
// out within a cone around its up axis, pulled by gravity, tinted and sized over their
// lifetime, and drawn as camera-facing quads of one sprite. Particles live in storage reserved
// for maxParticles, so emission never allocates; a full system emits nothing more.
// Play, Stop and Clear reach the particle systems of the children too, unless told otherwise.
#include <memory>
#include <vector>

#include "engine/render/Curves.h"
#include "engine/render/Renderable.h"
#include "engine/render/Sprite.h"

namespace engine::json {
template <class>
class FieldList;
}

namespace engine {
namespace render_detail {
struct WorldMapping;
}

enum class SimulationSpace { Local = 0, World = 1 };

struct ParticleBurst {
  float time = 0;  // seconds into each cycle
  int count = 10;
  static const json::FieldList<ParticleBurst>& Fields();
};

class ParticleSystem : public Renderable {
 public:
  // Main (template names are the member names).
  float duration = 5;  // seconds of one emission cycle
  bool loop = true;
  bool playOnAwake = true;
  MinMax startLifetime{5};
  MinMax startSpeed{5};     // world units per second
  MinMax startSize{1};      // world units (the sprite's height; its width follows its aspect)
  MinMax startRotation{0};  // degrees, counter-clockwise
  MinMax rotationSpeed{0};  // degrees per second
  ColorRange startColor;
  float gravityModifier = 0;  // multiples of 9.81 world units/s² downwards
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int maxParticles = 1000;
  // Emission.
  float rateOverTime = 10;  // particles per second
  std::vector<ParticleBurst> bursts;
  // Shape.
  float shapeAngle = 25;  // half the spread around the up axis, degrees (180: every way)
  float shapeRadius = 0;  // emitted from a random point of a disc this wide
  // Over the lifetime, multiplied with the start values.
  Gradient colorOverLifetime;
  Curve sizeOverLifetime;
  // Drawing.
  std::shared_ptr<Sprite> sprite;
  BlendMode blendMode = BlendMode::Alpha;

  static const json::FieldList<ParticleSystem>& Fields();

  // Starts a cycle from its beginning; nothing happens to a system already playing.
  void Play(bool withChildren = true);
  // Ends emission; live particles finish their lives.
  void Stop(bool withChildren = true);
  // Removes live particles at once.
  void Clear(bool withChildren = true);
  void Emit(int count);
  // Advances the system by dt seconds (Update does this with the scaled frame time).
  void Simulate(float dt);

  bool IsPlaying() const { return playing_; }
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return int(particles_.size()); }
  float Time() const { return time_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Collect(DrawList& list, const View& view, int order, uint64_t sequence) override;
  using Renderable::Collect;

 private:
  struct Particle {
    Vec3 position, velocity;  // in the simulation space
    float age = 0, lifetime = 1, size = 1, rotation = 0, rotationSpeed = 0;
    Color color;
  };
  template <class F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  void EmitBursts(float from, float to);
  void Spawn(const render_detail::WorldMapping& frame);
  float Random01();

  std::vector<Particle> particles_;
  float time_ = 0;
  float emitDebt_ = 0;
  bool playing_ = false;
  uint64_t rng_;
};

}  // namespace engine
