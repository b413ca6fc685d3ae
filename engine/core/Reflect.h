#pragma once

// Template fields of components. A component lists its fields once in Reflect(FieldVisitor&);
// the same list loads a template from JSON, clones a live object and checks templates.

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {

class GameObject;
class Component;
class Asset;

// A reference field seen without its static type: the handle to read or write, whether it
// names a node or a component, and which objects fit its type.
struct RefField {
    Handle& handle;
    bool isNode;
    bool (*accepts)(const Object* o);
};

// An asset field seen without its static type.
struct AssetField {
    std::shared_ptr<Asset>& asset;
    std::shared_ptr<Asset> (*load)(const std::string& path);
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;

    virtual void Visit(const char* name, bool& v) = 0;
    virtual void Visit(const char* name, int& v) = 0;
    virtual void Visit(const char* name, int64_t& v) = 0;
    virtual void Visit(const char* name, float& v) = 0;
    virtual void Visit(const char* name, double& v) = 0;
    virtual void Visit(const char* name, std::string& v) = 0;
    virtual void Visit(const char* name, Vec2& v) = 0;
    virtual void Visit(const char* name, Vec3& v) = 0;
    virtual void Visit(const char* name, Vec4& v) = 0;
    virtual void Visit(const char* name, Quat& v) = 0;
    virtual void Visit(const char* name, Color& v) = 0;
    virtual void Visit(const char* name, Rect& v) = 0;
    virtual void VisitRef(const char* name, RefField f) = 0;
    virtual void VisitAsset(const char* name, AssetField f) = 0;
    // Arrays: returns the element count to use; the caller resizes and visits each element
    // with a null name, then calls EndArray.
    virtual size_t BeginArray(const char* name, size_t count) = 0;
    virtual void EndArray() = 0;
    // Asked after BeginArray: true when the source holds the array and its elements are to
    // replace the list's (fresh elements read from the source) rather than be visited in place.
    virtual bool ArrayReplaces() const { return false; }
    // Nested records: false when the record is absent from the source (skip its fields).
    virtual bool BeginObject(const char* name) = 0;
    virtual void EndObject() = 0;

    template <class E>
    requires std::is_enum_v<E>
    void Visit(const char* name, E& e) {
        int v = static_cast<int>(e);
        Visit(name, v);
        e = static_cast<E>(v);
    }

    template <class T>
    void Visit(const char* name, Ref<T>& r);

    template <class T>
    requires std::derived_from<T, Asset>
    void Visit(const char* name, std::shared_ptr<T>& p);

    template <class T>
    void Visit(const char* name, std::vector<T>& list) {
        size_t n = BeginArray(name, list.size());
        list.resize(n);
        for (size_t i = 0; i < n; ++i) {
            if constexpr (std::is_same_v<T, bool>) {
                bool b = list[i];
                Visit(nullptr, b);
                list[i] = b;
            } else {
                Visit(nullptr, list[i]);
            }
        }
        EndArray();
    }

    template <class T>
    requires requires(T& t, FieldVisitor& f) { t.Reflect(f); }
    void Visit(const char* name, T& record) {
        if (BeginObject(name)) {
            record.Reflect(*this);
            EndObject();
        }
    }
};

template <class T>
void FieldVisitor::Visit(const char* name, Ref<T>& r) {
    VisitRef(name, RefField{r.RawHandle(), std::is_same_v<T, GameObject>,
                            [](const Object* o) { return dynamic_cast<const T*>(o) != nullptr; }});
}

}  // namespace engine
