#pragma once

#include <optional>

#include "protocol/fwd.h"
#include "velmora/quastel/protobuf/contentService.pb.h"
#include "velmora/quastel/protobuf/customizer.pb.h"

// What the content and customizer drivers answer while their MockServer switch is on.
namespace kinfolds::network {

// The versions, revisions and checksums that lead the mock sync to each of its answers.
namespace TestValues {
inline constexpr int GameVersionMajor = 0;
inline constexpr int WrongGameVersionMajor = 1;
inline constexpr int InactiveGameVersionMajor = 2;
inline constexpr int OldDelta = 1;
inline constexpr int LastActiveDelta = 2;
inline constexpr int LastDelta = 3;
inline constexpr int WrongDelta = 4;
inline constexpr char LastActiveCrc[] = "7428D3D3";
inline constexpr char LastCrc[] = "658A271C";
inline constexpr char WrongCrc[] = "4321";
}  // namespace TestValues

// Nothing for a revision that the mock does not know.
std::optional<qs::ContentSyncResponse> GetContentSyncResponse(const qs::ContentSyncRequest& request);
qs::DeltaResponse GetDeltasResponse();
qs::ContentResponse GetContentResponse();

qs::CustomizerResponse GetCustomizerResponse(qs::CustomizerRequest::CustomizationFormat format);
// Alternates between two fingerprints, so that a client which echoes it sees a change at every visit.
qs::CachedMetadata GetCustomizerResponseMetadata(const std::optional<qs::CachedMetadata>& requestMetadata);

}  // namespace kinfolds::network
