#pragma once
// Wiring that only the launcher knows: every template-visible component type, and the start
// scene (the "Main" object with its game root).
void RegisterGameComponents();
void BuildStartScene();
