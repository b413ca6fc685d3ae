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
    // The free list in columns, as the scans read it: positions and far edges as the float
    // tests compute them, and the whole-number values the scores use.
    struct FreeColumns {
        std::vector<float> x, y, x2, y2;
        std::vector<int> ix, iy, iw, ih;

        template <class F>
        void ForEach(F&& f) {
            f(x), f(y), f(x2), f(y2), f(ix), f(iy), f(iw), f(ih);
        }
        size_t size() const { return x.size(); }
        void Push(const engine::Rect& r);
    };

    engine::Rect FindPositionForNewNodeBestShortSideFit(int width, int height) const;
    engine::Rect FindPositionForNewNodeBestLongSideFit(int width, int height) const;
    engine::Rect FindPositionForNewNodeBestAreaFit(int width, int height) const;
    engine::Rect FindPositionForNewNodeBottomLeft(int width, int height) const;
    engine::Rect FindPositionForNewNodeContactPoint(int width, int height) const;
    template <bool LongFirst>
    engine::Rect BestSideFit(int width, int height) const;
    engine::Rect At(size_t index, int width, int height) const;
    int ContactPointScoreNode(int x, int y, int width, int height) const;
    void SplitAround(const engine::Rect& usedNode, bool pruned);
    bool Misfits(int width, int height) const;
    void RememberMisfit(int width, int height);
    void PruneFreeList();
    void PruneNewParts();
    // The list is pruned as it is now; m_oColumns already matches it when `columnsMatch`.
    void RememberPruned(bool columnsMatch);
    void AssignColumns();
    bool KnownPruned() const;

    // Pruning every pair costs O(n^2) per insert. When the list is known to be pruned before a
    // split, only the appended parts can be contained in anything, which gives the same list
    // far faster. The copy of the list as it was left notices edits of the public list made
    // behind our back; while it matches, m_oColumns matches the list too.
    bool m_bPrunedKnown = false;
    std::vector<engine::Rect> m_lKnownFree;
    FreeColumns m_oColumns;
    mutable std::vector<uint32_t> m_lKeys;  // scratch of one scan
    std::vector<engine::Rect> m_lParts;     // scratch of one split
    std::vector<uint8_t> m_lMarks;          // and its marks of the free list
    std::vector<size_t> m_lCut;             // the rectangles it cut up
    std::vector<size_t> m_lTouching;        // and those it left that touch the placed one
    // The smallest sizes that fitted nowhere since the list was last known (see Misfits).
    struct Misfit {
        int width, height;
    };
    std::vector<Misfit> m_lMisfits;

    friend struct MaxRectsBinPackPeer;  // tests compare the fast prune with the full one
};

}  // namespace atlas
