// The general path: any triangle, by edge functions over its bounding box, every attribute
// interpolated exactly from the three vertices.
#include <algorithm>

#include "platform/raster/raster_internal.h"

namespace platform::raster {
namespace {

// Edge p->q as a function of the pixel: twice the signed area of (p, q, pixel), which is the
// barycentric weight of the vertex opposite the edge, positive inside. Stepped exactly.
struct EdgeFunction {
  int64_t stepX, stepY;  // change per pixel to the right and per pixel down
  int64_t value;         // at the top-left pixel of the box
  int64_t bias;          // -1 keeps pixels lying exactly on a right or bottom edge out
};

EdgeFunction MakeEdge(const Vertex& p, const Vertex& q, int64_t x0, int64_t y0) {
  int64_t dx = q.x - p.x, dy = q.y - p.y;
  bool topLeft = (dy == 0 && dx > 0) || dy < 0;
  int64_t value = dx * (y0 * SUBPIXEL - p.y) - dy * (x0 * SUBPIXEL - p.x);
  return {-dy * SUBPIXEL, dx * SUBPIXEL, value, topLeft ? 0 : -1};
}

// Narrows [lo, hi], pixels counted from the box's left edge, to those of a row the edge
// covers, given its weight at the row's first pixel: weight + k stepX + bias >= 0.
void CoveredRange(const EdgeFunction& e, int64_t weight, int64_t& lo, int64_t& hi) {
  const int64_t v = weight + e.bias;
  if (e.stepX > 0)
    lo = std::max(lo, CeilDiv(-v, e.stepX));
  else if (e.stepX < 0)
    hi = std::min(hi, FloorDiv(v, -e.stepX));
  else if (v < 0)
    hi = lo - 1;
}

// The three edge functions, edge k weighting vertex k.
using Edges = std::array<EdgeFunction, 3>;
// The barycentric weights of one pixel, each twice the area of a sub-triangle.
using Weights = std::array<int64_t, 3>;

// How a vertex attribute changes per pixel step: numerators over twice the triangle's area.
struct AttributeGradient {
  int128 perX, perY;
};

AttributeGradient GradientOf(const Edges& e, int64_t va, int64_t vb, int64_t vc) {
  return {int128{e[0].stepX} * va + int128{e[1].stepX} * vb + int128{e[2].stepX} * vc,
          int128{e[0].stepY} * va + int128{e[1].stepY} * vb + int128{e[2].stepY} * vc};
}

// An attribute along a row from the pixel of weights w on, rounded down: floor(sum of weight
// times vertex value / area), stepped exactly by the gradient instead of divided at each pixel.
Stepper Interpolation(const Weights& w, int64_t va, int64_t vb, int64_t vc,
                      const AttributeGradient& g, int64_t area) {
  return Stepper(int128{w[0]} * va + int128{w[1]} * vb + int128{w[2]} * vc, g.perX, area);
}

// The vertex colours at a pixel, channel by channel, rounded to nearest.
uint32_t InterpolateColour(const Weights& w, uint32_t ca, uint32_t cb, uint32_t cc, int64_t area) {
  uint32_t colour = 0;
  for (int shift = 0; shift <= 24; shift += 8) {
    int64_t n = w[0] * Channel(ca, shift) + w[1] * Channel(cb, shift) + w[2] * Channel(cc, shift);
    colour |= static_cast<uint32_t>((2 * n + area) / (2 * area)) << shift;
  }
  return colour;
}

// The pixels whose centres the triangle's bounding box holds, clipped.
ClipRect PixelBox(const ClipRect& clip, const Vertex& a, const Vertex& b, const Vertex& c) {
  return {std::max(clip.x0, CeilPixel(std::min({a.x, b.x, c.x}))),
          std::max(clip.y0, CeilPixel(std::min({a.y, b.y, c.y}))),
          std::min(clip.x1, FloorPixel(std::max({a.x, b.x, c.x})) + 1),
          std::min(clip.y1, FloorPixel(std::max({a.y, b.y, c.y})) + 1)};
}

// Sprites are point sampled in one level with their coordinates clamped: the texel at (s, t)
// fetched without a call to the general sampler.
inline uint32_t ClampedTexel(const Sampling& sm, int64_t s, int64_t t) {
  const TextureView& level = sm.level;
  const int texelShift = 16 + int(sm.shift);
  const int64_t column = std::clamp(s >> texelShift, int64_t{0}, int64_t{level.width} - 1);
  const int64_t row = std::clamp(t >> texelShift, int64_t{0}, int64_t{level.height} - 1);
  return level.texels[size_t(row) * level.width + size_t(column)];
}

// A turned sprite's pixels [x, end] of a row, in pieces: the texels sampled along the row,
// then modulated by its colour and blended over by the span kernels, which agree with the
// general forms.
void DrawSpriteSpan(const DrawSetup& ds, const Sampling& sm, bool clampedPoint, uint32_t colour,
                    uint32_t* row, uint32_t stride, int64_t x, int64_t end, Stepper& s,
                    Stepper& t) {
  constexpr int64_t PIECE = 64;
  uint32_t texels[PIECE], prepared[PIECE];
  while (x <= end) {
    const size_t n = size_t(std::min(PIECE, end + 1 - x));
    if (clampedPoint) {
      for (size_t i = 0; i < n; ++i, s.Step(), t.Step())
        texels[i] = ClampedTexel(sm, s.Value(), t.Value());
    } else {
      for (size_t i = 0; i < n; ++i, s.Step(), t.Step())
        texels[i] = SampleAt(ds, sm, s.Value(), t.Value());
    }
    ModulateSpan(texels, prepared, n, colour, true);
    BlendSpanOverRows(row + x, stride, prepared, n, 1, ds.depth);
    x += int64_t(n);
  }
}

// Any other triangle's pixels [x, end] of a row, one at a time, from the weights w of x on:
// the colour interpolated unless all corners share one, sampled, shaded and blended.
void DrawShadedSpan(const DrawSetup& ds, const Sampling& sm, const Edges& e, const Vertex& a,
                    const Vertex& b, const Vertex& c, int64_t area, uint32_t* row, int64_t x,
                    int64_t end, Weights w, Stepper& s, Stepper& t) {
  const bool flat = a.colour == b.colour && b.colour == c.colour;
  for (; x <= end; ++x, s.Step(), t.Step()) {
    uint32_t diffuse = flat ? a.colour : InterpolateColour(w, a.colour, b.colour, c.colour, area);
    uint32_t src = Shade(ds.stage, SampleAt(ds, sm, s.Value(), t.Value()), diffuse);
    row[x] = StorePixel(ds, BlendPixel(ds, src, row[x]));
    w[0] += e[0].stepX, w[1] += e[1].stepX, w[2] += e[2].stepX;
  }
}

}  // namespace

void DrawTriangle(const DrawSetup& ds, const Canvas& canvas, Vertex a, Vertex b, Vertex c) {
  int64_t area = Cross(a, b, c);
  if (Culled(ds, area)) return;
  if (area < 0) std::swap(b, c), area = -area;

  const auto [x0, y0, x1, y1] = PixelBox(ds.clip, a, b, c);
  if (x0 >= x1 || y0 >= y1) return;
  FinishClear(ds);

  Edges e = {MakeEdge(b, c, x0, y0), MakeEdge(c, a, x0, y0), MakeEdge(a, b, x0, y0)};
  const AttributeGradient gs = GradientOf(e, a.s, b.s, c.s), gt = GradientOf(e, a.t, b.t, c.t);
  const Sampling sm =
      ChooseSampling(ds, Footprint(TexelStep(gs.perX, area), TexelStep(gt.perX, area),
                                   TexelStep(gs.perY, area), TexelStep(gt.perY, area)));
  // A turned sprite, the usual triangle here: one colour times the texel over the destination.
  const bool sprite = a.colour == b.colour && b.colour == c.colour && ds.mode == BlendMode::Over &&
                      ModulatesTextureByDiffuse(ds.stage);
  const bool clampedPoint = sm.filter != TEXF_LINEAR && sm.blend == 0 &&
                            ds.addressU == TADDRESS_CLAMP && ds.addressV == TADDRESS_CLAMP;

  for (int64_t y = y0; y < y1; ++y) {
    // Only the pixels all three edges cover are visited, found by dividing rather than by
    // testing each pixel of the box.
    int64_t lo = 0, hi = x1 - x0 - 1;
    for (const EdgeFunction& ed : e) CoveredRange(ed, ed.value, lo, hi);
    if (lo <= hi) {
      Weights w = {e[0].value + lo * e[0].stepX, e[1].value + lo * e[1].stepX,
                   e[2].value + lo * e[2].stepX};
      Stepper s = Interpolation(w, a.s, b.s, c.s, gs, area);
      Stepper t = Interpolation(w, a.t, b.t, c.t, gt, area);
      uint32_t* row = canvas.Row(y);
      if (sprite)
        DrawSpriteSpan(ds, sm, clampedPoint, a.colour, row, canvas.width, x0 + lo, x0 + hi, s, t);
      else
        DrawShadedSpan(ds, sm, e, a, b, c, area, row, x0 + lo, x0 + hi, w, s, t);
    }
    for (EdgeFunction& ed : e) ed.value += ed.stepY;
  }
}

}  // namespace platform::raster
