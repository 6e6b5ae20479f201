#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/http_client.h"
#include "protocol/fwd.h"

namespace google::protobuf {
class FileDescriptor;
}

namespace kinfolds::network {

// Turns messages and texts into HTTP requests, and the JSON reply to a packet back into a PacketResponse. Failures
// are thrown. Main thread only.
class RestMessageConverter {
public:
    // The schema files whose messages may be written inside an Any.
    using TypeRegistry = std::vector<const pb::FileDescriptor*>;
    // By action name, a prototype of the action's reply.
    using MessageParsers = std::map<std::string, const pb::Message*>;

    static void Initialize(TypeRegistry typeRegistry, MessageParsers messageParsers);
    static bool RegisterParser(const std::string& messageId, const pb::Message& parser);
    static void UnRegisterParser(const std::string& messageId);

    // A body of proto3 JSON with default values written out, or of plain text.
    static platform::HttpRequest Convert(std::string method, std::string requestUri, const pb::Message& message,
                                         bool encrypt);
    static platform::HttpRequest Convert(std::string method, std::string requestUri, const std::string& message,
                                         bool encrypt);
    // A record's headers become the request's own, in order of name.
    static platform::HttpRequest Convert(const qs::RestRequest& restRequest);
    static platform::HttpRequest Convert(const qs::FileRequest& fileRequest);

    // Leaves out the actions that have no parser.
    static qs::PacketResponse ParsePacketResponse(const std::string& json);

    // The reply's body, deciphered when it is marked as enciphered.
    static std::string ReadText(const platform::HttpResponse& response);
};

}  // namespace kinfolds::network
