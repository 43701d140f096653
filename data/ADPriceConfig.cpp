/*
 * Ties the JSON keys "ID" and "Price" to the members of a price row through one shared list.
 */
#include "data/ADPriceConfig.h"

#include "engine/json/FieldList.h"

const engine::json::FieldList<ADPriceConfig>& ADPriceConfig::Fields() {
  static const auto fields = engine::json::FieldList<ADPriceConfig>()
                                 .Add("ID", &ADPriceConfig::ID)
                                 .Add("Price", &ADPriceConfig::Price);
  return fields;
}
