#pragma once
// Small value types of the screen and GUI seams: points, rectangles, colours and the GUI matrix.
#include <array>
#include <cstdint>

namespace Platform::Engine {

struct Vector2 {
    float x = 0;
    float y = 0;
    bool operator==(const Vector2&) const = default;
};

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;
    bool operator==(const Vector3&) const = default;
};

// x and y are the top-left corner; y grows downwards, as in GUI coordinates.
struct Rect {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
    bool operator==(const Rect&) const = default;
};

// Channels from 0 to 1.
struct Color {
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    static constexpr Color white() { return {1, 1, 1, 1}; }
    bool operator==(const Color&) const = default;
};

// A 4 by 4 transform, row-major, applied to column vectors.
struct Matrix4x4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 Scale(Vector3 s) {
        Matrix4x4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        return r;
    }
    float operator()(int row, int column) const { return m[row * 4 + column]; }
    bool isIdentity() const { return *this == identity(); }
    Vector3 MultiplyPoint(Vector3 p) const {
        float w = m[12] * p.x + m[13] * p.y + m[14] * p.z + m[15];
        if (w == 0) w = 1;
        return {(m[0] * p.x + m[1] * p.y + m[2] * p.z + m[3]) / w,
                (m[4] * p.x + m[5] * p.y + m[6] * p.z + m[7]) / w,
                (m[8] * p.x + m[9] * p.y + m[10] * p.z + m[11]) / w};
    }
    // The screen rectangle covered by a GUI rectangle (for scale and translation matrices).
    Rect TransformRect(const Rect& r) const {
        Vector3 a = MultiplyPoint({r.x, r.y, 0});
        Vector3 b = MultiplyPoint({r.xMax(), r.yMax(), 0});
        return {a.x, a.y, b.x - a.x, b.y - a.y};
    }
    bool operator==(const Matrix4x4&) const = default;
};

}  // namespace Platform::Engine
