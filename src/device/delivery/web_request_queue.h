#pragma once

#include <deque>

#include "platform/web_request.h"

namespace kinfolds::device {

// A web request's place in the queue.
struct WebRequestQueueOperation {
    // Whether the request has been sent.
    bool IsDone() const { return m_Completed; }
    void Complete() {
        m_Completed = true;
        InvokeIfSet(OnComplete);
    }

    std::shared_ptr<platform::WebRequest> m_WebRequest;
    bool m_Completed = false;
    Action OnComplete;
};

// Lets only a few bundle requests run at once; the others start in the order they came.
class WebRequestQueue : public virtual Owner {
public:
    using Operation = std::shared_ptr<WebRequestQueueOperation>;

    static Operation QueueRequest(std::shared_ptr<platform::WebRequest> request);
    static void SetMaxConcurrentRequests(int maxRequests);
    // Both block the main thread, sleeping that long between two looks.
    static void WaitForRequestToBeActive(const Operation& operation, int millisecondsTimeout);
    static void BlockUntil(const std::function<bool()>& condition, int millisecondsTimeout);

private:
    void Begin(const Operation& operation);
    void OnRequestCompleted(const platform::WebRequest* request);

    int s_MaxRequest = 3;
    std::deque<Operation> s_QueuedOperations;
    std::vector<std::shared_ptr<platform::WebRequest>> s_ActiveRequests;
};

}  // namespace kinfolds::device
