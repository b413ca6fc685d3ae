#pragma once

#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

class Texture2D;

// A small burst emitter: Play() releases m_iBurstCount particles from the node's position,
// flying out within m_fSpreadAngle degrees of the node's up axis (180: every direction), each
// living m_fStartLifetime seconds, pulled by m_fGravity, fading from m_oStartColor to
// m_oEndColor and from m_fStartSize to m_fEndSize. With m_bLoop a new burst follows every
// m_fDuration seconds. Drawn as camera-facing quads by the cameras whose mask has its layer.
class ParticleSystem : public Component {
    TC_COMPONENT(ParticleSystem)
public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float lifetime;
    };

    void Play();
    void Stop(bool clear = false);
    void Emit(int count);
    bool isPlaying() const { return m_bPlaying; }
    bool IsAlive() const { return m_bPlaying || !m_lParticles.empty(); }
    int particleCount() const { return static_cast<int>(m_lParticles.size()); }
    const std::vector<Particle>& particles() const { return m_lParticles; }
    Color ColorAt(const Particle& p) const;
    float SizeAt(const Particle& p) const;

    int m_iBurstCount = 24;
    float m_fStartLifetime = 0.8f;
    float m_fStartSpeedMin = 2, m_fStartSpeedMax = 4;
    float m_fSpreadAngle = 180;
    float m_fGravity = 4;
    float m_fStartSize = 0.25f, m_fEndSize = 0.05f;
    Color m_oStartColor{1, 0.9f, 0.4f, 1};
    Color m_oEndColor{1, 0.4f, 0.1f, 0};
    bool m_bLoop = false;
    float m_fDuration = 1;
    bool m_bPlayOnAwake = false;
    bool m_bUnscaledTime = false;
    uint32_t m_iSeed = 0;          // 0: seeded from the object
    Texture2D* texture = nullptr;  // null: soft round dots

    void Reflect(FieldVisitor& v) override;
    static const std::vector<ParticleSystem*>& enabledSystems();
    ~ParticleSystem() override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::vector<Particle> m_lParticles;
    bool m_bPlaying = false;
    float m_fSinceBurst = 0;
    std::mt19937 m_oRandom;
    bool m_bSeeded = false;
};

}  // namespace engine
