/*
 * Registers the UI component classes by name in one place, so that templates can refer to them.
 */
#include "ui/UIFramework.h"

#include "ui/CustomPanel.h"
#include "ui/CustomToggle.h"
#include "ui/GalleryPanel.h"
#include "ui/ImageTime.h"
#include "ui/SpriteLayoutGroup.h"
#include "ui/UIPanelClass.h"
#include "ui/UISlider.h"
#include "ui/UITipNode.h"

void RegisterUIFramework() {
  using engine::ComponentRegistry;
  // UIManager's typed calls ask UIPanelClass for a panel's name, so panels register there; the
  // other components go straight to the registry.
  UIPanelClass::Register<UIPanel>("UIPanel");
  UIPanelClass::Register<CustomPanel>("CustomPanel");
  UIPanelClass::Register<GalleryPanel>("GalleryPanel");
  ComponentRegistry::Register<UITipNode>("UITipNode");
  ComponentRegistry::Register<CustomToggle>("CustomToggle");
  ComponentRegistry::Register<UISlider>("UISlider");
  ComponentRegistry::Register<ImageTime>("ImageTime");
  ComponentRegistry::Register<SpriteLayoutGroup>("SpriteLayoutGroup");
}
