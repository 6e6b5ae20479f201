#pragma once

#include <optional>

#include "foundation/pools/pool.h"
#include "loops/fwd.h"
#include "ui/screens/battle/overlays/battle_overlay.h"

namespace kinfolds::ui {

struct FontStylePerDamage {
    static void Describe(engine::Fields<FontStylePerDamage>& fields);

    // Both ends are included.
    glm::ivec2 m_minMaxDamagePoints{0};
    float m_fontSize = 0;
    engine::Color m_fontColor;
};

// One floating number. It shows itself, hides itself and then reports that it has finished.
class DamageFeedback : public engine::Component, public foundation::IPoolItem {
public:
    enum class Type { Damage = 0, Heal = 1, Critical = 2 };
    using FinishedCallback = std::function<void(DamageFeedback&)>;

    static void Describe(engine::Fields<DamageFeedback>& fields);

    void Spawn(engine::Vector3 position, Type type, float hpAmount, FinishedCallback onFinished);
    // Whose number this is, and how many lines above that hero's first line it stands. The first line sits on the top
    // of the hero's life bar, and the number is outlined in the colour of that bar, so that it reads as the bar's own.
    // Every other line stands a little to the side, so that two equal numbers read as two blows, not one drawn twice.
    void StackOver(int heroId, bool ally, int level);
    // Moves the number aside with its hero's life bar, when that bar has made way for another hero's.
    void ShiftBy(float shift);
    int heroId() const { return m_heroId; }
    int level() const { return m_level; }
    // Ends the number at once, as if its animation had finished.
    void Dismiss();
    // The first style whose range holds the amount, or else the last.
    const FontStylePerDamage& GetFontStyle(int amount) const;
    engine::Vector3 spawnPoint() const { return m_spawnPoint; }

    foundation::PoolItemTracker& tracker() override { return m_tracker; }
    void NotifyCreateFromPool() override { SetObjectActive(false); }
    void NotifyDestroyFromPool() override {}
    void NotifyGetFromPool() override;
    void NotifyReturnToPool() override { SetObjectActive(false); }

private:
    void Play(const engine::Ref<ShowHideAnimator>& animator);
    void PlaceHealMark(engine::Text& amount);

    engine::Ref<ShowHideAnimator> m_damageAnimator;
    engine::Ref<ShowHideAnimator> m_healAnimator;
    engine::Ref<ShowHideAnimator> m_criticalAnimator;
    engine::Ref<engine::Text> m_damageText;
    engine::Ref<engine::Text> m_healText;
    engine::Ref<engine::Text> m_criticalText;
    // A mark beside a heal's amount, so that a heal reads apart from a loss by more than its colour.
    engine::Ref<engine::RectTransform> m_healMark;
    std::vector<FontStylePerDamage> m_fontStylesPerDamage;
    float m_randomnessRadius = 1;
    engine::Vector3 m_spawnPointOffset{0, 0.5f, 0};
    // Where the foot of the first line of a hero's stack stands over the point of its life bar, the height of one line
    // and how far every other line steps aside, in the interface's units.
    float m_firstLine = 0;
    float m_lineHeight = 0;
    float m_lineStep = 0;
    // The outlines of the losses over each side's heroes, which mark the side, and of a heal on either side, which
    // must not be read as a loss.
    std::optional<engine::Color> m_allyOutline;
    std::optional<engine::Color> m_enemyOutline;
    std::optional<engine::Color> m_healOutline;
    FinishedCallback m_onFinished;
    engine::Vector3 m_spawnPoint{0};
    engine::Vector2 m_stackPosition{0};
    // The font size of the shown text, so that a large number too stands on the bar rather than over it.
    float m_height = 0;
    Type m_type = Type::Damage;
    int m_heroId = -1;
    int m_level = 0;
    // Counts the numbers shown, so that the callbacks of an earlier one are recognised.
    int m_showing = 0;
    foundation::PoolItemTracker m_tracker;
};

// Floats a number over each hero on screen that is hit or healed. The numbers of one hero that are on screen together
// stand one above the other over that hero, each on the lowest line that none of them holds, and the oldest makes way
// when all are taken, so that in a crowd every number stays in its own hero's short column instead of landing on
// another's.
class DamageFeedbackManager : public BattleOverlay {
public:
    static constexpr const char* kAllyNumbersKey = "PrefsAllyFlyingNumber";
    static constexpr const char* kEnemyNumbersKey = "PrefsEnemyFlyingNumber";

    static void Describe(engine::Fields<DamageFeedbackManager>& fields);

    DamageFeedbackManager() : BattleOverlay({foundation::MessengerEvents::HeroHpChanged}) {}

    void Show();
    void LoadCheats();
    void OnHpChanged(const loops::HeroBattleInstanceClient& hero, float hpIncrement, bool critical);
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    void LateUpdate() override;
    engine::Ref<DamageFeedback> CreateDamageFeedback();
    void OnFeedbackFinished(DamageFeedback& feedback) { m_damageFeedbackPool.Return(&feedback); }
    int FreeLevelOver(int heroId);
    float ShiftOf(int heroId) const;

    engine::Ref<DamageFeedback> m_damageFeedbackTemplate;
    bool m_showAllyFeedback = true;
    bool m_showEnemyFeedback = true;
    int m_linesPerHero = 2;
    foundation::ServiceWrapper<IUIService> m_uiService;
    foundation::Pool<DamageFeedback> m_damageFeedbackPool{[this] { return CreateDamageFeedback(); }};
};

}  // namespace kinfolds::ui
