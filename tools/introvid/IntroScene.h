#pragma once
// The introduction clip, drawn from the game's own SVG art: a watermelon thrown up from below,
// a blade cut that splits it with a splash of juice, then a red packet that drops in and
// opens in a burst of light and coins. Pictures are rasterised once and placed per frame.
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

class IntroScene {
 public:
  static constexpr int kWidth = 1080;
  static constexpr int kHeight = 1920;
  static constexpr int kFps = 15;
  static constexpr double kSeconds = 5.0;

  // Null with the reason when a picture cannot be read.
  static std::unique_ptr<IntroScene> Load(const std::string& resources, std::string& error);
  ~IntroScene();

  // Draws the frame at `seconds` into the scene's RGBA surface.
  void Draw(double seconds);
  const SDL_Surface& Pixels() const { return *surface_; }

  // The sound of the clip at kSampleRate, interleaved stereo: a swish at the cut, a pop and a
  // chime when the red packet opens, over a soft festive pad.
  static std::vector<float> Sound(int sampleRate);

 private:
  struct Picture;
  IntroScene() = default;
  SDL_Texture* Add(const std::string& resources, const std::string& path, int width,
                   std::string& error);
  void Put(SDL_Texture* picture, double x, double y, double scale, double angle, double alpha);

  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
  SDL_Texture *background_ = nullptr, *fruit_ = nullptr, *half1_ = nullptr, *half2_ = nullptr,
              *juice_ = nullptr, *knife_ = nullptr, *closed_ = nullptr, *open_ = nullptr,
              *rays_ = nullptr, *coin_ = nullptr, *cash_ = nullptr, *logo_ = nullptr;
};
