/*
 * Emits bursts of particles, moves them and drops them when their lifetime is over. Play() starts
 * a burst; Update() ages the particles and, when looping, starts the next one. Both work on one
 * particle list, one burst timer and one random generator.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {
std::vector<ParticleSystem*>& List() {
    static std::vector<ParticleSystem*> list;
    return list;
}
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::enabledSystems() {
    return List();
}
ParticleSystem::~ParticleSystem() {
    std::erase(List(), this);
}
void ParticleSystem::OnEnable() {
    if (std::find(List().begin(), List().end(), this) == List().end())
        List().push_back(this);
}
void ParticleSystem::OnDisable() {
    std::erase(List(), this);
}

void ParticleSystem::Awake() {
    if (m_bPlayOnAwake)
        Play();
}

// Living particles stay, and the new burst joins them.
void ParticleSystem::Play() {
    m_bPlaying = true;
    m_fSinceBurst = 0;
    Emit(m_iBurstCount);
}

void ParticleSystem::Stop(bool clear) {
    m_bPlaying = false;
    // Without clear, living particles still move and age out in Update().
    if (clear)
        m_lParticles.clear();
}

void ParticleSystem::Emit(int count) {
    if (!m_bSeeded) {
        // Seeded once, so later bursts carry on the sequence; a zero m_iSeed derives the seed from
        // the handle.
        m_oRandom.seed(m_iSeed ? m_iSeed : GetHandle().index * 2654435761u + 17);
        m_bSeeded = true;
    }
    Transform* t = transform();
    Vec3 origin = t ? t->position() : Vec3(0);
    Quat rot = t ? t->rotation() : Quat(1, 0, 0, 0);
    std::uniform_real_distribution<float> u01(0, 1);
    // The cosine marks the cap's edge: 0 degrees gives 1 and only +y, 90 gives 0 and a half
    // sphere, 180 gives -1 and the full sphere.
    float cosMax = std::cos(math::kDeg2Rad * std::clamp(m_fSpreadAngle, 0.0f, 180.0f));
    for (int i = 0; i < count; ++i) {
        // Uniform over the spherical cap around +y.
        float cz = 1 - u01(m_oRandom) * (1 - cosMax);
        float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
        float a = u01(m_oRandom) * 6.2831853f;
        Vec3 dir = rot * Vec3(sz * std::cos(a), cz, sz * std::sin(a));
        float speed = m_fStartSpeedMin + (m_fStartSpeedMax - m_fStartSpeedMin) * u01(m_oRandom);
        // The lifetime floor keeps ColorAt() and SizeAt() from dividing by zero. The origin is
        // fixed here, so particles don't follow the node afterwards.
        m_lParticles.push_back({origin, dir * speed, 0, std::max(1e-3f, m_fStartLifetime)});
    }
}

void ParticleSystem::Update() {
    float dt = m_bUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    for (auto& p : m_lParticles) {
        p.age += dt;
        p.velocity.y -= m_fGravity * dt;
        p.position += p.velocity * dt;
    }
    // Must come before the empty check below; survivors have age / lifetime under 1.
    std::erase_if(m_lParticles, [](const Particle& p) { return p.age >= p.lifetime; });
    if (m_bPlaying) {
        m_fSinceBurst += dt;
        if (m_bLoop && m_fDuration > 0 && m_fSinceBurst >= m_fDuration) {
            // Keeping the remainder holds the rhythm: with a duration of 2, 2.05 seconds leave
            // 0.05. One Update() starts at most one burst.
            m_fSinceBurst -= m_fDuration;
            Emit(m_iBurstCount);
        } else if (!m_bLoop && m_lParticles.empty()) {
            m_bPlaying = false;  // a single burst ends with its last particle
        }
    }
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    return math::Lerp(m_oStartColor, m_oEndColor, p.age / p.lifetime);
}

float ParticleSystem::SizeAt(const Particle& p) const {
    return math::Lerp(m_fStartSize, m_fEndSize, p.age / p.lifetime);
}

void ParticleSystem::Reflect(FieldVisitor& v) {
    v.Visit("m_iBurstCount", m_iBurstCount);
    v.Visit("m_fStartLifetime", m_fStartLifetime);
    v.Visit("m_fStartSpeedMin", m_fStartSpeedMin);
    v.Visit("m_fStartSpeedMax", m_fStartSpeedMax);
    v.Visit("m_fSpreadAngle", m_fSpreadAngle);
    v.Visit("m_fGravity", m_fGravity);
    v.Visit("m_fStartSize", m_fStartSize);
    v.Visit("m_fEndSize", m_fEndSize);
    v.Visit("m_oStartColor", m_oStartColor);
    v.Visit("m_oEndColor", m_oEndColor);
    v.Visit("m_bLoop", m_bLoop);
    v.Visit("m_fDuration", m_fDuration);
    v.Visit("m_bPlayOnAwake", m_bPlayOnAwake);
    v.Visit("m_bUnscaledTime", m_bUnscaledTime);
}

}  // namespace engine
