// OnlineConfig.h: "Data\Online.cfg", the player's own opt-in to the online score service, read at start-up.
#pragma once

#include "core/String.h"

// Plain `key = value` lines; blank lines and lines starting with '#' are skipped:
//   address = https://scores.example.org   (required; plain http:// only to a loopback address)
//   name = Ann                             (optional: 1 to 18 characters from space to '~')
//   send = no                              (optional, yes or no: "no" only reads ranks, sends no level)
struct OnlineConfig {
    String address;  // without a trailing '/'
    String name;     // empty: the name typed last in the name entry, else "QTX"
    bool send;

    OnlineConfig() : send(true) {}
};

enum OnlineConfigResult {
    kOnlineConfigAbsent = 0,  // no file: the game has no online path at all
    kOnlineConfigRead = 1,    // read and sound
    kOnlineConfigBad = 2      // there but refused (said once in the log and on stderr): offline
};

// The game path of the file, in the state folder.
String OnlineConfigPath();

// Parses the file's text; false with `error` naming the line ("line 3: ...") for anything else.
bool ParseOnlineConfig(const String& text, OnlineConfig* config, String* error);

// Reads OnlineConfigPath(); a file that is there but bad or unreadable is reported on both channels.
OnlineConfigResult ReadOnlineConfig(OnlineConfig* config);
