/*
 * Checks how assets and scenes are loaded by reference, with a test engine that holds the assets
 * in its own folder. Loads finish when the engine steps, so the tests look at the state before and
 * after a step to tell what happens at once from what has to wait. Callbacks append names to one
 * string, which shows how many arrived and in which order.
 */
#include <gmock/gmock.h>

#include "device/assets/address_references.h"
#include "device/register_types.h"
#include "device/scenes/game_loader.h"
#include "device/scenes/scene_loader_service.h"
#include "engine/render/camera/camera.h"
#include "foundation/kernel/logging/qs_logger.h"
#include "support/base/log_capture.h"
#include "support/engine/test_engine.h"

namespace kinfolds::device {
namespace {

using engine::LoadSceneMode;
using engine::Ref;
using engine::Scene;
using engine::SceneObject;
using SceneStatus = ISceneLoaderService::SceneStatus;

struct AssetsTest : testing::Test {
    // The blank after each name keeps repeated callbacks apart, so "Card Card Card " stands for
    // exactly three.
    IAssetRefs::Callback<SceneObject> Collect() {
        return [this](const Ref<SceneObject>& object) { loaded += object->Name() + " "; };
    }

    // Declared before the engine and the services, so it is still there if one of them calls back
    // while being destroyed.
    std::string loaded;
    test::TestEngine engine;
    test::LogCapture log;
    std::shared_ptr<QsAssetRefsService> assets = std::make_shared<QsAssetRefsService>(foundation::QsLogger::Instance());
    SceneLoaderService scenes{foundation::QsLogger::Instance(), assets};
    // These initialisers add the assets to the engine, which therefore has to be declared above
    // them.
    AddressReference card{engine.AddAsset("Card.mould", "{}")};
    AddressReference arena{engine.AddAsset("Arena.scene", "children: {Floor: {}}")};
};

// Folder names are what changes: Currencies_set becomes Currenciesset, and Currency Visuals
// Database loses its blanks. The last name, such as img_xpSet, keeps its underscore and drops the
// file extension.
TEST(AddressReferences, NamesLoseUnderscoresAndBlanksButAddressesKeepThem) {
    EXPECT_EQ(AddressReferences::Art::UI::Icons::Currenciesset::img_xpSet.Reference,
              "Assets/Art/UI/Icons/Currencies_set/img_xpSet.png");
    EXPECT_EQ(AddressReferences::DataObjects::CurrencyVisualsDatabase::Gear::GearVisualsConfig_gear_GENERIC.Reference,
              "Assets/DataObjects/Currency Visuals Database/Gear/GearVisualsConfig_gear_GENERIC.asset");
    // An empty text is refused here, whereas a default reference can be made and is turned down
    // only when it is loaded.
    EXPECT_THROW(AddressReference(""), ArgumentException);
}

TEST_F(AssetsTest, AReferenceLoadsOnceAndLaterCallsShareThatLoad) {
    const engine::AssetReference reference(card.Reference);
    // The result tells whether this call began a load. The second call gets false but its callback
    // still counts, and the third, made after the load, is called back without another step.
    EXPECT_TRUE(assets->LoadAssetAsync<SceneObject>(reference, Collect()));
    EXPECT_FALSE(assets->LoadAssetAsync<SceneObject>(reference, Collect()));
    EXPECT_EQ(loaded, "");
    engine.Step();
    EXPECT_FALSE(assets->LoadAssetAsync<SceneObject>(reference, Collect()));
    EXPECT_EQ(loaded, "Card Card Card ");
}

TEST_F(AssetsTest, FailedLoadsAreLoggedAndNeverCallBack) {
    const engine::AssetReference missing("Assets/Missing.mould");
    EXPECT_FALSE(assets->LoadAssetAsync<SceneObject>(engine::AssetReference(), Collect()));
    EXPECT_FALSE(assets->LoadAssetAsync<SceneObject>(AddressReference(), Collect()));
    assets->LoadAssetAsync<SceneObject>(AddressReference(missing.Address()), Collect());
    assets->LoadAssetAsync<SceneObject>(missing, Collect());
    engine.Step();

    log.Clear();
    // The failure is already known from the step above, so this call logs it at once. Clearing the
    // log first makes sure that the line comes from here.
    assets->LoadAssetAsync<SceneObject>(missing, Collect());
    EXPECT_TRUE(log.Has("Load operation failed for asset \"Assets/Missing.mould\". Status: Failed"));
    EXPECT_EQ(loaded, "");
}

TEST_F(AssetsTest, LabelsSelectVariants) {
    // The inner call runs first and returns the address of the new asset, which is then listed
    // under the label "hd".
    engine.AddAsset("labels.yaml", "hd: [" + engine.AddAsset("Big.mould", "{}") + "]");
    // Union gives the card together with what carries "hd". Intersection wants one asset that fits
    // the card and both labels; there is none, so that callback stays silent.
    assets->LoadAssetsAsync<SceneObject>(card, {AddressLabel("hd")}, Collect(), engine::MergeMode::Union);
    assets->LoadAssetsAsync<SceneObject>(card, {AddressLabel("hd"), AddressLabel("red")}, Collect(),
                                         engine::MergeMode::Intersection);
    engine.Step();
    EXPECT_EQ(loaded, "Card Big ");
    EXPECT_TRUE(log.Has("no objects were loaded. Identifier: \"Assets/Card.mould\" Labels: \"hd,red\""));
}

TEST_F(AssetsTest, AddressesAreValidatedOnlyWhileInitialised) {
    assets->InitializeAsync();
    // Starting the initialisation is not enough: an existing address counts as invalid until the
    // engine has stepped, and again after Dispose().
    EXPECT_FALSE(assets->ValidateAddress(card.Reference));
    engine.Step();
    EXPECT_TRUE(assets->ValidateAddress(card.Reference));
    EXPECT_FALSE(assets->ValidateAddress("Assets/Missing.mould"));
    assets->Dispose();
    EXPECT_FALSE(assets->ValidateAddress(card.Reference));
}

TEST_F(AssetsTest, ASceneLoadedWithACallbackWaitsForActivation) {
    Ref<Scene> scene;
    assets->LoadSceneAsync(arena, LoadSceneMode::Additive, [&](const Ref<Scene>& result) { scene = result; });
    engine.Step();
    EXPECT_FALSE(scene->IsActivated());
}

TEST_F(AssetsTest, SceneLoaderTracksOneLoadAndUnload) {
    const auto note = [this](const Ref<Scene>& scene) { loaded += scene->Name() + " "; };
    scenes.LoadSceneAsync(arena, note, LoadSceneMode::Additive);
    // A second request while the first is under way adds no callback, as the final text holds
    // "Arena " only once.
    scenes.LoadSceneAsync(arena, note, LoadSceneMode::Additive);
    EXPECT_EQ(scenes.GetSceneStatus(arena), SceneStatus::Loading);
    engine.Step();
    EXPECT_EQ(scenes.GetSceneStatus(arena), SceneStatus::Loaded);
    // The status belongs to the very reference used for loading. A copy with the same address is
    // not recognised, so callers must keep and pass the same one.
    EXPECT_EQ(scenes.GetSceneStatus(AddressReference(arena)), SceneStatus::Unloaded);

    const auto floor = SceneObject::Find("Floor");
    scenes.UnloadSceneAsync(arena, [this] { loaded += "gone"; }, true);
    // The contents are switched off at once, while the objects themselves go only with the next
    // step, when the held reference turns empty.
    EXPECT_FALSE(floor->ActiveSelf());
    engine.Step();
    EXPECT_FALSE(floor);
    EXPECT_EQ(loaded, "Arena gone");
    scenes.Dispose();
    EXPECT_EQ(log.Errors().size(), 1u);
}

// A restart unloads every scene; a screen that opens in its last frames must not leave a new one behind.
TEST_F(AssetsTest, NoSceneIsLoadedOnceEverySceneIsBeingUnloaded) {
    const auto note = [this](const Ref<Scene>& scene) { loaded += scene->Name() + " "; };
    scenes.LoadSceneAsync(arena, note, LoadSceneMode::Additive);
    engine.Step();
    const AddressReference yard(engine.AddAsset("Yard.scene", "children: {Gate: {}}"));
    scenes.UnloadAllScenes();
    scenes.LoadSceneAsync(yard, note, LoadSceneMode::Additive);
    // Checked before the step, to show that the request is turned down straight away and not
    // started and then cancelled. It gives neither a callback nor an error.
    EXPECT_EQ(scenes.GetSceneStatus(yard), SceneStatus::Unloaded);
    engine.Step();
    scenes.Dispose();
    EXPECT_EQ(loaded, "Arena ");
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(AssetsTest, AFailedSceneLoadGivesAnEmptySceneAndCanBeTriedAgain) {
    const AddressReference late("Assets/Late.scene");
    // The callback also runs after a failure, with an empty scene, so it must test the scene
    // before asking for its name.
    const auto note = [this](const Ref<Scene>& scene) { loaded += scene ? scene->Name() : "empty "; };
    scenes.LoadSceneAsync(late, note, LoadSceneMode::Additive);
    engine.Step();
    // The same address now has an asset behind it. The earlier failure must not be remembered, or
    // the second load would be empty too.
    engine.AddAsset("Late.scene", "children: {Root: {}}");
    scenes.LoadSceneAsync(late, note, LoadSceneMode::Additive);
    engine.Step();
    EXPECT_EQ(loaded, "empty Late");

    scenes.Dispose();
    EXPECT_TRUE(log.Has("No unloaded operation of Scene: Assets/Late.scene"));
}

TEST_F(AssetsTest, GameLoaderShowsBlackUntilTheLoadingSceneIsThere) {
    // The types must be registered before the scene is loaded, as its text names the GameLoader
    // component.
    RegisterDeviceTypes();
    engine.AddAsset("Scenes/SC_Loading.scene", "children: {Loading: {}}");
    engine::SceneManager::LoadScene(engine.AddAsset(
        "Start.scene", "children: {GameLoader: {Camera: {}, GameLoader: {m_blackBackgroundCamera: .}}}"));
    const auto object = SceneObject::Find("GameLoader");
    EXPECT_TRUE(object->GetComponent<engine::Camera>()->IsEnabled());
    engine.Step();
    EXPECT_FALSE(object->GetComponent<engine::Camera>()->IsEnabled());

    object->GetComponent<GameLoader>()->Unload();
    engine.Step();
    // Holds only if both are gone, the loader's own object and the scene that it brought in.
    EXPECT_FALSE(object || SceneObject::Find("Loading"));
}

}  // namespace
}  // namespace kinfolds::device
