#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/testing/World.h"

using namespace engine;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(EulerAngles, AppliedZThenXThenYAndReadBack) {
    // Euler(90, 0, 0) lays an upright object flat: its up axis points along +z.
    ExpectNear(math::Euler(90, 0, 0) * Vec3(0, 1, 0), {0, 0, 1});
    // A y turn of 90 takes forward (+z) to right (+x).
    ExpectNear(math::Euler(0, 90, 0) * Vec3(0, 0, 1), {1, 0, 0});
    // Order: z first, then x, then y.
    Quat q = math::Euler(30, 40, 50);
    Quat manual = math::AngleAxis(40, {0, 1, 0}) * math::AngleAxis(30, {1, 0, 0}) *
                  math::AngleAxis(50, {0, 0, 1});
    ExpectNear(q * Vec3(1, 2, 3), manual * Vec3(1, 2, 3));
    for (Vec3 e : {Vec3(30, 40, 50), Vec3(10, 200, 300), Vec3(0, 0, 350), Vec3(80, 0, 0)}) {
        Vec3 back = math::EulerAngles(math::Euler(e));
        ExpectNear(math::Euler(back) * Vec3(1, 2, 3), math::Euler(e) * Vec3(1, 2, 3));
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
    ExpectNear(math::EulerAngles(math::Euler(30, 40, 50)), {30, 40, 50}, 1e-3f);
}

TEST(Transforms, WorldAndLocalPosesAndReparentingKeepingTheWorldPose) {
    engine::testing::World world;
    GameObject* p = GameObject::Create("P");
    p->transform()->SetLocalPosition({10, 0, 0});
    p->transform()->SetLocalEulerAngles({0, 90, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    GameObject* c = GameObject::Create("C", p->transform());
    c->transform()->SetLocalPosition({0, 0, 1});
    ExpectNear(c->transform()->position(), {12, 0, 0});
    ExpectNear(c->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 0});
    ExpectNear(p->transform()->InverseTransformPoint({12, 0, 0}), {0, 0, 1});

    c->transform()->SetParent(nullptr, true);
    ExpectNear(c->transform()->position(), {12, 0, 0});
    ExpectNear(c->transform()->localScale(), {2, 2, 2});
    c->transform()->SetParent(p->transform(), false);  // keeps local values
    ExpectNear(c->transform()->localPosition(), {12, 0, 0});

    // Moving the parent moves the child's cached world pose.
    p->transform()->SetPosition({0, 0, 0});
    p->transform()->SetLocalScale({1, 1, 1});
    p->transform()->SetRotation(Quat(1, 0, 0, 0));
    ExpectNear(c->transform()->position(), {12, 0, 0});
}

// World matrices are cached and marked stale lazily (a stale node's subtree is known stale, so
// a change stops there). Whatever order changes, reads and moves come in, every node reports
// the product of its chain, and its version moves whenever its world pose may have.
TEST(Transforms, LazilyMarkedWorldMatricesFollowEveryChange) {
    engine::testing::World world;
    GameObject* nodes[4];
    nodes[0] = GameObject::Create("A");
    for (int i = 1; i < 4; ++i)
        nodes[i] = GameObject::Create(std::string(1, static_cast<char>('A' + i)),
                                      nodes[i - 1]->transform());
    GameObject* other = GameObject::Create("Other");
    auto expected = [](Transform* t) {
        Mat4 m(1.0f);
        for (; t; t = t->parent())
            m = math::TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
        return m;
    };
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        for (GameObject* go : nodes) {
            Mat4 got = go->transform()->localToWorldMatrix(), want = expected(go->transform());
            for (int c = 0; c < 4; ++c) ExpectNear(Vec3(got[c]), Vec3(want[c]));
        }
    };
    Transform* leaf = nodes[3]->transform();
    uint64_t v = leaf->Version();
    auto moved = [&] {
        uint64_t now = leaf->Version();
        bool changed = now != v;
        v = now;
        return changed;
    };
    check("fresh");
    nodes[0]->transform()->SetLocalPosition({1, 2, 3});
    nodes[1]->transform()->SetLocalRotation(math::Euler(10, 20, 30));  // under a stale parent
    EXPECT_TRUE(moved());
    check("two changes, one read");
    (void)nodes[1]->transform()->localToWorldMatrix();  // only the middle is read back
    nodes[0]->transform()->SetLocalScale({2, 2, 2});
    EXPECT_TRUE(moved());
    check("a change above a half-read chain");
    nodes[2]->transform()->SetLocalPosition({0, 1, 0});
    nodes[2]->transform()->SetLocalPosition({0, 2, 0});  // twice while stale
    EXPECT_TRUE(moved());
    check("a node changed twice");
    // A read subtree moved under a stale parent, then that parent moved.
    (void)leaf->localToWorldMatrix();
    other->transform()->SetLocalPosition({5, 0, 0});
    nodes[2]->transform()->SetParent(other->transform(), false);
    other->transform()->SetLocalEulerAngles({0, 90, 0});
    EXPECT_TRUE(moved());
    nodes[0] = other;
    check("moved under another parent");
    nodes[0]->transform()->SetPosition({-1, 0, 0});
    EXPECT_TRUE(moved());
    check("world position set at the top");
    EXPECT_FALSE(moved()) << "reads alone change nothing";
}

TEST(RectTransforms, AnchorsPivotSizeAndCorners) {
    engine::testing::World world;
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->rectTransform()->SetRootSize({720, 1280});
    GameObject* bar = GameObject::CreateUI("Bar", canvas->transform());
    RectTransform* rt = bar->rectTransform();
    // A top bar stretched across the width, 100 high, pinned to the top edge.
    rt->SetAnchors({0, 1}, {1, 1});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({-40, 100});
    rt->SetAnchoredPosition({0, -10});
    Rect r = rt->rect();
    EXPECT_FLOAT_EQ(r.width, 680);
    EXPECT_FLOAT_EQ(r.height, 100);
    auto corners = rt->GetWorldCorners();  // canvas spans 0..720 x 0..1280 (pivot at its centre)
    ExpectNear(corners[0], {20 - 360, 1280 - 110 - 640, 0});
    ExpectNear(corners[2], {700 - 360, 1280 - 10 - 640, 0});

    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 300);
    EXPECT_FLOAT_EQ(rt->rect().width, 300);
    EXPECT_FLOAT_EQ(rt->sizeDelta().x, 300 - 720);

    // Children follow a parent's resize.
    GameObject* fill = GameObject::CreateUI("Fill", bar->transform());
    fill->rectTransform()->Stretch();
    EXPECT_FLOAT_EQ(fill->rectTransform()->rect().width, 300);
    rt->SetSizeDelta({0, 50});
    EXPECT_FLOAT_EQ(fill->rectTransform()->rect().width, 720);
    EXPECT_FLOAT_EQ(fill->rectTransform()->rect().height, 50);

    // Offsets move edges without moving the other edge.
    auto before = fill->rectTransform()->GetWorldCorners();
    fill->rectTransform()->SetOffsetMin({10, 5});
    auto after = fill->rectTransform()->GetWorldCorners();
    ExpectNear(after[2], before[2]);
    ExpectNear(after[0], before[0] + Vec3(10, 5, 0));

    // Moving a rectangle by its position moves its anchored position: a relayout keeps it.
    Vec3 p = bar->transform()->position();
    bar->transform()->SetPosition(p + Vec3(0, -100, 0));
    rt->SetSizeDelta({0, 60});
    ExpectNear(bar->transform()->position(), p + Vec3(0, -100, 0));
    EXPECT_FLOAT_EQ(rt->anchoredPosition().y, -110);
}

TEST(RectTransforms, ReparentingKeepingTheWorldPoseMovesTheAnchoredPosition) {
    engine::testing::World world;
    GameObject* canvas = GameObject::CreateUI("Canvas");
    canvas->rectTransform()->SetRootSize({720, 1280});
    // A drop-down list hung below a control in the lower right, moved up to the canvas.
    GameObject* control = GameObject::CreateUI("Control", canvas->transform());
    control->rectTransform()->SetAnchors({1, 0}, {1, 0});
    control->rectTransform()->SetSizeDelta({200, 60});
    control->rectTransform()->SetAnchoredPosition({-150, 300});
    GameObject* list = GameObject::CreateUI("List", control->transform());
    RectTransform* rt = list->rectTransform();
    rt->SetAnchors({0.5f, 0}, {0.5f, 0});
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({200, 240});
    rt->SetAnchoredPosition({0, -6});
    auto before = rt->GetWorldCorners();
    list->transform()->SetParent(canvas->transform(), true);
    ExpectNear(rt->GetWorldCorners()[0], before[0]);
    ExpectNear(rt->GetWorldCorners()[2], before[2]);
    // It stays there through a relayout of its new parent.
    canvas->rectTransform()->SetRootSize({720, 1280});
    ExpectNear(rt->GetWorldCorners()[0], before[0]);
}

}  // namespace
