/*
 * Hands out increasing callback ids from 1; 0 means none.
 */
#include "core/EventAction.h"

namespace detail {

uint64_t NextActionId() {
  static uint64_t next = 0;
  return ++next;
}

}  // namespace detail
