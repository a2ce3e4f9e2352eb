#pragma once
// The triangles that draw a picture on a parallelogram of the output, cut so that every
// renderer can draw them whatever the size and place of the picture.
//
// SDL's software renderer (the screenshots, and the window where no accelerated renderer
// exists) works in 32-bit integers: a triangle's texel coordinate times eight times its area in
// pixels must stay below 2^31, and its corners near enough the output that their products do
// not overflow either. A picture of 512 texels over 900 × 1300 pixels (a result panel on a
// 1080 × 1920 screen) is past that, and the renderer then reads far outside the picture. Large
// pictures, and pictures that reach far outside the output, are therefore cut along a grid of
// cells on the output into pieces that each stay within those bounds.
#include <vector>

#include "host/math.h"

namespace lr {

/// A parallelogram in output pixels: corner at (s, t) = origin + ex·s + ey·t, (0, 0) the
/// bottom-left corner of the thing drawn and (1, 1) its top-right.
struct Quad {
    vec2 origin, ex, ey;
};

/// The pieces of one axis of a picture scrolled by `offset` (the texture wraps): each piece
/// is a span [from, to] of the quad and the span [texFrom, texTo] of the picture it shows.
struct Span {
    float from, to, texFrom, texTo;
};
/// Fills `out` with the one or two spans of a picture scrolled by `offset`; returns how many.
int wrapSpans(float offset, Span out[2]);

/// A corner of a triangle: its place in output pixels and its point of the picture, x right
/// and y down the picture's rows (0 to 1 across the whole picture).
struct QuadVertex {
    vec2 position;
    vec2 texCoord;
};

/// The parts of the drawing of one quad.
struct QuadPicture {
    const Span* us; ///< spans across (s), `nu` of them
    int nu;
    const Span* vs; ///< spans up (t), `nv` of them
    int nv;
    int texels; ///< the picture's larger side in texels; 0 for a plain colour
};

/// Appends to `vertices` and `indices` (three a triangle) the triangles that draw `picture` on
/// `q` in an output of `output` pixels. What lies outside the output is left out; nothing is
/// added for a quad of no area or one with a coordinate that is not finite. An upright quad
/// (the picture's x right and y up the output) goes as pairs of triangles; any other as four
/// triangles around a centre, so that no pair of them forms an upright rectangle (the software
/// renderer copies such a pair as a plain, unturned rectangle).
void quadTriangles(const Quad& q, const QuadPicture& picture, vec2 output,
                   std::vector<QuadVertex>& vertices, std::vector<int>& indices);

} // namespace lr
