#pragma once

// The application-wide service context: it owns the main-loop executor, remembers the
// transform under which pages are made, and registers the view locator when it is made.
// The page manager is registered into it by the application component.

#include <any>
#include <memory>
#include <mutex>
#include <string_view>

#include "app/shell/Context.h"
#include "engine/core/Object.h"
#include "framework/async/MainLoopExecutor.h"

#include "engine/core/Transform.h"

namespace game {

class ResourcesViewLocator;
class UIManager;
class UIView;

class ApplicationContext : public Context {
public:
    ApplicationContext(std::shared_ptr<ServiceContainer> container = nullptr,
                       std::shared_ptr<async::IMainLoopExecutor> mainLoopExecutor = nullptr);

    // Made on first read (under _instanceLock). Setting it (null to forget it) takes the lock.
    static ApplicationContext& Instance();
    static std::shared_ptr<ApplicationContext> InstancePtr();
    static void SetInstance(std::shared_ptr<ApplicationContext> context);
    static bool HasInstance();

    async::IMainLoopExecutor& GetMainLoopExecutor() { return *mainLoopExecutor; }

    engine::Transform* CanvasTf() const { return m_oCanvasTf.Get(); }
    void SetCanvasTf(engine::Transform* t) { m_oCanvasTf = engine::Ref<engine::Transform>(t); }
    const std::any& CurrentECS() const { return m_oCurrentECS; }
    void SetCurrentECS(std::any ecs) { m_oCurrentECS = std::move(ecs); }

    // The page at `name`, made inactive under `parent` (null: the parent of the page manager's
    // current page, or no parent when there is none). Null when there is no such page.
    UIView* GetUIView(std::string_view name, engine::Transform* parent = nullptr);

    // The two services every page uses (null until registered).
    std::shared_ptr<ResourcesViewLocator> ViewLocator();
    std::shared_ptr<UIManager> Manager();

protected:
    void Dispose(bool disposing) override { Context::Dispose(disposing); }

private:
    static std::mutex _instanceLock;
    static std::shared_ptr<ApplicationContext> s_pInstance;

    std::shared_ptr<async::IMainLoopExecutor> mainLoopExecutor;
    engine::Ref<engine::Transform> m_oCanvasTf;
    std::any m_oCurrentECS;
};

}  // namespace game
