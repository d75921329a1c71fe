// StateFiles.h: reads back the game's three state files with the game's own readers, for the soak.
#pragma once

#include <string>

#include "soak/SoakPlayer.h"

// Checks "Data\Highscore.dat", "Data\Sound.dat" and "Data\Continue.dat" of the program folder
// (made the program folder of this process first, so the saved game's key is the game's), and
// that no temporary is left beside them. Empty when everything reads whole and matches what the
// player's plan says must be there; otherwise one line per fault. `clockError`, if given, is raised
// to how far the saved game's clock lies from the player's reckoning.
std::string CheckStateFiles(const std::string& programFolder, const SoakMark& expected, double* clockError);
