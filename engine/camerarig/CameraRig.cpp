/*
 * Keeps the virtual and mixing cameras of each runtime in lists and updates them from a frame
 * hook. The first Track() call builds a hidden node whose component owns both the lists and the
 * hook. Cameras join when enabled and are not taken out when disabled: the pass skips inactive
 * ones and drops handles whose object is gone.
 */
#include "engine/camerarig/CameraRig.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/camerarig/MixingCamera.h"
#include "engine/camerarig/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// The hook's owner: a hidden node, so the hook and the lists go with their runtime.
class CameraRigDriver : public Component {
    TC_COMPONENT(CameraRigDriver)
public:
    Runtime* runtime = nullptr;
    Runtime::HookId hook = 0;
    std::vector<Ref<VirtualCamera>> cameras;
    std::vector<Ref<MixingCamera>> mixers;

protected:
    void OnDestroy() override {
        // The hook has to go with the node, as nothing would be left for it to update.
        if (runtime && hook)
            runtime->RemoveHook(hook);
        hook = 0;
    }
};

// An entry can outlast its driver; the handle then yields null and GetDriver() overwrites it with
// a new one.
std::map<Runtime*, Ref<CameraRigDriver>>& Drivers() {
    static std::map<Runtime*, Ref<CameraRigDriver>> d;
    return d;
}

// Never creates a driver, so a pass with nothing tracked does no work.
CameraRigDriver* FindDriver() {
    Runtime* rt = Runtime::Current();
    if (!rt)
        return nullptr;
    auto it = Drivers().find(rt);
    return it == Drivers().end() ? nullptr : it->second.Get();
}

CameraRigDriver& GetDriver() {
    if (CameraRigDriver* d = FindDriver())
        return *d;
    Runtime& rt = Runtime::Get();
    GameObject* go = GameObject::Create("CameraRig");
    go->SetHidden(true);
    // Cameras register only on being enabled, so losing this node in a scene change would leave
    // surviving cameras without updates.
    DontDestroyOnLoad(go);
    auto* d = go->AddComponent<CameraRigDriver>();
    d->runtime = &rt;
    d->hook = rt.AddHook(FramePhase::AfterLateUpdate, [] { CameraRig::UpdateAll(); });
    Drivers()[&rt] = Ref<CameraRigDriver>(d);
    return *d;
}

template <class T>
void Add(std::vector<Ref<T>>& list, T* c) {
    // Enabling a camera again tracks it again; this test keeps it to one update per pass.
    if (std::find(list.begin(), list.end(), Ref<T>(c)) == list.end())
        list.emplace_back(c);
}

}  // namespace

void CameraRig::Track(VirtualCamera* cam) {
    Add(GetDriver().cameras, cam);
}
void CameraRig::Track(MixingCamera* mixer) {
    Add(GetDriver().mixers, mixer);
}

void CameraRig::UpdateAll() {
    CameraRigDriver* d = FindDriver();
    if (!d)
        return;
    std::erase_if(d->cameras, [](const Ref<VirtualCamera>& r) { return r.IsNull(); });
    std::erase_if(d->mixers, [](const Ref<MixingCamera>& r) { return r.IsNull(); });
    // Iterates over a copy, because a camera enabled during the pass is appended to the driver's
    // list and could invalidate the iteration.
    auto cams = d->cameras;
    for (auto& r : cams)
        if (VirtualCamera* c = r.Get(); c && c->isActiveAndEnabled())
            c->UpdateState();
    // Mixers come second so that they blend poses already placed in this frame.
    auto mixers = d->mixers;
    for (auto& r : mixers)
        if (MixingCamera* m = r.Get(); m && m->isActiveAndEnabled())
            m->Apply();
}

void RegisterCameraRigComponents() {
    ComponentRegistry::Instance().Add<VirtualCamera>();
    ComponentRegistry::Instance().Add<MixingCamera>();
}

}  // namespace engine
