/*
 * Maps each alignment to the number BaseScrollView passes on when it scrolls or jumps.
 */
#include "framework/scroll/BaseScrollView.h"

namespace framework {

float GetAlignment(Alignment alignment) {
    switch (alignment) {
        case Alignment::Upper:
            return 0.0f;
        case Alignment::Lower:
            return 1.0f;
        default:
            return 0.5f;
    }
}

}  // namespace framework
