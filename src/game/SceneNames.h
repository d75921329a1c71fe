// SceneNames.h: the names the game's scenes are registered under and ask for one another by.
#pragma once

const char* const kSceneLoad = "STD_LOAD";  // the first scene
const char* const kSceneTitle = "STD_TITLE";
const char* const kSceneMainMenu = "STD_MAINMENU";
const char* const kSceneChooseLevel = "STD_CHOOSELEVEL";
const char* const kSceneGameplay = "STD_GAMEPLAY";
const char* const kSceneHighScore = "STD_HIGHSCORE";
const char* const kSceneHelp = "STD_HELP";
const char* const kSceneOption = "STD_OPTION";
const char* const kSceneAbout = "STD_ABOUT";
const char* const kSceneEditName = "STD_EDITNAME";
// The main menu's last item asks for it; no scene bears it, so the request ends the program.
const char* const kSceneExit = "Exit";
