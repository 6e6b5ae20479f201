"""Makes one mistake at a time in a copy of the shipped data and assets, as a person changing the game would, and runs
the build's steps on it: the content compiler, then the content and asset check. Each mistake must stop the build,
named once at the file, line and cell that hold it.

Usage: check_test.py CHECK_ASSETS
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
CHECK = Path(sys.argv.pop(1)).resolve()
STAGES = "data/tables/campaignLoopStage.csv"
WAVES = "data/tables/campaignLoopWave.csv"
HEROES = "data/tables/hero.csv"
TEXTS = "data/texts/content.csv"
SCRIPT = "data/resources/Tutorial/tutorial_adventures.json"
MAIN_SCRIPT = "data/resources/Tutorial/tutorial_main.json"
HERO_TEXTS = "data/texts/heroes.csv"
OFFERS = "data/tables/normalShopItem.csv"
SHOPS = "data/tables/shop.csv"
EFFECTS = "data/tables/heroAbilityEffect.csv"
PARAMETERS = "data/tables/abilityParameter.csv"
OFFER_WEIGHTS = "data/tables/normalShopItemsProbability.csv"
RECRUIT_WEIGHTS = "data/tables/randomShopItemsProbability.csv"
PARAMETER_TYPES = "data/tables/abilityParameterType.csv"
HERO_BASE = "assets/Moulds/Gameplay/Characters/PF_HeroBase.mould"
VOLT = "assets/Moulds/Gameplay/Characters/Volt/PF_Volt.mould"
VOLT_VISUALS = "assets/Settings/Visuals/Heroes/Volt.asset"
COIN_ICON = "assets/Art/UI/Icons/Currencies/ic_sc.svg"


def drop_column(name):
    """Takes a column out of a table's header and rows."""
    def edit(text):
        lines = text.splitlines()
        index = lines[0].split(",").index(name)
        return "".join(",".join(cells[:index] + cells[index + 1:]) + "\n"
                       for cells in (line.split(",") for line in lines))
    return edit


def replace(old, new):
    def edit(text):
        assert old in text, f"{old!r} is no longer in the file: give the case another text of the same kind"
        return text.replace(old, new, 1)
    edit.old = old
    return edit


def drop_lines(text):
    """Takes out every line that holds the text."""
    def edit(content):
        assert text in content, f"{text!r} is no longer in the file: give the case another text of the same kind"
        return "".join(line for line in content.splitlines(keepends=True) if text not in line)
    return edit


def sub(pattern, replacement):
    def edit(text):
        assert re.search(pattern, text), f"{pattern!r} no longer matches the file"
        return re.sub(pattern, replacement, text)
    return edit


def cut_after(old):
    """Ends the file just after the text, as a copy that stopped half way would."""
    def edit(text):
        assert old in text, f"{old!r} is no longer in the file: give the case another text of the same kind"
        return text[:text.index(old) + len(old)]
    edit.old = old
    return edit


def add_column(name, value):
    """Adds a column at the end of a table, with the value in its first row and the others blank."""
    def edit(text):
        lines = text.splitlines()
        return "".join(line + ("," + name if index == 0 else "," + value if index == 1 else ",") + "\n"
                       for index, line in enumerate(lines))
    return edit


def also(edit, *others):
    """An edit that goes with edits of other files, each a path and its edit."""
    edit.others = others
    return edit


def at_line(message, path, edit):
    """The message with "{line}" as the line of the shipped file at which the edit makes its change, so that rows and
    texts added above it move nothing."""
    if "{line}" not in message:
        return message
    text = (ROOT / path).read_text(encoding="utf-8")
    return message.replace("{line}", str(text[:text.index(edit.old)].count("\n") + 1))


# A mistake: the file it is made in, how, and the one error that the build must give, without its "error: ".
CASES = [
    ("an unknown sku in a stage's rewards", STAGES, replace("hero_bruteHero]", "hero_belows]"),
     f'{STAGES}:3:5: [REWARDS] Invalid currency sku "hero_belows"'),
    ("a reward without its ]", STAGES, replace("playerXp:30]", "playerXp:30"),
     f"{STAGES}:2:5: [REWARDS] Syntax error"),
    ("an unknown text id in a table", HEROES, replace("TID_HERO_NAME_IRONVALE", "TID_HERO_NAME_IRONVAL"),
     f"{HEROES}:2:4: no text TID_HERO_NAME_IRONVAL"),
    ("an unknown text id in a screen template",
     "assets/Moulds/UI/Screens/SecLoopsBriefing/Campaign/PF_CampaignInfoScreen.mould",
     replace("tid: TID_UI_LOOP_BATTLE", "tid: TID_UI_LOOP_BATLE"),
     "assets/Moulds/UI/Screens/SecLoopsBriefing/Campaign/PF_CampaignInfoScreen.mould:124: "
     "unknown text id 'TID_UI_LOOP_BATLE'"),
    ("an unknown text embedded in a text", TEXTS, replace("for 3 seconds.", "for 3 seconds. <TID_HERO_NAME_VOLTT>"),
     f"{TEXTS}:{{line}}:2: no text or markup <TID_HERO_NAME_VOLTT>"),
    ("a < without its >", TEXTS, replace("Gains Attack", "Gains < Attack"),
     f'{TEXTS}:{{line}}:2: a "<" without its ">"'),
    ("an unknown text id in a tutorial script", SCRIPT,
     replace('"TID_TUTORIAL_ADVENTURES_OPEN"', '"TID_TUTORIAL_ADVENTURES_OPN"'),
     f"{SCRIPT}:{{line}}: no text TID_TUTORIAL_ADVENTURES_OPN"),
    ("a new id for a row that the code knows by its id", HEROES,
     replace("20001,hero_ironvale,", "20099,hero_ironvale,"), f"{HEROES}:2:1: the code relies on its id 20001"),
    ("a column that every hero needs left out", HEROES, drop_column("hp"), f'{HEROES}:1:1: missing column "hp"'),
    ("a wave's lists out of step", WAVES, replace("1;1,1;1,1;2,", "1;1,1,1;2,"),
     f"{WAVES}:2:8: enemiesSkus has 2 and enemiesRank has 1"),
    ("a hero without art", "assets/Settings/Visuals/Currencies/Heroes.asset",
     replace("  hero_volt: Assets/Settings/Visuals/Heroes/Volt.asset\n", ""),
     f"{HEROES}:3:2: no art: hero_volt is not listed in assets/Settings/Visuals/Currencies/Heroes.asset"),
    ("a hero's ability without visuals", "assets/Settings/Visuals/AbilitiesVisualsDatabase.asset",
     replace("  voltSpell1: Assets/Settings/Visuals/Abilities/Volt.asset\n", ""),
     f"{HEROES}:3:20: no visuals for the ability voltSpell1 in assets/Settings/Visuals/AbilitiesVisualsDatabase.asset"),
    ("a wrong model name in a hero's template", "assets/Moulds/Gameplay/Characters/Volt/PF_Volt.mould",
     replace("model: Volt}", "model: Voltt}"),
     "assets/Moulds/Gameplay/Characters/Volt/PF_Volt.mould:2: "),
    ("a row one cell short", HEROES, replace(",ironvalePassive,1,12\n", ",ironvalePassive,1\n"),
     f"{HEROES}:2:23: 22 cells under 23 columns"),
    ("a decimal comma", HEROES, replace(",0.05,1.5,", ",0.05,1,5,"),
     f'{HEROES}:2:13: bad float32 "1,5" in column "critDmg"'),
    # Values that only the meaning of their column rules out.
    ("a shop offer's price below 0", OFFERS, replace("gear_common,1,10,400,", "gear_common,1,-150,400,"),
     f"{OFFERS}:2:6: -150 is not from 0"),
    ("a shop offer of nothing", OFFERS, replace("gear_common,1,10,400,", "gear_common,0,10,400,"),
     f"{OFFERS}:2:5: 0 is not from 1"),
    ("a stage reward of no coins", STAGES, replace("A[sc:320;", "A[sc:0;"),
     f"{STAGES}:2:5: the amount of sc is 0, and must be from 1"),
    ("a mission naming an unknown campaign", "data/tables/mission.csv",
     replace(",campaign_main,", ",campaign_mian,"),
     'data/tables/mission.csv:2:11: "campaign_mian" is none of: a sku of campaignLoop, secondaryLoops or shop'),
    ("a rank that ranks up into itself", "data/tables/rankUpRequirements.csv",
     replace("rank_up_common,rank_common,rank_rare,", "rank_up_common,rank_common,rank_common,"),
     "data/tables/rankUpRequirements.csv:2:4: rank_common must come after rank_common, its baseRankSku, in the table rank"),
    ("a max level that goes down", "data/tables/maxLevelPerRank.csv", replace(",20,10", ",20,-10"),
     "data/tables/maxLevelPerRank.csv:2:4: -10 is not from 1"),
    ("a critical chance above 1", HEROES, replace(",65,0.05,1.5,", ",65,5,1.5,"),
     f"{HEROES}:2:12: 5 is not from 0 to 1"),
    ("an unknown icon", STAGES, replace("SC_Env_City_1,icon_hero", "SC_Env_City_1,icon_heros"),
     f'{STAGES}:3:7: "icon_heros" is not icon_chest, icon_hero or icon_gear'),
    ("a shop type that the game does not know", SHOPS, replace(",normal,hc,,,28800,", ",market stall,hc,,,28800,"),
     f'{SHOPS}:{{line}}:9: "market stall" is not normal or random'),
    ("an unknown way to pay", SHOPS, replace("random,specialThenHc,", "random,specialThenHC,"),
     f'{SHOPS}:2:10: "specialThenHC" is not hc, special, specialThenHc, both or none'),
    ("an unknown sound", "assets/Art/Vfx/VFXMoulds/PF_VFX_Clicker_Lightning.mould",
     replace("m_audioId: Attack_HitHeavy", "m_audioId: Attack_HitHevy"),
     "assets/Art/Vfx/VFXMoulds/PF_VFX_Clicker_Lightning.mould:4: unknown sound id 'Attack_HitHevy'"),
    # Mistakes named at the row of the table that holds them, not at a row that uses it.
    ("an unknown effect of an ability", EFFECTS, replace("ally:lessHp,,heal\n", "ally:lessHp,,heall\n"),
     f'{EFFECTS}:5:6: "heall" is not damage, heal'),
    ("an unknown target of an ability", EFFECTS, replace("stalwarth_heal,true,ally:lessHp,", "stalwarth_heal,true,ally:lesHp,"),
     f'{EFFECTS}:5:4: "ally:lesHp" is not previous, ally:all'),
    ("an unknown stat of an ability", PARAMETERS, replace("ironvale_damage,true,stat,,attack", "ironvale_damage,true,stat,,attak"),
     f'{PARAMETERS}:3:7: "attak" is not a stat: hp, attack'),
    ("two stages with the same order", STAGES, replace("stage_1_2,chapter_1,2,", "stage_1_2,chapter_1,1,"),
     f"{STAGES}:3:4: stage_1_1 has campaignLoopChapterSku chapter_1 and order 1 too"),
    ("an enemy in the recruits' pool", "data/tables/currencySet.csv",
     replace("hero_wonderKid\n", "hero_wonderKid;hero_scrapper\n"),
     "data/tables/currencySet.csv:2:3: hero_scrapper is an enemy, which no player may get"),
    ("a quote that is never closed", TEXTS, replace("TID_ABILITY_STALWARTH,Kindly", 'TID_ABILITY_STALWARTH,"Kindly'),
     f"{TEXTS}:{{line}}:2: this quote is not closed on its line"),
    ("two templates that use each other", HERO_BASE,
     replace("use: Assets/Art/Figures/Figure.mould", f"use: Assets/{VOLT[len('assets/'):]}"),
     f"{HERO_BASE}:3: the templates use one another: PF_HeroBase.mould uses PF_Volt.mould, which uses PF_HeroBase.mould"),
    ("a { left open in a template", VOLT, replace("with: {model: Volt}", "with: {model: Volt"),
     f"{VOLT}:2: this {{ is not closed"),
    ("a model that uses itself", "assets/Art/Figures/Volt.model",
     replace("use: Assets/Art/Figures/rig.model", "use: Assets/Art/Figures/Volt.model"),
     "assets/Art/Figures/Volt.model:2: the models use one another: Volt.model uses Volt.model"),
    ("one cell too many beside a whole number", HEROES, replace(",ironvalePassive,1,12\n", ",ironvalePassive,1,1,12\n"),
     f"{HEROES}:2:24: 24 cells under 23 columns"),
    # A spreadsheet program saves a table with a byte order mark before it, which is read as the spreadsheet means it.
    ("a fault in a table saved with a byte order mark", STAGES,
     lambda text: "\ufeff" + replace("hero_bruteHero]", "hero_belows]")(text),
     f'{STAGES}:3:5: [REWARDS] Invalid currency sku "hero_belows"'),
    ("a comma left out of a tutorial script", SCRIPT,
     replace('"nextStepSku": "adventures_tour",', '"nextStepSku": "adventures_tour"'),
     f'{SCRIPT}:{{line}}:39: a "," or "}}" is missing here'),
    # What a tutorial points at, and the texts, named at the line of the script or text that a person must change.
    ("a tutorial's target misspelt", MAIN_SCRIPT,
     replace('["campaign_battle_button"]', '["campaign_battle_buton"]'),
     f"{MAIN_SCRIPT}:{{line}}: no template or code gives an element the id campaign_battle_buton"),
    ("a tutorial's target naming a loop there is not", SCRIPT,
     replace('"pill_regular_loop_loop_coins"', '"pill_regular_loop_loop_coin"'),
     f"{SCRIPT}:{{line}}: no template or code gives an element the id pill_regular_loop_loop_coin"),
    ("a tutorial waiting for a screen there is not", MAIN_SCRIPT,
     replace('"screenId": "CampaignPreBattleScreen"', '"screenId": "CampaignPrebattleScreen"'),
     f"{MAIN_SCRIPT}:{{line}}: no screen is called CampaignPrebattleScreen"),
    ("a tutorial waiting for a screen that its tap does not open", MAIN_SCRIPT,
     replace('{"type": "waitForScreen", "screenId": "CampaignPreBattleScreen"}',
             '{"type": "waitForScreen", "screenId": "ShopScreen"}'),
     f"{MAIN_SCRIPT}:{{line}}: the step waits here for ShopScreen, but campaign_prebattle_hero_ironvale_0, which it "
     "points at next, is on CampaignPreBattleScreen"),
    ("a tutorial tapping a hero whom a new player does not have", MAIN_SCRIPT,
     replace('"loop_hero_interactuable_portrait_hero_volt"', '"loop_hero_interactuable_portrait_hero_hydro"'),
     f"{MAIN_SCRIPT}:{{line}}: loop_hero_interactuable_portrait_hero_hydro shows hero_hydro, and a new player plays "
     "this tutorial with hero_ironvale, hero_stalwarth, hero_volt"),
    ("a tutorial placing a second hero of a kind that a new player has once", MAIN_SCRIPT,
     replace('["campaign_prebattle_hero_volt_0"]', '["campaign_prebattle_hero_volt_1"]'),
     f"{MAIN_SCRIPT}:{{line}}: campaign_prebattle_hero_volt_1 shows copy 1 of hero_volt"),
    ("a tutorial step's screen misspelt", SCRIPT,
     replace('"screenId": "RegularLoopSelectionScreen"', '"screenId": "RegularLoopSelectScreen"'),
     f"{SCRIPT}:{{line}}: no screen is called RegularLoopSelectScreen"),
    ("a text id with a space after it", TEXTS, replace("TID_HERO_NAME_VOLT,", "TID_HERO_NAME_VOLT ,"),
     f'{TEXTS}:{{line}}:1: the text id "TID_HERO_NAME_VOLT " begins or ends with a space'),
    ("a text worded again in a second file", HERO_TEXTS, lambda text: text + "TID_HERO_NAME_VOLT,Volt\n",
     f'{HERO_TEXTS}:{len((ROOT / HERO_TEXTS).read_text(encoding="utf-8").splitlines()) + 1}:1: '
     f'duplicate text id "TID_HERO_NAME_VOLT", first at {TEXTS}:'),
    ("a parameter in a text that is shown as written", TEXTS,
     replace("TID_SHOP_RESOURCES,Market\n", "TID_SHOP_RESOURCES,Market %U1\n"),
     f'{TEXTS}:{{line}}:2: "%U1" is never filled in: shop, column tidName shows this text as written'),
    # Blank cells that the game would read as 0 or as nothing, draws with nothing to draw, and mistakes once named at
    # a row that only uses the one that holds them.
    ("a gem price left blank", OFFERS, replace("gear_common,1,10,400,", "gear_common,1,,400,"),
     f'{OFFERS}:2:6: empty "priceHC": every row of normalShopItem needs one'),
    ("an amount left blank", OFFERS, replace("gear_common,1,10,400,", "gear_common,,10,400,"),
     f'{OFFERS}:2:5: empty "amount": every row of normalShopItem needs one'),
    ("a heal percentage left blank", PARAMETERS,
     replace("stalwarth_heal,true,percentage,0.8,", "stalwarth_heal,true,percentage,,"),
     f"{PARAMETERS}:15:6: empty: the numeric parameter percentage needs its value here"),
    ("every recruit weighing 0 at level 1", RECRUIT_WEIGHTS, sub(r"(_level_1,\w+,1,)[0-9.]+", r"\g<1>0"),
     f"{RECRUIT_WEIGHTS}:2:5: shop_heroes has nothing to offer at level 1"),
    ("every Outfitter offer removed", OFFERS,
     also(drop_lines(",shop_gear,"), (OFFER_WEIGHTS, drop_lines(",offer_gear_"))),
     f"{SHOPS}:3: it has nothing to offer at level 1"),
    ("a shop offer without a row of probability", OFFER_WEIGHTS, drop_lines(",offer_coins,"),
     f"{OFFERS}:7: it is never offered"),
    ("a thousands separator in a whole number", HEROES, replace(";tag_fighter,1900,", ";tag_fighter,1,900,"),
     f'{HEROES}:2:9: bad int32 "1,900" in column "hp"'),
    ("an ability effect without a parameter row that it needs", PARAMETERS,
     drop_lines(",ironvale_damage_percentage,"),
     f"{EFFECTS}:2: the effect damage needs a parameter that no row of abilityParameter gives: it has stat statSource"),
    ("a passive effect without a parameter row that it needs", "data/tables/passiveParameter.csv",
     drop_lines(",ironvale_passive1_percentage,"),
     "data/tables/heroPassiveEffect.csv:2: the effect modifyDamageSourceReceived needs a parameter"),
    ("a table file cut off", "data/tables/currencyPlain.csv", cut_after("160005,playerXp"),
     "data/tables/currencyPlain.csv:{line}:2: the file ends in the middle of this row, 2 cells under 4 columns"),
    # Prices, rewards and amounts left blank, cut-off text files and repeated skus, each named once where a person
    # must change it: the weights of a draw, not the shop that draws them, and the cell of a column, not its row.
    ("a hero level's coin price left blank", "data/tables/scVariables.csv", replace("sc_default,50,", "sc_default,,"),
     'data/tables/scVariables.csv:2:3: empty "baseValue": every row of scVariables needs one'),
    ("a hero level's xp multiplier left blank", "data/tables/xpVariables.csv",
     replace("xp_default,20,1,", "xp_default,20,,"),
     'data/tables/xpVariables.csv:2:4: empty "xpMult": every row of xpVariables needs one'),
    ("a loop's wave reward left blank", "data/tables/slWaveBasedRewardsPerRank.csv",
     replace("loop_coins_every_1,0,9,A[sc:40]", "loop_coins_every_1,0,9,"),
     'data/tables/slWaveBasedRewardsPerRank.csv:2:6: empty "rewardSku": every row of slWaveBasedRewardsPerRank needs one'),
    ("a recruit's single price left blank", SHOPS, replace("specialThenHc,hc:100,", "specialThenHc,,"),
     f'{SHOPS}:2:11: empty "purchaseSinglePrice": every random shop needs one'),
    ("a text file cut off between two texts", TEXTS, cut_after("TID_SHOP_RESOURCES,Mar"),
     f"{TEXTS}:{{line}}:2: the file ends on this text without its line break"),
    ("a hero given the sku of another", HEROES, replace("20002,hero_volt,", "20002,hero_ironvale,"),
     f'{HEROES}:3:2: duplicate sku "hero_ironvale"'),
    # A parameter type's own row, named there alone and not at each parameter of that type.
    ("a parameter type that the battle does not read", PARAMETER_TYPES,
     also(lambda text: text + "40020,loud,bool,,\n",
          (PARAMETERS, lambda text: text + "30136,kabuki_push_loud,kabuki_push,true,loud,,TRUE\n")),
     f'{PARAMETER_TYPES}:{len((ROOT / PARAMETER_TYPES).read_text(encoding="utf-8").splitlines()) + 1}:3: '
     '"bool" is not numeric, string, enum, sku or boolean'),
    ("a parameter type's allowed value with a space", PARAMETER_TYPES, replace("self;target,", "self ;target,"),
     f'{PARAMETER_TYPES}:{{line}}:4: "self " is not a word'),
    ("a string parameter type that allows no words", PARAMETER_TYPES,
     replace("statSource,enum,self;target,", "statSource,string,,"),
     f"{PARAMETER_TYPES}:{{line}}:4: empty: a string parameter type lists the words that it allows"),
    ("a sku parameter type that names no table", PARAMETER_TYPES, replace("sku,,tag\n", "sku,,\n"),
     f"{PARAMETER_TYPES}:{{line}}:5: a sku parameter type names the table of its skus"),
    # Values that the game would read wrong, or that leave a shop or the player's levels without a sense.
    ("more slots in the market than it has offers", SHOPS, replace("hc:60,6,hc,,", "hc:60,8,hc,,"),
     f"{SHOPS}:4:19: 8 slots, but only 7 offers of things to fill them"),
    ("a special price for everything left out where only it pays", SHOPS,
     replace("hc:60,6,hc,,", "hc:60,6,special,,"),
     f'{SHOPS}:4:21: empty "purchaseAllSpecialPrice": a shop whose purchaseAllCurrency is special needs one'),
    ("a shop offer's two prices swapped", OFFERS, replace("gear_common,1,10,400,", "gear_common,1,400,10,"),
     f"{OFFERS}:2:6: its gem price of 400 is above its coin price of 10: the two look swapped"),
    ("player levels that cost nothing", "data/tables/playerLevelFormulaMultipliers.csv",
     replace("playerLevelFormulaMultipliers,50,10,2", "playerLevelFormulaMultipliers,0,10,0"),
     "data/tables/playerLevelFormulaMultipliers.csv:2:3: 0, with no growth: every player level would be reached"),
    # Art that the game would show wrong or play in silence: each stops at the file and line that hold it.
    ("a portrait of no pixels, a black disc on the life bar", "assets/Art/Portraits/Volt/face_volt.portrait",
     replace("pixels: 128", "pixels: 0"),
     "assets/Art/Portraits/Volt/face_volt.portrait:4: a portrait of 0 pixels draws nothing"),
    ("an unknown sound in a hero's visuals", VOLT_VISUALS,
     replace("audioClipId: Attack_Laser}", "audioClipId: Attack_Lazer}"),
     f"{VOLT_VISUALS}:{{line}}: unknown sound id 'Attack_Lazer'"),
    ("an unknown sound in an ability's visuals", "assets/Settings/Visuals/Abilities/Shade.asset",
     replace("m_dashSFX: Attack_Swing", "m_dashSFX: Attack_Swung"),
     "assets/Settings/Visuals/Abilities/Shade.asset:{line}: unknown sound id 'Attack_Swung'"),
    ("an icon drawn too small, which is blurred", COIN_ICON, replace('width="256" height="256"', 'width="16" height="16"'),
     f"{COIN_ICON}:1: an icon of 16 x 16 is blurred where it is shown; draw it at 96 or more"),
    ("an icon that is not square, which is squeezed", COIN_ICON,
     replace('width="256" height="256" viewBox="0 0 64 64"', 'width="256" height="16" viewBox="0 0 64 4"'),
     f"{COIN_ICON}:1: an icon is square, and this is 256 x 16"),
    ("a drawing that does not fill its picture, which shows it shrunk", "assets/Art/UI/Loops/boss.svg",
     replace('width="160" height="160"', 'width="160" height="40"'),
     "assets/Art/UI/Loops/boss.svg:1: its drawing of 64 x 64 does not fill its picture of 160 x 40"),
]


class Build:
    """A share folder with the check beside it, so that the check reads the share folder's data and assets."""

    def __init__(self, folder):
        self.share = folder / "share"
        real_share = CHECK.parent.parent / "share"
        (folder / "bin").mkdir()
        self.check = folder / "bin" / CHECK.name
        try:
            os.link(CHECK, self.check)
        except OSError:
            shutil.copy2(CHECK, self.check)
        self.share.mkdir()
        for name in ("rendered", "tests"):
            (self.share / name).symlink_to(real_share / name)

    def restore(self):
        """Puts back the shipped data and assets, and forgets what the last run made of them."""
        for name in ("assets", "data", "resources"):
            shutil.rmtree(self.share / name, ignore_errors=True)
        for name in ("assets", "data"):
            shutil.copytree(ROOT / name, self.share / name, symlinks=True)
        (self.share / "places.json").unlink(missing_ok=True)

    def edit(self, name, edit):
        path = self.share / name
        path.write_text(edit(path.read_text(encoding="utf-8")), encoding="utf-8")

    def run(self):
        """What the build's content steps say, and whether the build would go on."""
        # The build hands the compiler the data by its full path, and its faults are named from the folder that holds
        # the data, as for the assets.
        steps = [[sys.executable, "-B", ROOT / "tools/content_compiler.py", "--places", "places.json",
                  self.share / "data", "resources"], [self.check, "--places", "places.json"]]
        for step in steps:
            result = subprocess.run(step, cwd=self.share, capture_output=True, text=True, check=False)
            if result.returncode != 0:
                return result.stderr, False
        return result.stderr, True


class CheckTest(unittest.TestCase):
    def test_each_mistake_stops_the_build_once_at_its_place(self):
        # Beside the build, where a link to the check can be made rather than a copy.
        build = Build(Path(self.enterContext(tempfile.TemporaryDirectory(dir=CHECK.parent.parent))))
        for name, path, edit, message in CASES:
            with self.subTest(name):
                build.restore()
                build.edit(path, edit)
                for other, more in getattr(edit, "others", ()):
                    build.edit(other, more)
                output, goes_on = build.run()
                self.assertFalse(goes_on)
                place, complaint = at_line(message, path, edit).split(": ", 1)
                errors = [line for line in output.splitlines() if ": error: " in line]
                self.assertEqual(len(errors), 1, output)
                self.assertRegex(errors[0], "^" + re.escape(f"{place}: error: {complaint}"))

    def test_takes_every_parameter_type_that_the_battle_reads(self):
        build = Build(Path(self.enterContext(tempfile.TemporaryDirectory(dir=CHECK.parent.parent))))
        build.restore()
        build.edit("data/tables/abilityParameterType.csv",
                   lambda text: replace("modification,enum,", "modification,string,")(text) + "40020,loud,boolean,,\n")
        build.edit(PARAMETERS, lambda text: text + "30136,kabuki_push_loud,kabuki_push,true,loud,,TRUE\n")
        output, goes_on = build.run()
        self.assertTrue(goes_on, output)

    def test_takes_every_value_that_the_tables_give_a_meaning(self):
        """No time limit, levels that cost the base value alone, free offers, no special price, and texts that no
        rule reads, each as the game reads it."""
        build = Build(Path(self.enterContext(tempfile.TemporaryDirectory(dir=CHECK.parent.parent))))
        build.restore()
        edits = [
            ("data/tables/campaignLoopRule.csv", replace("allies_up_to_5,1,90", "allies_up_to_5,1,0")),
            ("data/tables/slRankUps.csv", replace("loop_coins,0,sc:0,0,120,", "loop_coins,0,sc:0,0,0,")),
            ("data/tables/playerLevelFormulaMultipliers.csv", replace(",50,10,2", ",50,0,0")),
            (OFFERS, replace("gear_common,1,10,400,0,", "gear_common,1,0,0,0,")),
            (SHOPS, replace(",normal,hc,,,28800,true,1,hc:20,hc:10,hc:60,6,hc,",
                            ",normal,hc,,,28800,true,1,hc:20,hc:10,hc:60,6,both,")),
            (SHOPS, add_column("pittyTimerItem", "a rare hero after ten draws")),
            (SHOPS, replace("500001,shop_heroes,true,1,", "500001,shop_heroes,true,0,")),
            ("data/tables/slRankUps.csv", replace(",A[sc:100;loopUpgrade(25)],1,", ",A[sc:100;loopUpgrade(25)],0,")),
            ("data/tables/randomShopItem.csv", add_column("pittyTimerImpact", "halves the wait")),
        ]
        for path, edit in edits:
            build.edit(path, edit)
        output, goes_on = build.run()
        self.assertTrue(goes_on, output)


if __name__ == "__main__":
    unittest.main()
