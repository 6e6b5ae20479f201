#pragma once

#include <atomic>

namespace kinfolds::platform {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// Whether the device has a network. A desktop always says so, because its server may well be on loopback; Set is for
// trying out the other answers.
class Reachability {
public:
    static NetworkReachability Current() { return s_current; }
    static bool IsReachable() { return s_current != NetworkReachability::NotReachable; }
    static void Set(NetworkReachability reachability) { s_current = reachability; }

private:
    static inline std::atomic<NetworkReachability> s_current = NetworkReachability::ReachableViaLocalAreaNetwork;
};

}  // namespace kinfolds::platform
