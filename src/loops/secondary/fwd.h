#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/collections.h"
#include "loops/fwd.h"

namespace kinfolds::loops {

class CampaignLoopData;
class ISecondaryLoopsService;
class PersistenceDataSecondaryLoops;
class RegularLoopData;
class SecondaryLoopData;
class SecondaryLoopLiveLoader;
class SecondaryLoopsCampaignModule;
class SecondaryLoopSnapshotsModule;
class SecondaryLoopsSecondaryModule;
class SecondaryLoopsService;

using SecondaryLoopDataPtr = std::shared_ptr<SecondaryLoopData>;
// Battle slot, 1 to 5, to hero instance id.
using HeroesBySlot = OrderedMap<int, std::string>;

// Saved as its number. Nothing enters Queued or Hidden.
enum class SecondaryLoopState { Running = 0, Runnable = 1, Completed = 2, Queued = 3, Locked = 4, Hidden = 5 };
enum class CampaignLoopEndState { None = 0, Defeat = 1, Victory = 2 };

}  // namespace kinfolds::loops
