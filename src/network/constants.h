/*
 * Gathers the fixed strings and the log channel that the network code shares. The strings are
 * constexpr arrays, built into the program, so they can be read at any moment, even before other
 * globals are set up. The channel is made only when it is first asked for.
 */
#pragma once

#include "foundation/kernel/logging/qs_logger.h"

namespace kinfolds::network {

// The log channel of the whole network layer.
struct NetworkLogger {
    static foundation::LogChannel& Channel() {
        // Made once, on the first call; a function's static is initialised safely even if two
        // threads arrive together.
        static foundation::LogChannel& s_channel = foundation::QsLogger::Instance().CreateQuastelChannel("Network");
        return s_channel;
    }
};

// Names that the client shares with its servers and its settings documents.
namespace Constants {

inline constexpr char NetworkSettingsDestinationPath[] = "Quastel/Resources/com.velmora.quastel.networkmanager";

inline constexpr char ServiceIdAuth[] = "AUTH";
inline constexpr char ServiceIdGame[] = "GAME";
inline constexpr char ServiceIdContent[] = "CONTENT";
inline constexpr char ServiceIdCrm[] = "CRM";
inline constexpr char ServiceIdRest[] = "REST";
inline constexpr char ServiceIdDummy[] = "DUMMY";

inline constexpr char HeaderGameVersion[] = "Game-Version";
inline constexpr char HeaderServiceVersion[] = "Service-Version";
inline constexpr char HeaderContentRevision[] = "Content-Revision";
inline constexpr char HeaderAccept[] = "Accept";
// In spite of the prefix, this and the next two are media types, thus header values and not header
// names.
inline constexpr char HeaderContentJson[] = "application/json";
inline constexpr char HeaderContentMsgpack[] = "application/x-msgpack";
inline constexpr char HeaderContentPlainText[] = "text/plain";
inline constexpr char HeaderAuthorization[] = "Authorization";
inline constexpr char HeaderAuthorizationBearer[] = "Bearer";
inline constexpr char HeaderAuthorizationSession[] = "Session";
inline constexpr char HeaderEncoding[] = "Content-encoding";
inline constexpr char HeaderEncodingEncrypted[] = "encrypted";
inline constexpr char HeaderClientBuild[] = "X-ClientBuild";

// CallWithRetries looks this up in the error info of a failed status and reads it as whole
// seconds.
inline constexpr char MetadataRetryAfter[] = "Retry-After";
// By gRPC's rule a key ending in "-bin" carries binary data, so the suffix is part of the meaning.
inline constexpr char MetadataGrpcStatus[] = "grpc-status-details-bin";
inline constexpr char MetadataVersionServer[] = "Required-Version";
inline constexpr char MetadataVersionClient[] = "Requested-Version";
inline constexpr char MetadataCacheable[] = "cache-bin";

inline constexpr char GameActionGenerateCreatures[] = "generate/creatures";
inline constexpr char GameActionEcho[] = "echo";
inline constexpr char GameActionDelay[] = "delay";
inline constexpr char GameActionOos[] = "oos";
inline constexpr char GameActionUnavailable[] = "unavailable";
inline constexpr char GameActionSessionExpired[] = "sessionExpired";
inline constexpr char GameActionSessionNotValid[] = "sessionNotValid";
inline constexpr char GameActionApplyReward[] = "reward/apply";
inline constexpr char GameActionSettingsMainLoop[] = "settings/mainLoop";

// Format puts the protocol in place of {0}.
inline constexpr char ErrorMessageUnsupportedProtocol[] = "Unsupported protocol {0}";

}  // namespace Constants

}  // namespace kinfolds::network
