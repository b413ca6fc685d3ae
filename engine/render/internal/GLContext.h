#pragma once

// Renderer-internal: whether a GL context is current, and its generation. GPU copies made in
// an earlier context are stale once the generation moves on and are simply made again.

#ifndef TC_ENGINE_INTERNAL
#error "engine-internal header: code outside engine/ includes the module's public headers"
#endif

namespace engine::gl {
bool ContextAlive();
unsigned ContextGeneration();
void SetContextAlive(bool alive);
}  // namespace engine::gl
