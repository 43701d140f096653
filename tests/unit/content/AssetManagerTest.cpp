/*
 * Loads text assets and templates through the AssetManager singleton in its two modes, built-in
 * resources and asset bundles, both at once and over frames. The fixture points the resource roots
 * at the fixture folder before each test, and its log capture holds the lines that the timing and
 * error checks search. Asynchronous loads are driven by stepping a HeadlessApp, and their
 * callbacks copy what they receive into a Reports value for checking afterwards. The last test
 * works on a bundle loader of its own, with roots that hold no usable manifest.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>

#include "content/AssetBundleLoad.h"
#include "content/AssetManager.h"
#include "core/SceneObjectPool.h"
#include "engine/templates/Template.h"
#include "tests/support/Harness.h"

using engine::LogLevel;
using engine::TextAsset;
using testing_support::HeadlessApp;
using testing_support::LogCapture;

namespace {

// The environment must define REDSLICE_SOURCE_DIR, the base of the path. sub is appended as it
// stands, so it brings its own leading slash, as in "/Texts".
std::string Fixtures(const std::string& sub = "") {
  return std::string(std::getenv("REDSLICE_SOURCE_DIR")) + "/tests/unit/content/fixtures" + sub;
}

class AssetManagerTest : public ::testing::Test {
 protected:
  // Set again for each test, because the manifest test replaces the roots.
  void SetUp() override { engine::Resources::SetRoots({Fixtures()}); }
  AssetManager& Assets() { return AssetManager::Instance(); }
  // The whole line must match, at Info level, with any number of milliseconds. With no name the
  // text reads "AssetPath:Texts/Hello AssetName: 5ms", the space before the time staying in place.
  // path and name become part of the regular expression, so special characters in them would act
  // as pattern.
  bool HasTimingLine(const std::string& path, const std::string& name = "") const {
    std::regex line("<color=#ff99ff>AssetManager->LoadAsset: AssetPath:" + path +
                    " AssetName:" + name + " [0-9]+ms</color>");
    for (const auto& [level, text] : log.Lines())
      if (level == LogLevel::Info && std::regex_match(text, line)) return true;
    return false;
  }
  LogCapture log;
};

// Both callbacks capture this, so the value must stay where it is until the load has finished.
struct Reports {
  std::vector<AssetRequestParam<TextAsset>> progress, completed;
  AssetAction<AssetRequestParam<TextAsset>> OnProgress() {
    return [this](AssetRequestParam<TextAsset> r) { progress.push_back(r); };
  }
  AssetAction<AssetRequestParam<TextAsset>> OnCompleted() {
    return [this](AssetRequestParam<TextAsset> r) { completed.push_back(r); };
  }
};

}  // namespace

TEST_F(AssetManagerTest, BuiltInTypedLoadsAreTimedWhetherOrNotThePathExists) {
  ASSERT_EQ(Assets().LoadType(), AssetLoadType::Resources);
  auto text = Assets().LoadAsset<TextAsset>("Texts/Hello");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text, "hello from resources\n");
  EXPECT_TRUE(HasTimingLine("Texts/Hello"));

  // A missing path gives null rather than an exception, and its load is still timed.
  EXPECT_EQ(Assets().LoadAsset<TextAsset>("Texts/Missing"), nullptr);
  EXPECT_TRUE(HasTimingLine("Texts/Missing"));

  // The untyped form reads object templates.
  AssetObject prefab = Assets().LoadAsset("Prefabs/Sample");
  ASSERT_TRUE(prefab.As<engine::Template>());
  EXPECT_EQ(prefab.As<engine::Template>()->Name(), "Sample");
  EXPECT_EQ(prefab.As<TextAsset>(), nullptr);
}

TEST_F(AssetManagerTest, PooledTemplatesLoadThroughTheAssetManagerWithTheirTimingLine) {
  HeadlessApp app;
  Assets();  // started, as the game starts it before anything is pooled
  engine::SceneObject* object = SceneObjectPool::Instance().Get("Prefabs/Sample");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->Name(), "Sample(Clone)");
  // The line carries the asset manager's own prefix, so finding it shows that the pool loaded
  // through the manager.
  EXPECT_TRUE(HasTimingLine("Prefabs/Sample"));
}

TEST_F(AssetManagerTest, SelectingAModeAgainReusesItsLoaderAndUnloadOfUnknownPathsIsHarmless) {
  // The address is kept to compare: choosing the mode already in use must not swap in another
  // loader.
  AssetManager::Loader* first = &Assets().CurrentLoad();
  Assets().SetLoadType(AssetLoadType::Resources);
  EXPECT_EQ(&Assets().CurrentLoad(), first);
  Assets().UnLoad("Never/Loaded");
  EXPECT_TRUE(Assets().LoadAsset<TextAsset>("Texts/Hello"));
  Assets().UnLoad("Texts/Hello");
  Assets().UnLoadAll();
  EXPECT_EQ(&Assets().CurrentLoad(), first) << "the current loader stays in use";
  EXPECT_TRUE(Assets().LoadAsset<TextAsset>("Texts/Hello"));
}

TEST_F(AssetManagerTest, BuiltInAsyncLoadReportsEachFrameThenCompletesOnce) {
  HeadlessApp app;
  Reports reports;
  Assets().LoadAssetAsync<TextAsset>("Texts/Hello", "", reports.OnProgress(),
                                     reports.OnCompleted());
  ASSERT_EQ(reports.progress.size(), 1u) << "the first report comes at the start";
  EXPECT_EQ(reports.progress[0].Total, 1);
  EXPECT_EQ(reports.progress[0].Remaining, 1);
  EXPECT_EQ(reports.progress[0].Asset, nullptr);
  // More than one frame is stepped and exactly one completion expected, so a completion repeated
  // in a later frame would fail.
  app.Frames(3);
  ASSERT_EQ(reports.completed.size(), 1u);
  const auto& done = reports.completed[0];
  EXPECT_EQ(done.Total, 1);
  EXPECT_EQ(done.Remaining, 0);
  ASSERT_TRUE(done.Asset);
  EXPECT_EQ(done.Asset->text, "hello from resources\n");
  EXPECT_EQ(done.ToString(),
            "CurrentAsyncOperation:ResourceRequest(Texts/Hello) Total:1 Remaining:0");
}

TEST_F(AssetManagerTest, BundleLoadBringsInDependenciesFirst) {
  Assets().SetLoadType(AssetLoadType::AssetBundle);
  // The cast is valid only because the line above has just switched to bundle mode.
  auto& bundles = static_cast<AssetBundleLoad&>(Assets().CurrentLoad());
  // Comparing vectors checks the order too: "common" comes before "widgets".
  EXPECT_EQ(bundles.Dependencies("panels"), (std::vector<std::string>{"common", "widgets"}));

  auto menu = Assets().LoadAsset<TextAsset>("panels", "Menu");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->text, "panel menu\n");
  EXPECT_TRUE(bundles.IsLoaded("widgets"));
  EXPECT_TRUE(bundles.IsLoaded("common"));
  EXPECT_TRUE(Assets().LoadAsset<TextAsset>("common", "Title"));
  EXPECT_TRUE(HasTimingLine("panels", "Menu"));
  EXPECT_FALSE(log.Contains("ABManagerLoadError"));

  EXPECT_EQ(Assets().LoadAsset<TextAsset>("nothing", "Menu"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "加载资源包出错: BundleName:nothing AssetName:Menu"));

  // Unloading takes only the named bundle; a dependency such as "widgets" stays loaded.
  Assets().UnLoad("panels");
  EXPECT_FALSE(bundles.IsLoaded("panels"));
  EXPECT_TRUE(bundles.IsLoaded("widgets"));
  Assets().SetLoadType(AssetLoadType::Resources);
  EXPECT_TRUE(Assets().LoadAsset<TextAsset>("Texts/Hello")) << "both modes live side by side";
}

TEST_F(AssetManagerTest, BundleAsyncLoadCountsDependenciesBundleAndAsset) {
  HeadlessApp app;
  Assets().SetLoadType(AssetLoadType::AssetBundle);
  Reports reports;
  Assets().LoadAssetAsync<TextAsset>("panels", "Menu", reports.OnProgress(), reports.OnCompleted());
  app.Frames(8);
  ASSERT_EQ(reports.completed.size(), 1u);
  const auto& done = reports.completed[0];
  EXPECT_EQ(done.Total, 4) << "two dependencies, the bundle, the asset";
  EXPECT_EQ(done.Remaining, 0);
  ASSERT_TRUE(done.Asset);
  EXPECT_EQ(done.Asset->text, "panel menu\n");
  ASSERT_GE(reports.progress.size(), 4u) << "one report per frame and step";
  // The first report counts the three bundles, one step already taken off. The asset joins the
  // count later, which brings the total to the 4 seen at completion.
  EXPECT_EQ(reports.progress.front().Total, 3);
  EXPECT_EQ(reports.progress.front().Remaining, 2);
  // Remaining may rise by at most one between reports, which leaves room for the asset step when
  // it joins the count.
  for (size_t i = 1; i < reports.progress.size(); ++i)
    EXPECT_LE(reports.progress[i].Remaining, reports.progress[i - 1].Remaining + 1);

  // Already loaded: only the asset step is left.
  Reports again;
  Assets().LoadAssetAsync<TextAsset>("panels", "Menu", again.OnProgress(), again.OnCompleted());
  app.Frames(2);
  ASSERT_EQ(again.completed.size(), 1u);
  EXPECT_EQ(again.completed[0].Total, 1);
}

TEST_F(AssetManagerTest, MissingOrMalformedManifestIsReported) {
  for (const std::string& root : {Fixtures("/Texts"), Fixtures("/BadManifest")}) {
    SCOPED_TRACE(root);
    engine::Resources::SetRoots({root});
    // A fresh capture for each root, so the error logged for the first cannot satisfy the check
    // for the second.
    LogCapture capture;
    AssetBundleLoad loader;
    loader.Init(Assets());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "ABManagerLoadError"));
    // After a failed start the loader still answers, with no dependencies.
    EXPECT_TRUE(loader.Dependencies("panels").empty());
  }
}
