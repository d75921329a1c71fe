// HeadlessPlatform.h: installs the headless window (the script runner) and the in-memory display with a
// virtual clock, and takes them down again. Called by the program's entry point.
#pragma once

#include <cstdint>
#include <string>

struct HeadlessOptions {
    std::string scriptPath;
    uint32_t dtNumerator = 1;     // a frame lasts numerator / denominator seconds
    uint32_t dtDenominator = 60;
    bool seedFixed = false;       // --seed was given: it wins over the script's seed
};

// Reads the script, fixes its seed (unless --seed did) and installs the backends; false, with a message on standard error, for a script
// that cannot be read or has a mistake.
bool HeadlessStartPlatform(const HeadlessOptions& options);
// Uninstalls and destroys the backends. 0, or 1 when a screenshot could not be written. Says on
// standard error when the game ended before its script did.
int32_t HeadlessStopPlatform();
