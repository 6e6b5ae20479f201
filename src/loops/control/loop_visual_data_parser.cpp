/*
 * Turns a running loop into plain data: the wave number, the regrouping flag, where each recorded
 * hero stands and the visual effects in play. ModelToRaw reads the controller and its heroes, and
 * RawToJson turns that result into JSON, which ToLogText prints. The functions are static and keep
 * no state between calls.
 */
#include "loops/control/loop_visual_data_parser.h"

#include "base/json.h"
#include "foundation/kernel/float3_extensions.h"
#include "foundation/kernel/json/json_utils.h"
#include "loops/control/hero_placement.h"
#include "loops/control/loop_client_controller_base.h"
#include "presentation/loop/loop_view.h"

namespace kinfolds::loops {

using foundation::Float3Extensions;

battle::LoopVisualRestoreData LoopVisualDataParser::ModelToRaw::GetVisualRawDataFromController(
    const LoopClientControllerBase& controller) {
    battle::LoopVisualRestoreData data{.waveNumber = controller.sharedLoopModel()->currentWaveCount,
                                       .wereRegrouping = controller.battleCommander().blackboard.isRegrouping};
    std::vector<int> groundedIds;
    for (const battle::HeroPtr& each : controller.GetAllHeroesInLoop(false)) {
        const HeroBattleInstanceClient& hero = ClientOf(*each);
        const auto transform = hero.GetHeroTransform();
        // A hero without a transform has no position to record and is left out, and a punch-down
        // it is performing then grounds nobody.
        if (!transform) continue;
        // The ids are only gathered here, since the target may already have been recorded. If hero
        // 4 comes first and hero 7 is punching it down, 4 is stored as flying before 7 is seen,
        // and the second pass corrects it.
        if (IsPunchingDownEnemy(hero))
            groundedIds.insert(groundedIds.end(), {hero.battleId, hero.GetAttackTargetBattleId()});
        const battle::TilePtr& tile = hero.navigationSystem.tile();
        data.heroesVisualData.push_back({.battleId = hero.battleId,
                                         .worldPos = Float3Extensions::ToFloat3(transform->Position()),
                                         .tileIndex = tile ? tile->index : NoTile,
                                         .eulerRotation = Float3Extensions::ToFloat3(transform->EulerAngles()),
                                         .isFlying = hero.blackboard.isFlying});
    }

    for (battle::LoopMemberVisualData& member : data.heroesVisualData) {
        if (!Contains(groundedIds, member.battleId)) continue;
        member.isFlying = false;
        // Clearing the flag alone would leave the hero at its height in the air, so the height
        // goes to 0 as well.
        member.worldPos.y = 0;
    }
    // Without a view the effect list stays empty and the heroes are still returned.
    if (const auto& view = controller.loopView()) data.vfxData = view->loopVfxController().ParseControllerToRawData();
    return data;
}

Json LoopVisualDataParser::RawToJson::GetJsonFromVisualRawData(const battle::LoopVisualRestoreData& data) {
    Json json{{WaveNumberStr, data.waveNumber}, {LoopMembersStr, Json::object()}};
    for (const battle::LoopMemberVisualData& member : data.heroesVisualData) {
        json[LoopMembersStr][std::to_string(member.battleId)] = LoopMemberToJobject(member);
    }
    // Effects have no id of their own here, so their position in the list becomes the key: "0",
    // "1" and so on. With no effects the VFXDataStr key is absent, while LoopMembersStr is present
    // even when empty.
    for (std::size_t i = 0; i < data.vfxData.size(); ++i) {
        json[VFXDataStr][std::to_string(i)] = VFXDataToJObject(data.vfxData[i]);
    }
    return json;
}

Json LoopVisualDataParser::RawToJson::LoopMemberToJobject(const battle::LoopMemberVisualData& member) {
    return {{WorldPosStr, GetFloat3AsJObject(member.worldPos)},
            {EulerRotStr, GetFloat3AsJObject(member.eulerRotation)},
            {TileIndexStr, GetCubeIndexJObject(member.tileIndex)},
            {IsFlying, member.isFlying}};
}

// The value under LifetimeStr is the timestamp of the spawn, not a length of time.
Json LoopVisualDataParser::RawToJson::VFXDataToJObject(const battle::VfxData& effect) {
    return {{AssetGUIDStr, effect.assetGUID},
            {LifetimeStr, effect.spawnTimestamp},
            {WorldPosStr, GetFloat3AsJObject(effect.worldPos)},
            {AngleStr, GetFloat3AsJObject(effect.angle)}};
}

Json LoopVisualDataParser::RawToJson::GetFloat3AsJObject(battle::Float3 value) {
    return {{ValueXStr, value.x}, {ValueYStr, value.y}, {ValueZStr, value.z}};
}

Json LoopVisualDataParser::RawToJson::GetCubeIndexJObject(battle::CubeIndex index) {
    return {{ValueXStr, index.x}, {ValueYStr, index.y}, {ValueZStr, index.z}};
}

bool LoopVisualDataParser::IsPunchingDownEnemy(const HeroBattleInstanceClient& hero) {
    // A sequence id of 0 means that no punch-down is running.
    return hero.blackboard.punchdownSequenceId != 0;
}

std::string LoopVisualDataParser::ToLogText(const battle::LoopVisualRestoreData& data) {
    return foundation::JsonUtils::PrettyPrint(RawToJson::GetJsonFromVisualRawData(data));
}

}  // namespace kinfolds::loops
