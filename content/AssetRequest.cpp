/*
 * Formats a load request's progress as one line, printing "null" while no operation has been set.
 */
#include "content/AssetRequest.h"

#include <fmt/format.h>

#include "content/AssetOperation.h"

std::string AssetRequestBase::ToString() const {
  return fmt::format("CurrentAsyncOperation:{} Total:{} Remaining:{}",
                     CurrentAsyncOperation ? CurrentAsyncOperation->Description() : "null", Total,
                     Remaining);
}
