// Points and rectangles in panel pixels. A rectangle's right and bottom are
// exclusive, as every rectangle the editor's layout gives.
#pragma once

struct CPoint {
    int h = 0;  // x
    int v = 0;  // y

    bool operator==(const CPoint&) const = default;
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    CRect() = default;
    CRect(int left, int top, int right, int bottom) : left(left), top(top), right(right), bottom(bottom) {}

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // Inverted edges count as empty too, not just a zero width or height.
    bool isEmpty() const { return right <= left || bottom <= top; }
    // With left 0 and right 10, h = 9 is inside and 10 is not, so rectangles that merely touch
    // share no point.
    bool pointInside(const CPoint& p) const { return p.h >= left && p.h < right && p.v >= top && p.v < bottom; }

    CRect intersection(const CRect& other) const {
        CRect r(left > other.left ? left : other.left, top > other.top ? top : other.top,
                right < other.right ? right : other.right, bottom < other.bottom ? bottom : other.bottom);
        // Rectangles that do not overlap give zero-sized or inverted edges; returning the all-zero
        // rectangle instead makes empty results compare equal.
        return r.isEmpty() ? CRect() : r;
    }

    // The smallest rectangle covering both. An empty one is left out, or its corner at 0, 0 would
    // stretch the result.
    CRect unionWith(const CRect& other) const {
        if (isEmpty()) return other;
        if (other.isEmpty()) return *this;
        return CRect(left < other.left ? left : other.left, top < other.top ? top : other.top,
                     right > other.right ? right : other.right, bottom > other.bottom ? bottom : other.bottom);
    }

    bool operator==(const CRect&) const = default;
};
