#include "network/transport/rpc_channel.h"

#include <google/protobuf/message.h>
#include <grpc/support/log.h>
#include <grpcpp/generic/generic_stub.h>
#include <grpcpp/grpcpp.h>

#include <atomic>
#include <thread>

#include "base/dispatcher.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/text.h"
#include "network/constants.h"
#include "network/settings/environment_settings.h"

namespace kinfolds::network {
namespace {

// Made and freed on the caller's thread; the queue's thread only fills in the outcome.
struct Call {
    // A context may not outlive the library, which lives while a channel does.
    std::shared_ptr<grpc::Channel> channel;
    std::shared_ptr<grpc::ClientContext> context = std::make_shared<grpc::ClientContext>();
    std::unique_ptr<grpc::ClientAsyncResponseReader<grpc::ByteBuffer>> reader;
    grpc::ByteBuffer reply;
    grpc::Status status;
    TaskSource<RpcResult> result;
    std::shared_ptr<Dispatcher> home = Dispatcher::Current();
    std::unique_ptr<PendingWork> pending = std::make_unique<PendingWork>();
};

// The library ends the process on a text value that it cannot send, and tokens come from outside.
void AddMetadata(grpc::ClientContext& context, const Headers& metadata) {
    for (const auto& [name, value] : metadata) {
        const bool isPrintable = std::ranges::all_of(value, [](char c) { return c >= ' ' && c <= '~'; });
        if (!isPrintable && !name.ends_with("-bin"))
            throw FormatException(Format("The value of '{0}' cannot be sent", name));
        context.AddMetadata(ToLower(name), value);
    }
}

RpcResult ResultOf(const Call& call) {
    RpcResult result{.code = call.status.error_code(), .detail = call.status.error_message()};
    if (!call.status.error_details().empty())
        result.trailers.emplace_back(Constants::MetadataGrpcStatus, call.status.error_details());
    for (const auto& [name, value] : call.context->GetServerTrailingMetadata()) {
        result.trailers.emplace_back(std::string(name.begin(), name.end()), std::string(value.begin(), value.end()));
    }
    grpc::Slice bytes;
    if (call.reply.Valid() && call.reply.DumpToSingleSlice(&bytes).ok())
        result.reply.assign(bytes.begin(), bytes.end());
    return result;
}

}  // namespace

class RpcChannel::Connection {
public:
    Connection(const ProtocolSettings& settings, const std::string& certificate)
        : m_target(Format("{0}:{1}", settings.Url, settings.Port)),
          m_credentials(settings.Ssl ? grpc::SslCredentials({.pem_root_certs = certificate})
                                     : grpc::InsecureChannelCredentials()) {
        // The library would print its own account of each failed handshake, again at every try, where the game tells
        // the player once what failed, and logs it.
        static const bool s_quiet = [] {
            gpr_set_log_function([](gpr_log_func_args*) {});
            return true;
        }();
        static_cast<void>(s_quiet);
        // Retries and their waits are the drivers', so the library neither retries nor shares a failed connection.
        m_arguments.SetInt(GRPC_ARG_ENABLE_RETRIES, 0);
        m_arguments.SetInt(GRPC_ARG_USE_LOCAL_SUBCHANNEL_POOL, 1);
        if (settings.Url == "localhost" || settings.Url.starts_with("127."))
            m_arguments.SetInt(GRPC_ARG_ENABLE_HTTP_PROXY, 0);
    }

    ~Connection() {
        for (const auto& weakContext : m_contexts) {
            if (const auto context = weakContext.lock()) context->TryCancel();
        }
        m_queue.Shutdown();
        if (m_thread.joinable()) m_thread.join();
    }

    void Start(std::unique_ptr<Call> call, const std::string& path, const std::string& request) {
        // A channel that has failed refuses calls for a while without trying; a new one tries at once.
        if (m_hasFailed.exchange(false) || !m_channel)
            m_channel = grpc::CreateCustomChannel(m_target, m_credentials, m_arguments);
        if (!m_thread.joinable()) m_thread = std::thread([this] { DeliverResults(); });
        std::erase_if(m_contexts, [](const auto& context) { return context.expired(); });
        m_contexts.push_back(call->context);

        const grpc::Slice bytes(request);
        call->channel = m_channel;
        call->reader = grpc::GenericStub(m_channel).PrepareUnaryCall(call->context.get(), path,
                                                                     grpc::ByteBuffer(&bytes, 1), &m_queue);
        call->reader->StartCall();
        Call* tag = call.release();
        tag->reader->Finish(&tag->reply, &tag->status, tag);
    }

private:
    void DeliverResults() {
        void* tag = nullptr;
        bool ok = false;
        while (m_queue.Next(&tag, &ok)) {
            std::shared_ptr<Call> call(static_cast<Call*>(tag));
            if (call->status.error_code() == grpc::UNAVAILABLE) m_hasFailed = true;
            const auto pending = std::move(call->pending);
            const auto home = call->home;
            home->Post([call = std::move(call)] { call->result.SetResult(ResultOf(*call)); });
        }
    }

    std::string m_target;
    std::shared_ptr<grpc::ChannelCredentials> m_credentials;
    grpc::ChannelArguments m_arguments;
    std::shared_ptr<grpc::Channel> m_channel;
    std::atomic<bool> m_hasFailed = false;
    std::vector<std::weak_ptr<grpc::ClientContext>> m_contexts;
    grpc::CompletionQueue m_queue;
    std::thread m_thread;
};

RpcChannel::RpcChannel(const ProtocolSettings& settings, const std::string& certificate)
    : m_connection(std::make_unique<Connection>(settings, certificate)) {}

RpcChannel::~RpcChannel() = default;

Task<RpcResult> RpcChannel::CallAsync(const std::string& path, const pb::Message& request, const Headers& metadata,
                                      double timeoutSeconds, const CancellationToken& cancellation) {
    auto call = std::make_unique<Call>();
    AddMetadata(*call->context, metadata);
    // The wire runs on real time, whatever the game's clock is.
    call->context->set_deadline(std::chrono::system_clock::now() +
                                std::chrono::milliseconds(CeilToInt(timeoutSeconds * 1000)));

    const Task<RpcResult> task = call->result.GetTask();
    const ListenerId listener = cancellation.Register([weakContext = std::weak_ptr(call->context)] {
        if (const auto context = weakContext.lock()) context->TryCancel();
    });
    task.OnCompleted([cancellation, listener] { cancellation.Unregister(listener); });
    m_connection->Start(std::move(call), path, request.SerializeAsString());
    return task;
}

}  // namespace kinfolds::network
