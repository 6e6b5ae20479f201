/*
 * Drives QsText and the button widgets through small scenes and checks the casing, localisation
 * and events that come out. The fixture registers the UI types and gives QsText the test localiser
 * before a test body runs, so a test changes the language or a text by editing services.localiser.
 * Results are read from the components, the captured log or a list of event names.
 */
#include <gmock/gmock.h>

#include "support/base/log_capture.h"
#include "support/engine/test_interface.h"
#include "support/foundation/test_services.h"
#include "ui/register_types.h"
#include "ui/text/localisation_utils.h"
#include "ui/text/qs_text.h"
#include "ui/widgets/buttons/extended_button.h"

namespace kinfolds::ui {
namespace {

using testing::ElementsAre;

class TextAndButtonsTest : public testing::Test, public Owner {
protected:
    TextAndButtonsTest() {
        RegisterUiTypes();
        QsText::Setup(services.localiser);
    }

    test::TestInterface game;
    test::TestServices services;
    test::LogCapture log;
    std::vector<std::string> events;
};

TEST_F(TextAndButtonsTest, CasingFollowsTheLanguageAndSparesTags) {
    // ß becomes two letters, so the result is longer than the input, while the hex digits inside
    // the tag keep their case.
    EXPECT_EQ(QsText::ApplyCase(QsText::Case::UpperCase, "<color=#ff00aa>straße</color>"),
              "<color=#ff00aa>STRASSE</color>");
    // HP is wholly upper case and stays as it is; éLITE is mixed, so its tail is lowered.
    EXPECT_EQ(QsText::ApplyCase(QsText::Case::TitleCase, "max HP of éLITE heroes"), "Max HP Of Élite Heroes");
    EXPECT_EQ(QsText::ApplyCase(QsText::Case::UpperCase, "a < b"), "A < B");
    EXPECT_TRUE(log.Has("The symbol > wasn't found."));
    // A tag is lower-cased wherever it stands, also where an unclosed copy of it ends the text.
    EXPECT_EQ(QsText::ApplyCase(QsText::Case::UpperCase, "<b>bold <b"), "<b>BOLD <b");
    services.localiser->culture.name = "tr-TR";
    // Turkish raises i to a dotted İ, so a tag that was cased with the text would no longer read
    // as i.
    EXPECT_EQ(QsText::ApplyCase(QsText::Case::UpperCase, "<i>iyi</i>"), "<i>İYİ</i>");
    EXPECT_EQ(LocalisationUtils::LanguageIdToIsoCode(LocalisationUtils::NameToLanguageId("Turkish")), "tr");
    EXPECT_FALSE(LocalisationUtils::LanguageIdToIsoCode(LocalisationUtils::NameToLanguageId("turkish")));
}

TEST_F(TextAndButtonsTest, AChangeOfLanguageReachesLocalisedTextsOnly) {
    services.localiser->texts["TID_LEVEL"] = "Level %U0";
    game.ShowCanvas("  Text$n: {repeat: 3, Text: {}, QsText: {m_tid: TID_LEVEL, m_replacements: [$n]}}");
    const auto texts = engine::FindObjectsOfType<QsText>();
    // A plain text replaces the localised one, so the switch below must leave it alone.
    texts[1]->Set("Ana");
    // An inactive text misses the switch and has to catch up when it is activated again.
    texts[2]->SetObjectActive(false);
    services.localiser->texts["TID_LEVEL"] = "Niveau %U0";
    services.localiser->SwitchToLanguageAsync(foundation::ELanguageId::French);
    EXPECT_EQ(texts[0]->Text(), "Niveau 1");
    EXPECT_EQ(texts[1]->Text(), "Ana");
    texts[2]->SetObjectActive(true);
    EXPECT_EQ(texts[2]->Text(), "Niveau 3");
}

TEST_F(TextAndButtonsTest, DisabledAndToggledOverrideInteractability) {
    game.ShowCanvas("  Tab: {use: Assets/Moulds/UI/Kit/Tab.mould}");
    const auto tab = game.Get<ExtendedButton>("Tab");
    tab->onClick.Add(this, [this] { events.emplace_back("click"); });
    tab->onToggled.Add(this, [this](bool on) { events.emplace_back(on ? "toggled" : "untoggled"); });
    tab->onDisabled.Add(this, [this](bool on) { events.emplace_back(on ? "disabled" : "enabled"); });

    tab->SetToggled(true);
    tab->SetInteractable(true);
    game.Tap("Tab/Selected");
    EXPECT_TRUE(log.Has("the button is in the Toggled state"));
    // Disabling first ends the toggled state, hence untoggled before disabled in the list, and the
    // tap that follows adds no click.
    tab->SetDisabled(true);
    game.Tap("Tab");
    EXPECT_FALSE(engine::SceneObject::Find("Selected"));
    tab->SetKeepInteractableWhenDisabled(true);
    game.Tap("Tab");
    tab->SetDisabled(false);
    game.Tap("Tab");
    EXPECT_THAT(events, ElementsAre("toggled", "untoggled", "disabled", "click", "enabled", "click"));
}

TEST_F(TextAndButtonsTest, HoldingRepeatsOnceADelayAndStartsAfreshAfterARelease) {
    game.ShowCanvas("  Up: {rect: 200 200, ExtendedButton: {}, HoldingButton: {}}");
    int holds = 0;
    game.Get<HoldingButton>("Up")->onHold.Add(this, [&] { ++holds; });
    // The counter runs on between the two presses: 2.5 seconds give 3 holds, and 0.8 seconds add
    // one to make 4.
    for (const auto& [seconds, total] : {std::pair(2.5, 3), std::pair(0.8, 4)}) {
        game.Press(game.CentreOf("Up"));
        game.Run(seconds);
        game.Release();
        EXPECT_EQ(holds, total);
    }
}

}  // namespace

}  // namespace kinfolds::ui
