#include "tools/introvid/IntroScene.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kCut = 1.4;   // the blade goes through the fruit
constexpr double kDrop = 2.2;  // the red packet starts to fall
constexpr double kOpen = 3.4;  // and opens
constexpr double kFade = 4.5;  // everything fades towards the logo

double Clamp01(double v) {
  return std::clamp(v, 0.0, 1.0);
}
double EaseOut(double t) {
  t = Clamp01(t);
  return 1 - (1 - t) * (1 - t) * (1 - t);
}
// 0 before `from`, 1 after `from + length`, linear between.
double Ramp(double t, double from, double length) {
  return Clamp01((t - from) / length);
}

}  // namespace

std::unique_ptr<IntroScene> IntroScene::Load(const std::string& resources, std::string& error) {
  std::unique_ptr<IntroScene> s(new IntroScene());
  s->surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
  s->renderer_ = s->surface_ ? SDL_CreateSoftwareRenderer(s->surface_) : nullptr;
  if (!s->renderer_) {
    error = std::string("no software renderer: ") + SDL_GetError();
    return nullptr;
  }
  struct Entry {
    SDL_Texture** slot;
    const char* path;
    int width;
  };
  const Entry entries[] = {
      {&s->background_, "Sprites/UI/Bg_Festive", kWidth},
      {&s->fruit_, "Sprites/Entity/Watermelon", 420},
      {&s->half1_, "Sprites/Entity/Watermelon_Half1", 420},
      {&s->half2_, "Sprites/Entity/Watermelon_Half2", 420},
      {&s->juice_, "Sprites/Effects/Spurt_Default", 620},
      {&s->knife_, "Sprites/Effects/KnifeLight", 1100},
      {&s->closed_, "Sprites/UI/Envelope_Closed", 560},
      {&s->open_, "Sprites/UI/Envelope_Open", 560},
      {&s->rays_, "Sprites/UI/Fx_Rays", 1300},
      {&s->coin_, "Sprites/UI/Icon_Gold", 130},
      {&s->cash_, "Sprites/UI/Icon_RedPacket", 130},
      {&s->logo_, "Sprites/UI/Logo_Mark", 520},
  };
  for (const Entry& e : entries)
    if (!(*e.slot = s->Add(resources, e.path, e.width, error))) return nullptr;
  // The splash is drawn white and tinted per fruit in the game: watermelon red here.
  SDL_SetTextureColorMod(s->juice_, 235, 45, 55);
  return s;
}

IntroScene::~IntroScene() {
  for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

// The SVG rasterised at `width` pixels wide (its height follows its own aspect).
SDL_Texture* IntroScene::Add(const std::string& resources, const std::string& path, int width,
                             std::string& error) {
  const std::string file = resources + "/" + path + ".svg";
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  SDL_Surface* picture = rw ? IMG_LoadSizedSVG_RW(rw, width, 0) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!picture) {
    error = "cannot read " + file + ": " + IMG_GetError();
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, picture);
  SDL_FreeSurface(picture);
  if (!texture) {
    error = "cannot place " + file + ": " + SDL_GetError();
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  textures_.push_back(texture);
  return texture;
}

// Centred on (x, y), scaled, turned by `angle` degrees, with opacity `alpha`.
void IntroScene::Put(SDL_Texture* picture, double x, double y, double scale, double angle,
                     double alpha) {
  if (alpha <= 0 || scale <= 0) return;
  int w = 0, h = 0;
  SDL_QueryTexture(picture, nullptr, nullptr, &w, &h);
  const SDL_FRect dest{float(x - w * scale / 2), float(y - h * scale / 2), float(w * scale),
                       float(h * scale)};
  SDL_SetTextureAlphaMod(picture, Uint8(Clamp01(alpha) * 255));
  SDL_RenderCopyExF(renderer_, picture, nullptr, &dest, angle, nullptr, SDL_FLIP_NONE);
}

void IntroScene::Draw(double t) {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  Put(background_, kWidth / 2.0, kHeight / 2.0, 1, 0, 1);
  const double fade = 1 - Ramp(t, kFade, 0.5);

  // Thrown up on an arc, spinning, to the top of its flight at the cut.
  const double fx = 300 + 240 * std::min(t, kCut) / kCut;
  const double fy = 860 + 1300 * std::pow((std::min(t, kCut) - kCut) / kCut, 2);
  if (t < kCut) Put(fruit_, fx, fy, 1, t * 160, 1);

  // The cut: a knife light across the fruit, the halves falling apart, the juice.
  if (t >= kCut) {
    const double c = t - kCut;
    Put(knife_, fx, fy, 1, -28, 1 - Ramp(c, 0.1, 0.35));
    Put(juice_, fx, fy, 0.6 + 0.8 * EaseOut(c / 0.6), c * 40, (1 - Ramp(c, 0.2, 0.9)) * fade);
    const double fall = 900 * c * c;
    Put(half1_, fx - 260 * c, fy - 320 * c + fall, 1, -28 - 150 * c, fade);
    Put(half2_, fx + 260 * c, fy - 220 * c + fall, 1, -28 + 170 * c, fade);
  }

  // The red packet drops in, then opens with light and coins.
  if (t >= kDrop) {
    const double y = -500 + (kHeight * 0.52 + 500) * EaseOut((t - kDrop) / (kOpen - kDrop));
    const double pop = t >= kOpen ? 1 + 0.12 * std::sin(Ramp(t, kOpen, 0.3) * kPi) : 1;
    if (t >= kOpen)
      Put(rays_, kWidth / 2.0, y, 0.8 + 0.3 * Ramp(t, kOpen, 0.6), t * 30,
          Ramp(t, kOpen, 0.4) * fade);
    Put(t < kOpen ? closed_ : open_, kWidth / 2.0, y, pop, 0, fade);
    if (t >= kOpen) {
      const double c = t - kOpen;
      for (int i = 0; i < 12; ++i) {
        const double a = i * 2 * kPi / 12 + 0.3;
        const double r = 620 * EaseOut(c / 0.9);
        Put(i % 2 ? coin_ : cash_, kWidth / 2.0 + r * std::cos(a),
            y - 120 + r * std::sin(a) + 400 * c * c, 1, i * 30 + c * 200, (1 - Ramp(c, 0.8, 0.4)));
      }
    }
  }
  Put(logo_, kWidth / 2.0, kHeight * 0.42, 0.8 + 0.2 * EaseOut((t - kFade) / 0.5), 0,
      Ramp(t, kFade, 0.4));
  SDL_RenderPresent(renderer_);
}

std::vector<float> IntroScene::Sound(int rate) {
  const size_t n = size_t(kSeconds * rate);
  std::vector<float> out(n * 2, 0.0f);
  std::mt19937 noise(7);
  std::uniform_real_distribution<float> white(-1, 1);
  auto add = [&](size_t i, float left, float right) {
    out[i * 2] += left;
    out[i * 2 + 1] += right;
  };
  // A soft pad (a major chord) under everything, fading in and out.
  const double chord[] = {261.63, 329.63, 392.0};
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / rate;
    const double env = Clamp01(t / 0.6) * Clamp01((kSeconds - t) / 0.6) * 0.05;
    double v = 0;
    for (double f : chord) v += std::sin(2 * kPi * f * t) + 0.3 * std::sin(4 * kPi * f * t);
    add(i, float(v * env), float(v * env));
  }
  // The swish: noise through a sweeping one-pole filter, panned left to right.
  float low = 0;
  for (size_t i = size_t((kCut - 0.12) * rate); i < size_t((kCut + 0.25) * rate); ++i) {
    const double c = (double(i) / rate - (kCut - 0.12)) / 0.37;
    const float k = float(0.05 + 0.5 * c);
    low += k * (white(noise) - low);
    const float env = float(std::sin(c * kPi) * 0.5);
    add(i, low * env * float(1 - c), low * env * float(c));
  }
  // The pop, then a rising chime of four notes.
  for (size_t i = size_t(kOpen * rate); i < size_t((kOpen + 0.15) * rate) && i < n; ++i) {
    const double c = double(i) / rate - kOpen;
    const float v = float(std::sin(2 * kPi * (180 - 500 * c) * c) * std::exp(-c * 30) * 0.6);
    add(i, v, v);
  }
  const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
  for (int k = 0; k < 4; ++k) {
    const double start = kOpen + 0.1 + 0.14 * k;
    for (size_t i = size_t(start * rate); i < n; ++i) {
      const double c = double(i) / rate - start;
      const float v = float(std::sin(2 * kPi * notes[k] * c) * std::exp(-c * 4) * 0.12);
      add(i, v * (k % 2 ? 0.7f : 1.0f), v * (k % 2 ? 1.0f : 0.7f));
    }
  }
  return out;
}
