#include "framework/atlas/MaxRectsBinPack.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <limits>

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

// Offers every free rectangle the size fits, in list order, upright and then turned; the
// packer scans this way only when rotations are allowed.
template <class F>
void ForEachFit(const std::vector<Rect>& freeRects, int width, int height, F&& consider) {
    for (const Rect& f : freeRects) {
        if (Trunc(f.width) >= width && Trunc(f.height) >= height)
            consider(f, width, height);
        if (Trunc(f.width) >= height && Trunc(f.height) >= width)
            consider(f, height, width);
    }
}

// How much of a free rectangle is left over on its shorter and its longer side around w x h.
struct SideFit {
    int shortSide, longSide;
};
SideFit SideFitOf(int freeWidth, int freeHeight, int w, int h) {
    int leftoverHoriz = std::abs(freeWidth - w);
    int leftoverVert = std::abs(freeHeight - h);
    return {std::min(leftoverHoriz, leftoverVert), std::max(leftoverHoriz, leftoverVert)};
}

// Two non-negative scores compared in order, as one key; a strict comparison keeps the first
// of equal candidates.
uint64_t Key(int first, int second) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(first)) << 32) |
           static_cast<uint32_t>(second);
}
constexpr uint64_t kNoKey = (static_cast<uint64_t>(INT_MAX) << 32) | static_cast<uint32_t>(INT_MAX);
constexpr size_t kNone = std::numeric_limits<size_t>::max();

// Appends the parts of freeNode that usedNode, which overlaps it, leaves: on the y axis the
// part below and the part above, each as wide as freeNode; then on the x axis the part to the
// left and the part to the right, each as high as freeNode.
void SplitParts(const Rect& freeNode, const Rect& usedNode, std::vector<Rect>& out) {
    if (usedNode.y > freeNode.y && usedNode.y < freeNode.y + freeNode.height) {
        Rect newNode = freeNode;
        newNode.height = usedNode.y - newNode.y;
        out.push_back(newNode);
    }
    if (usedNode.y + usedNode.height < freeNode.y + freeNode.height) {
        Rect newNode = freeNode;
        newNode.y = usedNode.y + usedNode.height;
        newNode.height = freeNode.y + freeNode.height - (usedNode.y + usedNode.height);
        out.push_back(newNode);
    }
    if (usedNode.x > freeNode.x && usedNode.x < freeNode.x + freeNode.width) {
        Rect newNode = freeNode;
        newNode.width = usedNode.x - newNode.x;
        out.push_back(newNode);
    }
    if (usedNode.x + usedNode.width < freeNode.x + freeNode.width) {
        Rect newNode = freeNode;
        newNode.x = usedNode.x + usedNode.width;
        newNode.width = freeNode.x + freeNode.width - (usedNode.x + usedNode.width);
        out.push_back(newNode);
    }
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
    RememberPruned(false);
    m_lMisfits.clear();
}

void MaxRectsBinPack::FreeColumns::Push(const Rect& r) {
    x.push_back(r.x);
    y.push_back(r.y);
    x2.push_back(r.x + r.width);
    y2.push_back(r.y + r.height);
    ix.push_back(Trunc(r.x));
    iy.push_back(Trunc(r.y));
    iw.push_back(Trunc(r.width));
    ih.push_back(Trunc(r.height));
}

void MaxRectsBinPack::AssignColumns() {
    m_oColumns.ForEach([](auto& column) { column.clear(); });
    for (const Rect& r : freeRectangles) m_oColumns.Push(r);
}

void MaxRectsBinPack::RememberPruned(bool columnsMatch) {
    m_bPrunedKnown = true;
    m_lKnownFree = freeRectangles;
    if (!columnsMatch)
        AssignColumns();
}

bool MaxRectsBinPack::KnownPruned() const {
    return m_bPrunedKnown && m_lKnownFree.size() == freeRectangles.size() &&
           std::memcmp(m_lKnownFree.data(), freeRectangles.data(),
                       freeRectangles.size() * sizeof(Rect)) == 0;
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
    bool pruned = KnownPruned();
    if (!pruned) {
        AssignColumns();
        m_lMisfits.clear();
    }
    if (method == FreeRectChoiceHeuristic::None || Misfits(width, height))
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
    if (newNode.height == 0) {
        if (IsKnownHeuristic(static_cast<int>(method)))
            RememberMisfit(width, height);
        return newNode;
    }

    SplitAround(newNode, pruned);
    if (pruned) {
        PruneNewParts();
    } else {
        freeRectangles.insert(freeRectangles.end(), m_lParts.begin(), m_lParts.end());
        PruneFreeList();
        RememberPruned(false);
    }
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
    m_lMisfits.clear();
    if (pruned) {
        m_lKnownFree.push_back(freed);
        m_oColumns.Push(freed);
    } else {
        m_bPrunedKnown = false;
    }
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

Rect MaxRectsBinPack::At(size_t index, int width, int height) const {
    if (index == kNone)
        return Rect{};
    const Rect& f = freeRectangles[index];
    return Rect{f.x, f.y, static_cast<float>(width), static_cast<float>(height)};
}

// Each rule: the free rectangles in list order; the first candidate wins ties that remain.
// Upright scans read the columns; with rotations each fitting rectangle is offered upright,
// then turned.
template <bool LongFirst>
Rect MaxRectsBinPack::BestSideFit(int width, int height) const {
    auto keyOf = [](SideFit fit) {
        return LongFirst ? Key(fit.longSide, fit.shortSide) : Key(fit.shortSide, fit.longSide);
    };
    if (allowRotations) {
        Rect best;
        uint64_t bestKey = kNoKey;
        ForEachFit(freeRectangles, width, height, [&](const Rect& f, int w, int h) {
            uint64_t key = keyOf(SideFitOf(Trunc(f.width), Trunc(f.height), w, h));
            if (key < bestKey) {
                best = Rect{f.x, f.y, static_cast<float>(w), static_cast<float>(h)};
                bestKey = key;
            }
        });
        return best;
    }
    const size_t n = m_oColumns.size();
    const int* iw = m_oColumns.iw.data();
    const int* ih = m_oColumns.ih.data();
    if (binWidth <= 0xffff && binHeight <= 0xffff) {
        // Both leftovers fit in 16 bits: one 32-bit key per rectangle, a misfit all ones. The
        // loop has no branch and no early exit, so the compiler runs it on vectors; the first
        // rectangle with the smallest key is the first best candidate.
        m_lKeys.resize(n);
        uint32_t* keys = m_lKeys.data();
        uint32_t bestKey = ~uint32_t{0};
        for (size_t i = 0; i < n; ++i) {
            int horiz = iw[i] - width, vert = ih[i] - height;
            int shortSide = horiz < vert ? horiz : vert;
            int longSide = horiz < vert ? vert : horiz;
            int first = LongFirst ? longSide : shortSide;
            int second = LongFirst ? shortSide : longSide;
            uint32_t key = (static_cast<uint32_t>(first) << 16) | static_cast<uint32_t>(second);
            key |= static_cast<uint32_t>((horiz | vert) >> 31);
            keys[i] = key;
            bestKey = key < bestKey ? key : bestKey;
        }
        if (bestKey == ~uint32_t{0})
            return Rect{};
        return At(static_cast<size_t>(std::find(keys, keys + n, bestKey) - keys), width, height);
    }
    size_t best = kNone;
    uint64_t bestKey = kNoKey;
    for (size_t i = 0; i < n; ++i) {
        if (iw[i] < width || ih[i] < height)
            continue;
        uint64_t key = keyOf(SideFitOf(iw[i], ih[i], width, height));
        if (key < bestKey) {
            bestKey = key;
            best = i;
        }
    }
    return At(best, width, height);
}

Rect MaxRectsBinPack::FindPositionForNewNodeBestShortSideFit(int width, int height) const {
    return BestSideFit<false>(width, height);
}

Rect MaxRectsBinPack::FindPositionForNewNodeBestLongSideFit(int width, int height) const {
    return BestSideFit<true>(width, height);
}

Rect MaxRectsBinPack::FindPositionForNewNodeBestAreaFit(int width, int height) const {
    // Areas in 64 bits: a large bin's free area exceeds an int.
    int64_t bestAreaFit = INT64_MAX;
    int bestShortSideFit = INT_MAX;
    auto better = [&](int freeWidth, int freeHeight, int w, int h) {
        int64_t areaFit =
            static_cast<int64_t>(freeWidth) * freeHeight - static_cast<int64_t>(w) * h;
        int shortSideFit = SideFitOf(freeWidth, freeHeight, w, h).shortSide;
        if (areaFit < bestAreaFit || (areaFit == bestAreaFit && shortSideFit < bestShortSideFit)) {
            bestAreaFit = areaFit;
            bestShortSideFit = shortSideFit;
            return true;
        }
        return false;
    };
    if (allowRotations) {
        Rect best;
        ForEachFit(freeRectangles, width, height, [&](const Rect& f, int w, int h) {
            if (better(Trunc(f.width), Trunc(f.height), w, h))
                best = Rect{f.x, f.y, static_cast<float>(w), static_cast<float>(h)};
        });
        return best;
    }
    size_t best = kNone;
    for (size_t i = 0; i < m_oColumns.size(); ++i) {
        int fw = m_oColumns.iw[i], fh = m_oColumns.ih[i];
        if (fw >= width && fh >= height && better(fw, fh, width, height))
            best = i;
    }
    return At(best, width, height);
}

Rect MaxRectsBinPack::FindPositionForNewNodeBottomLeft(int width, int height) const {
    uint64_t bestKey = kNoKey;
    if (allowRotations) {
        Rect best;
        ForEachFit(freeRectangles, width, height, [&](const Rect& f, int w, int h) {
            uint64_t key = Key(Trunc(f.y) + h, Trunc(f.x));
            if (key < bestKey) {
                best = Rect{f.x, f.y, static_cast<float>(w), static_cast<float>(h)};
                bestKey = key;
            }
        });
        return best;
    }
    size_t best = kNone;
    for (size_t i = 0; i < m_oColumns.size(); ++i) {
        if (m_oColumns.iw[i] < width || m_oColumns.ih[i] < height)
            continue;
        uint64_t key = Key(m_oColumns.iy[i] + height, m_oColumns.ix[i]);
        if (key < bestKey) {
            bestKey = key;
            best = i;
        }
    }
    return At(best, width, height);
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
    for (const Rect& f : freeRectangles) {
        if (Trunc(f.width) >= width && Trunc(f.height) >= height)
            consider(f, width, height);
        if (allowRotations && Trunc(f.width) >= height && Trunc(f.height) >= width)
            consider(f, height, width);
    }
    return best;
}

// Every free rectangle the placed one overlaps (no overlap when one lies entirely beyond the
// other's edge on either axis) leaves the list, and the rest keep their order; the parts go to
// m_lParts in list order. The rectangles that stay and touch the placed one are noted in
// m_lTouching: only they can hold a part (PruneNewParts).
namespace {

// A mark for every rectangle, without branches and in a loop of its own so that the compiler
// tests many at once: bit 1 when it overlaps the placed one, bit 0 when it touches it (or
// overlaps).
[[gnu::noinline]] void MarkAround(float ux, float uy, float ux2, float uy2,
                                  const float* __restrict x, const float* __restrict y,
                                  const float* __restrict x2, const float* __restrict y2, size_t n,
                                  uint8_t* __restrict marks) {
    for (size_t i = 0; i < n; ++i) {
        int apart = (ux >= x2[i]) | (ux2 <= x[i]) | (uy >= y2[i]) | (uy2 <= y[i]);
        int touch = (ux <= x2[i]) & (ux2 >= x[i]) & (uy <= y2[i]) & (uy2 >= y[i]);
        marks[i] = static_cast<uint8_t>(((apart ^ 1) << 1) | touch);
    }
}

}  // namespace

// A placement only takes free space away: every rectangle the split leaves lies inside one that
// was free before. So a size that fitted no free rectangle fits none after any number of
// placements, nor does any size at least as wide and as tall; a delete or an edit of the list
// from outside forgets what was learnt.
bool MaxRectsBinPack::Misfits(int width, int height) const {
    return std::any_of(m_lMisfits.begin(), m_lMisfits.end(),
                       [&](const Misfit& m) { return width >= m.width && height >= m.height; });
}

void MaxRectsBinPack::RememberMisfit(int width, int height) {
    // Only the smallest sizes are kept: none of them is at least as wide and as tall as another.
    std::erase_if(m_lMisfits,
                  [&](const Misfit& m) { return m.width >= width && m.height >= height; });
    m_lMisfits.push_back({width, height});
}

void MaxRectsBinPack::SplitAround(const Rect& usedNode, bool pruned) {
    const float ux = usedNode.x, uy = usedNode.y;
    const float ux2 = usedNode.x + usedNode.width, uy2 = usedNode.y + usedNode.height;
    m_lParts.clear();
    m_lCut.clear();
    m_lTouching.clear();
    const FreeColumns& c = m_oColumns;
    const size_t n = c.size();
    m_lMarks.resize(n);
    uint8_t* marks = m_lMarks.data();
    MarkAround(ux, uy, ux2, uy2, c.x.data(), c.y.data(), c.x2.data(), c.y2.data(), n, marks);
    // Then the few marked ones, skipping unmarked stretches eight at a time.
    for (size_t i = 0; i < n; ++i) {
        if (i + 8 <= n) {
            uint64_t eight;
            std::memcpy(&eight, marks + i, sizeof eight);
            if (eight == 0) {
                i += 7;
                continue;
            }
        }
        if (marks[i] & 2) {
            SplitParts(freeRectangles[i], usedNode, m_lParts);
            m_lCut.push_back(i);
        } else if (marks[i] & 1) {
            m_lTouching.push_back(i - m_lCut.size());  // its place once the cut ones are gone
        }
    }
    // Closes the gaps with one block move per stretch between cut rectangles.
    auto close = [&](auto& list) {
        if (m_lCut.empty())
            return;
        size_t out = m_lCut.front();
        for (size_t k = 0; k < m_lCut.size(); ++k) {
            size_t from = m_lCut[k] + 1;
            size_t to = k + 1 < m_lCut.size() ? m_lCut[k + 1] : n;
            std::copy(list.begin() + static_cast<std::ptrdiff_t>(from),
                      list.begin() + static_cast<std::ptrdiff_t>(to),
                      list.begin() + static_cast<std::ptrdiff_t>(out));
            out += to - from;
        }
        list.resize(out);
    };
    close(freeRectangles);
    m_oColumns.ForEach(close);
    // The copy of a pruned list follows the list, rather than being copied again.
    if (pruned)
        close(m_lKnownFree);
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

// The list before the split was pruned and held the rectangles the split cut up: no old
// rectangle lies inside another or inside a part (a part lies inside the rectangle it came
// from). So the full pass would only drop parts lying inside an old rectangle, then run over
// the remaining parts alone, in order; this does just that, and appends what is left.
// Every part has an edge on the placed rectangle's border, sharing a stretch of it, so an old
// rectangle that holds a part touches the placed one: only those are tried.
void MaxRectsBinPack::PruneNewParts() {
    std::vector<Rect>& parts = m_lParts;
    std::erase_if(parts, [&](const Rect& part) {
        for (size_t i : m_lTouching)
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
    m_lKnownFree.insert(m_lKnownFree.end(), parts.begin(), parts.end());
    for (const Rect& part : parts) m_oColumns.Push(part);
}

}  // namespace atlas
