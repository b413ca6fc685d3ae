#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Math.h"

namespace atlas {

enum class FreeRectChoiceHeuristic {
    RectBestShortSideFit = 0,
    RectBestLongSideFit = 1,
    RectBestAreaFit = 2,
    RectBottomLeftRule = 3,
    RectContactPointRule = 4,
    None = 99,  // places nothing
};

// True for the five placement rules and None.
bool IsKnownHeuristic(int value);

// One placed image: its rectangle in bin pixels (whole values) and its name.
struct RectData {
    engine::Rect texRect;
    std::string texName;
};

// MaxRects packing: a list of maximal free rectangles, split around every placement and pruned
// of rectangles contained in others. Placed rectangles carry names so they can be deleted; a
// deleted rectangle goes back to the free list as it is (no merging).
// Invariants: no two used rectangles overlap, every used rectangle lies inside the bin, and no
// free rectangle overlaps a used one.
class MaxRectsBinPack {
public:
    int binWidth = 0;
    int binHeight = 0;
    bool allowRotations = false;
    std::vector<RectData> usedRectData;  // placement order
    std::vector<engine::Rect> freeRectangles;

    MaxRectsBinPack() = default;
    MaxRectsBinPack(int width, int height, bool allowRotations);

    void Init(int width, int height, bool allowRotations);
    void ClearAllRect();

    // The placed rectangle, or one of height 0 when it fits nowhere (or the rule is None, or a
    // size is not positive); then nothing changes.
    engine::Rect Insert(std::string_view name, int width, int height,
                        FreeRectChoiceHeuristic method);
    // Frees the first used rectangle of that name; nothing when there is none.
    void Delete(std::string_view name);
    float Occupancy() const;

private:
    engine::Rect FindPositionForNewNodeBestShortSideFit(int width, int height) const;
    engine::Rect FindPositionForNewNodeBestLongSideFit(int width, int height) const;
    engine::Rect FindPositionForNewNodeBestAreaFit(int width, int height) const;
    engine::Rect FindPositionForNewNodeBottomLeft(int width, int height) const;
    engine::Rect FindPositionForNewNodeContactPoint(int width, int height) const;
    int ContactPointScoreNode(int x, int y, int width, int height) const;
    bool SplitFreeNode(const engine::Rect& freeNode, const engine::Rect& usedNode);
    void PruneFreeList();
    void PruneNewParts(size_t firstNew);
    void RememberPruned();
    bool KnownPruned() const;

    // Pruning every pair costs O(n^2) per insert. When the list is known to be pruned before a
    // split, only the appended parts can be contained in anything, which gives the same list
    // far faster. The fingerprint notices edits of the public list made behind our back.
    bool m_bPrunedKnown = false;
    uint64_t m_iPrunedFingerprint = 0;

    friend struct MaxRectsBinPackPeer;  // tests compare the fast prune with the full one
};

}  // namespace atlas
