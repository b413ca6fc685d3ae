#pragma once

#include "framework/tween/AnimalComponent.h"

namespace tween {

// A tween component with no property of its own: it drives the value callbacks callers add.
class CustomAnimal : public AnimalComponent {
    TC_COMPONENT(CustomAnimal)
};

}  // namespace tween
