#include "app/sdl/quad_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace lr {

namespace {

// A triangle's area in pixels times the picture's texels stays at or below this, so that the
// software renderer's texel × 8 × area stays at or below 2^30, half its limit.
constexpr double kTexelArea = static_cast<double>(1 << 27);
// A cell of the grid is at most this many pixels on a side.
constexpr float kMaxCell = 1024;
// A quad drawn whole (without cells) lies at most this far outside the output.
constexpr float kReach = 1024;

float cross(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }
bool finite(vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

struct Box {
    vec2 lo, hi;
    bool empty() const { return !(lo.x < hi.x && lo.y < hi.y); }
    Box operator&(const Box& o) const { return {glm::max(lo, o.lo), glm::min(hi, o.hi)}; }
};

Box boxOf(const Quad& q) {
    const vec2 c[4] = {q.origin, q.origin + q.ex, q.origin + q.ey, q.origin + q.ex + q.ey};
    Box b{c[0], c[0]};
    for (const vec2& p : c)
        b.lo = glm::min(b.lo, p), b.hi = glm::max(b.hi, p);
    return b;
}

/// The part of the quad between a span across and a span up, and the part of the picture on it.
struct Piece {
    Quad q;
    float u0, u1, v0, v1; // the picture's u over s = 0 … 1 of the piece, and its v over t
    QuadVertex at(float s, float t) const {
        // The picture's rows run top-down while its v runs bottom-up.
        return {q.origin + q.ex * s + q.ey * t, {u0 + (u1 - u0) * s, 1 - (v0 + (v1 - v0) * t)}};
    }
};

/// Up to the eight corners of a convex quad cut by the four sides of a box.
struct Polygon {
    std::array<QuadVertex, 12> v;
    int n = 0;
};

QuadVertex between(const QuadVertex& a, const QuadVertex& b, float f) {
    return {a.position + (b.position - a.position) * f, a.texCoord + (b.texCoord - a.texCoord) * f};
}

/// Keeps the part of `p` where coordinate `axis` is at least `at` (`sign` 1) or at most `at`
/// (`sign` -1). The picture is an affine map of the quad, so it is cut along with it.
Polygon cut(const Polygon& p, int axis, float at, float sign) {
    Polygon out;
    for (int i = 0; i < p.n; ++i) {
        const QuadVertex& a = p.v[static_cast<size_t>(i)];
        const QuadVertex& b = p.v[static_cast<size_t>((i + 1) % p.n)];
        const float da = (a.position[axis] - at) * sign, db = (b.position[axis] - at) * sign;
        if (da >= 0) out.v[static_cast<size_t>(out.n++)] = a;
        if ((da >= 0) != (db >= 0))
            out.v[static_cast<size_t>(out.n++)] = between(a, b, da / (da - db));
    }
    return out;
}

void addTriangle(std::vector<int>& indices, int a, int b, int c) {
    indices.push_back(a);
    indices.push_back(b);
    indices.push_back(c);
}

/// A convex polygon of corners in order: an upright four-sided one as two triangles, any other
/// as a fan around its centre.
void addPolygon(const QuadVertex* corners, int n, bool upright, std::vector<QuadVertex>& vertices,
                std::vector<int>& indices) {
    if (n < 3) return;
    const int base = static_cast<int>(vertices.size());
    vertices.insert(vertices.end(), corners, corners + n);
    if (upright && n == 4) {
        // Split along the diagonal from the top-left corner (the least x and y of the output)
        // to the bottom-right one: the software renderer then sees the pair for the upright
        // rectangle it is and copies the picture as a whole, quickly and without seams.
        int tl = 0;
        for (int k = 1; k < 4; ++k)
            if (corners[k].position.x + corners[k].position.y <
                corners[tl].position.x + corners[tl].position.y)
                tl = k;
        addTriangle(indices, base + tl, base + (tl + 1) % 4, base + (tl + 2) % 4);
        addTriangle(indices, base + tl, base + (tl + 2) % 4, base + (tl + 3) % 4);
        return;
    }
    QuadVertex centre{{0, 0}, {0, 0}};
    for (int k = 0; k < n; ++k) {
        centre.position += corners[k].position / static_cast<float>(n);
        centre.texCoord += corners[k].texCoord / static_cast<float>(n);
    }
    vertices.push_back(centre);
    for (int k = 0; k < n; ++k)
        addTriangle(indices, base + n, base + k, base + (k + 1) % n);
}

} // namespace

int wrapSpans(float offset, Span out[2]) {
    float f = offset - std::floor(offset);
    if (!(f > 0 && f < 1)) { // no scroll, or an offset that is not finite
        out[0] = {0, 1, 0, 1};
        return 1;
    }
    out[0] = {0, 1 - f, f, 1};
    out[1] = {1 - f, 1, 0, f};
    return 2;
}

void quadTriangles(const Quad& q, const QuadPicture& picture, vec2 output,
                   std::vector<QuadVertex>& vertices, std::vector<int>& indices) {
    const float area = std::abs(cross(q.ex, q.ey));
    if (!finite(q.origin) || !finite(q.ex) || !finite(q.ey) || !(area > 0) || !std::isfinite(area))
        return;
    const Box box = boxOf(q);
    const Box visible = box & Box{{-1, -1}, output + vec2(1, 1)};
    if (visible.empty()) return;
    const bool upright =
        std::abs(q.ex.y) < 0.01f && std::abs(q.ey.x) < 0.01f && q.ex.x > 0 && q.ey.y < 0;

    std::array<Piece, 4> pieces;
    size_t count = 0;
    for (int a = 0; a < picture.nu; ++a)
        for (int b = 0; b < picture.nv; ++b) {
            const Span& u = picture.us[a];
            const Span& v = picture.vs[b];
            pieces[count++] = {{q.origin + q.ex * u.from + q.ey * v.from, q.ex * (u.to - u.from),
                                q.ey * (v.to - v.from)},
                               u.texFrom,
                               u.texTo,
                               v.texFrom,
                               v.texTo};
        }

    const double texels = std::max(picture.texels, 0);
    const Box reach{{-kReach, -kReach}, output + vec2(kReach, kReach)};
    const bool near = box.lo.x >= reach.lo.x && box.lo.y >= reach.lo.y && box.hi.x <= reach.hi.x &&
                      box.hi.y <= reach.hi.y;
    if (near && static_cast<double>(area) * texels <= kTexelArea) {
        for (size_t i = 0; i < count; ++i) {
            const Piece& p = pieces[i];
            const QuadVertex corners[4] = {p.at(0, 0), p.at(1, 0), p.at(1, 1), p.at(0, 1)};
            addPolygon(corners, 4, upright, vertices, indices);
        }
        return;
    }

    // Too large, or reaching too far out: cut along a grid of cells over the visible part.
    const float side = texels > 0
                           ? std::min(kMaxCell, static_cast<float>(std::sqrt(kTexelArea / texels)))
                           : kMaxCell;
    const vec2 extent = visible.hi - visible.lo;
    const int nx = std::max(1, static_cast<int>(std::ceil(extent.x / side)));
    const int ny = std::max(1, static_cast<int>(std::ceil(extent.y / side)));
    // Neighbouring cells share each side exactly: every grid line is computed once.
    auto line = [&](int axis, int k, int n) {
        return k == n ? visible.hi[axis]
                      : visible.lo[axis] +
                            extent[axis] * static_cast<float>(k) / static_cast<float>(n);
    };
    for (size_t i = 0; i < count; ++i) {
        const Piece& p = pieces[i];
        const Box pieceBox = boxOf(p.q);
        Polygon whole;
        whole.n = 4;
        whole.v = {p.at(0, 0), p.at(1, 0), p.at(1, 1), p.at(0, 1)};
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) {
                const Box c{{line(0, x, nx), line(1, y, ny)},
                            {line(0, x + 1, nx), line(1, y + 1, ny)}};
                if ((c & pieceBox).empty()) continue;
                Polygon part = cut(cut(cut(cut(whole, 0, c.lo.x, 1), 0, c.hi.x, -1), 1, c.lo.y, 1),
                                   1, c.hi.y, -1);
                addPolygon(part.v.data(), part.n, upright, vertices, indices);
            }
    }
}

} // namespace lr
