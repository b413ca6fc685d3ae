/*
 * Makes the shared context on first use and serves pages and services from it. The static lock
 * guards only the instance pointer, and InstancePtr hands out a shared_ptr so a holder keeps its
 * context alive after SetInstance replaces it.
 */
#include "app/shell/ApplicationContext.h"

#include "app/shell/ResourcesViewLocator.h"
#include "app/shell/UIManager.h"
#include "app/shell/UIView.h"
#include "engine/core/Transform.h"

namespace game {

std::mutex ApplicationContext::_instanceLock;
std::shared_ptr<ApplicationContext> ApplicationContext::s_pInstance;

ApplicationContext::ApplicationContext(std::shared_ptr<ServiceContainer> container,
                                       std::shared_ptr<async::IMainLoopExecutor> executor)
    : Context(std::move(container), nullptr),
      mainLoopExecutor(std::make_shared<async::MainLoopExecutor>()) {
    if (executor)
        mainLoopExecutor = std::move(executor);
    // On first use this runs inside InstancePtr with _instanceLock held. The mutex is not
    // recursive, so nothing called from this constructor may ask for the instance.
    GetContainer().Register<ResourcesViewLocator>(std::make_shared<ResourcesViewLocator>());
}

ApplicationContext& ApplicationContext::Instance() {
    return *InstancePtr();
}

std::shared_ptr<ApplicationContext> ApplicationContext::InstancePtr() {
    std::lock_guard lock(_instanceLock);
    if (!s_pInstance)
        s_pInstance = std::make_shared<ApplicationContext>(nullptr, nullptr);
    return s_pInstance;
}

void ApplicationContext::SetInstance(std::shared_ptr<ApplicationContext> context) {
    // The former context is moved out and released after the lock is dropped, so a destructor that
    // reaches back to the instance does not deadlock.
    std::shared_ptr<ApplicationContext> old;
    {
        std::lock_guard lock(_instanceLock);
        old = std::move(s_pInstance);
        s_pInstance = std::move(context);
    }
}

bool ApplicationContext::HasInstance() {
    std::lock_guard lock(_instanceLock);
    return s_pInstance != nullptr;
}

std::shared_ptr<ResourcesViewLocator> ApplicationContext::ViewLocator() {
    return GetService<ResourcesViewLocator>();
}

std::shared_ptr<UIManager> ApplicationContext::Manager() {
    return GetService<UIManager>();
}

UIView* ApplicationContext::GetUIView(std::string_view name, engine::Transform* parent) {
    if (!parent) {
        auto manager = Manager();
        UIView* current = manager ? manager->CurrentView() : nullptr;
        parent = current ? current->Parent() : nullptr;
    }
    auto locator = ViewLocator();
    return locator ? locator->LoadView<UIView>(name, parent, false) : nullptr;
}

}  // namespace game
