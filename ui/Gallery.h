#pragma once
// The toolkit's sample page instead of the game (redslice --gallery). Call in place of the
// start scene, after the engine's modules are installed (UI::Install, tweens, audio): it
// registers the interface components, builds the game root with its main canvas, brings up
// the UI manager and opens "GalleryPanel".
void OpenGallery();
