#pragma once

#include <google/protobuf/timestamp.pb.h>

#include "network/core/service_driver.h"
#include "velmora/quastel/protobuf/gameService.pb.h"

namespace kinfolds::network {

// The transport of the game service's four calls, over gRPC or REST, with the headers that authorise them.
class QsGameServiceDriver : public AbstractServiceDriver {
public:
    struct TimeSyncResult : CallResult<pb::Timestamp> {
        // The client's estimate of its own clock at the moment the server stamped its reply.
        pb::Timestamp request;
        // From sending to handling the reply, which includes any time that the game spent paused in between.
        TimeSpan roundTrip;
    };

    // Sent with the game calls. It lasts for the process, as the content that it names does.
    static inline int ContentRevision = 0;

    QsGameServiceDriver();

    Task<CallResult<qs::SessionResponse>> StartSessionAsync(CancellationToken token);
    // A failure over gRPC may still carry a response: the replies of the actions before the one that failed.
    Task<CallResult<qs::PacketResponse>> ExecuteActionsAsync(qs::PacketRequest packet, CancellationToken token);
    Task<CallResult<qs::PacketResponse>> ExecuteTransactionAsync(qs::PacketRequest packet, CancellationToken token);
    Task<TimeSyncResult> TimeSyncAsync(CancellationToken token);

    // Stops at the ends of the range of dates.
    static DateTime GetTimeWithOffset(DateTime time, double offsetMs) { return time.AddMilliseconds(offsetMs); }
};

}  // namespace kinfolds::network
