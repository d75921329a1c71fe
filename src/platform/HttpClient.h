// HttpClient.h: the platform's HTTP client for the online scores: requests started now, answers read later.
#pragma once

#include <cstdint>
#include <string>

// The answer to one request. status 0: no answer came (`failure` says why: refused, timed out...).
struct HttpAnswer {
    int32_t status;
    std::string body;
    std::string failure;

    HttpAnswer() : status(0) {}
};

// Requests run on the client's own thread (the desktop and headless builds) or the browser's, never
// on the caller's: Start returns at once, and a later frame takes the answer with Take. Bodies are
// JSON both ways. Certificates are checked; every request has a time limit.
class HttpClient {
public:
    virtual ~HttpClient() {}  // abandons the requests still under way, within a second

    // Queues a request ("GET", "POST", "PATCH") to `url` with an optional bearer token and body;
    // its ticket (1 or more) for Take, or 0 when the client cannot take it.
    virtual uint32_t Start(const char* method, const std::string& url, const std::string& bearer,
                           const std::string& body) = 0;
    // The answer of `ticket` when it is there (and forgets the ticket); false while under way.
    virtual bool Take(uint32_t ticket, HttpAnswer* answer) = 0;
    // Waits at most `ms` for the answer of `ticket` to be there (headless runs, so they repeat).
    virtual void Wait(uint32_t ticket, uint32_t ms) = 0;
};

// The build's client maker, set by the program at start-up (libcurl's, or the page's fetch in the browser).
typedef HttpClient* (*HttpClientMaker)();
void PlatSetHttpClientMaker(HttpClientMaker maker);
// A new client, or null when this build has none.
HttpClient* PlatCreateHttpClient();
