// CurlHttpClient.h: the desktop and headless HTTP client, libcurl on a thread of its own.
#pragma once

#include "platform/HttpClient.h"

// Made only when the player's online file asks for it: until then libcurl is not even initialised,
// so a game without the file opens no socket and looks up no name.
HttpClient* CreateCurlHttpClient();
