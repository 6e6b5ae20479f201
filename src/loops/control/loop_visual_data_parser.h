#pragma once

#include "base/json_fwd.h"
#include "battle/snapshot/loop_visual_restore_data.h"
#include "loops/fwd.h"

namespace kinfolds::loops {

// Captures how a running loop looks, for the battle set-up to restore later. The JSON form is only for the logs.
struct LoopVisualDataParser {
    static constexpr const char* WaveNumberStr = "waveNumber";
    static constexpr const char* LoopMembersStr = "loopMembers";
    static constexpr const char* WorldPosStr = "worldPos";
    static constexpr const char* EulerRotStr = "rotation";
    static constexpr const char* TileIndexStr = "tileIndexPos";
    static constexpr const char* IsFlying = "isFlying";
    static constexpr const char* ValueXStr = "X";
    static constexpr const char* ValueYStr = "Y";
    static constexpr const char* ValueZStr = "Z";
    static constexpr const char* VFXDataStr = "vfxData";
    static constexpr const char* AssetGUIDStr = "assetGUID";
    static constexpr const char* LifetimeStr = "lifetime";
    static constexpr const char* AngleStr = "angle";

    static constexpr battle::CubeIndex NoTile{-1, -1, -1};

    struct ModelToRaw {
        // Both heroes of a punch-down are recorded on the ground.
        static battle::LoopVisualRestoreData GetVisualRawDataFromController(const LoopClientControllerBase& controller);
    };

    struct RawToJson {
        static Json GetJsonFromVisualRawData(const battle::LoopVisualRestoreData& data);
        static Json LoopMemberToJobject(const battle::LoopMemberVisualData& member);
        static Json VFXDataToJObject(const battle::VfxData& effect);
        static Json GetFloat3AsJObject(battle::Float3 value);
        static Json GetCubeIndexJObject(battle::CubeIndex index);
    };

    static bool IsPunchingDownEnemy(const HeroBattleInstanceClient& hero);
    // The JSON form, indented.
    static std::string ToLogText(const battle::LoopVisualRestoreData& data);
};

}  // namespace kinfolds::loops
