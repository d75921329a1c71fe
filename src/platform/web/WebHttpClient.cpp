// WebHttpClient.cpp: requests handed to the page's fetch; their answers come back between frames.
#include "platform/web/WebHttpClient.h"

#include <emscripten.h>

#include <map>
#include <new>

#include "platform/web/WebBridge.h"

namespace {

class WebHttpClient;
WebHttpClient* live = nullptr;  // the page runs one game at a time, so one client
uint32_t nextTicket = 1;        // counted across clients: a new client never meets an old one's ticket

class WebHttpClient : public HttpClient {
public:
    WebHttpClient() { live = this; }
    ~WebHttpClient() override
    {
        if (live == this) {
            live = nullptr;
            vm_web_http_cancel_all();
        }
    }

    uint32_t Start(const char* method, const std::string& url, const std::string& bearer,
                   const std::string& body) override
    {
        uint32_t ticket = nextTicket++;
        if (nextTicket == 0) {
            nextTicket = 1;
        }
        bool started = vm_web_http_start(ticket, method, url.c_str(), bearer.c_str(), body.data(),
                                         static_cast<int>(body.size())) != 0;
        return started ? ticket : 0;
    }

    bool Take(uint32_t ticket, HttpAnswer* answer) override
    {
        auto found = answers.find(ticket);
        if (found == answers.end()) {
            return false;
        }
        *answer = found->second;
        answers.erase(found);
        return true;
    }

    // An answer arrives only in a task of the browser's own loop, once this frame has returned to
    // it: a wait here could never see one, so it returns at once.
    void Wait(uint32_t, uint32_t) override {}

    void Answer(uint32_t ticket, const HttpAnswer& answer) { answers[ticket] = answer; }

private:
    std::map<uint32_t, HttpAnswer> answers;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void vm_web_http_answer(uint32_t ticket, int status, const uint8_t* body,
                                                        int length, const char* failure)
{
    if (!live) {
        return;
    }
    HttpAnswer answer;
    answer.status = status;
    if (body && length > 0) {
        answer.body.assign(reinterpret_cast<const char*>(body), static_cast<size_t>(length));
    }
    if (failure) {
        answer.failure = failure;
    }
    live->Answer(ticket, answer);
}

HttpClient* CreateWebHttpClient() { return new (std::nothrow) WebHttpClient; }
