/*
 * Supplies the arithmetic for placing, bounding and hitting display objects. Matrices are chained
 * with then() from the inside out, transformRect() turns a local rectangle into an outer box, and
 * inverted() brings a point back.
 */
#pragma once
// Plain 2D value types of the display tree: points, rectangles and the affine
// matrix that places an object in its parent.

#include <algorithm>
#include <cmath>
#include <limits>

namespace plat {

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float left() const { return x; }
    float top() const { return y; }
    float right() const { return x + width; }
    float bottom() const { return y + height; }
    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool contains(float px, float py) const {
        // The right and bottom edges are outside, so of two rectangles side by side only one
        // contains a point on the shared edge.
        return px >= x && py >= y && px < x + width && py < y + height;
    }
    bool contains(Point p) const { return contains(p.x, p.y); }
    bool intersects(const Rect& o) const {
        // Rectangles that merely touch do not intersect.
        return o.x < right() && o.right() > x && o.y < bottom() && o.bottom() > y;
    }
    Rect intersection(const Rect& o) const {
        float l = std::max(x, o.x), t = std::max(y, o.y);
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // Without overlap the result is all zeros, so its position means nothing.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    // An empty rectangle is not ignored: (5, 5, 10, 10) united with the zero rectangle gives (0,
    // 0, 15, 15).
    Rect united(const Rect& o) const {
        float l = std::min(x, o.x), t = std::min(y, o.y);
        float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Maps (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Matrix translation(float x, float y) { return {1, 0, 0, 1, x, y}; }

    Point apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Point apply(Point p) const { return apply(p.x, p.y); }
    // Leaves out the translation, as needed for distances and directions.
    Point applyDelta(float x, float y) const { return {a * x + c * y, b * x + d * y}; }

    // this then `next`: the point goes through this matrix first.
    Matrix then(const Matrix& n) const {
        // The order matters: scaling by 2 and then moving by 10 takes x = 3 to 16, the other way
        // round to 26.
        return {a * n.a + b * n.c,         a * n.b + b * n.d,         c * n.a + d * n.c,
                c * n.b + d * n.d,         tx * n.a + ty * n.c + n.tx, tx * n.b + ty * n.d + n.ty};
    }
    float determinant() const { return a * d - b * c; }
    bool invertible() const { return std::fabs(determinant()) > 1e-12f; }
    // The inverse; a singular matrix (zero scale) gives the identity.
    Matrix inverted() const {
        float det = determinant();
        if (std::fabs(det) <= 1e-12f) return {};
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        // The translation is undone in inverted units: scale 2 with tx = 10 gives scale 0.5 with
        // tx = -5, which takes 16 back to 3.
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    bool isAxisAligned() const { return b == 0 && c == 0; }
    // Bounds of the rectangle after transformation.
    Rect transformRect(const Rect& r) const {
        // All four corners are needed, since a rotation or a negative scale can make any of them
        // the outermost.
        Point p[4] = {apply(r.x, r.y), apply(r.right(), r.y), apply(r.x, r.bottom()),
                      apply(r.right(), r.bottom())};
        float l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
        for (auto& q : p) {
            l = std::min(l, q.x);
            t = std::min(t, q.y);
            rr = std::max(rr, q.x);
            bb = std::max(bb, q.y);
        }
        return {l, t, rr - l, bb - t};
    }
    friend bool operator==(const Matrix&, const Matrix&) = default;
};

}  // namespace plat
