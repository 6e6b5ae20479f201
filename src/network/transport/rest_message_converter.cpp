/*
 * Builds HTTP requests from messages, plain texts and stored request records, and reads replies
 * back. Outgoing messages are checked against the type registry, written as JSON and, on request,
 * enciphered by CryptoTools, with a header that tells the receiver so. ReadText uses the same
 * header to undo this on a reply, and ParsePacketResponse turns JSON text into typed action
 * replies. The registry and the parsers are shared static state, and Initialize must run before a
 * message is converted.
 */
#include "network/transport/rest_message_converter.h"

#include "base/collections.h"
#include "base/format.h"
#include "base/json.h"
#include "base/json_members.h"
#include "base/text.h"
#include "network/constants.h"
#include "network/transport/crypto_tools.h"
#include "protocol/messages.h"
#include "velmora/quastel/protobuf/RestMessages.pb.h"
#include "velmora/quastel/protobuf/gameService.pb.h"

namespace kinfolds::network {
namespace {

using platform::HttpRequest;

std::optional<RestMessageConverter::TypeRegistry> s_typeRegistry;
// The prototypes are not owned, so each must outlive its entry here.
RestMessageConverter::MessageParsers s_messageParsers;

// The JSON writer knows every message that is linked in, so the registry is enforced here.
void RequireRegisteredTypes(const pb::Message& message) {
    if (const auto* packed = dynamic_cast<const pb::Any*>(&message)) {
        // Keeps what follows the last slash: "a/b.C" gives "b.C". Without a slash, rfind returns
        // npos, adding 1 wraps to 0, and the whole text is the name.
        const std::string name = packed->type_url().substr(packed->type_url().rfind('/') + 1);
        const auto* type = pb::DescriptorPool::generated_pool()->FindMessageTypeByName(name);
        // Google's own well-known types pass without being registered. An Any with an empty type
        // URL finds no descriptor and is refused.
        if (!type || !(Contains(*s_typeRegistry, type->file()) || type->file()->package() == "google.protobuf")) {
            throw InvalidOperationException(Format("The type registry has no descriptor for '{0}'", name));
        }
    }
    const pb::Reflection& reflection = *message.GetReflection();
    std::vector<const pb::FieldDescriptor*> fields;
    // Lists only fields that are set, so an absent Any is not checked. Map fields appear as
    // repeated entry messages and are walked by the loop below.
    reflection.ListFields(message, &fields);
    for (const auto* field : fields) {
        if (!field->message_type()) continue;
        if (!field->is_repeated()) RequireRegisteredTypes(reflection.GetMessage(message, field));
        for (int i = 0; field->is_repeated() && i < reflection.FieldSize(message, field); ++i) {
            RequireRegisteredTypes(reflection.GetRepeatedMessage(message, field, i));
        }
    }
}

HttpRequest WithBody(std::string method, std::string requestUri, const std::string& text, const char* contentType,
                     bool encrypt) {
    HttpRequest request{std::move(method), std::move(requestUri), {{"Content-Type", contentType}}};
    request.body = encrypt ? CryptoTools::Base64Encrypt(text) : text;
    if (encrypt) request.headers.emplace_back(Constants::HeaderEncoding, Constants::HeaderEncodingEncrypted);
    return request;
}

// Spaces pass through the encoder unchanged and then become plus signs. A plus in the text is
// encoded before that, so the two stay distinct: "a b+c" gives "a+b%2Bc".
std::string FormEncode(const std::string& text) {
    return ReplaceAll(platform::PercentEncode(text, "!()*-._ "), " ", "+");
}

// Sorted because a protobuf map has no fixed order; the same parameters thus give the same URL. No
// parameters give an empty text, without a question mark.
std::string ToQueryString(const pb::Map<std::string, std::string>& urlParams) {
    std::string query;
    for (const auto& [key, value] : protocol::SortedByKey(urlParams)) {
        query += (query.empty() ? "?" : "&") + FormEncode(key) + "=" + FormEncode(value);
    }
    return query;
}

// Serves both record types, which share these field names. Host "h", port 80, endpoint "/x" and
// parameters a=1 and b=2 give "h:80/x?a=1&b=2". The endpoint must bring its own leading slash.
template <class Record>
HttpRequest AddressedAs(const Record& record) {
    const auto headers = protocol::SortedByKey(record.headers());
    return {.url = Format("{0}:{1}{2}{3}", record.host(), record.port(), record.endpoint(),
                          ToQueryString(record.urlparams())),
            .headers = {headers.begin(), headers.end()}};
}

}  // namespace

// Replaces both sets whole, so parsers added earlier through RegisterParser are lost.
void RestMessageConverter::Initialize(TypeRegistry typeRegistry, MessageParsers messageParsers) {
    s_typeRegistry = std::move(typeRegistry);
    s_messageParsers = std::move(messageParsers);
}

bool RestMessageConverter::RegisterParser(const std::string& messageId, const pb::Message& parser) {
    // emplace leaves an existing entry alone, so the first parser for an id stays until it is
    // unregistered.
    const bool isNew = s_messageParsers.emplace(messageId, &parser).second;
    if (!isNew) NetworkLogger::Channel().LogWarning("A parser for " + messageId + " already exists");
    return isNew;
}

void RestMessageConverter::UnRegisterParser(const std::string& messageId) {
    s_messageParsers.erase(messageId);
}

HttpRequest RestMessageConverter::Convert(std::string method, std::string requestUri, const pb::Message& message,
                                          bool encrypt) {
    // RequireRegisteredTypes dereferences the registry unchecked, so this test has to come first.
    if (!s_typeRegistry) throw InvalidOperationException("The REST converter has not been initialised.");
    RequireRegisteredTypes(message);
    const std::string json = protocol::ToJsonText(message, protocol::JsonDefaults::Write);
    return WithBody(std::move(method), std::move(requestUri), json, Constants::HeaderContentJson, encrypt);
}

HttpRequest RestMessageConverter::Convert(std::string method, std::string requestUri, const std::string& message,
                                          bool encrypt) {
    return WithBody(std::move(method), std::move(requestUri), message, Constants::HeaderContentPlainText, encrypt);
}

HttpRequest RestMessageConverter::Convert(const qs::RestRequest& restRequest) {
    HttpRequest request = AddressedAs(restRequest);
    // A proto3 enum field can hold a number with no name; the request then keeps its default
    // method.
    if (qs::HttpMethod_IsValid(restRequest.method())) request.method = qs::HttpMethod_Name(restRequest.method());
    if (restRequest.body().empty()) return request;
    request.body = restRequest.body();
    // A content type from the record's own headers wins; the default is added only for a request
    // with a body.
    if (!platform::FindHeader(request.headers, "Content-Type"))
        request.headers.emplace_back("Content-Type", "text/plain; charset=utf-8");
    return request;
}

HttpRequest RestMessageConverter::Convert(const qs::FileRequest& fileRequest) {
    return AddressedAs(fileRequest);
}

// Throws when the list of actions is missing. Since actions without a parser are skipped,
// positions in the result may differ from those in the JSON, and entries are to be matched by
// name.
qs::PacketResponse RestMessageConverter::ParsePacketResponse(const std::string& json) {
    const Json document = ParseJson(json);
    const Json* actions = FindMember(document, "Actions");
    if (!actions || !actions->is_array()) throw FormatException("The packet reply has no list of actions.");

    qs::PacketResponse packet;
    packet.set_nextpacketid(ReadMember<int>(document, "NextPacketId"));
    for (const Json& action : *actions) {
        const auto name = ReadMember<std::string>(action, "Name");
        const pb::Message* parser = ValueOr(s_messageParsers, name);
        if (!parser) continue;
        // The prototype only supplies the type; each action is parsed into a fresh message, which
        // PackFrom serialises into the entry before it is freed.
        const std::unique_ptr<pb::Message> reply(parser->New());
        const Json* response = FindMember(action, "Response");
        protocol::ParseJsonInto(response ? JsonText(*response) : "", *reply);
        qs::ActionResponse& entry = *packet.add_actions();
        entry.set_name(name);
        entry.mutable_response()->PackFrom(*reply);
    }
    return packet;
}

// The header may list several encodings, so each is trimmed and compared. The name is matched in
// any letter case, the encoding exactly. Without a match the body is returned as it came.
std::string RestMessageConverter::ReadText(const platform::HttpResponse& response) {
    for (const auto& [name, value] : response.headers) {
        if (!EqualsIgnoreCase(name, Constants::HeaderEncoding)) continue;
        for (const std::string& encoding : Split(value, ',')) {
            if (Trim(encoding) == Constants::HeaderEncodingEncrypted) return CryptoTools::Base64Decrypt(response.body);
        }
    }
    return response.body;
}

}  // namespace kinfolds::network
