// Every template the game ships must load cleanly: each component type known, each field
// known, each reference naming a node or component that is there.

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/testing/World.h"
#include "tests/assets/RegisterAll.h"

using namespace engine;

namespace {

TEST(ShippedTemplates, AllLoadWithoutErrors) {
    engine::testing::World world;
    game::testing::RegisterAllComponents();
    auto paths = Resources::List("Prefab", "Prefabs");
    for (const auto& path : paths) {
        auto file = Resources::FindFile("Prefab", path);
        ASSERT_TRUE(file) << path;
        auto text = Resources::ReadFile(*file);
        ASSERT_TRUE(text) << path;
        TemplateReport report;
        auto root = LoadTemplate(*text, report, path);
        EXPECT_NE(root, nullptr) << path;
        for (auto& e : report.errors) ADD_FAILURE() << path << ": " << e;
        if (root) {
            // Copying a template must work too (pages are instantiated from them).
            auto copy = CloneDetached(root.get());
            EXPECT_NE(copy, nullptr) << path;
        }
    }
    std::cout << paths.size() << " templates checked\n";
}

}  // namespace
