#pragma once

#include "base/date_time.h"
#include "foundation/pools/pool.h"
#include "loops/secondary/fwd.h"
#include "presentation/hero/life_bar.h"
#include "ui/screens/battle/overlays/battle_overlay.h"
#include "ui/screens/battle/overlays/column_spread.h"

namespace kinfolds::ui {

// The bar over one hero's head. It is seen only for a while after that hero's hit points have changed.
class BattleLifeBar : public engine::Component, public foundation::IPoolItem {
public:
    enum class Team { Ally = 0, Enemy = 1 };

    static void Describe(engine::Fields<BattleLifeBar>& fields);

    Team team() const { return m_team; }
    void SetTeam(Team team);
    void Refresh();
    void SetValue(float value);
    // Starts the bar where its hero's life stands now, with nothing of a fresh loss on it: a hero who comes in hurt,
    // as on a resumed adventure, is not lit as if it had just lost what it lacks.
    void StartAt(float value);
    void Show();
    void Hide();
    // Whether it is shown, or on its way to being shown: a bar that is fading out takes no room.
    bool shown() const { return m_shown; }
    // Moves the bar aside from the point over its hero, and the bar's pointer the other way, so that it still points
    // at its hero's head. Beyond the bar's end the pointer drops to the head, and a stem joins it to the bar, so that a
    // bar that has made way for another's never points at the other hero.
    void ShiftBy(float shift);
    bool showsStem() const { return m_showsStem; }
    // Puts the face of the bar's hero beside it, so that the bar, and the numbers over it, are seen to be that hero's
    // even where heroes stand in a knot and the bar has made way for another's.
    void ShowFace(const engine::AssetReference& portrait);

    foundation::PoolItemTracker& tracker() override { return m_tracker; }
    void NotifyCreateFromPool() override {}
    void NotifyDestroyFromPool() override {}
    void NotifyGetFromPool() override;
    void NotifyReturnToPool() override { Hide(); }

private:
    // Drains the pale part that a loss leaves on the bar.
    void Update() override;
    void ShowTrail();

    engine::Ref<engine::Slider> m_slider;
    // A pale part over the end of the fill, from where the life was before the last losses: it stays a moment and
    // then drains down to the fill, so that a fresh loss is seen on the bar as well as in its number, and a number
    // over a bar without it is not read as the one of a moment before.
    engine::Ref<engine::RectTransform> m_trail;
    float m_trailHold = 0.4f;
    // The least of the fill's end that the pale part covers, of the whole bar, so that a small blow too is seen to be
    // fresh.
    float m_trailLeast = 0;
    // Of the whole bar, a second.
    float m_trailSpeed = 0.8f;
    float m_trailValue = 1;
    float m_trailWait = 0;
    bool m_fresh = false;
    engine::Ref<ShowHideAnimator> m_animator;
    engine::Color m_allyColor;
    engine::Color m_enemyColor;
    engine::Ref<engine::RectTransform> m_pointer;
    // How far the pointer may slide under the bar from its middle.
    float m_pointerReach = 0;
    engine::Ref<engine::RectTransform> m_stem;
    // How much lower the pointer stands once the bar has gone past it, so that its stem slants down to the head.
    float m_stemDrop = 0;
    // How far up into the bar the stem reaches, so that it is seen to leave the bar.
    float m_stemInto = 4;
    std::optional<float> m_pointerY;
    bool m_showsStem = false;
    // The hero's portrait, in a ring of the bar's colour.
    engine::Ref<engine::Image> m_face;
    engine::Ref<engine::Image> m_faceRing;
    std::string m_faceShown;
    Team m_team = Team::Ally;
    bool m_shown = false;
    foundation::PoolItemTracker m_tracker;
};

// Keeps a life bar over each hero of the loop that is being watched: a secondary loop, or the kinfold's own.
class LifeBarsManager : public BattleOverlay {
public:
    static constexpr const char* kAllyLifeBarsKey = "PrefsAlliLifeBars";
    static constexpr const char* kEnemyLifeBarsKey = "PrefsEnemyLifeBars";

    static void Describe(engine::Fields<LifeBarsManager>& fields);

    LifeBarsManager();

    // The bars are built in the first frame in which the loop has a model.
    void Show(int loopId);
    void ShowMainLoop();
    bool showsMainLoop() const { return m_showsMainLoop; }
    void LoadCheats();
    void ResetLifeBars();
    void RepopulateLifeBars();
    void OnHpChanged(int battleId, float hpNormalized);
    // How far aside the bar over this hero is drawn, in the interface's units; the numbers over the hero follow it.
    float ShiftOf(int battleId) const;
    // The bar of this hero while it is shown, or none.
    engine::Ref<BattleLifeBar> ShownBarOf(int battleId) const;
    void OnBroadcastMessage(const std::string& eventName, const foundation::MessageData& data) override;

private:
    // Late, so that the bars follow the heroes and the camera without a frame's lag.
    void LateUpdate() override;
    engine::Ref<BattleLifeBar> CreateLifeBar();
    bool IsInShownLoop(const loops::HeroBattleInstanceClient& hero) const;
    std::shared_ptr<loops::LoopClientControllerBase> ShownController() const;
    void UpdateBarOf(const loops::HeroBattleInstanceClient& hero, DateTime now,
                     std::vector<ColumnSpread::Column>& columns);
    void SpreadBars(const std::vector<ColumnSpread::Column>& columns);
    // Keeps up the bars of heroes who stand so close in the picture, head by head or foot by foot, or one figure so
    // much behind the other, that one hides the other, so that the faces on their bars say that two heroes stand there,
    // and which, whether or not either has lost any life.
    void ShowHeroesInFrontOfOthers(DateTime now);
    // About where the hero's figure stands in the picture, in the interface's units, given its head and feet there.
    std::optional<engine::Rect> FigureBoxOf(const loops::HeroBattleInstanceClient& hero, engine::Vector2 head,
                                            engine::Vector2 feet, engine::Vector2 size) const;

    engine::Ref<BattleLifeBar> m_lifeBarTemplate;
    bool m_showAllyLifeBars = true;
    bool m_showEnemyLifeBars = true;
    float m_autoHideDelaySecs = 0;
    // The room that a hero's bar and the numbers over it take, and how fast a bar slides to its place.
    float m_columnWidth = 0;
    float m_columnBelow = 0;
    float m_columnAbove = 0;
    float m_columnBareAbove = 0;
    float m_columnMaxShift = 0;
    float m_columnHeadClear = 0;
    float m_columnFaceOut = 0;
    float m_shiftSpeed = 600;
    // How close two heroes' heads, or their feet, stand across and up the picture, in the interface's units, for one to
    // hide the other.
    float m_hiddenAcross = 0;
    float m_hiddenUpright = 0;
    // How long such a bar stays up once the two stand apart, unless a change of life keeps it longer.
    float m_hiddenHoldSecs = 0.5f;
    ColumnSpread m_spread;
    std::map<int, float> m_shifts;
    foundation::Pool<BattleLifeBar> m_lifeBarPool{[this] { return CreateLifeBar(); }};
    std::vector<std::weak_ptr<loops::HeroBattleInstanceClient>> m_heroes;
    std::map<int, engine::Ref<BattleLifeBar>> m_lifeBarsByHeroId;
    std::map<int, DateTime> m_inactivityTimer;
    int m_loopId = 0;
    bool m_showsMainLoop = false;
    bool m_repopulateNeeded = false;
    std::weak_ptr<loops::LoopClientControllerBase> m_loopController;
    foundation::ServiceWrapper<loops::ISecondaryLoopsService> m_secondaryLoopsService;
    foundation::ServiceWrapper<loops::IMainLoopService> m_mainLoopService;
    foundation::ServiceWrapper<IUIService> m_uiService;
};

// The flat life bar of a portrait, with room for a name.
class LifeBarUI : public presentation::LifeBar {
public:
    enum class Style { Player = 0, Ally = 1, Enemy = 2 };

    struct StyleData {
        static void Describe(engine::Fields<StyleData>& fields);

        engine::Color nameColor{1, 1, 1, 1};
        engine::Color fillColor{0, 1, 0, 1};
        engine::Color frameColor{0, 0, 0, 1};
    };

    static void Describe(engine::Fields<LifeBarUI>& fields);
    static Style GetStyleFromHeroType(battle::HeroType heroType);

    void SetLifePercentage(float percentage) override;
    void SetName(const std::string& name);
    // Puts back the text that the template gave the name.
    void ResetName();
    void SetStyle(Style style);

private:
    engine::Ref<engine::Image> m_fill;
    engine::Ref<engine::Image> m_frame;
    engine::Ref<engine::Text> m_name;
    engine::Ref<engine::Image> m_deathIcon;
    StyleData m_playerStyle;
    StyleData m_allyStyle;
    StyleData m_enemyStyle;
    std::optional<std::string> m_templateName;
};

}  // namespace kinfolds::ui
