// Small value types shared by the game logic and the drawing layer: points,
// colours and the 2x3 affine transform. No window, no GL.
#pragma once

#include <cmath>

struct Vec2 {
  float x = 0.0f;
  float y = 0.0f;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

// Four components from 0 to 1. Values are sRGB: they appear on screen as written.
struct Colour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
  friend bool operator==(const Colour&, const Colour&) = default;
};

// Row by row (m00, m01, m02, m10, m11, m12); maps (x, y) to
// (m00 x + m01 y + m02, m10 x + m11 y + m12). Composition follows the usual
// drawing-library habit: t.translated(...).scaled(...) applies the scale to a
// point first, then the translation.
struct Transform {
  double m00 = 1.0, m01 = 0.0, m02 = 0.0;
  double m10 = 0.0, m11 = 1.0, m12 = 0.0;

  static Transform identity() { return {}; }

  // this * other: other applies first.
  Transform operator*(const Transform& o) const {
    return {m00 * o.m00 + m01 * o.m10, m00 * o.m01 + m01 * o.m11, m00 * o.m02 + m01 * o.m12 + m02,
            m10 * o.m00 + m11 * o.m10, m10 * o.m01 + m11 * o.m11, m10 * o.m02 + m11 * o.m12 + m12};
  }
  Transform translated(double x, double y) const { return *this * Transform{1, 0, x, 0, 1, y}; }
  Transform scaled(double sx, double sy) const { return *this * Transform{sx, 0, 0, 0, sy, 0}; }
  Transform rotated(double radians) const {
    const double c = std::cos(radians), s = std::sin(radians);
    return *this * Transform{c, -s, 0, s, c, 0};
  }
  void apply(double x, double y, double& ox, double& oy) const {
    ox = m00 * x + m01 * y + m02;
    oy = m10 * x + m11 * y + m12;
  }
  Vec2 apply(Vec2 p) const {
    double x, y;
    apply(p.x, p.y, x, y);
    return {static_cast<float>(x), static_cast<float>(y)};
  }
  friend bool operator==(const Transform&, const Transform&) = default;
};
