/*
 * Turns JSON text into a detached tree of nodes and copies existing trees, both through the
 * Reflect method with which a component shows its fields to a FieldVisitor. Loading runs in two
 * passes: BuildNode creates nodes and components and lets JsonReader fill their fields, then
 * ResolveRefs turns the collected path strings into handles once the whole tree exists. Copying
 * has two passes as well: CloneStructure builds empty twins and a map from old objects to new,
 * then Capture and Replay carry the field values across. Problems in the JSON are gathered in a
 * TemplateReport, and many of them cost only the field, component or node concerned. Trees stay
 * outside any scene until Place registers their components and inserts them.
 */
#include "engine/core/Template.h"

#include <nlohmann/json.hpp>

#include <set>
#include <unordered_map>
#include <variant>

#include "engine/core/Asset.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/internal/Lifecycle.h"

namespace engine {
using json = nlohmann::json;

namespace {

// ---- reading fields from JSON -------------------------------------------------------------

struct PendingRef {
    // Shows at resolve time whether the component that holds the handle still exists; if it does
    // not, the handle pointer below must not be written through.
    Ref<Component> owner;
    // Points straight into the component's own field, so that field's storage must not move
    // between reading the JSON and ResolveRefs.
    Handle* handle;
    bool isNode;
    // The field's own test of whether an object is of a kind it can hold.
    bool (*accepts)(const Object*);
    std::string path;
    std::string where;
};

// Returns false, with the colour untouched, when the shape is wrong. An array element that is not
// a number throws instead, and that exception passes through the reader up to LoadTemplate.
bool ParseColor(const json& j, Color& c) {
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        c = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
             j.size() == 4 ? j[3].get<float>() : 1.0f};
        return true;
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#')
            s = s.substr(1);
        if (s.size() != 6 && s.size() != 8)
            return false;
        // Six digits carry no alpha, so full opacity is appended: "#FF8000" becomes "FF8000ff" and
        // is read as 0xFF8000FF.
        if (s.size() == 6)
            s += "ff";
        c = Color::Hex(static_cast<uint32_t>(std::stoul(s, nullptr, 16)));
        return true;
    }
    return false;
}

// Fills a component's fields from a JSON object. An absent field keeps the value it had, which
// lets a node override only some of the fields its template set. A stack of frames follows nested
// arrays and objects, and each frame notes the names asked for, so that keys nobody asked for can
// be reported as unknown.
class JsonReader final : public FieldVisitor {
public:
    JsonReader(const json& fields, std::string where, TemplateReport& report,
               std::vector<PendingRef>& refs, Component* owner, std::set<std::string> reserved)
        : m_oReport(report), m_lRefs(refs), m_pOwner(owner), m_sWhere(std::move(where)) {
        m_lStack.push_back({&fields, 0, {}});
        // The reserved names count as seen from the start, so keys the node builder reads itself,
        // such as "type", are not reported as unknown fields.
        m_lStack.back().seen = std::move(reserved);
    }

    // Must be called after Reflect has returned, since only then have all the component's field
    // names been asked for. It checks the outermost record; nested ones are checked in EndObject.
    void Finish() {
        auto& top = m_lStack.front();
        if (!top.node->is_object())
            return;
        for (auto& [k, v] : top.node->items())
            if (!top.seen.count(k))
                Error("unknown field '" + k + "'");
    }

    void Visit(const char* n, bool& v) override { Read(n, v); }
    void Visit(const char* n, int& v) override { Read(n, v); }
    void Visit(const char* n, int64_t& v) override { Read(n, v); }
    void Visit(const char* n, float& v) override { Read(n, v); }
    void Visit(const char* n, double& v) override { Read(n, v); }
    void Visit(const char* n, std::string& v) override { Read(n, v); }
    void Visit(const char* n, Vec2& v) override { ReadVec<2>(n, &v.x); }
    void Visit(const char* n, Vec3& v) override { ReadVec<3>(n, &v.x); }
    void Visit(const char* n, Vec4& v) override { ReadVec<4>(n, &v.x); }
    void Visit(const char* n, Quat& q) override {
        const json* j = Field(n);
        if (!j)
            return;
        if (j->is_array() && j->size() == 3) {
            // Three numbers are taken as Euler angles, four as a quaternion.
            q = math::Euler((*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>());
        } else if (j->is_array() && j->size() == 4) {
            // The file stores x, y, z, w but the constructor takes w first, hence index 3 in
            // front. Normalizing lets hand-written values such as [0, 0, 1, 1] still give a pure
            // rotation.
            q = glm::normalize(Quat((*j)[3].get<float>(), (*j)[0].get<float>(),
                                    (*j)[1].get<float>(), (*j)[2].get<float>()));
        } else {
            Error(Name(n) + ": expected [x, y, z] Euler angles or [x, y, z, w]");
        }
    }
    void Visit(const char* n, Color& c) override {
        const json* j = Field(n);
        if (j && !ParseColor(*j, c))
            Error(Name(n) + ": expected a colour [r, g, b, a] or \"#RRGGBBAA\"");
    }
    void Visit(const char* n, Rect& r) override {
        const json* j = Field(n);
        if (!j)
            return;
        if (!j->is_array() || j->size() != 4)
            return Error(Name(n) + ": expected [x, y, width, height]");
        r = {(*j)[0].get<float>(), (*j)[1].get<float>(), (*j)[2].get<float>(),
             (*j)[3].get<float>()};
    }
    void VisitRef(const char* n, RefField f) override {
        const json* j = Field(n);
        if (!j)
            return;
        if (j->is_null()) {
            // An explicit null clears the reference at once, unlike a missing key, which leaves it
            // as it was.
            f.handle = {};
            return;
        }
        if (!j->is_string())
            return Error(Name(n) + ": a reference is a path string");
        // The path is only noted here, because the node it names may come later in the file and
        // not exist yet. ResolveRefs writes the handle afterwards.
        m_lRefs.push_back({Ref<Component>(m_pOwner), &f.handle, f.isNode, f.accepts,
                           j->get<std::string>(), m_sWhere + "." + Name(n)});
    }
    void VisitAsset(const char* n, AssetField f) override {
        const json* j = Field(n);
        if (!j)
            return;
        if (j->is_null()) {
            f.asset.reset();
            return;
        }
        if (!j->is_string())
            return Error(Name(n) + ": an asset is a resource path string");
        std::string path = j->get<std::string>();
        // The result is stored even when loading fails, so a bad path leaves the field empty
        // rather than with its earlier asset.
        f.asset = f.load(path);
        if (!f.asset)
            Error(Name(n) + ": no asset at '" + path + "'");
    }
    // Returns how many elements the caller should visit: the JSON array's size, or the present
    // count when the field is absent or no array. In that second case the pushed frame has a null
    // node, so each element read finds nothing and keeps its value. A frame is pushed in every
    // case, which is why EndArray can pop without a check.
    size_t BeginArray(const char* n, size_t count) override {
        const json* j = Field(n);
        if (j && !j->is_array()) {
            Error(Name(n) + ": expected an array");
            j = nullptr;
        }
        m_lStack.push_back({j, 0, {}});
        return j ? j->size() : (m_lStack[m_lStack.size() - 2].node ? count : count);
    }
    void EndArray() override { m_lStack.pop_back(); }
    // Pushes a frame only when it returns true. EndObject must therefore be called only after a
    // true result, or it would pop the frame of the enclosing record.
    bool BeginObject(const char* n) override {
        const json* j = Field(n);
        if (!j)
            return false;
        if (!j->is_object()) {
            Error(Name(n) + ": expected an object");
            return false;
        }
        m_lStack.push_back({j, 0, {}});
        return true;
    }
    void EndObject() override {
        auto& top = m_lStack.back();
        for (auto& [k, v] : top.node->items())
            if (!top.seen.count(k))
                Error("unknown field '" + k + "'");
        m_lStack.pop_back();
    }

private:
    struct Frame {
        // Null for an array that is absent or of the wrong kind; every lookup in such a frame
        // gives null.
        const json* node;
        // The next element to hand out; used only when the node is an array.
        size_t index;
        std::set<std::string> seen;
    };

    std::string Name(const char* n) const { return n ? n : "[]"; }
    void Error(const std::string& e) { m_oReport.errors.push_back(m_sWhere + ": " + e); }

    // The JSON value for a named field of the current record, or the next element of the
    // current array. Null when absent (the field keeps its value).
    const json* Field(const char* n) {
        Frame& f = m_lStack.back();
        if (!f.node)
            return nullptr;
        if (!n) {
            // A null name means "next element". Past the end nothing is returned and the index
            // stays put.
            if (!f.node->is_array() || f.index >= f.node->size())
                return nullptr;
            return &(*f.node)[f.index++];
        }
        // Noted before the lookup, so a name counts as known to the component whether or not the
        // JSON has it.
        f.seen.insert(n);
        if (!f.node->is_object())
            return nullptr;
        auto it = f.node->find(n);
        return it == f.node->end() ? nullptr : &*it;
    }

    template <class T>
    void Read(const char* n, T& v) {
        const json* j = Field(n);
        if (!j)
            return;
        try {
            // get throws before the assignment when the kinds do not match, so the field keeps its
            // old value and the load goes on. Numbers convert among themselves without an error:
            // 2.7 read into an int gives 2.
            v = j->get<T>();
        } catch (const std::exception& e) {
            Error(Name(n) + ": " + e.what());
        }
    }
    // Writes N floats in a row starting at the vector's x, so the vector's members must lie next
    // to each other in x, y, z, w order. An array of another length is reported and changes
    // nothing.
    template <int N>
    void ReadVec(const char* n, float* out) {
        const json* j = Field(n);
        if (!j)
            return;
        if (!j->is_array() || j->size() != N)
            return Error(Name(n) + ": expected " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) out[i] = (*j)[static_cast<size_t>(i)].get<float>();
    }

    TemplateReport& m_oReport;
    std::vector<PendingRef>& m_lRefs;
    Component* m_pOwner;
    std::string m_sWhere;
    std::vector<Frame> m_lStack;
};

// ---- copying fields between live components ---------------------------------------------

using Value = std::variant<bool, int, int64_t, float, double, std::string, Vec2, Vec3, Vec4, Quat,
                           Color, Rect, Object*, std::shared_ptr<Asset>, size_t>;

// Flattens a component's fields into one list in the order Reflect visits them. No names are kept,
// so the list makes sense only to a Replay run over a component of the same type, whose Reflect
// makes the same visits in the same order.
class Capture final : public FieldVisitor {
public:
    std::vector<Value> values;
    void Visit(const char*, bool& v) override { values.emplace_back(v); }
    void Visit(const char*, int& v) override { values.emplace_back(v); }
    void Visit(const char*, int64_t& v) override { values.emplace_back(v); }
    void Visit(const char*, float& v) override { values.emplace_back(v); }
    void Visit(const char*, double& v) override { values.emplace_back(v); }
    void Visit(const char*, std::string& v) override { values.emplace_back(v); }
    void Visit(const char*, Vec2& v) override { values.emplace_back(v); }
    void Visit(const char*, Vec3& v) override { values.emplace_back(v); }
    void Visit(const char*, Vec4& v) override { values.emplace_back(v); }
    void Visit(const char*, Quat& v) override { values.emplace_back(v); }
    void Visit(const char*, Color& v) override { values.emplace_back(v); }
    void Visit(const char*, Rect& v) override { values.emplace_back(v); }
    void VisitRef(const char*, RefField f) override {
        // Stored as an object pointer rather than a handle, because the map from originals to
        // copies is keyed by pointer.
        values.emplace_back(Object::Resolve(f.handle));
    }
    void VisitAsset(const char*, AssetField f) override { values.emplace_back(f.asset); }
    size_t BeginArray(const char*, size_t count) override {
        // The count goes into the list ahead of the elements, so that Replay can tell the target
        // how many to make room for.
        values.emplace_back(count);
        return count;
    }
    void EndArray() override {}
    bool BeginObject(const char*) override { return true; }
    void EndObject() override {}
};

// Hands the captured values out again, one per visit, to the twin component. It holds references
// to the list and the map, so both must outlive it, and it moves the values out, so one capture
// serves one replay.
class Replay final : public FieldVisitor {
public:
    Replay(std::vector<Value>& v, const std::unordered_map<const Object*, Object*>& map)
        : m_lValues(v), m_oMap(map) {}
    void Visit(const char*, bool& v) override { Take(v); }
    void Visit(const char*, int& v) override { Take(v); }
    void Visit(const char*, int64_t& v) override { Take(v); }
    void Visit(const char*, float& v) override { Take(v); }
    void Visit(const char*, double& v) override { Take(v); }
    void Visit(const char*, std::string& v) override { Take(v); }
    void Visit(const char*, Vec2& v) override { Take(v); }
    void Visit(const char*, Vec3& v) override { Take(v); }
    void Visit(const char*, Vec4& v) override { Take(v); }
    void Visit(const char*, Quat& v) override { Take(v); }
    void Visit(const char*, Color& v) override { Take(v); }
    void Visit(const char*, Rect& v) override { Take(v); }
    void VisitRef(const char*, RefField f) override {
        Object* target = nullptr;
        Take(target);
        // A reference to something inside the copied tree is turned to its copy; one to an object
        // outside is kept. A copied button that pointed at its own label thus points at the new
        // label, while its link to a shared node elsewhere still leads to that node.
        auto it = m_oMap.find(target);
        if (it != m_oMap.end())
            target = it->second;
        f.handle = target ? target->GetHandle() : Handle{};
    }
    void VisitAsset(const char*, AssetField f) override { Take(f.asset); }
    size_t BeginArray(const char*, size_t) override {
        size_t n = 0;
        Take(n);
        return n;
    }
    void EndArray() override {}
    bool BeginObject(const char*) override { return true; }
    void EndObject() override {}

private:
    template <class T>
    void Take(T& out) {
        if (m_iNext < m_lValues.size()) {
            if (auto* p = std::get_if<T>(&m_lValues[m_iNext]))
                out = std::move(*p);
        }
        // Advances even when the stored kind does not match or the list has run out, so that one
        // field left unset does not shift the ones after it.
        ++m_iNext;
    }
    std::vector<Value>& m_lValues;
    const std::unordered_map<const Object*, Object*>& m_oMap;
    size_t m_iNext = 0;
};

}  // namespace

// Engine-internal access to node internals for building trees.
class TemplateBuilder {
public:
    static std::unique_ptr<GameObject> NewNode(std::string name, bool ui) {
        return GameObject::CreateDetached(std::move(name), ui);
    }

    // Sets the back pointer and hands over ownership, nothing more. The component is announced to
    // the registry later, in Place.
    static void AddDetached(GameObject* go, std::unique_ptr<Component> c) {
        c->m_pGameObject = go;
        go->m_lComponents.push_back(std::move(c));
    }
    static void AdoptDetached(GameObject* parent, std::unique_ptr<GameObject> child) {
        parent->AdoptChild(std::move(child));
    }
    // Writes the flag alone, which suits a node that is still detached.
    static void SetActiveSelf(GameObject* go, bool a) { go->m_bActiveSelf = a; }
    static void CopyEnabled(Component* dst, const Component* src) {
        dst->m_bEnabled = src->m_bEnabled;
    }
    static void SetEnabled(Component* c, bool e) { c->m_bEnabled = e; }

    // Copies the nodes, their flags and empty components, but no field values. Each original is
    // entered in the map with its twin, and each pair of components is queued for CopyTree to
    // fill. The raw pointers in both stay valid because the twins live on the heap and only their
    // owners move.
    static std::unique_ptr<GameObject> CloneStructure(
        const GameObject* src, std::unordered_map<const Object*, Object*>& map,
        std::vector<std::pair<Component*, const Component*>>& pairs) {
        // The kind of transform is fixed when a node is created, so it has to be found out before
        // the twin is made.
        bool ui = dynamic_cast<RectTransform*>(src->transform()) != nullptr;
        auto dst = NewNode(src->GetName(), ui);
        dst->m_bActiveSelf = src->m_bActiveSelf;
        dst->m_iLayer = src->m_iLayer;
        dst->m_bHidden = src->m_bHidden;
        map[src] = dst.get();
        map[src->transform()] = dst->transform();
        pairs.emplace_back(dst->transform(), src->transform());
        // Starts at 1 because NewNode has already made the transform, which holds slot 0 and was
        // mapped and paired just above.
        for (size_t i = 1; i < src->m_lComponents.size(); ++i) {
            const Component* sc = src->m_lComponents[i].get();
            auto dc = sc->NewEmpty();
            dc->m_bEnabled = sc->m_bEnabled;
            map[sc] = dc.get();
            pairs.emplace_back(dc.get(), sc);
            AddDetached(dst.get(), std::move(dc));
        }
        for (auto& k : src->m_lChildren) dst->AdoptChild(CloneStructure(k.get(), map, pairs));
        return dst;
    }

    // Takes ownership of a finished detached tree. Every component in it is made known to the
    // registry before the insertion, so none is inserted unannounced.
    static void Place(std::unique_ptr<GameObject> go, Transform* parent) {
        // Kept because the owning pointer is moved away in the last step.
        GameObject* raw = go.get();
        ComponentRegistry& reg = ComponentRegistry::Instance();
        raw->Walk([&](const GameObject* n) {
            for (auto& c : n->m_lComponents) reg.Note(c.get());
            return false;
        });
        raw->transform()->MarkDirty();
        GameObject::Insert(std::move(go), parent);
    }
};

namespace {

// Values are replayed only after the whole structure exists, since a field in the first node may
// refer to a component in the last one and needs its entry in the map.
std::unique_ptr<GameObject> CopyTree(const GameObject* original) {
    std::unordered_map<const Object*, Object*> map;
    std::vector<std::pair<Component*, const Component*>> pairs;
    auto root = TemplateBuilder::CloneStructure(original, map, pairs);
    for (auto& [dst, src] : pairs) {
        Capture cap;
        // Reflect is not const because the same method also serves writing; Capture only reads, so
        // the original is not changed.
        const_cast<Component*>(src)->Reflect(cap);
        Replay rep(cap.values, map);
        dst->Reflect(rep);
    }
    return root;
}

// Builds one node and, by recursion, its children. A null result means this node and all below it
// are dropped; the parent carries on with its other children, and at the root it means there is no
// tree. Pending references are added to refs and are still unresolved on return.
std::unique_ptr<GameObject> BuildNode(const json& j, const std::string& where,
                                      TemplateReport& report, std::vector<PendingRef>& refs,
                                      int depth) {
    // The root has depth 0, so 65 levels of "children" are accepted. The limit keeps a deeply
    // nested file from exhausting the call stack.
    if (depth > 64) {
        report.errors.push_back(where + ": nodes nested too deeply");
        return nullptr;
    }
    if (!j.is_object()) {
        report.errors.push_back(where + ": a node is a JSON object");
        return nullptr;
    }
    static const std::set<std::string> kNodeKeys = {"name",     "active",    "layer",
                                                    "rect",     "transform", "components",
                                                    "children", "template",  "hidden"};
    for (auto& [k, v] : j.items())
        if (!kNodeKeys.count(k))
            report.errors.push_back(where + ": unknown node key '" + k + "'");

    std::string name = j.value("name", std::string("GameObject"));
    // The path that starts each message: a child "Play" of a root "Menu" gives "Menu/Play", and
    // its components then report as "Menu/Play:" plus the type.
    std::string here = where.empty() ? name : where + "/" + name;
    std::unique_ptr<GameObject> go;
    if (j.contains("template")) {
        std::string path = j["template"].get<std::string>();
        auto prefab = Resources::Load<Prefab>(path);
        if (!prefab) {
            report.errors.push_back(here + ": no template at '" + path + "'");
            return nullptr;
        }
        // The template is copied first and the node's other keys are applied on top. Listed
        // components and children are added to those the template brought, they do not replace
        // them.
        go = CopyTree(prefab->Root());
        // Only a name that was really given replaces the template's own; the default "GameObject"
        // must not.
        if (j.contains("name"))
            go->SetName(name);
    } else {
        go = TemplateBuilder::NewNode(name, j.contains("rect"));
    }
    if (j.contains("active"))
        TemplateBuilder::SetActiveSelf(go.get(), j["active"].get<bool>());
    if (j.value("hidden", false))
        go->SetHidden(true);
    if (j.contains("layer")) {
        const json& l = j["layer"];
        // A layer may be given by number or by name, and both pass the same 0 to 31 check. A value
        // outside it is reported and the node keeps its layer.
        int layer = l.is_number() ? l.get<int>() : Layers::NameToLayer(l.get<std::string>());
        if (layer < 0 || layer > 31)
            report.errors.push_back(here + ": unknown layer " + l.dump());
        else
            go->SetLayer(layer);
    }
    // Both keys fill the node's single transform, and "rect" wins when both are present. On a
    // plain node "rect" also decides, further up, that it is created with a RectTransform.
    const char* tkey =
        j.contains("rect") ? "rect" : (j.contains("transform") ? "transform" : nullptr);
    if (tkey) {
        if (std::string(tkey) == "rect" && !go->rectTransform())
            report.errors.push_back(here + ": \"rect\" on a node made without a rectangle");
        JsonReader r(j[tkey], here + ":" + std::string(go->transform()->GetTypeName()), report,
                     refs, go->transform(), {});
        go->transform()->Reflect(r);
        r.Finish();
    }
    if (j.contains("components")) {
        for (auto& cj : j["components"]) {
            std::string type = cj.value("type", std::string());
            std::string cwhere = here + ":" + type;
            auto c = ComponentRegistry::Instance().Create(type);
            if (!c) {
                report.errors.push_back(here + ": unknown component type '" + type + "'");
                continue;
            }
            if (cj.contains("enabled"))
                TemplateBuilder::SetEnabled(c.get(), cj["enabled"].get<bool>());
            Component* raw = c.get();
            // Attached before its fields are read, so the component already has its node while
            // Reflect runs. The raw pointer stays good, as only ownership moves.
            TemplateBuilder::AddDetached(go.get(), std::move(c));
            // "type" and "enabled" sit among the component's own fields in the JSON, so they are
            // passed as reserved.
            JsonReader r(cj, cwhere, report, refs, raw, {"type", "enabled"});
            raw->Reflect(r);
            r.Finish();
        }
    }
    if (j.contains("children")) {
        for (auto& kj : j["children"]) {
            auto kid = BuildNode(kj, here, report, refs, depth + 1);
            if (kid)
                TemplateBuilder::AdoptDetached(go.get(), std::move(kid));
        }
    }
    return go;
}

// Paths start at the root of the tree, not at the component that holds the reference. A reference
// that cannot be resolved is reported and its handle left as it was, and the others are still
// handled.
void ResolveRefs(GameObject* root, std::vector<PendingRef>& refs, TemplateReport& report) {
    for (auto& r : refs) {
        if (!r.owner.Get())
            continue;
        std::string nodePath = r.path;
        std::string type;
        // Splits at the last colon: "Panel/Label:Text" gives the node "Panel/Label" and the type
        // "Text", while ":Text" looks for a Text component on the root itself.
        if (size_t colon = nodePath.rfind(':'); colon != std::string::npos) {
            type = nodePath.substr(colon + 1);
            nodePath = nodePath.substr(0, colon);
        }
        Transform* t = nodePath.empty() ? root->transform() : root->transform()->Find(nodePath);
        if (!t) {
            report.errors.push_back(r.where + ": no node at '" + nodePath + "'");
            continue;
        }
        GameObject* node = t->gameObject();
        Object* target = nullptr;
        // A node field without a type takes the node. Otherwise the first component that the field
        // accepts is taken, and with a type given its name must match exactly; further components
        // of that type on the node cannot be reached by path.
        if (r.isNode && type.empty()) {
            target = node;
        } else {
            for (auto& c : node->components()) {
                if (!type.empty() && c->GetTypeName() != type)
                    continue;
                if (r.accepts(c.get())) {
                    target = c.get();
                    break;
                }
            }
        }
        if (!target || !r.accepts(target)) {
            report.errors.push_back(r.where + ": '" + r.path + "' names no " +
                                    (type.empty() ? "fitting component" : type));
            continue;
        }
        *r.handle = target->GetHandle();
    }
}

}  // namespace

// A returned tree does not mean a clean load: unknown keys, bad fields and unresolved references
// only add to the report, so callers should look at both. The caller owns the tree, which is not
// in any scene yet.
std::unique_ptr<GameObject> LoadTemplate(std::string_view text, TemplateReport& report,
                                         std::string_view sourceName) {
    json j;
    try {
        j = json::parse(text);
    } catch (const std::exception& e) {
        report.errors.push_back(std::string(sourceName) + ": not valid JSON: " + e.what());
        return nullptr;
    }
    std::vector<PendingRef> refs;
    std::unique_ptr<GameObject> root;
    try {
        // Conversions not caught at the field, such as a "name" that is not a string or a word
        // inside a vector, throw up to here and give up the whole tree. The pending references
        // then go unused, as their handle pointers would lead into destroyed components.
        root = BuildNode(j, "", report, refs, 0);
    } catch (const std::exception& e) {
        report.errors.push_back(std::string(sourceName) + ": " + e.what());
        return nullptr;
    }
    if (root)
        ResolveRefs(root.get(), refs, report);
    return root;
}

// Keeps the original's name and does not place the copy, so nothing is registered or inserted; a
// null original gives null.
std::unique_ptr<GameObject> CloneDetached(const GameObject* original) {
    return original ? CopyTree(original) : nullptr;
}

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original)
        return nullptr;
    auto copy = CopyTree(original);
    copy->SetName(original->GetName() + "(Clone)");
    GameObject* raw = copy.get();
    // The world pose is taken before Place, because components of the copy may run code on waking
    // that moves the original.
    Vec3 wp = original->transform()->position();
    Quat wr = original->transform()->rotation();
    TemplateBuilder::Place(std::move(copy), parent);
    // A world pose can only be set once the copy hangs under its parent. Otherwise the copied
    // local values stand and are read relative to the new parent.
    if (worldPositionStays && parent) {
        raw->transform()->SetPosition(wp);
        raw->transform()->SetRotation(wr);
    }
    return raw;
}

GameObject* Instantiate(const GameObject* original, Vec3 position, Quat rotation,
                        Transform* parent) {
    if (!original)
        return nullptr;
    auto copy = CopyTree(original);
    copy->SetName(original->GetName() + "(Clone)");
    GameObject* raw = copy.get();
    // The pose is set before the copy wakes, as its Awake may read it.
    copy->transform()->SetLocalPosition(position);
    copy->transform()->SetLocalRotation(rotation);
    TemplateBuilder::Place(std::move(copy), parent);
    // The pose is meant in world space, but before the insertion it could only be set as local.
    // Under an unrotated, unscaled parent at x = 10, a position of x = 3 first puts the copy at
    // world x = 13, and this step brings it to 3. Without a parent local and world agree, so
    // nothing is left to do.
    if (parent) {
        raw->transform()->SetPosition(position);
        raw->transform()->SetRotation(rotation);
    }
    return raw;
}

}  // namespace engine
