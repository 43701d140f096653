/*
 * Ties the JSON keys of an entity row to its members, for the table reader to fill.
 */
#include "data/EntityConfig.h"

#include "engine/json/FieldList.h"

// The list is built on the first call and shared afterwards. The strings must match the keys in
// the table, whatever the members are called.
const engine::json::FieldList<EntityConfig>& EntityConfig::Fields() {
  static const auto fields = engine::json::FieldList<EntityConfig>()
                                 .Add("EntityID", &EntityConfig::EntityID)
                                 .Add("EntityName", &EntityConfig::EntityName)
                                 .Add("RewardType", &EntityConfig::RewardType)
                                 .Add("RewardValue", &EntityConfig::RewardValue)
                                 .Add("Probability", &EntityConfig::Probability)
                                 .Add("TemplatePath", &EntityConfig::TemplatePath)
                                 .Add("EntityColor", &EntityConfig::EntityColor);
  return fields;
}
