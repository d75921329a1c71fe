// ScriptedHttpClient.h: an HTTP client for tests. Each request is answered with the next answer in
// the script, in the frame it is taken, and only the newest request is answered; with none scripted,
// the request stays under way. Every request is noted.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/HttpClient.h"

struct SentRequest {
    std::string method, url, bearer, body;
};

class ScriptedHttpClient : public HttpClient {
public:
    // Both outlive the client, which the game owns; a test may add answers as it goes.
    ScriptedHttpClient(std::deque<HttpAnswer>* answers, std::vector<SentRequest>* sent) : script(answers), log(sent) {}

    uint32_t Start(const char* method, const std::string& url, const std::string& bearer,
                   const std::string& body) override
    {
        log->push_back(SentRequest{method, url, bearer, body});
        return ++last;
    }
    bool Take(uint32_t ticket, HttpAnswer* answer) override
    {
        if (ticket != last || script->empty()) {
            return false;
        }
        *answer = script->front();
        script->pop_front();
        return true;
    }
    void Wait(uint32_t, uint32_t) override {}

private:
    std::deque<HttpAnswer>* script;
    std::vector<SentRequest>* log;
    uint32_t last = 0;
};

inline HttpAnswer Answer(int32_t status, const std::string& body)
{
    HttpAnswer a;
    a.status = status;
    a.body = body;
    return a;
}
