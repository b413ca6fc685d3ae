#pragma once

namespace engine {

class VirtualCamera;
class MixingCamera;

// Drives the virtual and mixing cameras of the running runtime once a frame, after the late
// updates: every virtual camera places itself, then every mixing camera writes its blend.
class CameraRig {
public:
    static void Track(VirtualCamera* cam);
    static void Track(MixingCamera* mixer);
    // One pass now (the frame hook calls this).
    static void UpdateAll();
};

// Makes VirtualCamera and MixingCamera known to templates by name.
void RegisterCameraRigComponents();

}  // namespace engine
