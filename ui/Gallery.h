#pragma once
// The toolkit's sample page instead of the game (redslice --gallery). Call in place of the
// first page, once the engine's modules are installed (UI::Install, tweens, audio): it makes
// the interface components known to templates, brings up the UI manager on a game root of its
// own unless the start scene already did, and opens "GalleryPanel".
void OpenGallery();
