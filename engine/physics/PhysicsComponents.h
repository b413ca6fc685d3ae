#pragma once

namespace engine {

// Makes Rigidbody and the collider types known to templates by name.
void RegisterPhysicsComponents();

}  // namespace engine
