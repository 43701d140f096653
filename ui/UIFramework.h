#pragma once
// Makes the framework's components known to templates by class name: the panel bases
// "UIPanel" and "CustomPanel", "UITipNode", the widgets "CustomToggle", "UISlider",
// "ImageTime", "SpriteLayoutGroup", and the gallery's "GalleryPanel". Call once at start-up,
// after the engine's RegisterUIComponents(); calling again changes nothing.
void RegisterUIFramework();
