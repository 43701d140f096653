#pragma once
// A busy play-field scene for the render benchmarks: the full-screen field, 36 turning fruit,
// three particle systems and a blade trail sweeping over them. Built into the world of an
// application with the renderer installed; Step turns the fruit, moves the blade and runs one
// frame.
#include <memory>
#include <string>
#include <vector>

namespace benchmark {
class State;
}  // namespace benchmark

namespace engine {
class Application;
class SceneObject;
class Transform;
class Sprite;
}  // namespace engine

namespace render_bench {

class BusyField {
 public:
  explicit BusyField(engine::Application& app);
  void Step();
  // Skips the benchmark when a picture is missing (a renamed one would quietly leave the field
  // lighter); else plays the frames that upload the pictures and fill the particle pools and
  // the trail, so the timed frames start steady.
  bool Warm(benchmark::State& state);

 private:
  std::shared_ptr<engine::Sprite> Picture(const std::string& path);

  engine::Application& app_;
  engine::SceneObject* blade_ = nullptr;
  std::vector<engine::Transform*> fruit_;
  int frame_ = 0;
  bool complete_ = true;
};

}  // namespace render_bench
