// Where a form's window and controls go: the designed places and sizes, scaled by what the
// form's font measures on this screen, and moved or stretched with the edges each control is
// anchored to. Portable: the Win32 layer measures and places, this only computes.
#pragma once

#include <cstdint>
#include <utility>

#include "vcl/form_design.h"

namespace vcl::layout {

// Layout sums run in 64 bits; what reaches the system is cut to an int.
int ToInt(std::int64_t value);

// value * numerator / denominator, rounded half away from zero, as the system's MulDiv: -1
// for a denominator of 0. Where MulDiv would fail on a result past an int, this cuts it.
int MulDivRounded(int value, int numerator, int denominator);

// The pixel height of a font designed height pixels high at designPixelsPerInch, on a screen
// of screenDpi.
int FontHeight(int height, int screenDpi, int designPixelsPerInch);

// The layout was made for a font whose text measured designedTextHeight pixels; where it
// measures otherwise here (and measures at all), every place and size grows or shrinks with
// it.
class Scale {
public:
    Scale(int designedTextHeight, int measuredTextHeight);

    bool Rescales() const { return measured_ > 0 && designed_ > 0 && measured_ != designed_; }
    int operator()(int value) const {
        return Rescales() ? MulDivRounded(value, measured_, designed_) : value;
    }

private:
    int designed_;
    int measured_;
};

// A rectangle by its edges, right and bottom outside it.
struct Edges {
    int left = 0, top = 0, right = 0, bottom = 0;
};
// A window's place and size as the system takes them.
struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};
struct Size {
    int width = 0, height = 0;
};

// A control's designed place in the client area, scaled edge by edge.
Edges Scaled(const formdesc::Bounds& bounds, const Scale& scale);

// The distance from one edge to the other, never below 0.
int Extent(int from, int to);

// Where one axis of an anchored control goes in a client area clientLength long, from its
// designed span [start, end) in a client area designedLength long, as {start, length}:
// anchored to both edges it stretches, keeping both margins; to the far edge only it moves
// with it; else it stays.
std::pair<int, int> AnchoredSpan(int start, int end, int designedLength, int clientLength,
                                 bool nearEdge, bool farEdge);

// Both axes of a control at designed in a client area designedClient large, in one now client
// large.
Box Anchored(const Edges& designed, const formdesc::Anchors& anchors, Size designedClient,
             Size client);

}  // namespace vcl::layout
