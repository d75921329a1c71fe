// CurlHttpClient.cpp: requests queued to one worker thread that runs them through libcurl.
#include "platform/net/CurlHttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <new>
#include <thread>

namespace {

// Runs HTTP requests one after another on a single worker thread, so that the calling thread need
// not wait for the network. Start queues a job and returns a ticket; Run takes jobs in order,
// sends each through Perform and files the answer under its ticket, where Take collects it once.
// Wait lets a caller sleep for a limited time until that answer is there. One mutex guards the
// jobs, answers and ticket counter, and one condition variable serves both the worker and the
// waiting callers.
const long kConnectSeconds = 5;   // a service that does not accept is given up on
const long kRequestSeconds = 15;  // the whole request, a replayed level's answer included
const size_t kMaxAnswerBytes = 1 << 20;

struct Job {
    uint32_t ticket;
    std::string method, url, bearer, body;
};

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient() : nextTicket(1), stopping(false)
    {
        // The global set-up has to precede the thread, which calls curl_easy_init straight away.
        curl_global_init(CURL_GLOBAL_DEFAULT);
        worker = std::thread(&CurlHttpClient::Run, this);
    }
    ~CurlHttpClient() override
    {
        {
            std::lock_guard<std::mutex> hold(mutex);
            stopping = true;
        }
        changed.notify_all();
        worker.join();  // a request under way ends at its next progress call (well within a second)
        // libcurl is torn down only after the join, when the worker has cleaned up its handle.
        // Jobs still queued are dropped without an answer.
        curl_global_cleanup();
    }

    uint32_t Start(const char* method, const std::string& url, const std::string& bearer,
                   const std::string& body) override
    {
        std::lock_guard<std::mutex> hold(mutex);
        Job job{nextTicket++, method, url, bearer, body};
        // Zero is skipped on overflow: ticket 4294967295 is followed by 1, so no request gets 0.
        if (nextTicket == 0) {
            nextTicket = 1;
        }
        jobs.push_back(job);
        changed.notify_all();
        return job.ticket;
    }

    bool Take(uint32_t ticket, HttpAnswer* answer) override
    {
        std::lock_guard<std::mutex> hold(mutex);
        auto found = answers.find(ticket);
        if (found == answers.end()) {
            return false;
        }
        *answer = found->second;
        answers.erase(found);
        return true;
    }

    void Wait(uint32_t ticket, uint32_t ms) override
    {
        std::unique_lock<std::mutex> hold(mutex);
        // An answer, a stop and the time limit all end the wait alike, so the caller learns from
        // Take whether the answer came.
        changed.wait_for(hold, std::chrono::milliseconds(ms), [&] { return answers.count(ticket) > 0 || stopping; });
    }

private:
    static size_t Collect(char* data, size_t size, size_t count, void* context)
    {
        std::string* into = static_cast<std::string*>(context);
        size_t bytes = size * count;
        if (into->size() + bytes > kMaxAnswerBytes) {
            return 0;  // an answer this long is no answer of the service: the transfer fails
        }
        into->append(data, bytes);
        return bytes;
    }
    static int Progress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // Runs during a transfer without the mutex, which is why stopping is atomic; a nonzero
        // result aborts the transfer.
        return static_cast<CurlHttpClient*>(context)->stopping.load() ? 1 : 0;
    }

    HttpAnswer Perform(CURL* curl, const Job& job)
    {
        HttpAnswer answer;
        // Reset drops the last request's options but keeps open connections for reuse.
        curl_easy_reset(curl);
        curl_easy_setopt(curl, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, job.method.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kRequestSeconds);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CurlHttpClient::Progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CurlHttpClient::Collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
        struct curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
        std::string authorization = "Authorization: Bearer " + job.bearer;
        if (!job.bearer.empty()) {
            headers = curl_slist_append(headers, authorization.c_str());
        }
        curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (job.method != "GET") {
            // libcurl keeps only a pointer to the body, so job must outlive the transfer; the
            // explicit size lets the body hold zero bytes.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job.body.c_str());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(job.body.size()));
        }
        CURLcode code = curl_easy_perform(curl);
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
            // An HTTP error such as 404 still arrives here with its status and body; the branch
            // below is for transfers that fail themselves.
            answer.status = static_cast<int32_t>(status);
        } else {
            answer.failure = curl_easy_strerror(code);
            // A transfer cut off midway may have left part of a body.
            answer.body.clear();
        }
        curl_slist_free_all(headers);
        return answer;
    }

    void Run()
    {
        CURL* curl = curl_easy_init();
        std::unique_lock<std::mutex> hold(mutex);
        while (!stopping) {
            if (jobs.empty()) {
                changed.wait(hold);
                continue;
            }
            Job job = jobs.front();
            jobs.pop_front();
            // Unlocked for the transfer, which can take 15 seconds, so that Start, Take and Wait
            // are not held up.
            hold.unlock();
            HttpAnswer answer;
            if (curl) {
                answer = Perform(curl, job);
            } else {
                // The job still gets an answer, so a caller is not left waiting on a ticket that
                // never completes.
                answer.failure = "libcurl could not start";
            }
            hold.lock();
            answers[job.ticket] = answer;
            changed.notify_all();
        }
        hold.unlock();
        if (curl) {
            curl_easy_cleanup(curl);
        }
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Job> jobs;
    std::map<uint32_t, HttpAnswer> answers;
    uint32_t nextTicket;
    std::atomic<bool> stopping;
    std::thread worker;
};

}  // namespace

HttpClient* CreateCurlHttpClient() { return new (std::nothrow) CurlHttpClient; }
