/*
 * Completes the attribute classes as final row types, built through the inherited constructors.
 * Some add only constants or a conversion, while the damage and narrative rows also cache a value
 * derived from their attributes. Those two override Init and OnSetAttribute, through which the
 * cache is prepared and kept in step with patches.
 */
#pragma once

#include "content/rows/campaign_narrative.h"
#include "content/rows/currency_type.h"
#include "content/rows/loop_type.h"
#include "content/rows/main_loop_clicker_damage.h"
#include "content/rows/mission_context.h"
#include "content/rows/mission_context_end_type.h"
#include "content/rows/stat.h"

// The row classes that have more than their attributes. The constants are ids and skus that the code relies on.
namespace kinfolds::content {

class CurrencyTypeDefinition final : public CurrencyTypeAttributes {
public:
    // Compiled in, so an id or sku changed in the currency type table has to be changed here as
    // well.
    static constexpr int HeroId = 10002;
    static constexpr int GearId = 10003;
    static constexpr int HeroShardId = 10004;
    static constexpr const char* HeroSku = "currency_hero";
    static constexpr const char* GearSku = "currency_gear";
    static constexpr const char* HeroShardSku = "currency_heroShard";

    using CurrencyTypeAttributes::CurrencyTypeAttributes;
};

class LoopTypeDefinition final : public LoopTypeAttributes {
public:
    // The standalone class of the same name calls this number SecondaryLoopId.
    static constexpr int RegularLoopId = 1130001;
    static constexpr int CampaignLoopId = 1130002;
    static constexpr int MainLoopId = 1130003;
    static constexpr const char* SecondaryLoopSku = "secondary_loop";
    static constexpr const char* CampaignLoopSku = "campaign_loop";
    static constexpr const char* MainLoopSku = "main_loop";

    using LoopTypeAttributes::LoopTypeAttributes;
};

class MissionContextDefinition final : public MissionContextAttributes {
public:
    static constexpr int OnBoardingContextId = 1090001;
    static constexpr int AchievementsProgressContextId = 1090002;
    static constexpr int DailyContextId = 1090003;
    static constexpr int WeeklyContextId = 1090004;

    using MissionContextAttributes::MissionContextAttributes;
};

// These numbers do not follow the row ids: Manual is 0 here, but its row is 1200004, the last of
// the four. Go through GetEndTypeAsEnum instead of calculating one from the other.
enum class MissionContextEndType { Manual = 0, NaturalDay = 1, StartOfTheWeek = 2, Never = 3 };

class MissionContextEndTypeDefinition final : public MissionContextEndTypeAttributes {
public:
    static constexpr int NeverEndTypeId = 1200001;
    static constexpr int NaturalDayEndTypeId = 1200002;
    static constexpr int StartOfTheWeekEndTypeId = 1200003;
    static constexpr int ManualEndTypeId = 1200004;

    using MissionContextEndTypeAttributes::MissionContextEndTypeAttributes;

    // An unknown end type never ends.
    static MissionContextEndType GetEndTypeAsEnum(const IMissionContextDefinition& context);
};

class StatDefinition final : public StatAttributes {
public:
    using StatAttributes::StatAttributes;
};

// Its range follows a patch of either bound.
class MainLoopClickerDamageDefinition final : public MainLoopClickerDamageAttributes {
public:
    using MainLoopClickerDamageAttributes::MainLoopClickerDamageAttributes;

    // Returned by value, so a range that a caller has kept does not change with a later patch.
    foundation::Range PowerRangeAsRange() const override;

private:
    // Makes the range now only under the Upfront strategy; otherwise the first PowerRangeAsRange
    // does.
    void Init() override { UpdatePowerRange(); }
    void OnSetAttribute(std::string_view attName) override;
    void ParsePowerRange() const;
    void UpdatePowerRange();

    // Empty means not worked out since Init or the last patch of a bound. Mutable, because the
    // const getter fills it.
    mutable std::optional<foundation::Range> m_powerRange;
};

// Its trigger is parsed as soon as the row is made, so a bad one fails early, and follows a patch.
class CampaignNarrativeDefinition final : public CampaignNarrativeAttributes {
public:
    using CampaignNarrativeAttributes::CampaignNarrativeAttributes;

    TriggerType Trigger() const override;

private:
    // Parses whatever the load strategy is, unlike the range above. A patch does look at the
    // strategy, so in a row that is not Upfront a bad patched trigger shows only at the next
    // Trigger call.
    void Init() override { ParseTriggerType(); }
    void OnSetAttribute(std::string_view attName) override;
    void ParseTriggerType() const;

    // Trigger dereferences this right after ParseTriggerType, which must therefore either fill it
    // or throw.
    mutable std::optional<TriggerType> m_triggerType;
};

}  // namespace kinfolds::content
