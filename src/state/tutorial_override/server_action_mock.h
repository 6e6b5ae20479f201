#pragma once

#include <memory>
#include <string>

#include "engine/assets/assets.h"
#include "engine/assets/fields.h"
#include "protocol/actions.h"
#include "protocol/messages.h"

namespace kinfolds::state {

// What the tutorial override needs to know of a mock before it applies it.
class IServerActionMock {
public:
    virtual ~IServerActionMock() = default;

    virtual std::string_view messageId() const = 0;
    virtual const pb::Descriptor* requestType() const = 0;
    virtual const pb::Descriptor* responseType() const = 0;
    virtual bool hasMockedResponse() const = 0;
    // Clears what the mock remembers of a run.
    virtual void Reset() {}
};

// An authored source of replies to one game action, and a filter of its request and reply. The generic operations
// throw for a message of another type, and when the mock cannot build a reply.
class ServerActionMock : public engine::Asset, public IServerActionMock {
public:
    static void Describe(engine::Fields<ServerActionMock>&) {}

    // The earliest date, which to a shop means no timed refresh.
    static const pb::Timestamp& DummyTimestamp();

    virtual std::unique_ptr<pb::Message> GetMockResponseGeneric(const pb::Message* request = nullptr) = 0;
    virtual void PreProcessRequestGeneric(pb::Message& request) = 0;
    virtual void PostProcessResponseGeneric(pb::Message& response) = 0;

protected:
    [[noreturn]] void ThrowNoMockedResponse() const;
    static std::string LoadText(const std::string& resourcePath);
};

// A mock of one of the actions of protocol/actions.h, with that action's message types.
template <const auto& GameAction>
class TypedServerActionMock : public ServerActionMock {
public:
    using TRequest = typename std::remove_reference_t<decltype(GameAction)>::Request;
    using TResponse = typename std::remove_reference_t<decltype(GameAction)>::Response;

    std::string_view messageId() const override { return GameAction; }
    const pb::Descriptor* requestType() const override { return TRequest::descriptor(); }
    const pb::Descriptor* responseType() const override { return TResponse::descriptor(); }
    bool hasMockedResponse() const override { return true; }

    virtual void PreProcessRequest(TRequest& request) {}
    virtual void PostProcessResponse(TResponse& response) {}
    virtual TResponse GetMockResponseTo(const TRequest& request) { return GetMockResponse(); }
    // Made anew at every call.
    virtual TResponse GetMockResponse() = 0;

    std::unique_ptr<pb::Message> GetMockResponseGeneric(const pb::Message* request = nullptr) final {
        return std::make_unique<TResponse>(request ? GetMockResponseTo(dynamic_cast<const TRequest&>(*request))
                                                   : GetMockResponse());
    }
    void PreProcessRequestGeneric(pb::Message& request) final { PreProcessRequest(dynamic_cast<TRequest&>(request)); }
    void PostProcessResponseGeneric(pb::Message& response) final {
        PostProcessResponse(dynamic_cast<TResponse&>(response));
    }
};

// Answers with proto3 JSON written in the asset.
template <const auto& GameAction>
class ServerActionMock_Json : public TypedServerActionMock<GameAction> {
public:
    using typename TypedServerActionMock<GameAction>::TResponse;

    static void Describe(engine::Fields<ServerActionMock_Json>& fields) {
        fields.Optional("m_responseJson", &ServerActionMock_Json::m_responseJson);
    }

    TResponse GetMockResponse() override { return protocol::ParseJson<TResponse>(m_responseJson); }

    std::string m_responseJson = "{}";
};

class IServerActionMock_JsonFile {
public:
    virtual ~IServerActionMock_JsonFile() = default;
    virtual std::string responseJson() const = 0;
};

// Answers with the proto3 JSON of a built-in resource.
template <const auto& GameAction>
class ServerActionMock_JsonFile : public TypedServerActionMock<GameAction>, public IServerActionMock_JsonFile {
public:
    using typename TypedServerActionMock<GameAction>::TResponse;

    static void Describe(engine::Fields<ServerActionMock_JsonFile>& fields) {
        fields.Required("m_responseJson", &ServerActionMock_JsonFile::m_responseJson);
    }

    std::string responseJson() const override { return this->LoadText(m_responseJson); }
    TResponse GetMockResponse() override { return protocol::ParseJson<TResponse>(responseJson()); }

    // The resource's path.
    std::string m_responseJson;
};

// Only filters: the action goes to the server.
template <const auto& GameAction>
class ServerActionMock_NoMockedResponse : public TypedServerActionMock<GameAction> {
public:
    using typename TypedServerActionMock<GameAction>::TResponse;

    bool hasMockedResponse() const override { return false; }
    TResponse GetMockResponse() override { this->ThrowNoMockedResponse(); }
};

// Answers with a mirror of the reply (network/mirrors/reply_mirrors.h), which the asset gives as proto3 JSON.
template <const auto& GameAction, class TSerializableResponse>
class ServerActionMock_SerializableGrpc : public TypedServerActionMock<GameAction> {
public:
    using typename TypedServerActionMock<GameAction>::TResponse;

    static void Describe(engine::Fields<ServerActionMock_SerializableGrpc>& fields) {
        fields.Optional("m_responseMock", &ServerActionMock_SerializableGrpc::m_authoredJson);
    }

    void OnLoaded() override { m_responseMock.FromGrpc(protocol::ParseJson<TResponse>(m_authoredJson)); }
    TResponse GetMockResponse() override { return m_responseMock.ToGrpc(); }

    TSerializableResponse m_responseMock;

private:
    std::string m_authoredJson = "{}";
};

}  // namespace kinfolds::state
