/*
 * Adds the main-thread executor component to the engine's shared registry of component types.
 */
#include "framework/async/AsyncComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/async/MainThreadExecutor.h"

namespace async {

void RegisterAsyncComponents() {
    engine::ComponentRegistry::Instance().Add<MainThreadExecutor>();
}

}  // namespace async
