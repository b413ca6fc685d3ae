/*
 * Loads object trees from JSON, straight from text and as prefabs through Resources, and checks
 * fields, references, error reports and clones. Holder's Reflect ties these together: the names it
 * visits are the JSON keys that fill its members. The fixture writes kPage and the table it names
 * under a temporary resource root, so the same page can be loaded as text or by path. Recorder
 * components write to a shared journal, and an empty journal shows that nothing has woken up.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "Recorder.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

// A component with every kind of template field.
class Holder : public Component {
    TC_COMPONENT(Holder)
public:
    // Not a component, just a struct with a Reflect of its own, which lets a vector of it be
    // filled from a JSON array of objects.
    struct Entry {
        std::string m_sKey;
        int m_iCount = 0;
        void Reflect(FieldVisitor& v) {
            v.Visit("m_sKey", m_sKey);
            v.Visit("m_iCount", m_iCount);
        }
    };
    // Templates store the number: 2 in kPage becomes C, so reordering the enumerators would change
    // what the page means.
    enum class Mode { A, B, C };

    int m_iValue = 1;
    float m_fSpeed = 0;
    bool m_bFlag = false;
    std::string m_sText;
    Vec3 m_vPoint{0, 0, 0};
    Color m_oColor;
    Mode m_eMode = Mode::A;
    // References are written as node paths below the template's root. "Top/Energy" is enough for a
    // GameObject or Transform; a component adds its type after a colon, as in
    // "Top/Energy/Value:Recorder".
    Ref<GameObject> m_oTarget;
    Ref<core_test::Recorder> m_oRecorder;
    Ref<Transform> m_oTf;
    std::vector<Ref<GameObject>> m_lItems;
    std::vector<Entry> m_lEntries;
    // Written as a resource path. Clones share the loaded asset with the template and do not copy
    // it.
    std::shared_ptr<TextAsset> m_oTable;

    // The strings have to match the JSON keys exactly. A key without a Visit, such as m_iValeu
    // further down, is reported as an unknown field, and a member without one cannot be filled
    // from a template.
    void Reflect(FieldVisitor& v) override {
        v.Visit("m_iValue", m_iValue);
        v.Visit("m_fSpeed", m_fSpeed);
        v.Visit("m_bFlag", m_bFlag);
        v.Visit("m_sText", m_sText);
        v.Visit("m_vPoint", m_vPoint);
        v.Visit("m_oColor", m_oColor);
        v.Visit("m_eMode", m_eMode);
        v.Visit("m_oTarget", m_oTarget);
        v.Visit("m_oRecorder", m_oRecorder);
        v.Visit("m_oTf", m_oTf);
        v.Visit("m_lItems", m_lItems);
        v.Visit("m_lEntries", m_lEntries);
        v.Visit("m_oTable", m_oTable);
    }
};

// The root is inactive so that copies stay asleep until a test activates them. The last two digits
// of the colour are its alpha: hex 80 is 128, read back as 128/255.
constexpr const char* kPage = R"({
  "name": "Page", "active": false, "layer": "UI",
  "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
  "components": [
    {"type": "Holder", "m_iValue": 7, "m_fSpeed": 2.5, "m_bFlag": true, "m_sText": "hi",
     "m_vPoint": [1, 2, 3], "m_oColor": "#FF000080", "m_eMode": 2,
     "m_oTarget": "Top/Energy", "m_oRecorder": "Top/Energy/Value:Recorder", "m_oTf": "Top",
     "m_lItems": ["Top", "Top/Energy"], "m_lEntries": [{"m_sKey": "a", "m_iCount": 3}],
     "m_oTable": "Automatic/TemplateTestTable"}
  ],
  "children": [
    {"name": "Top", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 120]},
     "children": [
       {"name": "Energy", "transform": {"position": [1, 0, 0], "rotation": [0, 0, 90]},
        "children": [{"name": "Value", "components": [{"type": "Recorder", "m_sTag": "value"}]}]}
     ]}
  ]
})";

class Templates : public ::testing::Test {
protected:
    void SetUp() override {
        // Templates name components by type, so both types have to be registered before a page is
        // loaded.
        ComponentRegistry::Instance().Add<Holder>();
        ComponentRegistry::Instance().Add<core_test::Recorder>();
        root = engine::testing::MakeTempDir("tc-res");
        std::filesystem::create_directories(root / "Automatic");
        std::filesystem::create_directories(root / "Prefabs" / "Loading");
        std::ofstream(root / "Automatic" / "TemplateTestTable.json") << R"({"rows": 3})";
        std::ofstream(root / "Prefabs" / "Loading" / "Page.json") << kPage;
        Resources::SetRoot(root);
        // The journal is shared between tests, so entries left by an earlier one would break the
        // checks that it is empty.
        core_test::Journal().clear();
    }
    void TearDown() override {
        Resources::SetRoot(saved);
        std::filesystem::remove_all(root);
    }
    engine::testing::World world;
    // Initialised when the fixture is constructed, before SetUp changes the root, so TearDown can
    // put the old one back.
    std::filesystem::path saved = Resources::Root();
    std::filesystem::path root;
};

TEST_F(Templates, LoadEveryFieldKindAndResolveReferencesByPath) {
    TemplateReport report;
    auto tree = LoadTemplate(kPage, report, "page");
    ASSERT_TRUE(report.ok()) << report.errors.front();
    auto* h = tree->GetComponent<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(tree->activeSelf());
    EXPECT_EQ(tree->layer(), 5);
    EXPECT_EQ(h->m_iValue, 7);
    EXPECT_FLOAT_EQ(h->m_fSpeed, 2.5f);
    EXPECT_TRUE(h->m_bFlag);
    EXPECT_EQ(h->m_sText, "hi");
    EXPECT_EQ(h->m_vPoint, Vec3(1, 2, 3));
    EXPECT_NEAR(h->m_oColor.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(h->m_eMode, Holder::Mode::C);
    Transform* energy = tree->transform()->Find("Top/Energy");
    ASSERT_NE(energy, nullptr);
    EXPECT_EQ(h->m_oTarget.Get(), energy->gameObject());
    EXPECT_EQ(h->m_oRecorder.Get(),
              energy->Find("Value")->gameObject()->GetComponent<core_test::Recorder>());
    EXPECT_EQ(h->m_oRecorder->m_sTag, "value");
    EXPECT_EQ(h->m_oTf.Get(), tree->transform()->Find("Top"));
    ASSERT_EQ(h->m_lItems.size(), 2u);
    EXPECT_EQ(h->m_lItems[1].Get(), energy->gameObject());
    ASSERT_EQ(h->m_lEntries.size(), 1u);
    EXPECT_EQ(h->m_lEntries[0].m_iCount, 3);
    ASSERT_TRUE(h->m_oTable);
    EXPECT_EQ(h->m_oTable->text, R"({"rows": 3})");
    EXPECT_NEAR(energy->localEulerAngles().z, 90, 1e-3);
    // Template nodes belong to no scene: nothing woke up.
    EXPECT_TRUE(core_test::Journal().empty());
}

TEST_F(Templates, ReportsEveryBrokenReferenceUnknownTypeAndField) {
    TemplateReport report;
    auto tree = LoadTemplate(R"({"name": "P", "components": [
        {"type": "Holder", "m_oTarget": "Nope", "m_oRecorder": "", "m_iValeu": 3},
        {"type": "NoSuchComponent"}],
      "children": [{"name": "K", "layer": "NoSuchLayer"}]})",
                             report, "broken");
    ASSERT_NE(tree, nullptr);
    auto joined = [&] {
        std::string s;
        for (auto& e : report.errors) s += e + "\n";
        return s;
    }();
    // Loading goes on past each problem: two bad references, a misspelled field, an unknown type
    // and an unknown layer make five, and the tree is still returned.
    EXPECT_EQ(report.errors.size(), 5u) << joined;
    EXPECT_NE(joined.find("no node at 'Nope'"), std::string::npos) << joined;
    EXPECT_NE(joined.find("names no fitting component"), std::string::npos) << joined;
    EXPECT_NE(joined.find("unknown field 'm_iValeu'"), std::string::npos) << joined;
    EXPECT_NE(joined.find("unknown component type 'NoSuchComponent'"), std::string::npos) << joined;
    EXPECT_NE(joined.find("unknown layer"), std::string::npos) << joined;

    TemplateReport bad;
    // Text that does not parse gives no tree at all, unlike the problems above.
    EXPECT_EQ(LoadTemplate("{not json", bad, "x"), nullptr);
    EXPECT_FALSE(bad.ok());
}

TEST_F(Templates, InstantiateCopiesTheTreeAndRepointsInnerReferences) {
    auto prefab = Resources::Load<Prefab>("Prefabs/Loading/Page");
    ASSERT_TRUE(prefab);
    GameObject* outside = GameObject::Create("Outside");
    // Added to the loaded template before it is cloned, so both copies receive a reference that
    // leads out of the tree.
    prefab->Root()->GetComponent<Holder>()->m_lItems.emplace_back(outside);

    GameObject* a = Instantiate(prefab->Root());
    GameObject* b = Instantiate(prefab->Root());
    EXPECT_EQ(a->GetName(), "Page(Clone)");
    EXPECT_FALSE(a->activeSelf());  // copies the template's state
    auto* ha = a->GetComponent<Holder>();
    auto* hb = b->GetComponent<Holder>();
    EXPECT_EQ(ha->m_oTarget.Get(), a->transform()->Find("Top/Energy")->gameObject());
    EXPECT_EQ(hb->m_oTarget.Get(), b->transform()->Find("Top/Energy")->gameObject());
    // Comparing roots shows where the reference leads: one still pointing into the template would
    // end at the template's root, not at a.
    EXPECT_EQ(ha->m_oRecorder->gameObject()->transform()->root(), a->transform());
    EXPECT_EQ(ha->m_lItems.back().Get(), outside);  // references out of the tree stay
    EXPECT_EQ(ha->m_oTable, prefab->Root()->GetComponent<Holder>()->m_oTable);
    EXPECT_EQ(ha->m_lEntries[0].m_sKey, "a");
    EXPECT_NEAR(a->transform()->Find("Top/Energy")->localEulerAngles().z, 90, 1e-3);
    auto* top = a->transform()->Find("Top");
    EXPECT_NE(dynamic_cast<RectTransform*>(top), nullptr);

    // Activating the copy wakes its components; the template stays asleep.
    EXPECT_TRUE(core_test::Journal().empty());
    a->SetActive(true);
    // Two entries mean that one Recorder woke: b and the template hold one each, but both are
    // still inactive.
    EXPECT_EQ(core_test::Journal(), (std::vector<std::string>{"value.Awake", "value.OnEnable"}));

    // A live object clones too, and a clone of a clone keeps re-pointing.
    GameObject* c = Instantiate(a);
    EXPECT_TRUE(c->activeSelf());
    // Re-pointing is relative to the tree being copied, so references into a become references
    // into c, with the original template playing no part.
    EXPECT_EQ(c->GetComponent<Holder>()->m_oTarget->transform()->root(), c->transform());
}

TEST_F(Templates, ResourcesNormalizeAndCacheWeakly) {
    EXPECT_EQ(Resources::Normalize("Prefabs/Loading/LoadingPage.prefab"),
              "Prefabs/Loading/LoadingPage");
    EXPECT_EQ(Resources::Normalize("Prefabs/Loading/LoadingPage"), "Prefabs/Loading/LoadingPage");
    // The counter runs on across tests, so only differences from this value are compared.
    size_t loads = Resources::DiskLoads();
    auto p1 = Resources::Load<Prefab>("Prefabs/Loading/Page");
    auto p2 = Resources::Load<Prefab>("Prefabs/Loading/Page.json");
    // Normalizing strips the extension, so both spellings reach the same cache entry.
    EXPECT_EQ(p1, p2);
    EXPECT_EQ(Resources::DiskLoads(), loads + 2);  // the page and the table it names
    // Both pointers share one prefab, so both have to go before it is freed. Its Holder was what
    // held the table, so the next Load reads two files again: 2 + 2 = 4.
    p1.reset();
    p2.reset();
    auto p3 = Resources::Load<Prefab>("Prefabs/Loading/Page");
    EXPECT_EQ(Resources::DiskLoads(), loads + 4);  // nothing kept them alive
    EXPECT_EQ(Resources::Load<Prefab>("Prefabs/Missing"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("../etc/passwd"), nullptr);
    // Paths come back without extension, in the form Load takes, and the table under Automatic is
    // left out.
    EXPECT_EQ(Resources::List("Prefab", "Prefabs"),
              std::vector<std::string>{"Prefabs/Loading/Page"});
}

}  // namespace
