/*
 * Computes distances, bearings and steps on screen points, and builds matrices from a scale, a
 * rotation and a translation. The 2-D functions stand alone and keep no state. On the 3-D side a
 * TransformRecord's constructor goes through Set, which ends in UpdateMatrix and so in
 * ComposeTransform, so a new record already has a matching matrix.
 */
#include "geom/geom.h"

#include <cmath>

namespace game {

void NormalizeVector2(float& x, float& y) {
  if (x == 0.0f && y == 0.0f) {
    x = 0.0f;  // also turns -0 into +0
    y = 0.0f;
    return;
  }
  // The zero vector has to be gone by here, since its length would make both divisions 0/0. (3, 4)
  // has length 5 and becomes (0.6, 0.8).
  const float length = static_cast<float>(std::pow(x * x + y * y, 0.5));
  x = x / length;
  y = y / length;
}

float PointDistance(float x1, float y1, float x2, float y2) {
  const double dx = double{x1} - double{x2};
  const double dy = double{y1} - double{y2};
  return static_cast<float>(std::pow(dx * dx + dy * dy, 0.5));
}

int32_t AngleBetween(float x1, float y1, float x2, float y2) {
  // Giving atan2 x before y measures from the vertical. From (0, 0) to (10, 0) the differences are
  // -10 and 0, d is about -90, and 360 + 90 = 450 leaves 90.
  const double d = std::atan2(double{x1} - double{x2}, double{y1} - double{y2}) * 180.0 / GEOM_PI;
  return static_cast<int32_t>(360.0 - d) % 360;
}

void MoveAlongAngle(float angle, float& x, float& y, float distance) {
  // Shifts an angle counted from up to one counted from the right: 0 becomes 90, whose cosine 0
  // and sine 1 move the point straight up.
  float t = angle - 90.0f + 180.0f;
  if (t < 0.0f) t += 360.0f;
  if (t > 360.0f) t -= 360.0f;
  const double r = t * GEOM_PI / 180.0;
  x = static_cast<float>(x + distance * std::cos(r));
  y = static_cast<float>(y - distance * std::sin(r));
}

namespace {

Matrix4 MultiplyMatrix(const Matrix4& a, const Matrix4& b) {
  Matrix4 out;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, column);
      out.At(row, column) = sum;
    }
  }
  return out;
}

Matrix4 Diagonal(float x, float y, float z) {
  return Matrix4{{x, 0, 0, 0,  //
                  0, y, 0, 0,  //
                  0, 0, z, 0,  //
                  0, 0, 0, 1}};
}

Matrix4 Translation(const Vector3& p) {
  Matrix4 t = Diagonal(1, 1, 1);
  t.At(3, 0) = p.x;
  t.At(3, 1) = p.y;
  t.At(3, 2) = p.z;
  return t;
}

// Roll about z first, then pitch about x, then yaw about y.
Matrix4 YawPitchRoll(float yaw, float pitch, float roll) {
  const double sy = std::sin(yaw), cy = std::cos(yaw);
  const double sp = std::sin(pitch), cp = std::cos(pitch);
  const double sr = std::sin(roll), cr = std::cos(roll);
  const auto f = [](double v) { return static_cast<float>(v); };
  return Matrix4{{f(cr * cy + sr * sp * sy), f(sr * cp), f(sr * sp * cy - cr * sy), 0,  //
                  f(cr * sp * sy - sr * cy), f(cr * cp), f(cr * sp * cy + sr * sy), 0,  //
                  f(cp * sy), f(-sp), f(cp * cy), 0,                                    //
                  0, 0, 0, 1}};
}

}  // namespace

void ComposeTransform(Matrix4& out, const Vector3& scale, const Vector3& position,
                      const Vector3& rotation) {
  const Matrix4 s = Diagonal(scale.x, scale.y, scale.z);
  const Matrix4 t = Translation(position);
  // The vector holds pitch, yaw, roll but the function takes yaw first, hence y before x.
  const Matrix4 r = YawPitchRoll(rotation.y, rotation.x, rotation.z);
  // Translation comes last, so scale and rotation leave the position itself untouched.
  out = MultiplyMatrix(MultiplyMatrix(s, r), t);
}

TransformRecord::TransformRecord(const Vector3& scale, const Vector3& position,
                                 const Vector3& rotation) {
  Set(scale, position, rotation);
}

void TransformRecord::Set(const Vector3& scale, const Vector3& position, const Vector3& rotation) {
  this->scale = scale;
  this->position = position;
  this->rotation = rotation;
  UpdateMatrix();
}

void TransformRecord::UpdateMatrix() { ComposeTransform(matrix, scale, position, rotation); }

TransformRecord StartTransform{Vector3{1, 1, 1}, Vector3{0, 0, 0}, Vector3{0, 0, 0}};

}  // namespace game
