// Vertices as submitted: checked, clipped to the guard band where they reach beyond it, and
// turned into the fixed point both drawing paths work in.
#include <algorithm>
#include <cmath>

#include "platform/raster/raster_internal.h"

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace platform::raster {
namespace {

// Positions are kept within this many pixels of the origin, twice the largest back buffer:
// a triangle reaching farther is cut at these lines, its attributes interpolated to the cut,
// and everything within the back buffer is drawn as the whole triangle would draw it.
constexpr double GUARD_BAND = 16384.0;
// Texture coordinates are exact up to 2^40 texels either way; a vertex farther out than
// that (beyond any meaning a single-precision coordinate keeps) is not drawn.
constexpr double TEXEL_LIMIT = 1099511627776.0;

bool InGuardBand(const FloatVertex& v) {
  return std::fabs(v.x) <= GUARD_BAND && std::fabs(v.y) <= GUARD_BAND;
}

bool Finite(const FloatVertex& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.s) && std::isfinite(v.t);
}

// To the nearest integer, halves to even, as llrint in the default rounding mode; the
// machine's own conversion does the same without a library call.
inline int64_t RoundToInteger(double v) {
#if defined(__SSE2__) && defined(__x86_64__)
  return _mm_cvtsd_si64(_mm_set_sd(v));
#else
  return std::llrint(v);
#endif
}

// The fixed-point form of a vertex inside the guard band; false when a texture coordinate is
// out of reach (or anything is NaN).
inline bool ToFixed(const FloatVertex& v, Vertex& out) {
  if (!(InGuardBand(v) && std::fabs(v.s) <= TEXEL_LIMIT && std::fabs(v.t) <= TEXEL_LIMIT))
    return false;
  out = {RoundToInteger(v.x * SUBPIXEL), RoundToInteger(v.y * SUBPIXEL),
         RoundToInteger(v.s * TEXEL_ONE), RoundToInteger(v.t * TEXEL_ONE), v.colour};
  return true;
}

// Whether the corners a, b, c, d of triangles a-b-c, a-c-d make an axis-aligned rectangle with
// one colour and texture coordinates following the axes: the shape the rectangle path draws.
bool IsRectangle(const FloatVertex* corners) {
  const FloatVertex &a = corners[0], &b = corners[1], &c = corners[2], &d = corners[3];
  return a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x && a.t == b.t && c.t == d.t &&
         b.s == c.s && a.s == d.s && a.colour == b.colour && a.colour == c.colour &&
         a.colour == d.colour;
}

// Moves the ends x0 and x1 of a rectangle's side into the guard band, carrying the texture
// coordinate a0 to a1 that runs linearly along it.
void ClampSide(double& x0, double& a0, double& x1, double& a1) {
  double n0 = std::clamp(x0, -GUARD_BAND, GUARD_BAND), n1 = std::clamp(x1, -GUARD_BAND, GUARD_BAND);
  if (x0 == x1) return;
  double slope = (a1 - a0) / (x1 - x0);
  double b0 = a0 + slope * (n0 - x0), b1 = a0 + slope * (n1 - x0);
  // Whichever end did not move keeps its value exactly.
  if (n0 != x0) a0 = b0;
  if (n1 != x1) a1 = b1;
  x0 = n0, x1 = n1;
}

// A vertex while it is clipped: every attribute linear, the colour channels as reals.
struct ClipVertex {
  double x, y, s, t;
  double colour[4];  // blue, green, red, alpha
};

ClipVertex ToClip(const FloatVertex& v) {
  ClipVertex c{v.x, v.y, v.s, v.t, {}};
  for (int k = 0; k < 4; ++k) c.colour[k] = Channel(v.colour, 8 * k);
  return c;
}

FloatVertex FromClip(const ClipVertex& c) {
  uint32_t colour = 0;
  for (int k = 0; k < 4; ++k)
    colour |= static_cast<uint32_t>(std::clamp<long>(std::lround(c.colour[k]), 0, 255)) << (8 * k);
  return {c.x, c.y, c.s, c.t, colour};
}

// Up to 3 + 4 corners: each of the four guard lines adds at most one.
struct Polygon {
  std::array<ClipVertex, 8> v;
  size_t count = 0;
};

// One of the guard lines: axis 0 for x, 1 for y; the inside is sign * coordinate <= GUARD_BAND.
struct GuardLine {
  int axis;
  double sign;
  double Of(const ClipVertex& v) const { return axis == 0 ? v.x : v.y; }
  bool Inside(const ClipVertex& v) const { return sign * Of(v) <= GUARD_BAND; }
};

// Where the edge p-q meets the line. Worked out from the same end whichever way round the
// edge is walked, so two triangles sharing the edge get the same point.
ClipVertex Cut(const GuardLine& line, const ClipVertex& p, const ClipVertex& q) {
  bool swap = line.Of(q) < line.Of(p) ||
              (line.Of(q) == line.Of(p) && (q.x < p.x || (q.x == p.x && q.y < p.y)));
  const ClipVertex& from = swap ? q : p;
  const ClipVertex& to = swap ? p : q;
  double bound = line.sign * GUARD_BAND;
  double f = (bound - line.Of(from)) / (line.Of(to) - line.Of(from));
  auto mix = [f](double a, double b) { return a + (b - a) * f; };
  ClipVertex out{mix(from.x, to.x), mix(from.y, to.y), mix(from.s, to.s), mix(from.t, to.t), {}};
  for (int k = 0; k < 4; ++k) out.colour[k] = mix(from.colour[k], to.colour[k]);
  (line.axis == 0 ? out.x : out.y) = bound;
  return out;
}

Polygon ClipAgainst(const GuardLine& line, const Polygon& in) {
  Polygon out;
  for (size_t i = 0; i < in.count; ++i) {
    const ClipVertex& p = in.v[i];
    const ClipVertex& q = in.v[(i + 1) % in.count];
    bool pIn = line.Inside(p), qIn = line.Inside(q);
    if (pIn) out.v[out.count++] = p;
    if (pIn != qIn) out.v[out.count++] = Cut(line, p, q);
  }
  return out;
}

}  // namespace

bool DrawQuadAsRectangle(const DrawSetup& ds, const Canvas& canvas, RectangleScratch& scratch,
                         const FloatVertex* corners) {
  Vertex fa, fb, fc, fd;
  if (ToFixed(corners[0], fa) && ToFixed(corners[1], fb) && ToFixed(corners[2], fc) &&
      ToFixed(corners[3], fd))
    return DrawRectangle(ds, canvas, scratch, fa, fb, fc, fd);

  if (!IsRectangle(corners)) return false;
  for (size_t k = 0; k < 4; ++k)
    if (!Finite(corners[k])) return true;  // nothing to draw either way
  // a-b runs along x, a-d along y: the corners move into the guard band with their
  // texture coordinates, and the rectangle stays a rectangle.
  FloatVertex a = corners[0], b = corners[1], d = corners[3];
  ClampSide(a.x, a.s, b.x, b.s);
  ClampSide(a.y, a.t, d.y, d.t);
  FloatVertex c = {b.x, d.y, b.s, d.t, a.colour};
  b.y = a.y, b.t = a.t, d.x = a.x, d.s = a.s;
  if (!(ToFixed(a, fa) && ToFixed(b, fb) && ToFixed(c, fc) && ToFixed(d, fd))) return true;
  return DrawRectangle(ds, canvas, scratch, fa, fb, fc, fd);
}

void DrawClippedTriangle(const DrawSetup& ds, const Canvas& canvas, const FloatVertex& a,
                         const FloatVertex& b, const FloatVertex& c) {
  Vertex fa, fb, fc;
  if (ToFixed(a, fa) && ToFixed(b, fb) && ToFixed(c, fc))
    return DrawTriangle(ds, canvas, fa, fb, fc);
  if (!Finite(a) || !Finite(b) || !Finite(c)) return;
  Polygon poly;
  poly.v[0] = ToClip(a), poly.v[1] = ToClip(b), poly.v[2] = ToClip(c);
  poly.count = 3;
  for (const GuardLine& line :
       {GuardLine{0, 1}, GuardLine{0, -1}, GuardLine{1, 1}, GuardLine{1, -1}})
    poly = ClipAgainst(line, poly);
  if (poly.count < 3) return;
  // A fan from the first corner; the pieces keep the triangle's winding.
  std::array<Vertex, 8> fixed;
  for (size_t i = 0; i < poly.count; ++i)
    if (!ToFixed(FromClip(poly.v[i]), fixed[i])) return;
  for (size_t i = 1; i + 1 < poly.count; ++i)
    DrawTriangle(ds, canvas, fixed[0], fixed[i], fixed[i + 1]);
}

}  // namespace platform::raster
