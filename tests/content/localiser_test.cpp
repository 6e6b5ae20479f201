/*
 * Drives the localiser against small language files in a temporary folder, or against texts held
 * in memory, with a fake device and a fake updater in place of the real ones. Most tests set the
 * configuration or the stored language first, then call Make, then Load, since the language is
 * chosen during the load. After that they read texts through Localise, which resolves embedded
 * references and falls back to marks or to the text id itself. Work that ends on a worker is
 * finished on the test's own thread, by BlockOn or the dispatcher.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "content/localiser/localiser.h"

#include "base/dispatcher.h"
#include "base/resources.h"
#include "content/framework/content_exceptions.h"
#include "content/localiser/localiser_raw_data_provider.h"
#include "support/base/log_capture.h"
#include "support/content/fake_content_updater.h"
#include "support/content/test_content.h"

namespace kinfolds::content {
namespace {

using enum ELanguageId;

// Holds a single preference whatever key is used, and an empty text counts as nothing stored.
struct FakeDevice : ILocaliserDevice {
    SystemLanguage Language() const override { return language; }
    std::string GetPreference(const std::string&) const override { return stored; }
    void SetPreference(const std::string&, const std::string& value) override { stored = value; }
    void DeletePreference(const std::string&) override { stored.clear(); }

    SystemLanguage language = SystemLanguage::Unknown;
    std::string stored;
};

class LocaliserTest : public testing::Test {
protected:
    LocaliserTest() {
        config.SetAllLanguagesAsUnsupportedExcept({English, Spanish});
        // Texts belong to ids by their position in the file. Spanish has empty texts for
        // UNTRANSLATED and EMPTY and stops before NEW, which makes that one missing and not empty.
        Write("tids", {"YES", "BOTH", "UNTRANSLATED", "EMPTY", "NEW"});
        Write("english", {"yes", "<YES>/<UNTRANSLATED>", "later", "", "new"});
        Write("spanish", {"sí", "<YES>/<UNTRANSLATED>", "", ""});
    }

    void Write(const std::string& name, const std::vector<std::string>& texts) {
        WriteFileAtomically(folder / "Languages" / (name + ".bytes"), test::PackStrings(texts));
    }

    // Replaces the localiser of an earlier call, which is destroyed first, so an older reference
    // no longer stands for the object it was taken from.
    Localiser& Make(std::shared_ptr<ILocaliserRawDataProvider> provider = nullptr) {
        return m_localiser.emplace(config, ELoadStrategy::OnDemand, updater, provider, nullptr, device);
    }

    TemporaryFolder folder;
    // Needs the folder's location, so the folder has to be declared before it.
    ResourceOverlay overlay{folder.Location()};
    LocaliserConfig config;
    std::shared_ptr<test::FakeContentUpdater> updater = std::make_shared<test::FakeContentUpdater>();
    std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
    test::LogCapture log;

private:
    // Declared last and so destroyed first, while the folder, the updater and the log are still
    // there.
    std::optional<Localiser> m_localiser;
};

TEST_F(LocaliserTest, ChoosesTheStoredThenTheDevicesThenTheDefaultLanguage) {
    // A stored language wins if it is supported. French is not, so the device's Catalan leads to
    // Spanish. "Spanish" with a capital matches no sku and German is not supported, which leaves
    // the default, English.
    const std::tuple<const char*, SystemLanguage, ELanguageId> cases[] = {
        {"english", SystemLanguage::Spanish, English},
        {"french", SystemLanguage::Catalan, Spanish},
        {"Spanish", SystemLanguage::German, English},
    };
    for (const auto& [stored, system, expected] : cases) {
        device->stored = stored;
        device->language = system;
        Localiser& localiser = Make();
        localiser.Load();
        EXPECT_EQ(localiser.CurrentLanguageId(), expected) << stored;
        // Loading must not overwrite the stored choice, even when it could not be used.
        EXPECT_EQ(device->stored, stored);
    }
}

TEST_F(LocaliserTest, WithoutAUsableLanguageAnswersWithTheTidAndNamesTheDefault) {
    config.SetAllLanguagesAsUnsupportedExcept({Spanish});
    device->stored = "english";
    Localiser& localiser = Make();
    localiser.Load();
    EXPECT_EQ(localiser.Localise("YES"), "YES");
    EXPECT_TRUE(log.Has("Language selected (English) is not supported by your app."));
}

TEST_F(LocaliserTest, AnswersAndCachesNothingUntilItsOneLoadHasEnded) {
    Localiser& localiser = Make();
    localiser.LoadAsync().Forget();
    // The second call joins the load under way instead of starting another. Until that ends,
    // Localise hands back the id, and it must not keep this answer, or "yes" would never appear
    // below.
    const Task<> second = localiser.LoadAsync();
    EXPECT_FALSE(second.IsCompleted());
    EXPECT_FALSE(localiser.IsLoaded());
    EXPECT_EQ(localiser.Localise("YES"), "YES");
    EXPECT_FALSE(localiser.ContainsTid("YES"));
    EXPECT_TRUE(localiser.GetTids().empty());
    // The import ends on a worker, but the load may only end on this thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(localiser.IsLoaded());
    EXPECT_TRUE(localiser.GetTids().empty());

    BlockOn(second);
    EXPECT_EQ(localiser.Localise("YES"), "yes");
    // A single load registers two writers, so the joined call has added none. Unload must take
    // them away again.
    EXPECT_EQ(updater->SkuWriters.size(), 2u);
    localiser.Unload();
    EXPECT_TRUE(updater->SkuWriters.empty());
    localiser.Load();
    EXPECT_EQ(localiser.Localise("NEW"), "new");
}

TEST_F(LocaliserTest, LoadsAgainAfterAFailure) {
    WriteFileAtomically(folder / "Languages/english.bytes", "\x95\xA3y");
    Localiser& localiser = Make();
    // Loaded on its own, the localiser throws for a damaged file. The failed load must leave it
    // ready for another try and leave no writers behind, hence still two at the end.
    EXPECT_THROW(localiser.Load(), TableImportException);
    EXPECT_FALSE(localiser.IsLoaded());
    Write("english", {"yes"});
    localiser.Load();
    EXPECT_EQ(localiser.Localise("YES"), "yes");
    EXPECT_EQ(updater->SkuWriters.size(), 2u);
}

TEST_F(LocaliserTest, SwitchesStoresAndTellsItsListeners) {
    Localiser& localiser = Make();
    localiser.Load();
    // Runs whatever the load has posted before the listener is added, so that it counts the
    // switches alone.
    Dispatcher::Current()->RunPosted();
    Owner listener;
    int changes = 0;
    localiser.AddOnCurrentLanguageChangedDelegate(&listener, [&] { ++changes; });
    for (const ELanguageId language : {English, French, None, Spanish}) {
        BlockOn(localiser.SwitchToLanguageAsync(language));
        Dispatcher::Current()->RunPosted();
    }
    // English is already current and changes nothing, French and None are refused with an error
    // each, and Spanish is the one real change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_EQ(device->stored, "spanish");
    EXPECT_EQ(localiser.CurrentCulture().name, "es-ES");

    // The report covers Spanish only: English has an empty text for EMPTY as well, but nothing is
    // said about it.
    EXPECT_EQ(BlockOn(localiser.FindMissingAndEmptyTidsAsync({English, Spanish})).second,
              "Checking missing TIDs in SPANISH\nUNTRANSLATED -> Empty!\nEMPTY -> Empty!\nNEW -> Missing!\n\n");
    // The empty Spanish UNTRANSLATED falls back to the English "later". NEW, which Spanish lacks
    // altogether, does not fall back and shows "@" with its id, as does EMPTY, empty in both
    // languages. An id that is not known at all gets "#".
    EXPECT_EQ(localiser.Localise("BOTH"), "sí/later");
    EXPECT_EQ(localiser.Localise("EMPTY"), "@EMPTY");
    EXPECT_EQ(localiser.Localise("NEW"), "@NEW");
    EXPECT_EQ(localiser.Localise("OTHER"), "#OTHER");
}

TEST_F(LocaliserTest, APatchReachesTheTextsThatEmbedIt) {
    device->stored = "spanish";
    Localiser& localiser = Make();
    localiser.Load();
    // This first read matters: the resolved text may now be cached, and each patch has to renew it
    // although BOTH itself is never patched. The English patch counts too, since Spanish borrows
    // that text.
    EXPECT_EQ(localiser.Localise("BOTH"), "sí/later");
    updater->Patch("languages", "YES", "spanish", "vale");
    EXPECT_EQ(localiser.Localise("BOTH"), "vale/later");
    updater->Patch("languages", "UNTRANSLATED", "english", "soon");
    EXPECT_EQ(localiser.Localise("BOTH"), "vale/soon");
    updater->Patch("languages", "YES", "spanish", std::nullopt);
    EXPECT_EQ(localiser.Localise("BOTH"), "sí/soon");
}

TEST_F(LocaliserTest, ResolvesReferencesAndCutsCycles) {
    const auto texts = std::make_shared<LocaliserRawDataProvider_FromDictionary>();
    texts->AddLanguage(English, {{"A", "a<B>"},
                                 {"B", "b<A>"},
                                 {"C", "c<B>"},
                                 {"NAME", "Wick"},
                                 {"RICH", "<b><NAME></b>\\n<NAME>"},
                                 {"BROKEN", "<NAME> < 3"}});
    Localiser& localiser = Make(texts);
    localiser.Load();
    // Tags that are no text ids stay as they are, a written backslash and n become a line break,
    // and using NAME twice is not a cycle.
    EXPECT_EQ(localiser.Localise("RICH"), "<b>Wick</b>\nWick");
    EXPECT_EQ(localiser.Localise("BROKEN"), "Sentence error in 'Wick < 3' . The symbol > didn't find");
    // A refers to B and B to A, so the second visit to A is left as written: "a" then "b<A>". C is
    // read afterwards and shows B in the same cut form.
    EXPECT_EQ(localiser.Localise("A"), "ab<A>");
    EXPECT_EQ(localiser.Localise("C"), "cb<A>");
    EXPECT_EQ(log.Errors().size(), 1u);
}

// A "<" left open is told at its own text, not at one that embeds it, and only once every text is closed does the
// check let them all through: tags and embedded texts are no fault.
TEST_F(LocaliserTest, RequiringClosedReferencesNamesTheTextThatHoldsTheOpenOne) {
    const auto texts = std::make_shared<LocaliserRawDataProvider_FromDictionary>();
    texts->AddLanguage(
        English, {{"EMBEDS", "See <BROKEN>"}, {"NAME", "Wick"}, {"RICH", "<b><NAME></b>"}, {"BROKEN", "<NAME> < 3"}});
    Localiser& localiser = Make(texts);
    localiser.Load();
    try {
        // EMBEDS is listed before BROKEN and contains its open "<", so a check on resolved texts
        // would blame the wrong row.
        RequireUsableTexts(localiser);
        FAIL() << "the open \"<\" went through";
    } catch (const UnusableCellException& failure) {
        EXPECT_STREQ(failure.what(), "languages, row BROKEN, column english: a \"<\" without its \">\"");
    }

    const auto closed = std::make_shared<LocaliserRawDataProvider_FromDictionary>();
    // The "< 3 >" is no reference, but it is closed, and that is all the check asks for.
    closed->AddLanguage(English, {{"EMBEDS", "See <RICH> < 3 >"}, {"NAME", "Wick"}, {"RICH", "<b><NAME></b>"}});
    Localiser& usable = Make(closed);
    usable.Load();
    EXPECT_NO_THROW(RequireUsableTexts(usable));
}

// An emptied text would show its id, "@TID_NAME", where its words belong.
TEST_F(LocaliserTest, RequiringUsableTextsNamesAnEmptyText) {
    const auto texts = std::make_shared<LocaliserRawDataProvider_FromDictionary>();
    texts->AddLanguage(English, {{"NAME", "Wick"}, {"EMPTIED", ""}, {"EMBEDS", "See <NAME>"}});
    Localiser& localiser = Make(texts);
    localiser.Load();
    try {
        RequireUsableTexts(localiser);
        FAIL() << "the empty text went through";
    } catch (const UnusableCellException& failure) {
        EXPECT_STREQ(failure.what(), "languages, row EMPTIED, column english: the text is empty");
    }
}

TEST_F(LocaliserTest, FillsParametersInOnePass) {
    const std::vector<std::string> values = {"%U1", "one", "", "", "", "", "", "", "", "", "ten"};
    // All digits after %U are taken, so %U10 is "ten" and not "one" with a 0. The value "%U1" put
    // in for %U0 is not filled again. An index past the end gives an empty text, while %U without
    // digits or with a number too large stays as written.
    const std::pair<const char*, const char*> cases[] = {
        {"%U1 of %U10", "one of ten"},  {"%U0 and %U1", "%U1 and one"},     {"[%U11]", "[]"},
        {"100%U %U1%U", "100%U one%U"}, {"%U99999999999", "%U99999999999"},
    };
    const Localiser& localiser = Make();
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(localiser.ReplaceParameters(text, values), expected);
    }
    // With no values at all the text is left alone, unlike an index past the end of a list that
    // has some.
    EXPECT_EQ(localiser.ReplaceParameters("%U0", {}), "%U0");
}

TEST(LocaliserConfig, OffersTheLanguagesItIsToldTo) {
    LocaliserConfig config;
    config.SetAllLanguagesAsUnsupportedExcept({English});
    const LocaliserRawDataProvider_FromBinaryFiles files(config, "Languages");
    EXPECT_EQ(files.GetRawDataTable(English)->Id(), 1);
    EXPECT_EQ(files.GetRawDataTable(French), nullptr);

    config.SetAllLanguagesAsSupportedExcept();
    const auto& languages = config.GetLanguageConfigs();
    EXPECT_EQ(std::ranges::count_if(languages, [](const auto& entry) { return entry.second.IsSupported; }), 12);
    EXPECT_FALSE(config.GetLanguageConfigById(None).IsSupported);
    // Skus are matched with their case, and an unknown one gives the entry for None instead of
    // failing.
    EXPECT_EQ(config.GetLanguageConfigBySku("English").Id, None);
    EXPECT_EQ(config.GetLanguageConfigBySku("french").IsoCode, "fr-FR");
    // French has an entry already, which this replaces. A system language is stricter: Basque is
    // mapped, and mapping it again throws.
    config.AddLanguageConfig({French, "francais", "fr-CA", true});
    EXPECT_EQ(std::next(languages.begin(), 4)->second.Sku, "francais");
    EXPECT_EQ(config.GetLanguageIdFromSystemLanguage(SystemLanguage::Catalan), Spanish);
    EXPECT_THROW(config.AddSystemLanguageToLanguageId(SystemLanguage::Basque, French), DuplicateKeyException);

    config.Clear();
    // The reference taken earlier still shows the live list. One entry survives Clear, so lookups
    // have None to answer with.
    EXPECT_EQ(languages.size(), 1u);
    EXPECT_EQ(config.DefaultLanguageId, None);
    EXPECT_EQ(config.GetLanguageIdFromSystemLanguage(SystemLanguage::English), None);
}

TEST(LocaliserConfig, TextsInMemoryTakeTheirIdsFromTheFirstLanguage) {
    LocaliserRawDataProvider_FromDictionary texts;
    texts.AddLanguage(English, {{"A", "a"}, {"B", "b"}});
    // The ids were settled by English, so X does not join them. Indexes start at 0, and those
    // outside the list give no id.
    texts.AddLanguage(French, {{"X", "x"}});
    EXPECT_THAT(texts.GetTids(), testing::ElementsAre("A", "B"));
    EXPECT_EQ(texts.GetTidFromIndex(1), "B");
    EXPECT_EQ(texts.GetTidFromIndex(-1), std::nullopt);
    EXPECT_EQ(texts.GetTidFromIndex(2), std::nullopt);
    EXPECT_FALSE(texts.CanProvideLanguage(German));
}

}  // namespace
}  // namespace kinfolds::content
