/*
 * Checks how services, contexts and views are found, shared and let go. A container maps names to
 * services or factories, a context looks in its own container and attributes and then in its
 * parent's, and the locator turns a resource path into page instances, sprites or clips through a
 * cache. The container and context tests need no world, while the locator tests run on the shell
 * fixture's canvas and frames. Named contexts and the resource cache outlive a single object, so
 * the tests that use them remove their entry or clear the cache themselves.
 */
#include <filesystem>
#include <fstream>

#include "ShellFixture.h"
#include "app/shell/AdPageUI.h"
#include "app/shell/Context.h"
#include "app/shell/ResourcesViewLocator.h"
#include "app/shell/ServiceContainer.h"
#include "app/shell/UIView.h"
#include "data/Stream.h"
#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "framework/async/Exceptions.h"

using namespace game;

namespace {

// Counts the calls instead of setting a flag, so that a second disposal would show as 2.
struct Counter : IDisposable {
    int disposed = 0;
    void Dispose() override { ++disposed; }
};

TEST(ServiceContainer, ShortNamesDuplicatesFactoriesAndDisposal) {
    // This short name is also the key a service gets when it is registered without one, as the
    // lookup by "UIManager" below shows.
    EXPECT_EQ(ServiceName<UIManager>(), "UIManager");
    EXPECT_EQ(ServiceName<ResourcesViewLocator>(), "ResourcesViewLocator");

    ServiceContainer c;
    auto manager = std::make_shared<UIManager>();
    c.Register(manager);
    EXPECT_EQ(c.Resolve<UIManager>(), manager);
    EXPECT_EQ(c.Resolve<UIManager>("UIManager"), manager);
    EXPECT_EQ(c.Resolve<Counter>("UIManager"), nullptr);  // another type under that name
    EXPECT_FALSE(c.Resolve("Nothing").has_value());
    try {
        // A different object of the same type still collides, because the key comes from the type
        // and not from the instance.
        c.Register(std::make_shared<UIManager>());
        FAIL() << "a second registration must fail";
    } catch (const DuplicateRegisterServiceException& e) {
        EXPECT_STREQ(e.what(), "Duplicate key UIManager");
    }

    int made = 0;
    // A factory runs at each Resolve and its product is not kept: two lookups make two different
    // objects.
    c.RegisterFactory<Counter>("Made", [&] {
        ++made;
        return std::make_shared<Counter>();
    });
    auto a = c.Resolve<Counter>("Made");
    auto b = c.Resolve<Counter>("Made");
    EXPECT_EQ(made, 2);
    EXPECT_NE(a, b);

    auto single = std::make_shared<Counter>();
    c.Register<Counter>(single);
    // Unregistering also disposes the service, even though the test still holds a pointer to it.
    c.Unregister<Counter>();
    EXPECT_EQ(single->disposed, 1);
    EXPECT_EQ(c.Resolve<Counter>(), nullptr);
    c.Unregister<Counter>();  // not registered: nothing

    auto kept = std::make_shared<Counter>();
    c.Register<Counter>("Kept", kept);
    c.Dispose();
    // The second call must not reach the services again, so the count below stays at 1.
    c.Dispose();
    EXPECT_EQ(kept->disposed, 1);
    EXPECT_FALSE(c.Contains("UIManager"));
}

TEST(Context, ParentFallbackAttributesAndNamedContexts) {
    auto parent = std::make_shared<Context>();
    // The child gets no container from outside, only a parent. The manager is registered in the
    // parent alone, so finding it from the child proves the fallback.
    auto child = std::make_shared<Context>(nullptr, parent);
    auto manager = std::make_shared<UIManager>();
    parent->GetContainer().Register(manager);
    EXPECT_EQ(child->GetService<UIManager>(), manager);
    EXPECT_EQ(child->GetService<Counter>(), nullptr);

    parent->Set<int>("level", 7);
    EXPECT_TRUE(child->Contains("level", true));
    // The flag says whether the parent is searched too. Without it the child does not see "level",
    // and Get returns the type's default, 0, instead of failing.
    EXPECT_FALSE(child->Contains("level", false));
    EXPECT_EQ(child->Get<int>("level"), 7);
    EXPECT_EQ(child->Get<int>("level", false), 0);
    child->Set<std::string>("name", "x");
    // Only the child's own attribute is listed; the parent's "level" is not among them.
    EXPECT_EQ(child->GetEnumerator().size(), 1u);
    child->Remove("name");
    EXPECT_FALSE(child->Contains("name"));

    // Names are shared by the whole process and a taken one throws, so the test has to remove its
    // entry again before it ends.
    Context::AddContext("test-ctx", child);
    EXPECT_EQ(Context::GetContext("test-ctx"), child);
    EXPECT_THROW(Context::AddContext("test-ctx", parent), async::ArgumentException);
    Context::RemoveContext("test-ctx");
    EXPECT_EQ(Context::GetContext("test-ctx"), nullptr);

    // A context disposes only a container it made itself.
    auto shared = std::make_shared<ServiceContainer>();
    {
        Context borrowed(shared);
        borrowed.Dispose();
    }
    EXPECT_FALSE(shared->IsDisposed());
    // Fetched before the disposal, so that the container's state can still be read afterwards.
    auto own = parent->GetContainerPtr();
    parent->Dispose();
    EXPECT_TRUE(own->IsDisposed());
}

class LocatorTest : public shell_test::ShellFixture {};

TEST_F(LocatorTest, ApplicationContextRegistersTheLocatorAndPagesStartInactive) {
    auto& ctx = ApplicationContext::Instance();
    EXPECT_EQ(&ctx, &ApplicationContext::Instance());
    ASSERT_TRUE(ctx.ViewLocator());
    Canvas();
    UIView* page = ctx.GetUIView("Prefabs/HomePage", Canvas());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->Visibility());
    EXPECT_EQ(page->Name(), "HomePage");
    EXPECT_EQ(page->Parent(), Canvas());
    // With no parent given, the current page's parent is used.
    Manager().SetCurrentView(page);
    // This depends on the line before: the page made current lies under the canvas, and the new
    // page becomes its sibling.
    UIView* second = ctx.GetUIView("Prefabs/Loading/LoadingPage");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Parent(), Canvas());
    // An unknown path gives null rather than an exception, so callers have to check the result.
    EXPECT_EQ(ctx.GetUIView("Prefabs/NoSuchPage", Canvas()), nullptr);
}

TEST_F(LocatorTest, NormalisedKeysAndAWeakTemplateCache) {
    // The extension is cut off, so a path with or without it leads to the same cache entry.
    EXPECT_EQ(ResourcesViewLocator::Normalize("Prefabs/Loading/LoadingPage.prefab"),
              "Prefabs/Loading/LoadingPage");
    EXPECT_EQ(ResourcesViewLocator::Normalize("Prefabs/HomePage"), "Prefabs/HomePage");
    ResourcesViewLocator locator;
    // Empties the cache so that the first request really goes to disk. The load counter is not
    // reset, which is why only its difference is compared.
    engine::Resources::ClearCache();
    size_t before = engine::Resources::DiskLoads();
    auto held = locator.GetTemplate("Prefabs/Loading/LoadingPage.json");
    ASSERT_TRUE(held);
    EXPECT_FALSE(held->Root()->activeSelf());  // instances start inactive
    auto* a = locator.LoadView<LoadingView>("Prefabs/Loading/LoadingPage", Canvas(), false);
    // The last argument decides whether the new instance is visible; the template itself stays
    // inactive.
    auto* b = locator.LoadView<LoadingView>("Prefabs/Loading/LoadingPage.prefab", Canvas(), true);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Three requests under three spellings, ".json", none and ".prefab", cost one disk load.
    EXPECT_EQ(engine::Resources::DiskLoads() - before, 1u);
    EXPECT_FALSE(a->Visibility());
    EXPECT_TRUE(b->Visibility());
    EXPECT_EQ(locator.Cached("Prefabs/Loading/LoadingPage"), held);
    // The cache alone keeps nothing alive.
    held.reset();
    // The test's handle and the engine's cache must both let go before the locator's entry
    // expires. The two page instances still exist and do not keep the template alive.
    engine::Resources::ClearCache();
    EXPECT_EQ(locator.Cached("Prefabs/Loading/LoadingPage"), nullptr);
}

TEST_F(LocatorTest, ATemplateWithoutTheComponentLeavesNoInstance) {
    ResourcesViewLocator locator;
    int before = Canvas()->childCount();
    // The loading page exists but has no AdPageUI. The instance made while finding that out must
    // be gone at once, which the unchanged child count shows.
    EXPECT_EQ(locator.LoadView<AdPageUI>("Prefabs/Loading/LoadingPage", Canvas(), true), nullptr);
    EXPECT_EQ(Canvas()->childCount(), before);
    EXPECT_EQ(locator.LoadView<LoadingView>("Prefabs/Nothing", Canvas(), true), nullptr);
}

TEST_F(LocatorTest, SpritesAndClipsComeFromTheSameCache) {
    ResourcesViewLocator locator;
    auto clip = locator.LoadAudioClip("Audio/按钮点击音效");
    ASSERT_TRUE(clip);
    // Compares pointers: the path with its extension yields the very same clip, not a second copy.
    EXPECT_EQ(locator.LoadAudioClip("Audio/按钮点击音效.wav"), clip);
    EXPECT_GT(clip->length(), 0.0);
    EXPECT_EQ(locator.LoadAudioClip("Audio/none"), nullptr);
    EXPECT_TRUE(locator.LoadSprite("Sprites/星星"));
    // A path cached as a clip is a miss for a sprite.
    EXPECT_EQ(locator.LoadSprite("Audio/按钮点击音效"), nullptr);
}

TEST_F(LocatorTest, AsynchronousLoadsCompleteOrFailWithNotFound) {
    ResourcesViewLocator locator;
    std::vector<float> progress;
    auto ok = locator.LoadViewAsync<LoadingView>("Prefabs/Loading/LoadingPage", Canvas(),
                                                 [&](const float& p) { progress.push_back(p); });
    auto missing = locator.LoadViewAsync<LoadingView>("Prefabs/Missing.prefab", Canvas());
    auto wrongType = locator.LoadViewAsync<AdPageUI>("Prefabs/HomePage", Canvas());
    // All three loads are started first and run side by side. The limit turns a load that never
    // ends into a failure instead of a hang.
    ASSERT_TRUE(world.RunUntil(
        [&] { return ok->IsDone() && missing->IsDone() && wrongType->IsDone(); }, 30));
    ASSERT_FALSE(ok->Exception());
    LoadingView* view = ok->Result().Get();
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->Visibility());  // keeps the template's inactive state
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1.0f);
    // The error carries the normalised path, without ".prefab". A page lacking the wanted
    // component is reported in the same way as a missing one.
    EXPECT_EQ(async::ErrorMessage(missing->Exception()), "Prefabs/Missing");
    EXPECT_EQ(async::ErrorMessage(wrongType->Exception()), "Prefabs/HomePage");
}

TEST_F(LocatorTest, EncryptedLoaderFailsAfterAnHttpError) {
    engine::log::Capture log;
    ResourcesViewLocator locator;
    const std::string url = "http://127.0.0.1:9/bundle.bin";  // nothing listens there
    bool called = false;
    auto r = locator.LoadAssetWithEncryptAsync<LoadingView>(
        url, "LoadingPage", Canvas(),
        [&](ResourcesViewLocator::ViewResult<LoadingView>&) { called = true; });
    ASSERT_TRUE(world.RunUntil(
        [&] {
            // The refused connection comes from a real socket and not from simulated time, so each
            // check gives network input and output up to 5 ms to arrive.
            engine::net::WebRequest::WaitForIo(std::chrono::milliseconds(5));
            return r->IsDone();
        },
        2000));
    EXPECT_TRUE(called);
    try {
        // Rethrowing lets the catch clause check the type: another exception would leave the try
        // block and fail the test. Here the text is the full address, not a shortened path.
        std::rethrow_exception(r->Exception());
    } catch (const NotFoundException& e) {
        EXPECT_EQ(std::string(e.what()), url);
    }
    EXPECT_TRUE(log.Contains("ERROR"));
}

TEST(StreamToFile, WritesTheWholeStreamAndRewindsIt) {
    auto dir = engine::testing::MakeTempDir("shell-stream");
    auto file = (dir / "out.bin").string();
    { std::ofstream(file) << "old contents that are longer"; }
    MemoryStream stream(std::vector<uint8_t>{1, 2, 3, 4, 5});
    // Starts in the middle on purpose: copying from the current position would write only 2 of the
    // 5 bytes.
    stream.SetPosition(3);
    ResourcesViewLocator::StreamToFile(stream, file);
    EXPECT_EQ(stream.Position(), 0);
    // The old text was longer than 5 bytes, so this size also proves that the file was cut and not
    // just overwritten at its start.
    EXPECT_EQ(std::filesystem::file_size(file), 5u);
    std::filesystem::remove_all(dir);
}

TEST(AssetBundleText, ABundleNestedWithoutBoundIsRefused) {
    // Builds 100000 arrays inside each other. A parser that calls itself for each level could run
    // out of stack here, so the text has to be refused by its depth.
    std::string deep =
        "{\"templates\":{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}}";
    EXPECT_FALSE(AssetBundle::LoadFromText(deep));
    // The counterpart: a bundle with an empty template list is valid, so having no templates is no
    // reason to refuse.
    EXPECT_TRUE(AssetBundle::LoadFromText("{\"templates\":{}}"));
}

}  // namespace
