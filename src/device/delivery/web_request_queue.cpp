/*
 * Limits how many web requests run at once. QueueRequest sends a request immediately or puts it in
 * line, and each request that ends starts the next one waiting.
 */
#include "device/delivery/web_request_queue.h"

#include <thread>

#include "base/dispatcher.h"
#include "engine/scene/engine.h"

namespace kinfolds::device {
namespace {

WebRequestQueue& Queue() {
    return engine::Engine::System<WebRequestQueue>();
}

}  // namespace

// When a slot is free the request is sent before this returns, so OnComplete has already had its
// turn. Callers should look at IsDone before relying on that callback.
WebRequestQueue::Operation WebRequestQueue::QueueRequest(std::shared_ptr<platform::WebRequest> request) {
    const auto operation = std::make_shared<WebRequestQueueOperation>(std::move(request));
    WebRequestQueue& queue = Queue();
    if (std::ssize(queue.s_ActiveRequests) < queue.s_MaxRequest) {
        queue.Begin(operation);
    } else {
        queue.s_QueuedOperations.push_back(operation);
    }
    return operation;
}

void WebRequestQueue::SetMaxConcurrentRequests(int maxRequests) {
    if (maxRequests < 1) throw ArgumentException("MaxRequests must be 1 or greater.");
    Queue().s_MaxRequest = maxRequests;
}

void WebRequestQueue::WaitForRequestToBeActive(const Operation& operation, int millisecondsTimeout) {
    BlockUntil([&] { return operation->IsDone(); }, millisecondsTimeout);
}

// Requests end through the dispatcher, which the frame loop cannot empty meanwhile.
void WebRequestQueue::BlockUntil(const std::function<bool()>& condition, int millisecondsTimeout) {
    while (!condition()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(millisecondsTimeout));
        Dispatcher::Current()->RunPosted();
    }
}

void WebRequestQueue::Begin(const Operation& operation) {
    platform::WebRequest* request = operation->m_WebRequest.get();
    s_ActiveRequests.push_back(operation->m_WebRequest);
    // Subscribed before Send so that no completion is missed. The raw pointer suffices, as
    // s_ActiveRequests owns the request meanwhile.
    request->Completed.Add(this, [this, request] { OnRequestCompleted(request); });
    request->Send();
    operation->Complete();
}

void WebRequestQueue::OnRequestCompleted(const platform::WebRequest* request) {
    // With three active and two waiting, this leaves two active; Begin makes it three again, with
    // one waiting.
    std::erase_if(s_ActiveRequests, [&](const auto& active) { return active.get() == request; });
    if (s_QueuedOperations.empty()) return;
    const Operation next = s_QueuedOperations.front();
    s_QueuedOperations.pop_front();
    Begin(next);
}

}  // namespace kinfolds::device
