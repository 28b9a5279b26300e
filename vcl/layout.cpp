/*
 * Turns designed bounds into window boxes in two steps: Scaled rounds a rectangle's four edges by
 * the font ratio, then Anchored runs AnchoredSpan once per axis against the current client area.
 * The designed client size passed to Anchored must be in the same scaled units as the edges, or
 * the margins come out wrong. Nothing is kept between calls.
 */
#include "vcl/layout.h"

#include <algorithm>
#include <limits>

namespace vcl::layout {

int ToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

int MulDivRounded(int value, int numerator, int denominator) {
    if (denominator == 0) return -1;
    std::int64_t product = std::int64_t{value} * numerator;
    std::int64_t divisor = denominator;
    if (divisor < 0) {
        product = -product;
        divisor = -divisor;
    }
    // Division truncates toward 0: half a divisor away from 0 first makes it round.
    const std::int64_t half = divisor / 2;
    // Tracing -7 * 1 / 2: half is 1, so -8 / 2 gives -4, where plain division would give -3.
    return ToInt((product < 0 ? product - half : product + half) / divisor);
}

int FontHeight(int height, int screenDpi, int designPixelsPerInch) {
    return MulDivRounded(height, screenDpi, designPixelsPerInch);
}

Scale::Scale(int designedTextHeight, int measuredTextHeight)
    : designed_(designedTextHeight), measured_(measuredTextHeight) {}

// Controls that share an edge still share it after rounding: at 3/2, left 1 and width 1 give edges
// 2 and 3.
Edges Scaled(const formdesc::Bounds& bounds, const Scale& scale) {
    return {scale(bounds.left), scale(bounds.top), scale(bounds.left + bounds.width),
            scale(bounds.top + bounds.height)};
}

int Extent(int from, int to) {
    return static_cast<int>(
        std::clamp<std::int64_t>(std::int64_t{to} - from, 0, std::numeric_limits<int>::max()));
}

std::pair<int, int> AnchoredSpan(int start, int end, int designedLength, int clientLength,
                                 bool nearEdge, bool farEdge) {
    // Negative when the control reaches past the designed client area; that overhang is then kept.
    const std::int64_t farMargin = std::int64_t{designedLength} - end;
    const std::int64_t length = std::int64_t{end} - start;
    // Span 10 to 90 of 100, in a client of 150, becomes {10, 130} here and {60, 80} with the far
    // edge alone.
    if (nearEdge && farEdge)
        return {start, ToInt(std::max<std::int64_t>(0, clientLength - farMargin - start))};
    if (farEdge) return {ToInt(clientLength - farMargin - length), ToInt(length)};
    return {start, ToInt(length)};
}

Box Anchored(const Edges& designed, const formdesc::Anchors& anchors, Size designedClient,
             Size client) {
    const auto [left, width] = AnchoredSpan(designed.left, designed.right, designedClient.width,
                                            client.width, anchors.left, anchors.right);
    const auto [top, height] = AnchoredSpan(designed.top, designed.bottom, designedClient.height,
                                            client.height, anchors.top, anchors.bottom);
    return {left, top, width, height};
}

}  // namespace vcl::layout
