/*
 * Outlines a graphic by adding shifted duplicates of its vertices. ModifyMesh is the shared path:
 * it copies the mesh into a pooled list, lets the derived class add its copies through
 * ApplyShadow, then moves the original vertices to the end. The setters limit the sample counts
 * and mark the graphic dirty, while Reflect limits the fields again because a visitor may write
 * them directly.
 */
#include "app/widgets/OutlineEffects.h"

#include <algorithm>
#include <cmath>

#include "app/widgets/ObjectPool.h"
#include "engine/core/Reflect.h"

namespace game {
using engine::UIMesh;
using engine::UIVertex;

void ModifiedShadow::ModifyMesh(UIMesh& mesh) {
    // Work on a pooled list, then write it back as the graphic's stream.
    auto list = ListPool<UIVertex>::Get();
    list->assign(mesh.begin(), mesh.end());
    size_t n = list->size();
    // With the base class's empty AddCopies the list keeps n elements, the rotation changes
    // nothing and the mesh comes back as it was.
    AddCopies(*list, n);
    // Copies first so that they draw behind the graphic.
    std::rotate(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(n), list->end());
    mesh.assign(list->begin(), list->end());
    // Release clears the list, but a vector keeps its capacity, so a later mesh can reuse the
    // memory.
    ListPool<UIVertex>::Release(std::move(list));
}

void Outline8::AddCopies(UIMesh& mesh, size_t n) {
    engine::Vec2 d = effectDistance();
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j) {
            if (i == 0 && j == 0)
                continue;
            // The source range stays [0, n) on each pass, so the copies are made from the original
            // vertices and not from earlier copies.
            ApplyShadow(mesh, 0, n, i * d.x, j * d.y);
        }
}

void BoxOutline::SetHalfSampleCountX(int v) {
    m_halfSampleCountX = std::clamp(v, 1, maxHalfSampleCount);
    SetGraphicDirty();
}
void BoxOutline::SetHalfSampleCountY(int v) {
    m_halfSampleCountY = std::clamp(v, 1, maxHalfSampleCount);
    SetGraphicDirty();
}

void BoxOutline::AddCopies(UIMesh& mesh, size_t n) {
    engine::Vec2 d = effectDistance();
    int X = m_halfSampleCountX, Y = m_halfSampleCountY;
    for (int i = -X; i <= X; ++i)
        for (int j = -Y; j <= Y; ++j) {
            if (i == 0 && j == 0)
                continue;
            // Copies are evenly spaced out to the effect distance: X = 2 and d.x = 4 give columns
            // at -4, -2, 0, 2 and 4. The divisions rely on X and Y being at least 1.
            ApplyShadow(mesh, 0, n, d.x / X * i, d.y / Y * j);
        }
}

void BoxOutline::Reflect(engine::FieldVisitor& v) {
    Shadow::Reflect(v);
    v.Visit("m_halfSampleCountX", m_halfSampleCountX);
    v.Visit("m_halfSampleCountY", m_halfSampleCountY);
    // Clamped after the visit, since loaded values do not pass through the setters and a zero
    // would reach the divisions in AddCopies.
    m_halfSampleCountX = std::clamp(m_halfSampleCountX, 1, maxHalfSampleCount);
    m_halfSampleCountY = std::clamp(m_halfSampleCountY, 1, maxHalfSampleCount);
}

void CircleOutline::SetCircleCount(int v) {
    m_circleCount = std::max(1, v);
    SetGraphicDirty();
}
void CircleOutline::SetFirstSample(int v) {
    m_firstSample = std::max(2, v);
    SetGraphicDirty();
}
void CircleOutline::SetSampleIncrement(int v) {
    m_sampleIncrement = std::max(1, v);
    SetGraphicDirty();
}

void CircleOutline::AddCopies(UIMesh& mesh, size_t n) {
    engine::Vec2 d = effectDistance();
    const float tau = 6.28318530718f;
    int C = m_circleCount;
    for (int r = 1; r <= C; ++r) {
        // With the defaults, ring 1 has 4 copies at 45, 135, 225 and 315 degrees at half the
        // distance, and ring 2 has 6 copies every 60 degrees from 0 at the full distance.
        int samples = m_firstSample + (r - 1) * m_sampleIncrement;
        float step = tau / static_cast<float>(samples);
        float offset = (r % 2 == 1) ? 0.5f * step : 0.0f;
        for (int k = 0; k < samples; ++k) {
            float a = offset + static_cast<float>(k) * step;
            ApplyShadow(mesh, 0, n, d.x / C * r * std::cos(a), d.y / C * r * std::sin(a));
        }
    }
}

void CircleOutline::Reflect(engine::FieldVisitor& v) {
    Shadow::Reflect(v);
    v.Visit("m_circleCount", m_circleCount);
    v.Visit("m_firstSample", m_firstSample);
    v.Visit("m_sampleIncrement", m_sampleIncrement);
    m_circleCount = std::max(1, m_circleCount);
    m_firstSample = std::max(2, m_firstSample);
    m_sampleIncrement = std::max(1, m_sampleIncrement);
}

}  // namespace game
