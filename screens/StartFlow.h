#pragma once
// How the game reaches its screens from the bootstrap, until the start-up pages open them.

class MainMenuPage;

// Makes the screens' panels known to templates and the UI manager (once; later calls change
// nothing).
void RegisterScreenPanels();
// Registers the panels, then opens the main menu on Layer_Page_1, which starts the first
// level. Needs the UI manager initialised (Main does that). Null when the page cannot be
// loaded (logged by the manager).
MainMenuPage* OpenMainMenu();
