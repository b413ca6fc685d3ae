#pragma once

#include "engine/ui/Graphic.h"

namespace game {

// The common base of the text outline effects: copies of the graphic's mesh drawn behind it.
// By itself it adds nothing.
class ModifiedShadow : public engine::Shadow {
    TC_COMPONENT(ModifiedShadow)
public:
    void ModifyMesh(engine::UIMesh& mesh) override;

protected:
    // Adds this effect's copies of mesh[0, n) (n = the original vertex count).
    virtual void AddCopies(engine::UIMesh& mesh, size_t n) {}
};

// Eight copies around the graphic.
class Outline8 : public ModifiedShadow {
    TC_COMPONENT(Outline8)
protected:
    void AddCopies(engine::UIMesh& mesh, size_t n) override;
};

// A box of (2X+1)(2Y+1)-1 copies.
class BoxOutline : public ModifiedShadow {
    TC_COMPONENT(BoxOutline)
public:
    static constexpr int maxHalfSampleCount = 20;
    int halfSampleCountX() const { return m_halfSampleCountX; }
    int halfSampleCountY() const { return m_halfSampleCountY; }
    void SetHalfSampleCountX(int v);
    void SetHalfSampleCountY(int v);
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void AddCopies(engine::UIMesh& mesh, size_t n) override;

private:
    int m_halfSampleCountX = 1;
    int m_halfSampleCountY = 1;
};

// Rings of copies, odd rings turned by half a step against even ones.
class CircleOutline : public ModifiedShadow {
    TC_COMPONENT(CircleOutline)
public:
    int circleCount() const { return m_circleCount; }
    int firstSample() const { return m_firstSample; }
    int sampleIncrement() const { return m_sampleIncrement; }
    void SetCircleCount(int v);
    void SetFirstSample(int v);
    void SetSampleIncrement(int v);
    void Reflect(engine::FieldVisitor& v) override;

protected:
    void AddCopies(engine::UIMesh& mesh, size_t n) override;

private:
    int m_circleCount = 2;
    int m_firstSample = 4;
    int m_sampleIncrement = 2;
};

}  // namespace game
