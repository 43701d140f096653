#pragma once
// The price recorded for each watched ad of one ad id (table "Configs/EventConfig").
#include <cstdint>

#include "data/ConfigBase.h"

struct ADPriceConfig : ConfigBase {
  int64_t ID = 0;  // ad ids are above 2^32
  int64_t Price = 0;

  int64_t Key() const { return ID; }
  static const engine::json::FieldList<ADPriceConfig>& Fields();
};
