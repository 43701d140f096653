/*
 * Animates a label's number towards a balance. The starting number is parsed from the label once,
 * before the tween is made, so the text written at each step never feeds back into the count. Each
 * step then turns the tween's progress into a rounded blend of start and end.
 */
#include "core/CommonExtensions.h"

#include <charconv>
#include <cmath>

#include "engine/log/Log.h"
#include "engine/math/FloatChars.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"

void CommonExtensions::LogMissingMatch() {
  engine::Log::Error("mathc IsNull");
}

double CommonExtensions::ParseNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, error] = engine::CharsToDouble(text.data(), text.data() + text.size(), value);
  // A number followed by other text is refused, not cut short: "12 x" stops before the end and
  // gives 0.
  bool whole = error == std::errc() && end == text.data() + text.size();
  return whole && std::isfinite(value) ? value : 0;
}

std::string CommonExtensions::CountingText(double from, int64_t to, double progress) {
  // Skips the double, which cannot hold every integer past 2^53.
  if (progress >= 1) return std::to_string(to);
  // From 100 to 200 at 0.256 gives 125.6, shown as "126"; a lower end value counts down.
  double value = from + (static_cast<double>(to) - from) * progress;
  return std::to_string(std::llround(value));
}

// The count runs in double precision from a progress of 0 to 1 (the default ease), so a
// balance past 2^24 lands on its exact value.
engine::Tween CommonExtensions::DoFloat(engine::Text* text, int64_t endValue, float duration) {
  if (!text) return {};
  const double from = ParseNumber(text->text);
  if (from == static_cast<double>(endValue)) return {};
  return engine::Tweens::To(
      engine::Ref<engine::Text>(text), [](engine::Text&) { return 0.0; },
      [from, endValue](engine::Text& label, double progress) {
        label.text = CountingText(from, endValue, progress);
      },
      1.0, duration);
}
