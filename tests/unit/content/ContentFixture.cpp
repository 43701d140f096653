#include "tests/unit/content/ContentFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include "engine/audio/Audio.h"
#include "engine/files/Files.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/Renderer.h"
#include "engine/templates/ComponentRegistry.h"
#include "engine/time/Time.h"
#include "engine/tween/Tweens.h"
#include "tests/support/Harness.h"

namespace content_test {
namespace {

// The juice template names the game's dye component; the game is built on this folder, so
// its tests stand in a component of that name (the real one has no template fields either).
class SpurtEffectStandIn : public engine::Component {};

}  // namespace

ContentFixture::ContentFixture(float scale)
    : folder_(std::filesystem::temp_directory_path() /
              ("redslice-content-managers-" + std::to_string(::getpid()))) {
  std::filesystem::remove_all(folder_);
  engine::Files::SetDataFolder(folder_.string());
  app_ = testing_support::StartHeadless(scale);
  engine::Tweens::Install(App());
  engine::Audio::Open();
  engine::RegisterRenderComponents();
  engine::ComponentRegistry::Register<SpurtEffectStandIn>("SpurtEffect");
  engine::Renderer::Install(App());
}

ContentFixture::~ContentFixture() {
  engine::Audio::Close();  // before the application shuts SDL down
  app_.reset();
  std::filesystem::remove_all(folder_);
}

void ContentFixture::Frames(int n) {
  for (int i = 0; i < n; ++i) app_->Step();
}

std::string OutputPath(const std::string& file) {
  const char* bin = std::getenv("REDSLICE_BINARY_DIR");
  std::filesystem::path dir =
      std::filesystem::path(bin ? bin : ".") / "test-output" / "content-managers";
  std::filesystem::create_directories(dir);
  return (dir / file).string();
}

}  // namespace content_test
