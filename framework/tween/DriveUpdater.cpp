/*
 * Moves a plain callable into a shared holder whose address serves as the target; an empty
 * callable leaves the updater false.
 */
#include "framework/tween/DriveUpdater.h"

namespace tween {

DriveUpdater::DriveUpdater(std::function<bool()> fn) {
    if (!fn)
        return;
    auto holder = std::make_shared<std::function<bool()>>(std::move(fn));
    m_pTarget = holder.get();
    m_pMethod = nullptr;
    m_pInvoke = [](void* t) -> bool { return (*static_cast<std::function<bool()>*>(t))(); };
    m_pKeep = std::move(holder);
}

}  // namespace tween
