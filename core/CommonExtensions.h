#pragma once
// A list filter that answers with a pooled list, and counting a label up to a balance.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/ListPool.h"
#include "engine/tween/Tween.h"

namespace engine {
class Text;
}

struct CommonExtensions {
  // Every element of list for which match holds, in order, in a list from ListPool<T> that
  // the caller gives back. Without a match: logged, and the empty pooled list.
  template <class T>
  static std::unique_ptr<std::vector<T>> Gets(
      const std::vector<T>& list,
      const std::type_identity_t<std::function<bool(const T&)>>& match) {
    auto result = ListPool<T>::Get();
    if (!match) {
      LogMissingMatch();
      return result;
    }
    for (const T& element : list)
      if (match(element)) result->push_back(element);
    return result;
  }

  // Counts the label from the number it shows (0 when it shows none) to endValue over
  // duration seconds, the text a whole number at every step; the tween, so the caller can
  // stop it. Nothing (an empty tween) when the label already shows endValue or is gone.
  static engine::Tween DoFloat(engine::Text* text, int64_t endValue, float duration);
  // A label's number, 0 when its text is not one.
  static double ParseNumber(std::string_view text);
  // The label text at progress (0..1, already eased) of a count from `from` to `to`, rounded
  // to a whole number. Counts in double precision and ends on exactly `to`: balances pass
  // 2^24 units, beyond which a float is no longer exact.
  static std::string CountingText(double from, int64_t to, double progress);

 private:
  static void LogMissingMatch();
};
