#include "framework/atlas/MaxRectsBinPack.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace atlas {
namespace {

using engine::Rect;

int Trunc(float v) {
    return static_cast<int>(v);
}

// Length of the overlap of [a1, a2] and [b1, b2]; 0 when they are disjoint.
int CommonIntervalLength(int a1, int a2, int b1, int b2) {
    if (a2 < b1 || b2 < a1)
        return 0;
    return std::min(a2, b2) - std::max(a1, b1);
}

bool IsContainedIn(const Rect& a, const Rect& b) {
    return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width &&
           a.y + a.height <= b.y + b.height;
}

uint64_t Fingerprint(const std::vector<Rect>& list) {
    uint64_t h = 1469598103934665603ull ^ list.size();
    for (const Rect& r : list)
        for (float v : {r.x, r.y, r.width, r.height}) {
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    return h;
}

}  // namespace

bool IsKnownHeuristic(int value) {
    return (value >= 0 && value <= 4) || value == static_cast<int>(FreeRectChoiceHeuristic::None);
}

MaxRectsBinPack::MaxRectsBinPack(int width, int height, bool rotations) {
    Init(width, height, rotations);
}

void MaxRectsBinPack::Init(int width, int height, bool rotations) {
    binWidth = width;
    binHeight = height;
    allowRotations = rotations;
    usedRectData.clear();
    freeRectangles.clear();
    freeRectangles.push_back(Rect{0, 0, static_cast<float>(width), static_cast<float>(height)});
    RememberPruned();
}

void MaxRectsBinPack::RememberPruned() {
    m_bPrunedKnown = true;
    m_iPrunedFingerprint = Fingerprint(freeRectangles);
}

bool MaxRectsBinPack::KnownPruned() const {
    return m_bPrunedKnown && Fingerprint(freeRectangles) == m_iPrunedFingerprint;
}

void MaxRectsBinPack::ClearAllRect() {
    Init(binWidth, binHeight, allowRotations);
}

Rect MaxRectsBinPack::Insert(std::string_view name, int width, int height,
                             FreeRectChoiceHeuristic method) {
    // A non-positive size would score as fitting everywhere and split the free list into
    // rectangles that overlap used ones.
    if (width <= 0 || height <= 0)
        return Rect{};
    Rect newNode;
    switch (method) {
        case FreeRectChoiceHeuristic::RectBestShortSideFit:
            newNode = FindPositionForNewNodeBestShortSideFit(width, height);
            break;
        case FreeRectChoiceHeuristic::RectBestLongSideFit:
            newNode = FindPositionForNewNodeBestLongSideFit(width, height);
            break;
        case FreeRectChoiceHeuristic::RectBestAreaFit:
            newNode = FindPositionForNewNodeBestAreaFit(width, height);
            break;
        case FreeRectChoiceHeuristic::RectBottomLeftRule:
            newNode = FindPositionForNewNodeBottomLeft(width, height);
            break;
        case FreeRectChoiceHeuristic::RectContactPointRule:
            newNode = FindPositionForNewNodeContactPoint(width, height);
            break;
        case FreeRectChoiceHeuristic::None:
            break;
    }
    if (newNode.height == 0)
        return newNode;

    bool pruned = KnownPruned();
    size_t numRectanglesToProcess = freeRectangles.size();
    for (size_t i = 0; i < numRectanglesToProcess;) {
        Rect freeNode = freeRectangles[i];
        if (SplitFreeNode(freeNode, newNode)) {
            freeRectangles.erase(freeRectangles.begin() + static_cast<std::ptrdiff_t>(i));
            --numRectanglesToProcess;
        } else {
            ++i;
        }
    }
    if (pruned)
        PruneNewParts(numRectanglesToProcess);
    else
        PruneFreeList();
    RememberPruned();
    usedRectData.push_back(RectData{newNode, std::string(name)});
    return newNode;
}

void MaxRectsBinPack::Delete(std::string_view name) {
    auto it = std::find_if(usedRectData.begin(), usedRectData.end(),
                           [&](const RectData& d) { return d.texName == name; });
    if (it == usedRectData.end())
        return;
    Rect freed = it->texRect;
    // A freed place touches no free rectangle, so the list stays pruned; checked all the same
    // in case the lists were edited from outside.
    bool pruned = KnownPruned() &&
                  std::none_of(freeRectangles.begin(), freeRectangles.end(), [&](const Rect& f) {
                      return IsContainedIn(f, freed) || IsContainedIn(freed, f);
                  });
    freeRectangles.push_back(freed);
    usedRectData.erase(it);
    if (pruned)
        RememberPruned();
    else
        m_bPrunedKnown = false;
}

float MaxRectsBinPack::Occupancy() const {
    int64_t area = static_cast<int64_t>(binWidth) * binHeight;
    if (area <= 0)
        return 0;
    int64_t used = 0;
    for (const RectData& d : usedRectData)
        used += static_cast<int64_t>(Trunc(d.texRect.width)) * Trunc(d.texRect.height);
    return static_cast<float>(static_cast<double>(used) / static_cast<double>(area));
}

namespace {
// Offers every free rectangle the size fits, in list order, upright and (when allowed) turned.
template <class F>
void ForEachFit(const std::vector<Rect>& freeRects, bool rotations, int width, int height, F&& consider) {
    for (const Rect& f : freeRects) {
        if (Trunc(f.width) >= width && Trunc(f.height) >= height) consider(f, width, height);
        if (rotations && Trunc(f.width) >= height && Trunc(f.height) >= width) consider(f, height, width);
    }
}

// How much of a free rectangle is left over on its shorter and its longer side around w x h.
struct SideFit {
    int shortSide, longSide;
};
SideFit SideFitOf(const Rect& f, int w, int h) {
    int leftoverHoriz = std::abs(Trunc(f.width) - w);
    int leftoverVert = std::abs(Trunc(f.height) - h);
    return {std::min(leftoverHoriz, leftoverVert), std::max(leftoverHoriz, leftoverVert)};
}

// The short-side and long-side rules: the same two leftovers, compared in either order.
Rect BestSideFit(const std::vector<Rect>& freeRects, bool rotations, int width, int height, bool longFirst) {
    Rect best;
    int bestFirst = INT_MAX, bestSecond = INT_MAX;
    ForEachFit(freeRects, rotations, width, height, [&](const Rect& f, int w, int h) {
        SideFit fit = SideFitOf(f, w, h);
        int first = longFirst ? fit.longSide : fit.shortSide;
        int second = longFirst ? fit.shortSide : fit.longSide;
        if (first < bestFirst || (first == bestFirst && second < bestSecond)) {
            best = Rect{f.x, f.y, static_cast<float>(w), static_cast<float>(h)};
            bestFirst = first;
            bestSecond = second;
        }
    });
    return best;
}
}  // namespace

// Each rule: the free rectangles in list order; the first candidate wins ties that remain.
Rect MaxRectsBinPack::FindPositionForNewNodeBestShortSideFit(int width, int height) const {
    return BestSideFit(freeRectangles, allowRotations, width, height, false);
}

Rect MaxRectsBinPack::FindPositionForNewNodeBestLongSideFit(int width, int height) const {
    return BestSideFit(freeRectangles, allowRotations, width, height, true);
}

Rect MaxRectsBinPack::FindPositionForNewNodeBestAreaFit(int width, int height) const {
    Rect best;
    // Areas in 64 bits: a large bin's free area exceeds an int.
    int64_t bestAreaFit = INT64_MAX;
    int bestShortSideFit = INT_MAX;
    auto consider = [&](const Rect& f, int w, int h) {
        int64_t areaFit =
            static_cast<int64_t>(Trunc(f.width)) * Trunc(f.height) - static_cast<int64_t>(w) * h;
        int shortSideFit = SideFitOf(f, w, h).shortSide;
        if (areaFit < bestAreaFit || (areaFit == bestAreaFit && shortSideFit < bestShortSideFit)) {
            best = Rect{f.x, f.y, static_cast<float>(w), static_cast<float>(h)};
            bestShortSideFit = shortSideFit;
            bestAreaFit = areaFit;
        }
    };
    ForEachFit(freeRectangles, allowRotations, width, height, consider);
    return best;
}

Rect MaxRectsBinPack::FindPositionForNewNodeBottomLeft(int width, int height) const {
    Rect best;
    int bestY = INT_MAX, bestX = INT_MAX;
    auto consider = [&](const Rect& f, int w, int h) {
        int topSideY = Trunc(f.y) + h;
        if (topSideY < bestY || (topSideY == bestY && Trunc(f.x) < bestX)) {
            best = Rect{f.x, f.y, static_cast<float>(w), static_cast<float>(h)};
            bestY = topSideY;
            bestX = Trunc(f.x);
        }
    };
    ForEachFit(freeRectangles, allowRotations, width, height, consider);
    return best;
}

int MaxRectsBinPack::ContactPointScoreNode(int x, int y, int width, int height) const {
    int score = 0;
    if (x == 0 || x + width == binWidth)
        score += height;
    if (y == 0 || y + height == binHeight)
        score += width;
    for (const RectData& d : usedRectData) {
        int ux = Trunc(d.texRect.x), uy = Trunc(d.texRect.y);
        int uw = Trunc(d.texRect.width), uh = Trunc(d.texRect.height);
        if (ux == x + width || ux + uw == x)
            score += CommonIntervalLength(uy, uy + uh, y, y + height);
        if (uy == y + height || uy + uh == y)
            score += CommonIntervalLength(ux, ux + uw, x, x + width);
    }
    return score;
}

Rect MaxRectsBinPack::FindPositionForNewNodeContactPoint(int width, int height) const {
    Rect best;
    int bestContactScore = -1;
    auto consider = [&](const Rect& f, int w, int h) {
        int score = ContactPointScoreNode(Trunc(f.x), Trunc(f.y), w, h);
        if (score > bestContactScore) {
            best = Rect{f.x, f.y, static_cast<float>(w), static_cast<float>(h)};
            bestContactScore = score;
        }
    };
    ForEachFit(freeRectangles, allowRotations, width, height, consider);
    return best;
}

// Appends the parts of freeNode that usedNode leaves; false when they do not overlap.
bool MaxRectsBinPack::SplitFreeNode(const Rect& freeNode, const Rect& usedNode) {
    if (usedNode.x >= freeNode.x + freeNode.width || usedNode.x + usedNode.width <= freeNode.x ||
        usedNode.y >= freeNode.y + freeNode.height || usedNode.y + usedNode.height <= freeNode.y)
        return false;

    if (usedNode.x < freeNode.x + freeNode.width && usedNode.x + usedNode.width > freeNode.x) {
        if (usedNode.y > freeNode.y && usedNode.y < freeNode.y + freeNode.height) {
            Rect newNode = freeNode;
            newNode.height = usedNode.y - newNode.y;
            freeRectangles.push_back(newNode);
        }
        if (usedNode.y + usedNode.height < freeNode.y + freeNode.height) {
            Rect newNode = freeNode;
            newNode.y = usedNode.y + usedNode.height;
            newNode.height = freeNode.y + freeNode.height - (usedNode.y + usedNode.height);
            freeRectangles.push_back(newNode);
        }
    }
    if (usedNode.y < freeNode.y + freeNode.height && usedNode.y + usedNode.height > freeNode.y) {
        if (usedNode.x > freeNode.x && usedNode.x < freeNode.x + freeNode.width) {
            Rect newNode = freeNode;
            newNode.width = usedNode.x - newNode.x;
            freeRectangles.push_back(newNode);
        }
        if (usedNode.x + usedNode.width < freeNode.x + freeNode.width) {
            Rect newNode = freeNode;
            newNode.x = usedNode.x + usedNode.width;
            newNode.width = freeNode.x + freeNode.width - (usedNode.x + usedNode.width);
            freeRectangles.push_back(newNode);
        }
    }
    return true;
}

void MaxRectsBinPack::PruneFreeList() {
    for (size_t i = 0; i < freeRectangles.size(); ++i) {
        for (size_t j = i + 1; j < freeRectangles.size(); ++j) {
            if (IsContainedIn(freeRectangles[i], freeRectangles[j])) {
                freeRectangles.erase(freeRectangles.begin() + static_cast<std::ptrdiff_t>(i));
                --i;
                break;
            }
            if (IsContainedIn(freeRectangles[j], freeRectangles[i])) {
                freeRectangles.erase(freeRectangles.begin() + static_cast<std::ptrdiff_t>(j));
                --j;
            }
        }
    }
}

// The list before firstNew was pruned and held the rectangles the split cut up: no old
// rectangle lies inside another or inside a part (a part lies inside the rectangle it came
// from). So the full pass would only drop parts lying inside an old rectangle, then run over
// the remaining parts alone, in order; this does just that.
void MaxRectsBinPack::PruneNewParts(size_t firstNew) {
    std::vector<Rect> parts(freeRectangles.begin() + static_cast<std::ptrdiff_t>(firstNew),
                            freeRectangles.end());
    freeRectangles.resize(firstNew);
    std::erase_if(parts, [&](const Rect& part) {
        for (size_t i = 0; i < firstNew; ++i)
            if (IsContainedIn(part, freeRectangles[i]))
                return true;
        return false;
    });
    for (size_t i = 0; i < parts.size(); ++i) {
        for (size_t j = i + 1; j < parts.size(); ++j) {
            if (IsContainedIn(parts[i], parts[j])) {
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
                --i;
                break;
            }
            if (IsContainedIn(parts[j], parts[i])) {
                parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                --j;
            }
        }
    }
    freeRectangles.insert(freeRectangles.end(), parts.begin(), parts.end());
}

}  // namespace atlas
