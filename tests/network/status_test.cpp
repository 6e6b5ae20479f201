/*
 * Checks how replies and failures from HTTP and gRPC become a ResponseStatus, how error reports
 * are laid out as text, and how packets are encrypted and turned into JSON. The mapping tests feed
 * a code, body, headers or error details to a converter and compare the result as one line made by
 * Summary. The encryption and REST tests call a static Initialize first, because the key and the
 * known message types are held by the classes and not passed with each call.
 */
#include <gtest/gtest.h>

#include "base/format.h"
#include "game_peer.h"
#include "google/rpc/error_details.pb.h"
#include "heroes/heroesActions.pb.h"
#include "network/network_events.h"
#include "network/transport/crypto_tools.h"
#include "network/transport/rest_message_converter.h"
#include "network/transport/status_mapping.h"
#include "protocol/messages.h"
#include "velmora/quastel/protobuf/RestMessages.pb.h"
#include "velmora/quastel/protobuf/common.pb.h"
#include "velmora/quastel/protobuf/testActions.pb.h"

namespace kinfolds::network {
namespace {

// Joins the code and its error info in the order ErrorInfo yields them, so the expected strings
// fix that order too: Required-Version comes before Requested-Version, which sorting would
// reverse. The message and detail are left out and need checks of their own.
std::string Summary(const ResponseStatus& status) {
    std::string text = ToText(status.StatusCode);
    for (const auto& [key, value] : status.ErrorInfo)
        text += " " + key + "=" + value;
    return text;
}

TEST(StatusMappingTest, HttpRepliesMapByCodeAndBody) {
    // The bodies also fix the parsing rules. When field "a" is named twice the first description
    // stays, giving a=1, and a violation without a description adds nothing. A packetId violation
    // turns BadRequest into WrongPacketId even when it is not the first.
    const struct {
        int code;
        // Versions compare part by part as numbers: 1.10 is newer than 1.9.9 because 10 > 9,
        // though as text it would sort lower. A required version that is no version gives plain
        // BadRequest.
        std::string body, expected;
    } cases[] = {
        {299, "", "Ok"},
        {302, "", "InternalError"},
        {400, "<html>", "BadRequest"},
        {400, R"({"fieldViolations":[{"field":"a","description":"1"},{"field":"a","description":"2"}]})",
         "BadRequest a=1"},
        {400, R"({"fieldViolations":[{"field":"a"},{"field":"packetId","description":"7"}]})",
         "WrongPacketId packetId=7"},
        {401, R"({"reason":"SESSION_NOT_VALID"})", "SessionNotValid"},
        {401, R"({"reason":"session not valid"})", "SessionNotValid"},
        {401, R"({"reason":"SESSION_EXPIRED"})", "AccessUnauthorized"},
        {403, "", "AccessForbidden"},
        {404, "", "NotFound"},
        {412, R"({"violations":[{"type":"t","subject":"s","description":"d"},{"type":"t"}]})", "BadRequest t=s: d"},
        {417, "", "OutOfSync"},
        {426, R"({"requiredVersion":"1.3.0","requestedVersion":"1.3"})",
         "ApiVersionServerAhead Required-Version=1.3.0 Requested-Version=1.3"},
        {426, R"({"requiredVersion":"1.9.9","requestedVersion":"1.10"})",
         "ApiVersionClientAhead Required-Version=1.9.9 Requested-Version=1.10"},
        {426, R"({"requiredVersion":"new"})", "BadRequest"},
        {501, "", "Unimplemented"},
        {503, "", "ServiceUnavailable Retry-After=30"},
        {504, "", "Timeout Retry-After=30"},
    };
    // The header goes with each row, yet only 503 and 504 expect it in the result. Its lower-case
    // name must still be found and reported as Retry-After.
    for (const auto& [code, body, expected] : cases)
        EXPECT_EQ(Summary(FromHttpStatus(code, "why", body, {{"retry-after", "30"}})), expected) << code;
}

TEST(StatusMappingTest, HttpClientFailuresMapByKindAndNeverGiveOk) {
    using platform::HttpFailure;
    const struct {
        HttpFailure failure;
        std::string expected;
    } cases[] = {
        {HttpFailure::None, "InternalError"},  // a failure without a reply is never a success
        {HttpFailure::NameResolution, "ServiceUnavailable"},
        {HttpFailure::Connect, "ServiceUnavailable"},
        {HttpFailure::ConnectionClosed, "RequestCancelled"},
        {HttpFailure::Cancelled, "RequestCancelled"},
        {HttpFailure::Trust, "UntrustedCertificate"},
        {HttpFailure::Timeout, "Timeout"},
        {HttpFailure::Other, "InternalError"},
    };
    for (const auto& [failure, expected] : cases) {
        platform::HttpResponse response;
        response.failure = failure;
        response.failureMessage = "no reply";
        // Present so that the expected strings prove it is not copied: a Timeout here has no
        // Retry-After, unlike a 504 reply.
        response.headers = {{"Retry-After", "30"}};
        const ResponseStatus status = FromHttpException(response);
        EXPECT_EQ(Summary(status), expected) << static_cast<int>(failure);
        EXPECT_EQ(status.ErrorDetail, "no reply");
    }
}

TEST(StatusMappingTest, RpcFailuresMapByCodeAndDetails) {
    using protocol::ParseJson;
    // The fraction is cut off, not rounded: 2.7s is reported as 2.
    const auto retry = ParseJson<google::rpc::RetryInfo>(R"({"retryDelay":"2.7s"})");
    const auto notValid = ParseJson<google::rpc::ErrorInfo>(R"({"reason":"SessionNotValid"})");
    const auto wrongId =
        ParseJson<google::rpc::BadRequest>(R"({"fieldViolations":[{"field":"packetId","description":"7"}]})");
    // Equal versions on purpose: the tie counts as ApiVersionServerAhead.
    const auto upgrade = ParseJson<qs::UpgradeRequired>(R"({"requiredVersion":"0.1","requestedVersion":"0.1"})");
    // Packs the details into the binary metadata entry where gRPC carries a rich status, so the
    // mapping has to parse them back.
    const auto summary = [](grpc::StatusCode code, std::initializer_list<const pb::Message*> details,
                            const char* text = "") {
        return Summary(FromRpcException(
            {code, text, {{"grpc-status-details-bin", test::RpcFailure(code, details).error_details()}}}));
    };
    // The code decides which details count: the session reason is ignored here, and the retry
    // delay is ignored for NOT_FOUND below.
    EXPECT_EQ(summary(grpc::RESOURCE_EXHAUSTED, {&notValid, &retry}), "TooManyRequests Retry-After=2");
    EXPECT_EQ(summary(grpc::NOT_FOUND, {&retry}), "NotFound");
    EXPECT_EQ(summary(grpc::UNAUTHENTICATED, {&notValid}), "SessionNotValid");
    EXPECT_EQ(summary(grpc::INVALID_ARGUMENT, {&wrongId}), "WrongPacketId packetId=7");
    EXPECT_EQ(summary(grpc::FAILED_PRECONDITION, {&upgrade}),
              "ApiVersionServerAhead Required-Version=0.1 Requested-Version=0.1");
    EXPECT_EQ(summary(grpc::FAILED_PRECONDITION, {}), "BadRequest");
    // A certificate that does not verify, or does not name the server, in the words of the TLS library.
    for (const char* text :
         {"Empty update",
          "failed to connect to all addresses; last error: UNKNOWN: ipv4:127.0.0.1:7700: Ssl "
          "handshake failed: error:0A000086:SSL routines::certificate verify failed",
          "Handshake failed: CERTIFICATE_VERIFY_FAILED", "Peer name localhost is not in peer certificate"}) {
        EXPECT_EQ(summary(grpc::UNAVAILABLE, {}, text), "UntrustedCertificate") << text;
    }
    // A handshake that fails otherwise, as with a peer that speaks no encryption, is a server not there.
    for (const char* text : {"Empty update ", "empty update", "failed to connect: SSL handshake failed",
                             "Ssl handshake failed: error:0A00010B:SSL routines::wrong version number"}) {
        // Near misses of the texts above: a trailing space or a small first letter is enough to
        // stop "Empty update" from matching, and a failed handshake counts only when it speaks of
        // the certificate.
        EXPECT_EQ(summary(grpc::UNAVAILABLE, {&retry}, text), "ServiceUnavailable Retry-After=2") << text;
    }
    EXPECT_EQ(Summary(FromRpcException({17, "beyond the last code"})), "InternalError");
    // A lone 0xFF byte is no complete protobuf message, so the mapping must fall back on the code
    // alone.
    EXPECT_EQ(Summary(FromRpcException({grpc::INTERNAL, "", {{"grpc-status-details-bin", "\xFF"}}})),
              "ServiceInternalError");
    EXPECT_EQ(FromHttpStatus(503, "Busy", "", {{"Retry-After", "3"}}).ToString(),
              "ServiceUnavailable = Busy \nErrorInfo: [Retry-After: 3]  ");
}

TEST(NetworkActionErrorDataTest, CompleteInformationHasEveryPartOnItsOwnLine) {
    NetworkActionErrorData error{{"heroes/levelUp"}, {StatusCode::WrongPacketId, "Unexpected packet", "at Send"}};
    // Added before Retry-After and expected before it, although byte order would put the capital R
    // first.
    error.response.AddErrorInfo("packetId", "expected 4");
    error.response.AddErrorInfo("Retry-After", "2");
    EXPECT_EQ(error.completeErrorInfo(),
              "Status Code: WrongPacketId\nError Info: packetId: expected 4, Retry-After: 2\nError Detail: Unexpected "
              "packet\nStackTrace: at Send");
    // With nothing set, the labels are still written, each with an empty value after its colon and
    // space.
    EXPECT_EQ(NetworkActionErrorData{}.completeErrorInfo(),
              "Status Code: Ok\nError Info: \nError Detail: \nStackTrace: ");
}

TEST(CryptoToolsTest, ReadsWhatAnotherImplementationWroteAndRefusesDamage) {
    CryptoTools::Initialize("key");
    // Both made with `openssl enc -aes-128-cbc`; the second has the key as its IV.
    EXPECT_EQ(CryptoTools::Base64Decrypt("UJ3s/LKI0RtSn511TKHMLw==.AAECAwQFBgcICQoLDA0ODw==.ignored"), "hello");
    EXPECT_EQ(CryptoTools::Base64Decrypt("fcvf7gbzCbiTnzGWXhtGsA=="), "hello");

    // The empty text and one of exactly 16 bytes, a full AES block, are the edges of the padding;
    // the last has a two-byte UTF-8 character.
    for (const std::string text : {"", "sixteen bytes ok", "h\xC3\xA9ros"}) {
        EXPECT_EQ(CryptoTools::Base64Decrypt(CryptoTools::Base64Encrypt(text)), text);
        // Each call needs a fresh IV, or equal texts would give equal output.
        EXPECT_NE(CryptoTools::Base64Encrypt(text), CryptoTools::Base64Encrypt(text));
    }
    // "AAAA" is valid Base64 but only 3 bytes, less than a block. An IV that is short, or empty
    // after the dot, is refused and not taken for the form without an IV.
    for (const char* damaged :
         {"", "=", "not base64!", "AAAA", "UJ3s/LKI0RtSn511TKHMLw==.AAEC", "UJ3s/LKI0RtSn511TKHMLw==."}) {
        EXPECT_THROW(CryptoTools::Base64Decrypt(damaged), FormatException) << damaged;
    }
}

TEST(RestMessageConverterTest, WritesDefaultsAndKnowsOnlyRegisteredTypes) {
    RestMessageConverter::Initialize({qs::Echo::descriptor()->file()}, {{"echo", &qs::Echo::default_instance()}});
    // Protobuf's JSON printer omits fields at their default value unless told otherwise, so this
    // fails if that option is lost.
    EXPECT_EQ(RestMessageConverter::Convert("POST", "u", qs::Echo(), false).body, R"({"message":"","code":0})");
    qs::PacketRequest packet;
    // An Any is written by looking up its packed type, and this one is outside the file registered
    // above.
    packet.add_actions()->mutable_args()->PackFrom(rpc::heroes::LevelUpRequest());
    EXPECT_THROW(RestMessageConverter::Convert("POST", "u", packet, false), InvalidOperationException);

    // Member names match in any case, and an action whose name was not registered is dropped,
    // which leaves one of the two.
    const auto reply = RestMessageConverter::ParsePacketResponse(
        R"({"nextpacketid":7,"ACTIONS":[{"Name":"other"},{"Name":"echo","Response":{"code":3}}]})");
    EXPECT_EQ(reply.nextpacketid(), 7);
    // Stops the test here if the count is wrong, since actions(0) below needs an element.
    ASSERT_EQ(reply.actions_size(), 1);
    EXPECT_EQ(protocol::Unpack<qs::Echo>(reply.actions(0).response()).code(), 3);
    for (const char* bad : {"[]", "{}", R"({"Actions":[1]})", R"({"Actions":[{"Name":"echo","Response":{"x":1}}]})"}) {
        EXPECT_THROW(RestMessageConverter::ParsePacketResponse(bad), FormatException) << bad;
    }

    // The parameters come out sorted by name, as a protobuf map has no fixed order of its own.
    // They are form-encoded: a space becomes +, a real + becomes %2B, and é becomes its two UTF-8
    // bytes, %C3%A9. The port that was not given shows as 0.
    const auto request = RestMessageConverter::Convert(protocol::ParseJson<qs::RestRequest>(
        R"({"method":9,"host":"http://h","endpoint":"/p","urlParams":{"b c":"1+é","a":"(&)."}})"));
    EXPECT_EQ(request.method + " " + request.url, "GET http://h:0/p?a=(%26).&b+c=1%2B%C3%A9");
    // No body at all, which differs from an empty one.
    EXPECT_FALSE(request.body);
}

}  // namespace
}  // namespace kinfolds::network
