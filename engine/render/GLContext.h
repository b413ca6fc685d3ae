#pragma once

// Moved to internal/; kept until RenderSystem.cpp names the new path.
#include "engine/render/internal/GLContext.h"

#ifndef TC_ENGINE_INTERNAL
#error "engine-internal header: code outside engine/ includes the module's public headers"
#endif
