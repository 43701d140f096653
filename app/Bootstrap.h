#pragma once
// Wiring that only the launcher knows: every template-visible component type, and the start
// scene (the "Main" object with its game root).
void RegisterGameComponents();
// Connects managers whose folders may not know each other (data reports through the SDK).
void WireManagers();
void BuildStartScene();
