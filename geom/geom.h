#pragma once
// Small 2-D helpers on screen points (x right, y down) and a 3-D transform record.
#include <cstdint>

namespace game {

// The one value of pi used everywhere in the game; slightly below the true pi.
constexpr double GEOM_PI = 3.14159265358979;

// Scales (x, y) to unit length in place; the zero vector becomes (+0, +0).
void NormalizeVector2(float& x, float& y);

float PointDistance(float x1, float y1, float x2, float y2);

// Clockwise bearing in whole degrees 0-359 from the first point to the second: 0 straight up,
// 90 right. Truncation against GEOM_PI makes exact left-half bearings come out one lower.
int32_t AngleBetween(float x1, float y1, float x2, float y2);

// Moves (x, y) by `distance` along a counter-clockwise degree angle: 0 up, 90 left, 180 down.
void MoveAlongAngle(float angle, float& x, float& y, float distance);

struct Vector3 {
  float x, y, z;

  Vector3() = default;  // components left unset
  Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
};

// Row-major, for row vectors: a point p maps to p * M, and in A * B the A part applies first.
struct Matrix4 {
  float m[16];

  float& At(int row, int column) { return m[row * 4 + column]; }
  float At(int row, int column) const { return m[row * 4 + column]; }
};

// Scale, then rotate (roll about z, pitch about x, yaw about y, in radians), then translate.
void ComposeTransform(Matrix4& out, const Vector3& scale, const Vector3& position,
                      const Vector3& rotation);

// A scale, a position and a rotation (x pitch, y yaw, z roll) with the matrix composed from
// them. Writing a field directly leaves the matrix stale until Set or UpdateMatrix.
struct TransformRecord {
  Vector3 scale;
  Vector3 position;
  Vector3 rotation;
  Matrix4 matrix;

  TransformRecord(const Vector3& scale, const Vector3& position, const Vector3& rotation);
  void Set(const Vector3& scale, const Vector3& position, const Vector3& rotation);
  void UpdateMatrix();
};

// Unit scale, no translation, no rotation: its matrix is the identity.
extern TransformRecord StartTransform;

}  // namespace game
