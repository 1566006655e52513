// The rectangle fast path: a quad that is an axis-aligned rectangle with one colour and
// texture coordinates following the axes is filled by spans, a texel row prepared once and
// blended onto every pixel row that shows it.
#include <algorithm>

#include "platform/cpu/raster_internal.h"
#include "platform/cpu/raster_span.h"

namespace platform::cpu {
namespace {

// Which texel column every pixel column of a rectangle shows.
struct TexelColumns {
  // 4, 2 or 1: pixel i shows texel column first + i / repeat. 0: the scratch columns hold each
  // pixel's column, relative to first.
  size_t repeat;
  uint32_t first, last;  // the texel columns shown, inclusive
};

// The pixels [lo, hi) of a row that change the destination.
struct RowSpan {
  size_t lo, hi;
};

// The pixels of the rectangle with corners a (top-left), b (across) and d (down), clipped. Left
// and top edges are inside, right and bottom ones outside: pixels [ceil(l), ceil(r)).
ClipRect RectanglePixels(const ClipRect& clip, const Vertex& a, const Vertex& b, const Vertex& d) {
  return {std::max(clip.x0, CeilDiv(std::min(a.x, b.x), SUBPIXEL)),
          std::max(clip.y0, CeilDiv(std::min(a.y, d.y), SUBPIXEL)),
          std::min(clip.x1, CeilDiv(std::max(a.x, b.x), SUBPIXEL)),
          std::min(clip.y1, CeilDiv(std::max(a.y, d.y), SUBPIXEL))};
}

// The texture coordinate s of every pixel column from x0 on, along the edge a->b, in mip
// level shift: s(x) = (a.s (b.x - x) + b.s (x - a.x)) / (b.x - a.x) / 2^shift, rounded down.
Stepper ColumnCoordinates(const Vertex& a, const Vertex& b, int64_t x0, uint32_t shift = 0) {
  int64_t px = x0 * SUBPIXEL;
  return Stepper(int128{a.s} * (b.x - px) + int128{b.s} * (px - a.x),
                 int128{SUBPIXEL} * (b.s - a.s), (b.x - a.x) * (int64_t{1} << shift));
}

// The texture coordinate t of every pixel row from y0 on, along the edge a->d.
Stepper RowCoordinates(const Vertex& a, const Vertex& d, int64_t y0, uint32_t shift = 0) {
  int64_t py = y0 * SUBPIXEL;
  return Stepper(int128{a.t} * (d.y - py) + int128{d.t} * (py - a.y),
                 int128{SUBPIXEL} * (d.t - a.t), (d.y - a.y) * (int64_t{1} << shift));
}

// Whether a prepared value leaves the destination as it is.
inline bool Invisible(BlendMode mode, uint32_t prepared) {
  return (mode == BlendMode::Over && (prepared >> 24) == 255) ||
         (mode == BlendMode::Add && (prepared & 0xFFFFFF) == 0);
}

// One texel made ready for its span kernel: shaded and, for Over, premultiplied with the
// inverse alpha on top. The same arithmetic as BlendGeneric, so the pixels agree.
template <bool OVER>
inline uint32_t Prepare(const Stage0& st, uint32_t texel, uint32_t diffuse) {
  uint32_t s = Shade(st, texel, diffuse);
  if constexpr (!OVER) return s;
  uint32_t a = s >> 24;
  return PackArgb(255 - a, Mul8(Channel(s, 16), a), Mul8(Channel(s, 8), a), Mul8(Channel(s, 0), a));
}

// One row of pixels from its prepared texels: pixel i shows texel column[i]; repeat, when
// not 0, says that this is texel i / repeat.
// n is a multiple of repeat; without a repeat, column holds each pixel's texel.
void ExpandTexels(uint32_t* out, const uint32_t* texels, const uint32_t* column, size_t n,
                  size_t repeat) {
  if (repeat) {
    RepeatSpan(out, texels, n / repeat, repeat);
    return;
  }
  for (size_t i = 0; i < n; ++i) out[i] = texels[column[i]];
}

// Filtered rectangles (bilinear, or blending two mip levels): the texture coordinates of
// every pixel column and row stepped exactly, then the same sampling, shading and blending
// as the triangle path.
void FillRectangleSampled(const DrawSetup& ds, const Canvas& canvas, RectangleScratch& scratch,
                          const Sampling& sm, const Vertex& a, const Vertex& b, const Vertex& d) {
  const auto [x0, y0, x1, y1] = RectanglePixels(ds.clip, a, b, d);
  if (x0 >= x1 || y0 >= y1) return;
  size_t n = size_t(x1 - x0);
  std::vector<int64_t>& coordinates = scratch.coordinates;
  coordinates.resize(n);
  Stepper sx = ColumnCoordinates(a, b, x0);
  for (size_t i = 0; i < n; ++i, sx.Step()) coordinates[i] = sx.Value();
  Stepper ty = RowCoordinates(a, d, y0);
  for (int64_t y = y0; y < y1; ++y, ty.Step()) {
    uint32_t* dst = canvas.Row(y) + x0;
    for (size_t i = 0; i < n; ++i) {
      uint32_t src = Shade(ds.stage, SampleAt(ds, sm, coordinates[i], ty.Value()), a.colour);
      dst[i] = StorePixel(ds, BlendPixel(ds, src, dst[i]));
    }
  }
}

// A sprite at a whole multiple of its size, inside the texture, shows texel first + i / repeat
// at pixel i: s steps by exactly 1 / repeat texel and starts in the first pixel of a texel.
// Any other gets the texel column of each pixel in columns.
TexelColumns MapTexelColumns(const DrawSetup& ds, const TextureView& tex, Stepper sx, size_t n,
                             std::vector<uint32_t>& columns) {
  for (unsigned shift : {2u, 1u, 0u}) {
    int64_t r = int64_t{1} << shift;
    if (sx.dr != 0 || sx.quotientStep * r != TEXEL_ONE) continue;
    int64_t first = sx.Value() >> 16, last = first + int64_t(n) / r - 1;
    if (int64_t(n) % r == 0 && (sx.Value() & (TEXEL_ONE - 1)) < sx.quotientStep && first >= 0 &&
        last < int64_t{tex.width})
      return {size_t(r), uint32_t(first), uint32_t(last)};
    break;
  }
  columns.resize(n);
  uint32_t minColumn = UINT32_MAX, maxColumn = 0;
  for (size_t i = 0; i < n; ++i, sx.Step()) {
    uint32_t column = Address(sx.Value() >> 16, tex.width, ds.addressU);
    columns[i] = column;
    minColumn = std::min(minColumn, column);
    maxColumn = std::max(maxColumn, column);
  }
  for (uint32_t& column : columns) column -= minColumn;
  return {0, minColumn, maxColumn};
}

// Prepares the texels of one texture row that a rectangle shows into values and returns
// the range of them that changes the destination.
std::pair<size_t, size_t> PrepareTexels(const DrawSetup& ds, const uint32_t* texels,
                                        uint32_t diffuse, bool modulate,
                                        std::vector<uint32_t>& values) {
  size_t count = values.size();
  bool over = ds.mode == BlendMode::Over;
  uint32_t* out = values.data();
  if (modulate) {
    ModulateSpan(texels, out, count, diffuse, over);
  } else if (over) {
    for (size_t i = 0; i < count; ++i) out[i] = Prepare<true>(ds.stage, texels[i], diffuse);
  } else {
    for (size_t i = 0; i < count; ++i) out[i] = Prepare<false>(ds.stage, texels[i], diffuse);
  }
  // Transparent (Over) or black (Add) texels at either end change nothing: the texels
  // [first, last) are the ones to draw.
  size_t first = 0, last = count;
  if (ds.mode == BlendMode::Over) {
    while (first < last && (out[first] >> 24) == 255) ++first;
    while (last > first && (out[last - 1] >> 24) == 255) --last;
  } else if (ds.mode == BlendMode::Add) {
    while (first < last && (out[first] & 0xFFFFFF) == 0) ++first;
    while (last > first && (out[last - 1] & 0xFFFFFF) == 0) --last;
  }
  return {first, last};
}

// How a rectangle's rows are drawn, decided once per rectangle.
struct RowPlan {
  TextureView tex;  // the mip level shown
  TexelColumns columns;
  size_t n;       // pixels per row
  bool modulate;  // stage 0 is texture times diffuse: the span kernel shades
  bool direct;    // blended straight from the prepared texels, without a row of pixels
  uint32_t diffuse;
};

// One texel row of the rectangle made ready: prepared texels in scratch.values and, unless
// the row blends straight from them, one prepared value per pixel in scratch.row.
RowSpan PrepareRow(const DrawSetup& ds, const RowPlan& plan, uint32_t texRow,
                   RectangleScratch& scratch) {
  const uint32_t* src = plan.tex.texels + size_t{texRow} * plan.tex.width + plan.columns.first;
  auto [first, last] = PrepareTexels(ds, src, plan.diffuse, plan.modulate, scratch.values);
  if (first >= last) return {0, 0};
  const size_t repeat = plan.columns.repeat, n = plan.n;
  if (plan.direct) return {first * repeat, last * repeat};
  ExpandTexels(scratch.row.data(), scratch.values.data(), scratch.columns.data(), n, repeat);
  if (repeat) return {first * repeat, last * repeat};
  size_t lo = 0, hi = n;
  while (lo < hi && Invisible(ds.mode, scratch.row[lo])) ++lo;
  while (hi > lo && Invisible(ds.mode, scratch.row[hi - 1])) --hi;
  return {lo, hi};
}

// Blends a prepared row onto the pixels dst[span.lo, span.hi).
void BlendRow(const DrawSetup& ds, const RowPlan& plan, const RectangleScratch& scratch,
              const RowSpan& span, uint32_t* dst) {
  const auto [lo, hi] = span;
  const uint32_t* values = scratch.values.data();
  const uint32_t* row = scratch.row.data();
  if (plan.direct) {
    if (plan.columns.repeat == 4)
      BlendSpanOverRepeat4(dst + lo, values + lo / 4, (hi - lo) / 4);
    else
      BlendSpanOverRepeat2(dst + lo, values + lo / 2, (hi - lo) / 2);
    return;
  }
  switch (ds.mode) {
    case BlendMode::Over: BlendSpanOver(dst + lo, row + lo, hi - lo); break;
    case BlendMode::Add: BlendSpanAdd(dst + lo, row + lo, hi - lo); break;
    case BlendMode::Copy:
      for (size_t i = lo; i < hi; ++i) dst[i] = row[i] | OPAQUE;
      break;
    default:
      for (size_t i = lo; i < hi; ++i) dst[i] = BlendPixel(ds, row[i], dst[i]);
  }
  if (ds.depth != Depth::Full)
    for (size_t i = lo; i < hi; ++i) dst[i] = Quantise(ds.depth, dst[i]);
}

// Point-sampled rectangles in one mip level: map the columns once, then per texel row
// prepare the span and blend it onto every pixel row that shows that texel row.
void FillRectangle(const DrawSetup& ds, const Canvas& canvas, RectangleScratch& scratch,
                   const Sampling& sm, const Vertex& a, const Vertex& b, const Vertex& d) {
  const auto [x0, y0, x1, y1] = RectanglePixels(ds.clip, a, b, d);
  if (x0 >= x1 || y0 >= y1) return;
  RowPlan plan;
  plan.tex = sm.level;
  plan.n = size_t(x1 - x0);
  plan.columns =
      MapTexelColumns(ds, plan.tex, ColumnCoordinates(a, b, x0, sm.shift), plan.n, scratch.columns);
  plan.modulate = ModulatesTextureByDiffuse(ds.stage);
  // Sprites at two or four pixels a texel, the bulk of a frame, blend straight from the texels.
  plan.direct = (plan.columns.repeat == 4 || plan.columns.repeat == 2) &&
                ds.mode == BlendMode::Over && ds.depth == Depth::Full;
  plan.diffuse = a.colour;
  scratch.values.resize(plan.columns.last - plan.columns.first + 1);
  scratch.row.resize(plan.n);

  Stepper ty = RowCoordinates(a, d, y0, sm.shift);
  uint32_t builtRow = UINT32_MAX;
  RowSpan span{0, 0};
  for (int64_t y = y0; y < y1; ++y, ty.Step()) {
    uint32_t texRow = Address(ty.Value() >> 16, plan.tex.height, ds.addressV);
    if (texRow != builtRow) {
      builtRow = texRow;
      span = PrepareRow(ds, plan, texRow, scratch);
    }
    if (span.lo < span.hi) BlendRow(ds, plan, scratch, span, canvas.Row(y) + x0);
  }
}

}  // namespace

// Recognises the two triangles A-B-C, A-C-D of an axis-aligned rectangle with constant
// colour and texture coordinates following the axes, and fills it by spans.
bool DrawRectangle(const DrawSetup& ds, const Canvas& canvas, RectangleScratch& scratch,
                   const Vertex* p, const Vertex* q) {
  const Vertex &a = p[0], &b = p[1], &c = p[2], &d = q[2];
  if (!(q[0] == a && q[1] == c)) return false;
  if (!(a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x)) return false;
  if (!(a.t == b.t && c.t == d.t && b.s == c.s && a.s == d.s)) return false;
  if (!(a.colour == b.colour && a.colour == c.colour && a.colour == d.colour)) return false;
  int64_t dx = b.x - a.x, dy = d.y - a.y;
  if (dx == 0 || dy == 0) return true;  // no area: nothing to draw either way
  // Both triangles share the winding of the rectangle.
  if (Culled(ds, Cross(a, b, c))) return true;
  // The texel steps for a pixel across and a pixel down; most rectangles are magnified.
  const int128 across = int128{SUBPIXEL} * (b.s - a.s), down = int128{SUBPIXEL} * (d.t - a.t);
  const Sampling sm =
      WithinOneTexel(across, dx) && WithinOneTexel(down, dy)
          ? MagnifiedSampling(ds)
          : ChooseSampling(ds, Footprint(TexelStep(across, dx), 0, 0, TexelStep(down, dy)));
  if (sm.filter == TEXF_LINEAR || sm.blend != 0)
    FillRectangleSampled(ds, canvas, scratch, sm, a, b, d);
  else
    FillRectangle(ds, canvas, scratch, sm, a, b, d);
  return true;
}

}  // namespace platform::cpu
