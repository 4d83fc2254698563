// Drives requests of the HTTP client in tests: records the statuses that a session's callback
// receives and waits for each pending operation's completion.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/inet/http_client.h"
#include "platform/inet/http_errors.h"
#include "tests/support/wait_until.h"

namespace client_test {

using platform::HttpAsyncResultC;
using platform::HttpClientRequestC;
using platform::HttpQuery;
using platform::kHttpOk;
using platform::kHttpPending;

constexpr uint32_t kWaitMs = test_support::kWaitLimitMs;  // only reached when something is broken

struct StatusC {
    uintptr_t context;
    uint32_t status;
    HttpAsyncResultC result;
};

// Keeps every status that a session's callback receives.
class StatusRecorderC {
public:
    platform::HttpStatusCallback GetCallback() {
        return [this](uintptr_t context, uint32_t status, const HttpAsyncResultC& result) {
            std::lock_guard lock(mutex_);
            statuses_.push_back({context, status, result});
            changed_.notify_all();
        };
    }

    std::vector<StatusC> GetStatuses(uintptr_t context) const {
        std::lock_guard lock(mutex_);
        std::vector<StatusC> found;
        for (const StatusC& status : statuses_) {
            if (status.context == context) {
                found.push_back(status);
            }
        }
        return found;
    }

    // Waits for the `n`th status `kind` of the context and gives its result.
    std::optional<HttpAsyncResultC> WaitForStatus(uintptr_t context, uint32_t kind, size_t n = 1) {
        std::unique_lock lock(mutex_);
        std::optional<HttpAsyncResultC> found;
        changed_.wait_for(lock, std::chrono::milliseconds(kWaitMs), [&] {
            size_t seen = 0;
            for (const StatusC& status : statuses_) {
                if (status.context == context && status.status == kind && ++seen == n) {
                    found = status.result;
                }
            }
            return found.has_value();
        });
        return found;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<StatusC> statuses_;
};

// Drives one request step by step, waiting for each pending operation's completion.
class RequestDriverC {
public:
    RequestDriverC(StatusRecorderC& recorder, std::unique_ptr<HttpClientRequestC> request,
                   uintptr_t context)
        : recorder_(recorder), request_(std::move(request)), context_(context) {}

    HttpClientRequestC& operator*() { return *request_; }
    HttpClientRequestC* operator->() { return request_.get(); }

    // The operation's answer, or the error code of its completion when it was pending.
    uint32_t Await(uint32_t answer) {
        if (answer != kHttpPending) {
            return answer;
        }
        const std::optional<HttpAsyncResultC> result =
            recorder_.WaitForStatus(context_, platform::kHttpStatusRequestComplete, ++completions_);
        if (!result) {
            ADD_FAILURE() << "no completion";
            return platform::kHttpTimeout;
        }
        EXPECT_EQ(result->result, result->error == kHttpOk ? 1u : 0u);
        return result->error;
    }

    uint32_t Send(const std::string& body = "") {
        uint32_t result = Await(request_->SendRequest(static_cast<uint32_t>(body.size())));
        if (result == kHttpOk && !body.empty()) {
            uint32_t written = 0;
            result = request_->WriteBody(body.data(), body.size(), &written);
        }
        return result == kHttpOk ? Await(request_->EndRequest()) : result;
    }

    // Reads the body to its end; the error that stopped it, or kHttpOk.
    uint32_t ReadBody(std::string* body) {
        for (;;) {
            char buffer[100];
            uint32_t read = 0;
            const uint32_t answer = request_->ReadData(buffer, sizeof buffer, &read);
            if (answer == kHttpOk && read == 0) {
                return kHttpOk;
            }
            if (answer == kHttpOk) {
                body->append(buffer, read);
            } else if (const uint32_t error = Await(answer); error != kHttpOk) {
                return error;
            }
        }
    }

    std::string QueryInfo(HttpQuery what) {
        std::string text;
        EXPECT_EQ(request_->QueryInfo(what, &text), kHttpOk);
        return text;
    }

private:
    StatusRecorderC& recorder_;
    std::unique_ptr<HttpClientRequestC> request_;
    uintptr_t context_;
    size_t completions_ = 0;
};

}  // namespace client_test
