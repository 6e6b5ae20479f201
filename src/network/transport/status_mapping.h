#pragma once

#include <vector>

#include <google/protobuf/any.pb.h>

#include "network/response_status.h"
#include "network/transport/rpc_channel.h"

// The statuses of HTTP and gRPC outcomes. A body or trailer that does not parse, or lacks the expected detail, gives
// the plain code; nothing here throws.
namespace kinfolds::network {

// A refused field as a plain record. The statuses built here keep theirs in ErrorInfo instead.
struct FieldViolation {
    std::string Field;
    std::string Value;
};

struct ListFieldViolation {
    std::vector<FieldViolation> Violations;
};

// A reply that arrived.
ResponseStatus FromHttpResponse(const platform::HttpResponse& response);
ResponseStatus FromHttpStatus(int code, const std::string& reason, const std::string& body, const Headers& headers);
// An exchange that the HTTP client could not finish.
ResponseStatus FromHttpException(const platform::HttpResponse& response);

ResponseStatus FromRpcException(const RpcResult& result);
// The details of gRPC's rich error model, in order.
std::vector<pb::Any> GetGrpcStatusDetails(const Headers& trailers);

// Parses the first detail of the message's type into it. False when there is none or it does not parse.
bool FindDetail(const std::vector<pb::Any>& details, pb::Message& message);

}  // namespace kinfolds::network
