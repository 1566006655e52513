#include "geom/geom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using game::Matrix4;
using game::TransformRecord;
using game::Vector3;

TEST(Geom, AngleBetweenIsAClockwiseBearing) {
  struct Case {
    float x2, y2;
    int32_t bearing;
  };
  // From (0, 0); the left half comes out one lower than the exact bearing.
  const Case cases[] = {
      {0, -10, 0},    {10, -10, 45}, {10, 0, 90},     {10, 10, 135}, {0, 10, 179},
      {-10, 10, 224}, {-10, 0, 269}, {-10, -10, 314}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::AngleBetween(0, 0, c.x2, c.y2), c.bearing) << c.x2 << ", " << c.y2;
  }
  // Only the difference counts.
  EXPECT_EQ(game::AngleBetween(100, 50, 110, 50), 90);
}

TEST(Geom, MoveAlongAngleRunsCounterClockwiseFromUp) {
  struct Case {
    float angle;
    float x, y;  // where (5, 5) ends after moving 10
  };
  const float s160 = 10.0f * std::sin(160.0f * 3.14159265f / 180.0f);
  const float c160 = 10.0f * std::cos(160.0f * 3.14159265f / 180.0f);
  const Case cases[] = {
      {0, 5, -5},
      {90, -5, 5},
      {180, 5, 15},
      {270, 15, 5},
      {630, 15, 5},                // 720 - 360: the same t as 270
      {-200, 5 - s160, 5 - c160},  // -110 + 360: the same t as 160
      {160, 5 - s160, 5 - c160},
  };
  for (const Case& c : cases) {
    float x = 5, y = 5;
    game::MoveAlongAngle(c.angle, x, y, 10);
    EXPECT_NEAR(x, c.x, 1e-4) << c.angle;
    EXPECT_NEAR(y, c.y, 1e-4) << c.angle;
  }
}

TEST(Geom, NormalizeVector2) {
  struct Case {
    float x, y, nx, ny;
  };
  const Case cases[] = {
      {0.0f, 0.0f, 0.0f, 0.0f},
      {-0.0f, 0.0f, 0.0f, 0.0f},
      {0.0f, -0.0f, 0.0f, 0.0f},
      {3, 4, 0.6f, 0.8f},
      {-2, 0, -1, 0},
      {0, 1e-10f, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    float x = c.x, y = c.y;
    game::NormalizeVector2(x, y);
    EXPECT_FLOAT_EQ(x, c.nx);
    EXPECT_FLOAT_EQ(y, c.ny);
    EXPECT_EQ(std::signbit(x), std::signbit(c.nx));
    EXPECT_EQ(std::signbit(y), std::signbit(c.ny));
  }
}

TEST(Geom, PointDistance) {
  EXPECT_FLOAT_EQ(game::PointDistance(0, 0, 3, 4), 5.0f);
  EXPECT_FLOAT_EQ(game::PointDistance(3, 4, 0, 0), 5.0f);
  EXPECT_FLOAT_EQ(game::PointDistance(-1, -1, -1, -1), 0.0f);
}

// p * M for a row vector with w = 1.
Vector3 TransformPoint(const Vector3& p, const Matrix4& m) {
  return Vector3{p.x * m.At(0, 0) + p.y * m.At(1, 0) + p.z * m.At(2, 0) + m.At(3, 0),
                 p.x * m.At(0, 1) + p.y * m.At(1, 1) + p.z * m.At(2, 1) + m.At(3, 1),
                 p.x * m.At(0, 2) + p.y * m.At(1, 2) + p.z * m.At(2, 2) + m.At(3, 2)};
}

void ExpectMatrix(const Matrix4& actual, const Matrix4& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-6) << "element " << i;
}

void ExpectPoint(const Vector3& actual, const Vector3& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5);
  EXPECT_NEAR(actual.y, expected.y, 1e-5);
  EXPECT_NEAR(actual.z, expected.z, 1e-5);
}

const Matrix4 IDENTITY{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
const float HALF_PI = static_cast<float>(game::GEOM_PI / 2);

TEST(Geom, TransformRecordComposesScaleRotationTranslation) {
  ExpectMatrix(game::StartTransform.matrix, IDENTITY);

  struct Case {
    const char* name;
    Vector3 scale, position, rotation, point, mapped;
  };
  const Case cases[] = {
      {"scale and move", {2, 3, 4}, {5, 6, 7}, {0, 0, 0}, {1, 1, 1}, {7, 9, 11}},
      // The translation is not rotated: roll turns x into y, then the point moves.
      {"roll a quarter", {1, 1, 1}, {10, 0, 0}, {0, 0, HALF_PI}, {1, 0, 0}, {10, 1, 0}},
      {"pitch a quarter", {1, 1, 1}, {0, 0, 0}, {HALF_PI, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"yaw a quarter", {1, 1, 1}, {0, 0, 0}, {0, HALF_PI, 0}, {0, 0, 1}, {1, 0, 0}},
      // Scaled before turning: x scaled by 2 then rolled onto y.
      {"scale then roll", {2, 1, 1}, {0, 0, 0}, {0, 0, HALF_PI}, {1, 0, 0}, {0, 2, 0}},
      // Roll before yaw: x -> y by the roll, which the yaw about y leaves alone.
      {"roll then yaw", {1, 1, 1}, {0, 0, 0}, {0, HALF_PI, HALF_PI}, {1, 0, 0}, {0, 1, 0}},
      // Roll (1, 2, 3) to (-2, 1, 3), pitch that to (-2, -3, 1), yaw that to (1, -3, 2).
      {"quarter turns about all three axes",
       {1, 1, 1},
       {0, 0, 0},
       {HALF_PI, HALF_PI, HALF_PI},
       {1, 2, 3},
       {1, -3, 2}},
      // Angles whose sines and cosines all differ, so that every term of the matrix counts;
      // worked out one turn at a time, roll 0.7, pitch 0.3, then yaw 0.5.
      {"any angles about all three axes",
       {1, 1, 1},
       {0, 0, 0},
       {0.3f, 0.5f, 0.7f},
       {1, 2, 3},
       {1.222540f, 1.190247f, 3.329971f}},
      {"scaled, turned about all three axes and moved",
       {2, 3, 4},
       {5, 6, 7},
       {0.3f, 0.5f, 0.7f},
       {1, 2, 3},
       {9.279174f, 8.068737f, 19.704684f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TransformRecord record(c.scale, c.position, c.rotation);
    ExpectPoint(TransformPoint(c.point, record.matrix), c.mapped);
    Matrix4 composed;
    game::ComposeTransform(composed, c.scale, c.position, c.rotation);
    ExpectMatrix(record.matrix, composed);
  }

  const TransformRecord scaled({2, 3, 4}, {5, 6, 7}, {0, 0, 0});
  ExpectMatrix(scaled.matrix, Matrix4{{2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1}});
}

TEST(Geom, WritingAFieldLeavesTheMatrixStaleUntilUpdate) {
  TransformRecord record({1, 1, 1}, {0, 0, 0}, {0, 0, 0});
  record.scale = Vector3{2, 2, 2};
  ExpectMatrix(record.matrix, IDENTITY);
  record.UpdateMatrix();
  ExpectPoint(TransformPoint({1, 1, 1}, record.matrix), {2, 2, 2});

  record.Set({1, 1, 1}, {3, 0, 0}, {0, 0, 0});
  ExpectPoint(TransformPoint({1, 1, 1}, record.matrix), {4, 1, 1});
}

}  // namespace
