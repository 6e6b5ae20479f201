#include <gtest/gtest.h>

#include "battle/loops/loop_model.h"
#include "content/catalog/consumer_content_catalog.h"
#include "device/prefs/player_prefs.h"
#include "engine/render/camera/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/drawing/image.h"
#include "engine/ui/text/text.h"
#include "foundation/cameras/camera_service.h"
#include "foundation/messaging/message_data.h"
#include "loops/control/loop_client_controller_base.h"
#include "loops/hero/hero_battle_instance_client.h"
#include "presentation/hero/hero_battle_instance_view.h"
#include "presentation/loop/loop_view.h"
#include "support/loops/test_arena.h"
#include "support/loops/test_secondary_loops.h"
#include "support/ui/test_ui.h"
#include "ui/screens/battle/overlays/damage_feedback.h"
#include "ui/screens/battle/overlays/life_bars.h"

namespace kinfolds::ui {
namespace {

using Texts = std::vector<std::string>;
// Texts with their lines over their heroes.
using Stack = std::vector<std::pair<std::string, int>>;

class BattleOverlaysTest : public testing::Test {
protected:
    static constexpr int kLoop = test::TestSecondaryLoops::kCoinsLoop;

    BattleOverlaysTest() { secondary.service->RegisterSecondaryLoop(kLoop, arena.controller); }

    void Show() {
        ui.service->lifeBarsManager()->Show(kLoop);
        ui.service->damageFeedbackManager()->Show();
        arena.game.Step();
    }

    void ChangeHp(const loops::ClientHeroPtr& hero, float increment, bool critical = false) {
        hero->hp += increment;
        arena.state.messenger->Broadcast(foundation::MessengerEvents::HeroHpChanged,
                                         foundation::HeroHpChange{hero, increment, critical});
        arena.game.Step();
    }

    // How far along the first bar shown the fill reaches, and where the pale part over it starts and ends.
    struct Reach {
        float fill;
        float from;
        float to;
        bool operator==(const Reach&) const = default;
    };
    Reach reach() const {
        const auto bar = ui.service->lifeBarsManager()->GetComponentsInChildren<BattleLifeBar>().at(0);
        const auto& fill = *bar->GetComponent<engine::Slider>()->FillRect();
        const auto& trail = engine::RectTransform::Of(bar->GetTransform().Find("FillArea/Trail")->GetSceneObject());
        return Reach{fill.AnchorMax().x, trail.AnchorMin().x, trail.AnchorMax().x};
    }

    std::vector<float> Bars() const {
        std::vector<float> values;
        for (const auto& bar : ui.service->lifeBarsManager()->GetComponentsInChildren<engine::Slider>()) {
            values.push_back(bar->Value());
        }
        return values;
    }

    // The line over its hero of each number on screen, in the order of their texts.
    Stack Lines() const {
        Stack lines;
        for (const auto& text : ui.service->damageFeedbackManager()->GetComponentsInChildren<engine::Text>()) {
            lines.emplace_back(text->GetText(), text->GetComponentInParent<DamageFeedback>(true)->level());
        }
        std::ranges::sort(lines);
        return lines;
    }

    Texts Numbers() const {
        Texts numbers;
        for (const auto& text : ui.service->damageFeedbackManager()->GetComponentsInChildren<engine::Text>()) {
            numbers.push_back(text->GetText());
        }
        return numbers;
    }

    // Moves the enemy from the ally's spot along the ground, a little at a time, until its head stands this far from
    // the ally's in the picture, across (0) or upright (1), in the interface's units.
    void StandEnemyAwayFromAlly(engine::Vector3 way, int axis, float apart) {
        const auto camera = foundation::ServiceWrapper<foundation::ICameraService>()->sceneCamera();
        ASSERT_TRUE(camera);
        const float extent = engine::RectTransform::Of(ui.service->lifeBarsManager()->GetSceneObject()).Size()[axis];
        const auto headAt = [&](const loops::ClientHeroPtr& hero) {
            return camera->WorldToViewportPoint(*LifeBarPointOf(*hero))[axis] * extent;
        };
        const engine::Vector3 from = ally->GetHeroTransform()->Position();
        enemy->GetHeroTransform()->SetPosition(from);
        for (float step = 0.05f; headAt(enemy) - headAt(ally) < apart; step += 0.05f) {
            ASSERT_LT(step, 10);
            enemy->GetHeroTransform()->SetPosition(from + way * step);
        }
    }

    test::TestArena arena;
    test::TestSecondaryLoops secondary{arena.game, arena.state};
    test::TestUi ui{arena.game};
    loops::ClientHeroPtr ally = arena.AddAlly("hero_ironvale");
    loops::ClientHeroPtr enemy = arena.AddEnemy("hero_volt");
};

TEST_F(BattleOverlaysTest, NumbersAreRoundedUpShownOnceAndUsedAgain) {
    Show();
    Show();
    ChangeHp(enemy, -12.01f);
    ChangeHp(ally, 0.2f);
    EXPECT_EQ(Numbers(), (Texts{"13", "1"}));

    arena.game.Run(2);
    EXPECT_EQ(Numbers(), Texts{});
    ChangeHp(enemy, -77, true);
    ASSERT_EQ(Numbers().size(), 1u);
    EXPECT_EQ(Numbers()[0].find("77"), std::string::npos);
    EXPECT_EQ(ui.service->damageFeedbackManager()->GetTransform().ChildCount(), 2);
}

// One number a hero: a newer one takes the place of the one before, so that two of one hero's blows never stand
// together to be read as one shown twice.
TEST_F(BattleOverlaysTest, AHerosNewNumberTakesThePlaceOfTheOneBefore) {
    Show();
    ChangeHp(enemy, -1);
    ChangeHp(enemy, -2);
    ChangeHp(ally, -3);
    EXPECT_EQ(Lines(), (Stack{{"2", 0}, {"3", 0}}));
    arena.game.Run(2);
    EXPECT_EQ(Lines(), Stack{});

    // The number that takes the place of one ended half-way lives its own time, not what was left of the other's.
    ChangeHp(enemy, -6);
    arena.game.Run(0.5f);
    ChangeHp(enemy, -7);
    arena.game.Run(0.5f);
    EXPECT_EQ(Lines(), (Stack{{"7", 0}}));
}

// Caught at any moment, a new number reads as new: whole, opaque and on its bar from its first frame, where an older
// one has risen and grown smaller, so that an equal blow is not taken for the one before still showing.
TEST_F(BattleOverlaysTest, ANewNumberIsWholeFromItsFirstFrameAndAnOlderOneHasRisenAndShrunk) {
    Show();
    ChangeHp(enemy, -40);
    const auto shown = [&] {
        const auto number = ui.service->damageFeedbackManager()->GetComponentsInChildren<DamageFeedback>().at(0);
        const engine::Text* text = nullptr;
        for (const auto& candidate : number->GetComponentsInChildren<engine::Text>()) {
            if (candidate->GetSceneObject().ActiveInHierarchy()) text = candidate.get();
        }
        engine::SceneObject& object = text->GetSceneObject();
        const auto group = object.GetComponent<engine::CanvasGroup>();
        return std::tuple(engine::RectTransform::Of(object).LocalScale().x, group ? group->alpha : 1.0f,
                          engine::RectTransform::Of(object).AnchoredPosition().y);
    };
    arena.game.Run(0.02f);
    const auto [newScale, newAlpha, newHeight] = shown();
    EXPECT_GE(newScale, 1);
    EXPECT_EQ(newAlpha, 1);
    arena.game.Run(0.45f);
    const auto [oldScale, oldAlpha, oldHeight] = shown();
    EXPECT_LT(oldScale, 0.95f * newScale);
    EXPECT_GT(oldHeight, newHeight);
    EXPECT_EQ(oldAlpha, 1);

    // The next blow, once the first number is gone, is shown by the same number again, and as whole.
    arena.game.Run(1);
    ChangeHp(enemy, -40);
    arena.game.Run(0.02f);
    const auto [againScale, againAlpha, againHeight] = shown();
    EXPECT_GE(againScale, 1);
    EXPECT_EQ(againAlpha, 1);
    EXPECT_FLOAT_EQ(againHeight, newHeight);
}

TEST_F(BattleOverlaysTest, ACriticalHitIsABadgeOfALossAloneOnItsBarAndClearOfItsFace) {
    Show();
    struct Badge {
        int level;
        engine::Color fill;
        engine::Color rim;
    };
    const auto badges = [&] {
        std::vector<Badge> found;
        for (const auto& feedback : ui.service->damageFeedbackManager()->GetComponentsInChildren<DamageFeedback>()) {
            if (feedback->type() != DamageFeedback::Type::Critical) continue;
            const auto word = feedback->GetComponentsInChildren<engine::Text>();
            const auto badge = word.at(0)->GetTransform().Parent()->GetComponent<engine::Panel>();
            found.push_back({feedback->level(), badge->GetColor(), badge->OutlineColor()});
        }
        return found;
    };
    const auto barColour = [&](BattleLifeBar::Team team) {
        for (const auto& bar : ui.service->lifeBarsManager()->GetComponentsInChildren<BattleLifeBar>()) {
            const auto fill = bar->GetComponent<engine::Slider>()->FillRect()->GetComponent<engine::Image>();
            if (bar->team() == team) return fill->GetColor();
        }
        throw std::runtime_error("no bar of that side");
    };
    ChangeHp(enemy, -7, true);
    ChangeHp(ally, -8, true);
    const auto sides = badges();
    ASSERT_EQ(sides.size(), 2u);
    // Both are losses, and read as such on either side: the same badge, neither filled nor rimmed in the green of an
    // ally's bar, which would be taken for a heal or for the side that dealt the blow.
    EXPECT_EQ(sides[0].fill, sides[1].fill);
    EXPECT_EQ(sides[0].rim, sides[1].rim);
    EXPECT_NE(sides[0].fill, barColour(BattleLifeBar::Team::Ally));
    EXPECT_NE(sides[0].rim, barColour(BattleLifeBar::Team::Ally));

    // It stands above the bar's face, no wider than the hero's column, rather than over the face or a neighbour's.
    arena.game.Run(0.25f);
    const auto bar = ui.service->lifeBarsManager()->GetComponentsInChildren<BattleLifeBar>().at(0);
    const int barHero = bar->team() == BattleLifeBar::Team::Ally ? ally->battleId : enemy->battleId;
    const engine::Rect face =
        engine::RectTransform::Of(bar->GetTransform().Find("Face")->GetSceneObject()).ScreenBounds();
    const engine::Rect whole = engine::RectTransform::Of(bar->GetSceneObject()).ScreenBounds();
    for (const auto& feedback : ui.service->damageFeedbackManager()->GetComponentsInChildren<DamageFeedback>()) {
        if (feedback->heroId() != barHero) continue;
        const auto word = feedback->GetComponentsInChildren<engine::Text>().at(0);
        const engine::Rect badge =
            engine::RectTransform::Of(word->GetTransform().Parent()->GetSceneObject()).ScreenBounds();
        EXPECT_GE(badge.min.y, face.Max().y);
        EXPECT_GE(badge.min.x, face.min.x);
        EXPECT_LE(badge.Max().x, whole.Max().x + 2);
    }

    // A badge is never seen with a number that could be taken for its amount: the hero's next blow takes its place,
    // and a critical hit sends off the numbers before it.
    const auto linesOf = [&](int heroId) {
        Stack lines;
        for (const auto& feedback : ui.service->damageFeedbackManager()->GetComponentsInChildren<DamageFeedback>()) {
            if (feedback->heroId() != heroId) continue;
            const bool badge = feedback->type() == DamageFeedback::Type::Critical;
            lines.emplace_back(badge ? "badge" : feedback->GetComponentsInChildren<engine::Text>().at(0)->GetText(),
                               feedback->level());
        }
        std::ranges::sort(lines);
        return lines;
    };
    ChangeHp(enemy, -9);
    EXPECT_EQ(linesOf(enemy->battleId), (Stack{{"9", 0}}));
    EXPECT_EQ(linesOf(ally->battleId), (Stack{{"badge", 0}}));
    ChangeHp(enemy, -11);
    ChangeHp(enemy, -10, true);
    EXPECT_EQ(linesOf(enemy->battleId), (Stack{{"badge", 0}}));
    ChangeHp(enemy, -12, true);
    EXPECT_EQ(linesOf(enemy->battleId), (Stack{{"badge", 0}}));
    EXPECT_EQ(badges().size(), 2u);
}

TEST_F(BattleOverlaysTest, ANumberSitsOnItsHerosBarAndAHealReadsApartFromALoss) {
    Show();
    struct Seen {
        engine::Color outline;
        engine::Color color;
        engine::Vector2 at;
        engine::Vector3 spawn;
    };
    // The number shown over the hero.
    const auto over = [&](const loops::ClientHeroPtr& hero) {
        for (const auto& text : ui.service->damageFeedbackManager()->GetComponentsInChildren<engine::Text>()) {
            const auto& feedback = *text->GetComponentInParent<DamageFeedback>(true);
            if (feedback.heroId() != hero->battleId) continue;
            return Seen{text->GetOutlineColor(), text->GetColor(),
                        engine::RectTransform::Of(feedback.GetSceneObject()).AnchoredPosition(), feedback.spawnPoint()};
        }
        throw std::runtime_error("no number over the hero");
    };
    // One number over each hero at a time.
    ChangeHp(enemy, -7);
    ChangeHp(ally, -8);
    const Seen enemyLoss = over(enemy);
    const Seen allyLoss = over(ally);
    // A loss has a minus just before its amount, drawn as its digits are, on either side.
    int minuses = 0;
    for (const auto& image : ui.service->damageFeedbackManager()->GetComponentsInChildren<engine::Panel>()) {
        const auto& amount = *image->GetComponentInParent<engine::Text>();
        const auto& mark = engine::RectTransform::Of(image->GetSceneObject());
        EXPECT_EQ(image->GetColor(), amount.GetColor());
        EXPECT_EQ(image->OutlineColor(), amount.GetOutlineColor());
        EXPECT_LT(mark.AnchoredPosition().x + mark.SizeDelta().x / 2, 0);
        EXPECT_GT(mark.SizeDelta().x, mark.SizeDelta().y);
        ++minuses;
    }
    EXPECT_EQ(minuses, 2);
    arena.game.Run(2);
    ChangeHp(enemy, -7, true);
    const Seen enemyCritical = over(enemy);
    arena.game.Run(2);
    ChangeHp(ally, 9);
    const Seen heal = over(ally);

    // A loss is outlined in its side's colour, so that an ally's and an enemy's read apart.
    EXPECT_NE(enemyLoss.outline, allyLoss.outline);
    // A heal on a bar reads apart from a loss on it, by its outline, its colour and the cross just before it, in place
    // of the minus.
    EXPECT_NE(heal.outline, allyLoss.outline);
    EXPECT_NE(heal.color, allyLoss.color);
    const auto marks = ui.service->damageFeedbackManager()->GetComponentsInChildren<engine::Image>();
    ASSERT_EQ(marks.size(), 1u);
    const auto& mark = engine::RectTransform::Of(marks[0]->GetSceneObject());
    const auto& healText = engine::RectTransform::Of(marks[0]->GetTransform().Parent()->GetSceneObject());
    EXPECT_EQ(marks[0]->GetComponentInParent<engine::Text>()->GetText(), "9");
    EXPECT_LT(mark.AnchoredPosition().x + mark.SizeDelta().x / 2, 0);
    EXPECT_GT(mark.AnchoredPosition().x, -healText.Size().x / 2);
    // Numbers start on the hero's own bar point, not scattered around it, and stand above the middle of its column of
    // face and bar, a little left of the bar's.
    EXPECT_EQ(enemyLoss.spawn, enemy->GetHeroLifeBarAnchor()->Position());
    EXPECT_EQ(enemyCritical.spawn, enemyLoss.spawn);
    EXPECT_GT(enemyLoss.at.y, 0);
    EXPECT_LT(enemyLoss.at.x, 0);
}

TEST_F(BattleOverlaysTest, AHerosNumbersGoWithItsBarAsItMoves) {
    Show();
    ChangeHp(enemy, -5);
    const auto anchors = [&] {
        const auto number = ui.service->damageFeedbackManager()->GetComponentsInChildren<DamageFeedback>().at(0);
        const auto bar = ui.service->lifeBarsManager()->GetComponentsInChildren<BattleLifeBar>().at(0);
        return std::pair(engine::RectTransform::Of(number->GetSceneObject()).AnchorMin(),
                         engine::RectTransform::Of(bar->GetSceneObject()).AnchorMin());
    };
    const auto before = anchors();
    EXPECT_EQ(before.first, before.second);
    enemy->GetHeroTransform()->SetPosition(enemy->GetHeroTransform()->Position() + engine::Vector3{2, 0, 1});
    arena.game.Run(0.1f);
    const auto after = anchors();
    EXPECT_NE(after.first, before.first);
    EXPECT_EQ(after.first, after.second);

    // A fallen hero's number stays where it fell, whatever its figure does afterwards.
    enemy->isDead = true;
    enemy->GetHeroTransform()->SetPosition(enemy->GetHeroTransform()->Position() + engine::Vector3{2, 0, 1});
    arena.game.Run(0.1f);
    EXPECT_EQ(anchors().first, after.first);
}

TEST_F(BattleOverlaysTest, ABarShowsItsHerosFace) {
    Show();
    ChangeHp(ally, -5);
    ChangeHp(enemy, -6);
    arena.game.Run(0.5f);
    std::map<std::string, std::string> faces;
    for (const auto& bar : ui.service->lifeBarsManager()->GetComponentsInChildren<BattleLifeBar>()) {
        const std::string side = bar->team() == BattleLifeBar::Team::Ally ? "ally" : "enemy";
        for (const auto& image : bar->GetComponentsInChildren<engine::Image>()) {
            if (image->GetSceneObject().Name() == "Picture" && image->GetSprite())
                faces[side] = image->GetSprite()->name;
        }
    }
    EXPECT_EQ(faces, (std::map<std::string, std::string>{{"ally", "face_ironvale"}, {"enemy", "face_volt"}}));
}

TEST_F(BattleOverlaysTest, TheBarsAndNumbersOfHeroesOnOneSpotMakeWayForEachOther) {
    Show();
    const auto place = [](const engine::Component& component) {
        const auto& rect = engine::RectTransform::Of(component.GetSceneObject());
        return rect.AnchorMin() * rect.ParentRect()->Size() + rect.AnchoredPosition();
    };
    const auto bars = [&] {
        std::map<int, engine::Vector2> at;
        for (const auto& bar : ui.service->lifeBarsManager()->GetComponentsInChildren<BattleLifeBar>()) {
            at[bar->team() == BattleLifeBar::Team::Ally ? ally->battleId : enemy->battleId] = place(*bar);
        }
        return at;
    };
    ChangeHp(ally, -5);
    ChangeHp(enemy, -6);
    arena.game.Run(0.5f);
    const engine::Vector2 allyAlone = bars().at(ally->battleId);
    // Where each bar's pointer points across, and whether a stem joins it to its bar.
    const auto pointers = [&] {
        std::map<int, std::pair<float, bool>> at;
        for (const auto& bar : ui.service->lifeBarsManager()->GetComponentsInChildren<BattleLifeBar>()) {
            const float x =
                place(*bar).x +
                engine::RectTransform::Of(bar->GetTransform().Find("Pointer")->GetSceneObject()).AnchoredPosition().x;
            at[bar->team() == BattleLifeBar::Team::Ally ? ally->battleId : enemy->battleId] = {
                x, bar->GetTransform().Find("Stem")->GetSceneObject().ActiveSelf()};
        }
        return at;
    };
    EXPECT_EQ(pointers().at(ally->battleId), std::pair(allyAlone.x, false));

    enemy->GetHeroTransform()->SetPosition(ally->GetHeroTransform()->Position());
    ChangeHp(ally, -5);
    ChangeHp(enemy, -6);
    arena.game.Run(0.5f);
    const std::map<int, engine::Vector2> together = bars();
    // The ally's goes left and the enemy's right, far enough that neither covers the other.
    EXPECT_LT(together.at(ally->battleId).x, allyAlone.x);
    EXPECT_GT(together.at(enemy->battleId).x - together.at(ally->battleId).x, 104);
    EXPECT_FLOAT_EQ(together.at(ally->battleId).y, together.at(enemy->battleId).y);
    // A bar points at its own hero's head, and not at the other hero's: the two figures are drawn apart, each a little
    // way from the spot, so that the bars need not go as far aside as their pointers slide.
    const auto camera = foundation::ServiceWrapper<foundation::ICameraService>()->sceneCamera();
    ASSERT_TRUE(camera);
    const float width = engine::RectTransform::Of(ui.service->lifeBarsManager()->GetSceneObject()).Size().x;
    const auto headAt = [&](const auto& hero) {
        return camera->WorldToViewportPoint(*LifeBarPointOf(*hero)).x * width;
    };
    EXPECT_LT(headAt(ally), headAt(enemy) - 20);
    const auto pointAtTheirHeads = [&](bool stems) {
        for (const auto& [id, pointer] : pointers()) {
            EXPECT_NEAR(pointer.first, headAt(id == ally->battleId ? ally : enemy), 1) << id;
            EXPECT_EQ(pointer.second, stems) << id;
        }
    };
    pointAtTheirHeads(false);
    // Each hero's numbers stand over its own bar where it has gone.
    for (const auto& feedback : ui.service->damageFeedbackManager()->GetComponentsInChildren<DamageFeedback>()) {
        if (feedback->GetSceneObject().ActiveSelf()) {
            // Give or take the step aside of every other line.
            EXPECT_NEAR(place(*feedback).x, together.at(feedback->heroId()).x, 23);
        }
    }

    // One hovering over the other's spot, nearer the camera, hides the other's head: the two figures are drawn apart.
    enemy->GetHeroTransform()->SetPosition(ally->GetHeroTransform()->Position() + engine::Vector3(0, 0.8f, 0));
    arena.game.Run(0.5f);
    EXPECT_NE(enemy->heroView->drawnShift(), engine::Vector3(0));
    // One hovering just behind it, its head over the other's, is drawn where it is, and the bars alone make way for
    // each other: moved further than its pointer slides under it, a bar still points at its own hero's head, joined
    // to it by a stem.
    enemy->GetHeroTransform()->SetPosition(ally->GetHeroTransform()->Position() + engine::Vector3(0, 0.8f, 0.6f));
    ChangeHp(ally, -5);
    ChangeHp(enemy, -6);
    arena.game.Run(0.5f);
    ASSERT_EQ(enemy->heroView->drawnShift(), engine::Vector3(0));
    pointAtTheirHeads(true);

    // A fallen enemy's bar, still shown a while, no longer pushes the ally's from over its head.
    enemy->isDead = true;
    ChangeHp(enemy, -enemy->hp);
    arena.game.Run(0.5f);
    EXPECT_EQ(bars().size(), 2u);
    EXPECT_FLOAT_EQ(bars().at(ally->battleId).x, allyAlone.x);
}

TEST_F(BattleOverlaysTest, ABarIsSeenForAWhileAfterEachChange) {
    Show();
    EXPECT_TRUE(Bars().empty());
    // The template keeps a bar 2.5 s after its hero's last change.
    ChangeHp(ally, -ally->stats.hp / 4);
    arena.game.Run(2);
    ChangeHp(ally, -ally->stats.hp / 4);
    arena.game.Run(2);
    EXPECT_EQ(Bars(), std::vector{0.5f});
    arena.game.Run(1);
    EXPECT_TRUE(Bars().empty());

    ChangeHp(enemy, -1);
    enemy->ReleaseView();
    arena.game.Run(1);
    EXPECT_TRUE(Bars().empty());
}

// A fallen hero's bar goes with the number of the blow that felled it, not 2.5 s later over a body or over nobody.
TEST_F(BattleOverlaysTest, AFallenHerosBarGoesWithItsLastNumber) {
    Show();
    ChangeHp(ally, -1);
    enemy->isDead = true;
    ChangeHp(enemy, -enemy->hp);
    arena.game.Run(0.3f);
    EXPECT_EQ(Bars().size(), 2u);
    EXPECT_FALSE(Numbers().empty());
    arena.game.Run(1.2f);
    EXPECT_TRUE(Numbers().empty());
    // The ally's bar, still within its time, stays.
    ASSERT_EQ(Bars().size(), 1u);
    EXPECT_GT(Bars().at(0), 0.0f);
}

TEST_F(BattleOverlaysTest, AFreshLossLightsTheBarForAMomentAndAHealDoesNot) {
    Show();
    // It shows what the blow took, from where the life was.
    ChangeHp(ally, -ally->stats.hp / 4);
    EXPECT_EQ(reach(), (Reach{0.75f, 0.75f, 1}));
    arena.game.Run(0.2f);
    EXPECT_EQ(reach(), (Reach{0.75f, 0.75f, 1}));
    // A second loss while it shows holds it longer, from where the life was before the first; then it drains away.
    ChangeHp(ally, -ally->stats.hp / 4);
    arena.game.Run(0.2f);
    EXPECT_EQ(reach(), (Reach{0.5f, 0.5f, 1}));
    arena.game.Run(2.2f);
    EXPECT_EQ(reach().from, reach().to);

    ChangeHp(ally, ally->stats.hp / 4);
    EXPECT_EQ(reach().from, reach().to);
    // A blow too small to be seen on the bar lights the end of the fill.
    ChangeHp(ally, -ally->stats.hp / 100);
    EXPECT_FLOAT_EQ(reach().fill, 0.74f);
    EXPECT_FLOAT_EQ(reach().to, 0.75f);
    EXPECT_LT(reach().from, 0.7f);
    // A heal while it shows ends it, though the heal falls short of where it reached.
    ChangeHp(ally, ally->stats.hp / 200);
    EXPECT_FLOAT_EQ(reach().fill, 0.745f);
    EXPECT_EQ(reach().from, reach().to);
}

// A hero who comes in hurt, as on a resumed adventure, has lost nothing just now: its first heal lights nothing, and
// its first loss lights only what it took.
TEST_F(BattleOverlaysTest, AHeroWhoComesInHurtIsLitOnlyByWhatItLosesInTheBattle) {
    ally->hp = ally->stats.hp / 2;
    Show();
    ChangeHp(ally, ally->stats.hp / 10);
    EXPECT_FLOAT_EQ(reach().fill, 0.6f);
    EXPECT_EQ(reach().from, reach().to);
    arena.game.Run(3);

    ChangeHp(ally, -ally->stats.hp / 5);
    EXPECT_FLOAT_EQ(reach().fill, 0.4f);
    EXPECT_FLOAT_EQ(reach().from, 0.4f);
    EXPECT_FLOAT_EQ(reach().to, 0.6f);
}

// Heroes on one spot in the picture, one hiding the other, keep their bars up though neither has lost anything, so
// that their faces tell who stands there; once apart, their bars go as any bar does.
TEST_F(BattleOverlaysTest, HeroesWhoHideEachOtherKeepTheirBarsUp) {
    Show();
    arena.game.Run(0.5f);
    EXPECT_TRUE(Bars().empty());

    const engine::Vector3 enemyWasAt = enemy->GetHeroTransform()->Position();
    enemy->GetHeroTransform()->SetPosition(ally->GetHeroTransform()->Position() + engine::Vector3{0.05f, 0, 0});
    arena.game.Run(4);
    EXPECT_EQ(Bars(), (std::vector{1.0f, 1.0f}));

    enemy->GetHeroTransform()->SetPosition(enemyWasAt);
    arena.game.Run(1);
    EXPECT_TRUE(Bars().empty());
    // A hero out of sight, as one not yet landed, or fallen, hides nobody.
    enemy->GetHeroTransform()->SetPosition(ally->GetHeroTransform()->Position());
    enemy->heroView->SetHideFlag(presentation::HeroBattleInstanceView::HideFlag::Cutscene, true);
    arena.game.Run(1);
    EXPECT_TRUE(Bars().empty());
    enemy->heroView->SetHideFlag(presentation::HeroBattleInstanceView::HideFlag::Cutscene, false);
    enemy->isDead = true;
    arena.game.Run(1);
    EXPECT_TRUE(Bars().empty());
}

// A flying hero over another's spot hides it, though its head stands well above the other's in the picture.
TEST_F(BattleOverlaysTest, AHeroHighAboveAnothersSpotHidesIt) {
    Show();
    enemy->GetHeroTransform()->SetPosition(ally->GetHeroTransform()->Position() + engine::Vector3{0.05f, 0, 0});
    const engine::Ref<engine::Transform> head = enemy->GetHeroLifeBarAnchor();
    head->SetPosition(head->Position() + engine::Vector3{0, 3, 0});
    arena.game.Run(1);
    EXPECT_EQ(Bars(), (std::vector{1.0f, 1.0f}));
}

// A hero standing behind a larger one is hidden by it, though its head shows well above the other's.
TEST_F(BattleOverlaysTest, AHeroMostlyBehindALargerFigureIsHiddenByIt) {
    Show();
    // Straight behind the ally, far enough back that the two are seen one above the other.
    StandEnemyAwayFromAlly({0, 0, 1}, 1, 120);
    arena.game.Run(1);
    EXPECT_TRUE(Bars().empty());

    ally->heroView->heroRenderer->GetTransform().SetLocalScale(engine::Vector3(3));
    arena.game.Run(1);
    EXPECT_EQ(Bars(), (std::vector{1.0f, 1.0f}));
    // Nor does a figure out of sight hide one behind it.
    ally->heroView->SetHideFlag(presentation::HeroBattleInstanceView::HideFlag::Cutscene, true);
    arena.game.Run(1);
    EXPECT_TRUE(Bars().empty());
}

// A hero knocked onto his back has his bar over him, not at his standing height over whoever stands behind him.
TEST_F(BattleOverlaysTest, ABarLiesDownWithItsHero) {
    Show();
    ChangeHp(enemy, -5);
    engine::Transform& pivot = enemy->heroView->heroRenderer->GetTransform();
    const engine::Ref<engine::Transform> hips = pivot.FindDeep("Hips");
    const engine::Ref<engine::Transform> head = pivot.FindDeep("Head");
    ASSERT_TRUE(hips && head);
    const engine::Vector3 standing = enemy->GetHeroLifeBarAnchor()->Position();
    const float overHead = standing.y - head->Position().y;
    const engine::Vector3 hipsAt = hips->LocalPosition();
    const auto barAt = [&] {
        arena.game.Step();
        const auto bar = ui.service->lifeBarsManager()->GetComponentsInChildren<BattleLifeBar>().at(0);
        return engine::RectTransform::Of(bar->GetSceneObject()).AnchorMin();
    };
    const engine::Vector2 upright = barAt();

    // A lean in a swing moves nothing.
    hips->SetLocalEulerAngles({0, 0, 15});
    EXPECT_EQ(*LifeBarPointOf(*enemy), standing);
    EXPECT_EQ(barAt(), upright);

    hips->SetLocalPosition({hipsAt.x, hipsAt.y * 0.2f, hipsAt.z});
    hips->SetLocalEulerAngles({-90, 0, 0});
    const engine::Vector3 lying = *LifeBarPointOf(*enemy);
    EXPECT_NEAR(lying.y - head->Position().y, overHead, 0.1f);
    EXPECT_NEAR(lying.x, head->Position().x, 1e-3f);
    EXPECT_NEAR(lying.z, head->Position().z, 1e-3f);
    const auto camera = foundation::ServiceWrapper<foundation::ICameraService>()->sceneCamera();
    ASSERT_TRUE(camera);
    const engine::Vector2 down = barAt();
    EXPECT_LT(down.y, upright.y);
    EXPECT_NEAR(glm::distance(down, engine::Vector2(camera->WorldToViewportPoint(*LifeBarPointOf(*enemy)))), 0, 1e-4f);
}

// A bar keeps off the head of a hero beside it that has none shown, but not off the place of one out of sight.
TEST_F(BattleOverlaysTest, ABarMakesWayOnlyForAHeadInSight) {
    Show();
    // Beside the ally's head, too far off to hide it, near enough that the ally's bar would cover the enemy's head.
    StandEnemyAwayFromAlly({1, 0, 0}, 0, 70);
    ChangeHp(ally, -5);
    arena.game.Run(0.5f);
    ASSERT_EQ(Bars().size(), 1u) << "the two stand too far apart to hide each other";
    EXPECT_LT(ui.service->lifeBarsManager()->ShiftOf(ally->battleId), -5);

    enemy->heroView->SetHideFlag(presentation::HeroBattleInstanceView::HideFlag::Cutscene, true);
    arena.game.Run(0.5f);
    EXPECT_FLOAT_EQ(ui.service->lifeBarsManager()->ShiftOf(ally->battleId), 0);
}

TEST_F(BattleOverlaysTest, ABattleInTheBackgroundShowsNothingOverTheWatchedOne) {
    Show();
    arena.view->OnEnterRunInBackground();
    ChangeHp(ally, -10);
    EXPECT_EQ(Numbers(), Texts{});
}

TEST_F(BattleOverlaysTest, ABattleInTheBackgroundMovesNoBarOfTheWatchedOne) {
    Show();
    // The same battle id in another loop, as the main loop's heroes have while it fights behind the watched one.
    const auto elsewhere = std::make_shared<battle::RegularLoopModel>(0, 0);
    const auto twin = std::make_shared<loops::HeroBattleInstanceClient>(
        ally->model(), *arena.state.catalog, arena.controller->battleCommander(), battle::HeroType::Player, ally->stats,
        1, 0, elsewhere, nullptr, nullptr, nullptr);
    twin->battleId = ally->battleId;
    ChangeHp(twin, -twin->stats.hp / 2);
    EXPECT_TRUE(Bars().empty());

    ChangeHp(ally, -ally->stats.hp / 4);
    EXPECT_EQ(Bars(), std::vector{0.75f});
}

TEST_F(BattleOverlaysTest, DevelopersCanSwitchOneSideOff) {
    const auto cheats = foundation::ServiceWrapper<device::IPlayerPrefsService>()->cheatsLocal();
    cheats->SetBool("PrefsEnemyLifeBars", false);
    cheats->SetBool("PrefsAllyFlyingNumber", false);
    Show();
    ChangeHp(ally, -ally->stats.hp / 2);
    ChangeHp(enemy, -9);
    EXPECT_EQ(Bars(), std::vector{0.5f});
    EXPECT_EQ(Numbers(), Texts{"9"});
}

}  // namespace
}  // namespace kinfolds::ui
