// Names.h: player names as the game's name entry makes them.
#pragma once
#include <string>

const size_t kMaxNameLength = 18;  // the name entry stops typing at 18 characters
extern const char kDefaultName[];  // what an empty name becomes, as in the game

// True when name is 1 to 18 characters, each a printable ASCII character (space to '~'), the ones
// the name entry's keyboard types.
bool IsValidName(const std::string& name);
