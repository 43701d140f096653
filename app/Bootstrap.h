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
// The autoplay bot (--autoplay).
void InstallAutoplayBot();
// Connects managers whose folders may not know each other (data reports through the SDK).
void WireManagers();
// The start scene: the play camera and field, the game manager, the game root with its
// canvas, Main, and the blade under the UI root. `firstPage` is what Main opens on its first
// frame: the start-up pages (notice, loading page with login; what a player gets), the main
// menu directly, the UI gallery, or nothing (tests open pages themselves).
enum class FirstPage { StartUp, MainMenu, Gallery, None };
void BuildStartScene(FirstPage firstPage = FirstPage::StartUp);
