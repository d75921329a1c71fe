// HttpClient.cpp: the maker of the build's HTTP client.
#include "platform/HttpClient.h"

#include <atomic>

namespace {
std::atomic<HttpClientMaker> clientMaker{nullptr};
}

void PlatSetHttpClientMaker(HttpClientMaker maker) { clientMaker.store(maker); }

HttpClient* PlatCreateHttpClient()
{
    HttpClientMaker maker = clientMaker.load();
    return maker ? maker() : nullptr;
}
