#pragma once
namespace engine {
class Application;
}

// Wiring that only the launcher knows: every template-visible component type, and the start
// scene (the "Main" object with its game root).
// Joins the engine's optional modules (tweens, audio, …) to the frame loop.
void InstallEngineModules(engine::Application& app);
// Undoes what must go before the application itself (the audio device).
void ShutdownEngineModules();
void RegisterGameComponents();
// Connects managers whose folders may not know each other (data reports through the SDK).
void WireManagers();
void BuildStartScene();
