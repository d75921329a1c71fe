// WebHttpClient.h: the browser's HTTP client for the online scores, over the page's fetch (library.js).
#pragma once

#include "platform/HttpClient.h"

// Made only when the site's online.cfg asks for it: until then the page sends no request anywhere
// but to its own site.
HttpClient* CreateWebHttpClient();
