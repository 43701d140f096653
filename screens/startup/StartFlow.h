#pragma once
// How the bootstrap reaches the screens: the start-up pages (notice, then loading page) and
// the main menu.

class MainMenuPage;
class LoadingPage;

// Makes the screens' panels known to templates and the UI manager (once; later calls change
// nothing).
void RegisterScreenPanels();
// Opens the anti-addiction notice on Layer_Page_1; its close opens the loading page, which
// logs in and hands over to the video or the main menu. Needs the UI manager initialised.
void OpenStartPages();
// The loading page on Layer_Page_1 (what the notice's close does). Null when it cannot load.
LoadingPage* OpenLoadingPage();
// Registers the panels, then opens the main menu on Layer_Page_1, which starts the first
// level. Needs the UI manager initialised (Main does that). Null when the page cannot be
// loaded (logged by the manager).
MainMenuPage* OpenMainMenu();
