/*
 * Checks the shipped art and sound files against what the game's code, tables and templates ask
 * for. A scan gathers resource paths from source literals, JSON tables and prefab documents into
 * one set, and two tests split that set into page templates and the rest and look for the files on
 * disk. The other tests open the assets themselves: sprites and their borders, object templates
 * with bodies, colliders and symbols, and the sample data of the sounds. The last one renders the
 * kinds offscreen and reports pairs that look too much alike.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <fstream>
#include <regex>
#include <set>

#include "engine/core/Asset.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/testing/World.h"
#include "tools/art/KindGallery.h"

using namespace engine;
namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

const fs::path kRoot = TC_SOURCE_ROOT;
// Must stay below kRoot: namespace-scope constants in one file are initialised in the order they
// are written.
const fs::path kRes = kRoot / "assets" / "Resources";

// Reads in binary so that byte offsets into sounds stay exact. A file that can't be opened gives
// an empty string, which then fails in the JSON parser or in a size check.
std::string Slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// A resource path names a file under the resource folder with any extension.
bool ResourceExists(const std::string& path) {
    fs::path p = kRes / path;
    // directory_iterator throws on a folder that isn't there; a missing folder should just mean a
    // missing resource.
    if (!fs::is_directory(p.parent_path()))
        return false;
    // Compares names without their extension, so "Sprites/x" is met by x.png. A .meta file
    // describes an asset and doesn't count as one.
    for (auto& e : fs::directory_iterator(p.parent_path()))
        if (e.path().stem() == p.filename() && e.path().extension() != ".meta")
            return true;
    return false;
}

// Every string in a template document that looks like a resource path, plus "template" keys.
void CollectPaths(const json& j, std::set<std::string>& out) {
    if (j.is_string()) {
        // Static because the function calls itself for each nested value and the pattern need be
        // compiled only once. The last character may not be a slash, which keeps folder prefixes
        // out.
        static const std::regex re(R"(^(Sprites|Audio|Prefabs|Materials|Textures)/.+[^/]$)");
        if (std::regex_match(j.get<std::string>(), re))
            out.insert(j.get<std::string>());
    } else if (j.is_array() || j.is_object()) {
        // Iterating a JSON object yields its values, so the keys themselves are not matched.
        for (auto& v : j) CollectPaths(v, out);
    }
}

// Throws if the table is missing or malformed, which fails the calling test.
json Table(const char* name) {
    return json::parse(Slurp(kRes / "Automatic" / (std::string(name) + ".json")));
}

// Resource paths written in the game's code (string literals), named by its tables and used
// inside its templates.
std::set<std::string> ReferencedPaths() {
    // A set, so a path named in several places is checked and reported once.
    std::set<std::string> paths;
    // Group 1 is the text between the quotes. Literals containing a backslash are not matched.
    const std::regex literal(R"re("((?:Sprites|Audio|Prefabs)/[^"\\]*)")re");
    for (const char* dir : {"app", "gameplay", "ui", "config", "data", "native", "net"}) {
        if (!fs::exists(kRoot / dir))
            continue;
        for (auto& e : fs::recursive_directory_iterator(kRoot / dir)) {
            auto ext = e.path().extension();
            if (ext != ".cpp" && ext != ".h")
                continue;
            std::string text = Slurp(e.path());
            // The iterator keeps pointing into text and refers to the pattern, so both have to
            // outlive the loop.
            for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it) {
                // A literal with a brace is a format pattern filled in at run time, so it names no
                // file yet and is passed over with the prefixes.
                std::string p = (*it)[1];
                // Folder prefixes ("Prefabs/Props/") are completed by the tables below.
                if (p.empty() || p.back() == '/' || p.find('{') != std::string::npos)
                    continue;
                paths.insert(p);
            }
        }
    }
    const json titles = Table("TitleScriptable"), models = Table("ModelScriptable");
    // One icon name stands for two pictures, the badge and the level icon, and both have to be
    // there.
    for (auto& row : titles["DataArray"]) {
        paths.insert("Sprites/Badge/" + row["icon"].get<std::string>());
        paths.insert("Sprites/LevelIcon/" + row["icon"].get<std::string>());
    }
    for (auto& row : models["DataArray"])
        paths.insert("Prefabs/Props/" + row["Name"].get<std::string>());
    auto i18n = Table("I18NResources");
    // The sprites entry is optional; without it the table adds nothing.
    if (i18n.contains("sprites"))
        for (auto& s : i18n["sprites"]) CollectPaths(s, paths);
    for (auto& e : fs::recursive_directory_iterator(kRes / "Prefabs"))
        if (e.path().extension() == ".json")
            CollectPaths(json::parse(Slurp(e.path())), paths);
    // The item icons, store, level map and reward sprites and the sounds the game plays.
    for (const char* p : {"Sprites/金币200",       "Sprites/扰乱道具",     "Sprites/时间道具",
                          "Sprites/放大镜道具",    "Sprites/体力1",        "Sprites/金币6",
                          "Sprites/看广告",        "Sprites/看广告1",      "Sprites/按钮3",
                          "Sprites/按钮5",         "Sprites/商店物品背景", "Sprites/商店物品背景1",
                          "Sprites/商店物品背景2", "Sprites/关卡图标1",    "Sprites/关卡图标2",
                          "Sprites/关卡图标3",     "Sprites/红点",         "Sprites/打钩",
                          "Sprites/矩形背景1",     "Sprites/矩形背景2",    "Audio/失败提示音效",
                          "Audio/按钮点击音效",    "Audio/星星收集音效",   "Audio/物件点击整理音效",
                          "Audio/背景音乐",        "Audio/胜利提示音效"})
        paths.insert(p);
    return paths;
}

// rfind with position 0 tests for a prefix without searching further. Object kinds under
// Prefabs/Props/ are not pages.
bool IsPageTemplate(const std::string& p) {
    return p.rfind("Prefabs/", 0) == 0 && p.rfind("Prefabs/Props/", 0) != 0;
}

// The flag picks one half of the paths, so the two tests that call this with false and true
// together cover the whole set without overlap.
std::vector<std::string> Missing(bool pages) {
    std::vector<std::string> missing;
    for (auto& p : ReferencedPaths())
        if (IsPageTemplate(p) == pages && !ResourceExists(p))
            missing.push_back(p);
    return missing;
}

}  // namespace

// Sprites, sounds and object kinds named anywhere resolve to files.
TEST(ArtAssets, EveryReferencedSpriteSoundAndKindExists) {
    // A scan that found nothing would also report nothing missing, so the set must hold at least
    // 120 paths before the empty list means anything.
    EXPECT_GE(ReferencedPaths().size(), 74u + 20 + 20 + 6);
    auto missing = Missing(false);
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

// Page templates named by the game's code exist (they come with the pages).
TEST(ArtAssets, EveryReferencedPageTemplateExists) {
    auto missing = Missing(true);
    EXPECT_TRUE(missing.empty()) << "missing: " << ::testing::PrintToString(missing);
}

// Every sprite decodes, and its meta (if any) is a sane 9-slice inside the picture.
TEST(ArtAssets, SpritesDecodeWithSaneBorders) {
    engine::testing::World world;
    RegisterRenderComponents();
    int n = 0;
    for (auto& e : fs::recursive_directory_iterator(kRes / "Sprites")) {
        if (e.path().extension() != ".png")
            continue;
        // Turns a file such as assets/Resources/Sprites/x.png into "Sprites/x", with forward
        // slashes on each platform.
        std::string rel = fs::relative(e.path(), kRes).replace_extension().generic_string();
        auto s = Resources::Load<Sprite>(rel);
        // Fatal, because the checks below dereference the sprite.
        ASSERT_TRUE(s) << rel;
        ++n;
        EXPECT_EQ(s->pixelsPerUnit(), 200) << rel;
        // x and z are the borders of the horizontal axis, y and w those of the vertical one. Each
        // pair must add up to less than the picture, so that a middle is left to stretch.
        Vec4 b = s->border();
        EXPECT_LT(b.x + b.z, s->rect().width) << rel;
        EXPECT_LT(b.y + b.w, s->rect().height) << rel;
    }
    EXPECT_GE(n, 40);
}

// Every kind's template loads cleanly and carries what the level relies on: a rigid body with
// mass and drag, colliders that cover what is drawn without being much larger, the tap
// component, and a hidden symbol.
TEST(ArtAssets, KindTemplatesLoadWithBodiesCollidersAndSymbols) {
    engine::testing::World world;
    // Component types must be registered before LoadTemplate meets their names in a document.
    art::RegisterTemplateTypes();
    auto kinds = art::ModelKinds();
    ASSERT_GE(kinds.size(), 74u);
    std::set<std::string> symbols;
    for (auto& name : kinds) {
        // Adds the kind's name to each failure in this round of the loop.
        SCOPED_TRACE(name);
        TemplateReport report;
        auto root =
            LoadTemplate(Slurp(kRes / "Prefabs" / "Props" / (name + ".json")), report, name);
        ASSERT_TRUE(root);
        EXPECT_TRUE(report.ok()) << ::testing::PrintToString(report.errors);
        auto* rb = root->GetComponent<Rigidbody>();
        ASSERT_TRUE(rb);
        EXPECT_GT(rb->mass(), 0);
        EXPECT_GT(rb->drag(), 0);
        EXPECT_TRUE(ComponentRegistry::Instance().Has("ModelItem"));
        Transform* model = root->transform()->Find("Model");
        ASSERT_TRUE(model);
        Transform* sym = model->Find("Symbol");
        ASSERT_TRUE(sym);
        // The symbol ships switched off, so it stays hidden until something activates it.
        EXPECT_FALSE(sym->gameObject()->activeSelf());

        // Drawn bounds and collider bounds in the model's own (design) space.
        Vec3 lo(1e9f), hi(-1e9f);
        int drawn = 0;
        std::string signature;
        for (int i = 0; i < model->childCount(); ++i) {
            Transform* t = model->GetChild(i);
            // The symbol is left out of the drawn size because it is hidden in normal play.
            if (t == sym)
                continue;
            auto* r = t->gameObject()->GetComponent<MeshRenderer>();
            ASSERT_TRUE(r);
            Bounds b = r->sharedMesh()->bounds();
            // The three bits of k choose the sign on each axis, so 0 to 7 visits the eight corners
            // of the box: k = 5 is +x, -y, +z.
            for (int k = 0; k < 8; ++k) {
                Vec3 c =
                    b.center + b.extents * Vec3(k & 1 ? 1 : -1, k & 2 ? 1 : -1, k & 4 ? 1 : -1);
                // Scale, then rotation, then offset, the order a transform applies them. Taking
                // corners keeps the box right for rotated parts, though it may be a little larger
                // than the mesh.
                Vec3 p = t->localPosition() + t->localRotation() * (c * t->localScale());
                lo = glm::min(lo, p), hi = glm::max(hi, p);
            }
            ++drawn;
        }
        EXPECT_GE(drawn, 3) << "a kind is built from several parts";
        // Only the front badge: its parts, placed, are what tells the symbol apart.
        for (int i = 0; i < sym->childCount(); ++i) {
            Transform* t = sym->GetChild(i);
            if (t->localPosition().z > 0)
                continue;
            // Measured from the first part, so moving the whole badge doesn't make an identical
            // symbol look new.
            Vec3 p = t->localPosition() - sym->GetChild(0)->localPosition();
            Quat q = t->localRotation();
            // A quaternion and its negative are the same rotation, hence the absolute value. Two
            // decimals hide rounding noise.
            signature += std::string(t->gameObject()->GetName().substr(0, 3)) +
                         fmt::format("{:.2f},{:.2f},{:.2f},{:.2f};", p.x, p.y, std::abs(q.z),
                                     t->localScale().x);
        }
        // Two kinds with the same signature leave one entry, which the size comparison after the
        // loop detects.
        symbols.insert(signature);

        Vec3 clo(1e9f), chi(-1e9f);
        int colliders = 0;
        // Looks at components on the model object itself, not on its children.
        for (auto& c : model->gameObject()->components()) {
            Vec3 half;
            if (auto* bc = dynamic_cast<BoxCollider*>(c.get()))
                half = bc->size() * 0.5f;
            else if (auto* sc = dynamic_cast<SphereCollider*>(c.get()))
                half = Vec3(sc->radius());
            else if (auto* cc = dynamic_cast<CapsuleCollider*>(c.get())) {
                half = Vec3(cc->radius());
                // The capsule's height runs along its direction axis and includes the round ends.
                // Radius 0.1, height 0.6 and direction 1 give half sizes (0.1, 0.3, 0.1).
                half[cc->direction()] = cc->height() * 0.5f;
            } else
                continue;
            // One of the three casts above succeeded, so the component is known to be a collider
            // here.
            auto* col = static_cast<Collider*>(c.get());
            clo = glm::min(clo, col->center() - half), chi = glm::max(chi, col->center() + half);
            ++colliders;
        }
        ASSERT_GE(colliders, 1);
        Vec3 drawnSize = hi - lo, colSize = chi - clo;
        for (int a = 0; a < 3; ++a) {
            // From a drawn size of 0.16 upwards the floor is a flat 0.12, so a large kind may have
            // a slim collider; a part 0.1 thin needs more than 0.075.
            EXPECT_GT(colSize[a], std::min(drawnSize[a] * 0.75f, 0.12f)) << "axis " << a;
            // The fixed 0.12 gives thin shapes room: a drawn size of 1 allows up to 1.42, one of
            // 0.1 up to 0.25.
            EXPECT_LT(colSize[a], drawnSize[a] * 1.3f + 0.12f) << "axis " << a;
        }
        EXPECT_LT(glm::length(drawnSize), 1.9f) << "kinds are about a unit across";
        EXPECT_GT(glm::length(drawnSize), 0.6f);
    }
    EXPECT_EQ(symbols.size(), kinds.size()) << "every kind has its own symbol";
}

// The six clips are 16-bit PCM, not clipped, and the music loop joins without a jump.
TEST(ArtAssets, SoundsArePcmAndTheMusicLoopIsSeamless) {
    for (const char* name : {"失败提示音效", "按钮点击音效", "星星收集音效", "物件点击整理音效",
                             "背景音乐", "胜利提示音效"}) {
        SCOPED_TRACE(name);
        std::string w = Slurp(kRes / "Audio" / (std::string(name) + ".wav"));
        // 44 bytes is the plain WAV header with one format chunk; the offsets below rely on that
        // layout.
        ASSERT_GT(w.size(), 44u);
        ASSERT_EQ(w.substr(0, 4), "RIFF");
        ASSERT_EQ(w.substr(8, 4), "WAVE");
        // Joins two little-endian bytes. The casts to unsigned matter: a plain char above 127
        // could be negative and spoil the upper bits.
        auto u16 = [&](size_t at) {
            return static_cast<int>(static_cast<uint8_t>(w[at]) | static_cast<uint8_t>(w[at + 1])
                                                                      << 8);
        };
        EXPECT_EQ(u16(20), 1);   // PCM
        EXPECT_EQ(u16(34), 16);  // bits
        std::vector<int> s;
        // The cast to int16_t brings back the sign, so 65535 becomes -1. Testing i + 1 stops
        // before a lone last byte.
        for (size_t i = 44; i + 1 < w.size(); i += 2) s.push_back(static_cast<int16_t>(u16(i)));
        ASSERT_FALSE(s.empty());
        int peak = 0, step = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            peak = std::max(peak, std::abs(s[i]));
            // Remembers the largest jump between neighbouring samples, the measure for the loop
            // point below.
            if (i)
                step = std::max(step, std::abs(s[i] - s[i - 1]));
        }
        EXPECT_LT(peak, 32000) << "clipped";
        EXPECT_GT(peak, 8000) << "too quiet";
        if (std::string(name) == "背景音乐") {
            // At 44.1 kHz in mono this is more than ten seconds.
            EXPECT_GT(s.size(), 44100u * 10);
            // Going from the last sample back to the first may jump no further than the music
            // already does somewhere inside.
            EXPECT_LE(std::abs(s.front() - s.back()), step) << "the loop point jumps";
        } else {
            // A sound that is played once has to end near silence, within 200 of a full scale of
            // 32767.
            EXPECT_LT(std::abs(s.back()), 200) << "ends with a click";
        }
    }
}

// No two kinds look alike in the tray: similar mean colour together with similar silhouette
// size and shape would make a pair that players confuse.
TEST(ArtAssets, KindsAreDistinctInTheTray) {
    engine::testing::World world;
    art::RegisterTemplateTypes();
    art::GalleryOptions o;
    o.cell = 96;
    o.labels = false;
    // Rounds up so a part-filled last row still gets its space: 75 kinds in 10 columns need (75 +
    // 9) / 10 = 8 rows.
    const int rows = (static_cast<int>(art::ModelKinds().size()) + o.columns - 1) / o.columns;
    RenderSystem::Options ro;
    // Draws without a window. The target is sized to hold the grid of cells exactly.
    ro.mode = RenderSystem::Mode::Offscreen;
    ro.width = o.columns * o.cell;
    ro.height = rows * o.cell;
    RenderSystem render(world.runtime(), ro);
    ASSERT_TRUE(render.ok());
    std::vector<art::KindLook> looks;
    ASSERT_TRUE(art::RenderGallery(render, world.runtime(), art::View::Tray, o, &looks));
    // One look per kind; a kind left out could otherwise never be reported as confusable.
    ASSERT_EQ(looks.size(), art::ModelKinds().size());
    for (auto& l : looks) EXPECT_GT(l.area, 0.05f) << l.name << " is hardly visible";
    auto rep = art::MeasureDistinctness(looks);
    // Each pair becomes its own failure, with its colour difference and the overlap of the two
    // silhouettes, so one run shows them all.
    for (auto& c : rep.confusable)
        ADD_FAILURE() << c.a << " / " << c.b << " dE " << c.deltaE << " IoU " << c.iou;
}
