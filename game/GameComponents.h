#pragma once
// Makes the slicing game's template-visible components known to templates by their class
// names. Called once at start-up, after the engine's own registrations.
void RegisterGameComponents_Game();
