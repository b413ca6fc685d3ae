#pragma once

#include <memory>

#include "framework/tween/AnimalSequence.h"

namespace tween {

// Shorthands for building sequences.
class AnimalSettingsExtensions {
public:
    static std::shared_ptr<AnimalSequence> Append(const std::shared_ptr<AnimalSequence>& s,
                                                  const std::shared_ptr<AnimalBase>& animal);
    static std::shared_ptr<AnimalSequence> Reset(const std::shared_ptr<AnimalSequence>& s);
    // A new tween of `duration` seconds that feeds `action` the linear progress.
    static std::shared_ptr<AnimalSequence> AppendAction(const std::shared_ptr<AnimalSequence>& s,
                                                        AnimalBase::ValueAction action,
                                                        float duration);
};

}  // namespace tween
