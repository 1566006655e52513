// The rectangle fast path: a quad that is an axis-aligned rectangle with one colour and
// texture coordinates following the axes is filled by spans, a texel row prepared once and
// blended onto all the pixel rows that show it at once.
#include <algorithm>
#include <utility>

#include "platform/raster/raster_internal.h"
#include "platform/raster/raster_span.h"

namespace platform::raster {
namespace {

// Which texel column every pixel column of a rectangle shows.
struct TexelColumns {
  // A power of two: pixel i shows texel column first + i / repeat. 0: the scratch columns hold
  // each pixel's column, relative to first.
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
  return {std::max(clip.x0, CeilPixel(std::min(a.x, b.x))),
          std::max(clip.y0, CeilPixel(std::min(a.y, d.y))),
          std::min(clip.x1, CeilPixel(std::max(a.x, b.x))),
          std::min(clip.y1, CeilPixel(std::max(a.y, d.y)))};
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
  FinishClear(ds);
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
  // The steps that divide a texel are the powers of two up to one: shifts, not divisions.
  const int64_t q = static_cast<int64_t>(sx.quotientStep);
  if (sx.dr == 0 && sx.quotientStep > 0 && sx.quotientStep <= TEXEL_ONE && (q & (q - 1)) == 0) {
    const int shift = 16 - __builtin_ctzll(static_cast<uint64_t>(q));
    int64_t r = int64_t{1} << shift;
    int64_t first = sx.Value() >> 16, last = first + (int64_t(n) >> shift) - 1;
    if ((int64_t(n) & (r - 1)) == 0 && (sx.Value() & (TEXEL_ONE - 1)) < sx.quotientStep &&
        first >= 0 && last < int64_t{tex.width})
      return {size_t(r), uint32_t(first), uint32_t(last)};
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

// Prepares the texels of one texture row that a rectangle shows into values.
void PrepareTexels(const DrawSetup& ds, const uint32_t* texels, uint32_t diffuse, bool modulate,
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
}

// Transparent (Over) or black (Add) texels at either end change nothing: the prepared texels
// [first, last) are the ones to draw.
std::pair<size_t, size_t> VisibleTexels(BlendMode mode, const std::vector<uint32_t>& values) {
  size_t first = 0, last = values.size();
  if (mode == BlendMode::Over) {
    while (first < last && (values[first] >> 24) == 255) ++first;
    while (last > first && (values[last - 1] >> 24) == 255) --last;
  } else if (mode == BlendMode::Add) {
    while (first < last && (values[first] & 0xFFFFFF) == 0) ++first;
    while (last > first && (values[last - 1] & 0xFFFFFF) == 0) --last;
  }
  return {first, last};
}

// Steps a rectangle's row coordinate t over the rows that show one texel row. When t moves by
// an exact number of 1/65536 texels a row (no remainder to carry), the rows left in the texel
// are counted, not stepped one by one.
class RowRuns {
 public:
  explicit RowRuns(const Stepper& ty)
      : exact_(ty.dr == 0 && ty.quotientStep != 0), step_(static_cast<int64_t>(ty.dq)) {
    int64_t magnitude = step_ < 0 ? -step_ : step_;
    if (exact_ && (magnitude & (magnitude - 1)) == 0)
      shift_ = __builtin_ctzll(static_cast<uint64_t>(magnitude));
  }

  // The rows each texel row after the first shows when t moves by a power of two no larger
  // than one texel a row (each run then starts at the same point within its texel); else 0.
  int64_t RowsPerTexel() const {
    return exact_ && shift_ >= 0 && shift_ <= 16 ? int64_t{1} << (16 - shift_) : 0;
  }
  // Which way t moves through the texel rows.
  int64_t Direction() const { return step_ < 0 ? -1 : 1; }

  // Steps ty to the next texel row, or at most left rows; returns the rows stepped.
  int64_t Advance(Stepper& ty, int64_t left) const {
    if (!exact_) {
      ty.Step();
      return 1;
    }
    const int64_t inTexel = ty.Value() & (TEXEL_ONE - 1), dq = step_;
    // dq > 0: rows k with inTexel + k dq < TEXEL_ONE; dq < 0: rows k with inTexel + k dq >= 0.
    const int64_t room = dq > 0 ? TEXEL_ONE - inTexel + dq - 1 : inTexel;
    const int64_t magnitude = dq > 0 ? dq : -dq;
    int64_t rows = (shift_ >= 0 ? room >> shift_ : room / magnitude) + (dq > 0 ? 0 : 1);
    rows = std::min(rows, left);
    ty.q += static_cast<uint64_t>(rows) * ty.dq;
    return rows;
  }

 private:
  bool exact_;
  int64_t step_;    // t's change a row, exactly when exact_
  int shift_ = -1;  // step_ is plus or minus 1 << shift_
};

// How a rectangle's rows are drawn, decided once per rectangle.
struct RowPlan {
  TextureView tex;  // the mip level shown
  TexelColumns columns;
  size_t n;       // pixels per row
  bool modulate;  // stage 0 is texture times diffuse: the span kernel shades
  bool direct;    // blended straight from the prepared texels, without a row of pixels
  uint32_t diffuse;
};

// One texel row of the rectangle (its texels shown, from the leftmost on) made ready: prepared
// texels in scratch.values and, unless the row blends straight from them, one prepared value
// per pixel in scratch.row.
RowSpan PrepareRow(const DrawSetup& ds, const RowPlan& plan, const uint32_t* texels,
                   RectangleScratch& scratch) {
  const size_t repeat = plan.columns.repeat, n = plan.n;
  PrepareTexels(ds, texels, plan.diffuse, plan.modulate, scratch.values);
  // Blending straight from the texels, the kernel skips clear ones itself: no trimming.
  if (plan.direct) return {0, n};
  auto [first, last] = VisibleTexels(ds.mode, scratch.values);
  if (first >= last) return {0, 0};
  ExpandTexels(scratch.row.data(), scratch.values.data(), scratch.columns.data(), n, repeat);
  if (repeat) return {first * repeat, last * repeat};
  size_t lo = 0, hi = n;
  while (lo < hi && Invisible(ds.mode, scratch.row[lo])) ++lo;
  while (hi > lo && Invisible(ds.mode, scratch.row[hi - 1])) --hi;
  return {lo, hi};
}

// Blends a prepared row onto the pixels [span.lo, span.hi) of rows rows from dst on.
void BlendRows(const DrawSetup& ds, const RowPlan& plan, const RectangleScratch& scratch,
               const RowSpan& span, uint32_t* dst, size_t stride, size_t rows) {
  const auto [lo, hi] = span;
  const uint32_t* row = scratch.row.data();
  if (plan.direct) {
    BlendTexelsOverRows(dst, stride, scratch.values.data(), scratch.values.size(),
                        plan.columns.repeat, rows, ds.depth);
  } else if (ds.mode == BlendMode::Over) {
    BlendSpanOverRows(dst + lo, stride, row + lo, hi - lo, rows, ds.depth);
  } else if (ds.mode == BlendMode::Add) {
    BlendSpanAddRows(dst + lo, stride, row + lo, hi - lo, rows, ds.depth);
  } else {
    for (size_t r = 0; r < rows; ++r) {
      uint32_t* out = dst + r * stride;
      if (ds.mode == BlendMode::Copy)
        for (size_t i = lo; i < hi; ++i) out[i] = StorePixel(ds, row[i] | OPAQUE);
      else
        for (size_t i = lo; i < hi; ++i) out[i] = StorePixel(ds, BlendPixel(ds, row[i], out[i]));
    }
  }
}

// The texel rows, before any addressing, of a rectangle's top and bottom pixel rows, ty being
// the row coordinate at the top and height its rows: t moves one way, so every texel row it
// shows lies between the two.
std::pair<int64_t, int64_t> EndTexelRows(const Stepper& ty, int64_t height) {
  return {ty.Value() >> 16, static_cast<int64_t>(ty.q + uint64_t(height - 1) * ty.dq) >> 16};
}

// The texel rows, from the leftmost texel shown on, of the usual sprite: at a power-of-two
// scale and inside the texture, the runs after the first are perTexel rows each, and there is
// no addressing to do. False for any other rectangle. ty is the row coordinate at the top row;
// height the rectangle's rows.
bool EvenTexelRuns(const RowPlan& plan, Stepper ty, int64_t height, TexelRuns& out) {
  const RowRuns runs(ty);
  const int64_t perTexel = runs.RowsPerTexel();
  if (perTexel == 0 || height <= 0) return false;
  const auto [top, bottom] = EndTexelRows(ty, height);
  if (std::min(top, bottom) < 0 || std::max(top, bottom) >= int64_t{plan.tex.height}) return false;
  const int64_t firstRows = runs.Advance(ty, height), later = height - firstRows;
  out = {plan.tex.texels + plan.columns.first + size_t(top) * plan.tex.width,
         ptrdiff_t(runs.Direction()) * ptrdiff_t(plan.tex.width),
         size_t(firstRows),
         size_t(later >> __builtin_ctzll(uint64_t(perTexel))),
         size_t(perTexel),
         size_t(later & (perTexel - 1))};
  return true;
}

// Calls draw(dst, texels, rows) for each texel row a rectangle shows, from its leftmost texel
// shown on, with the first of the pixel rows showing it, from origin on, and how many they are:
// texel rows found one by one, addressed as the texture's address mode says.
template <typename Draw>
void ForEachAddressedTexelRow(const DrawSetup& ds, const RowPlan& plan, Stepper ty, int64_t height,
                              uint32_t* origin, size_t stride, Draw draw) {
  const RowRuns runs(ty);
  for (int64_t y = 0; y < height;) {
    // The pixel rows showing one texel row follow each other, as t moves one way only (beyond
    // the texture's edge several texel rows clamp to the same one).
    const uint32_t texRow = Address(ty.Value() >> 16, plan.tex.height, ds.addressV);
    int64_t end = y;
    do {
      end += runs.Advance(ty, height - end);
    } while (end < height && Address(ty.Value() >> 16, plan.tex.height, ds.addressV) == texRow);
    draw(origin + size_t(y) * stride,
         plan.tex.texels + size_t{texRow} * plan.tex.width + plan.columns.first, size_t(end - y));
    y = end;
  }
}

// The same for any rectangle, the usual sprite's rows described at once.
template <typename Draw>
void ForEachTexelRow(const DrawSetup& ds, const RowPlan& plan, Stepper ty, int64_t height,
                     uint32_t* origin, size_t stride, Draw draw) {
  if (TexelRuns even; EvenTexelRuns(plan, ty, height, even))
    return ForEachRun(origin, stride, even, draw);
  ForEachAddressedTexelRow(ds, plan, ty, height, origin, stride, draw);
}

// Whether a rectangle replaces every pixel it draws with an opaque one, whatever was there:
// texture times diffuse, blended over, from opaque texels only, inside the texture.
bool CoversOpaquely(const DrawSetup& ds, const RowPlan& plan, const Stepper& ty, int64_t height) {
  if (!(plan.modulate && ds.mode == BlendMode::Over && plan.diffuse >> 24 == 255)) return false;
  const auto [top, bottom] = EndTexelRows(ty, height);
  const int64_t first = std::min(top, bottom), last = std::max(top, bottom);
  return first >= 0 && last < int64_t{plan.tex.height} &&
         plan.tex.Opaque(plan.columns.first, plan.columns.last + 1, uint32_t(first),
                         uint32_t(last + 1));
}

// Point-sampled rectangles in one mip level: map the columns once, then per texel row prepare
// the span and blend it onto all the pixel rows that show that texel row at once.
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
  // Sprites at a whole multiple of their size, the bulk of a frame, blend straight from the texels.
  plan.direct = plan.columns.repeat != 0 && ds.mode == BlendMode::Over;
  plan.diffuse = a.colour;
  scratch.values.resize(plan.columns.last - plan.columns.first + 1);
  if (!plan.direct) scratch.row.resize(plan.n);

  uint32_t* const origin = canvas.Row(y0) + x0;
  const Stepper ty = RowCoordinates(a, d, y0, sm.shift);
  const bool opaque = CoversOpaquely(ds, plan, ty, y1 - y0);
  if (ds.clear != nullptr) {
    if (opaque)
      ds.clear->Cover(x0, x1, y0, y1);
    else
      ds.clear->Finish();
  }
  if (plan.direct && plan.modulate) {
    // The bulk of a frame: sprites at a whole multiple of their size, texture times diffuse,
    // modulated as they are blended, all their texel rows in one kernel call. Background tiles
    // are opaque throughout: their pixels are replaced, not blended.
    const auto kernel = opaque ? ModulateOpaqueTexelRuns : ModulateTexelRunsOverRows;
    const size_t count = scratch.values.size(), repeat = plan.columns.repeat;
    if (TexelRuns even; EvenTexelRuns(plan, ty, y1 - y0, even)) {
      kernel(origin, canvas.width, even, count, repeat, plan.diffuse, ds.depth);
    } else {
      ForEachAddressedTexelRow(ds, plan, ty, y1 - y0, origin, canvas.width,
                               [&](uint32_t* dst, const uint32_t* texels, size_t rows) {
                                 kernel(dst, canvas.width, TexelRuns{texels, 0, rows, 0, 0, 0},
                                        count, repeat, plan.diffuse, ds.depth);
                               });
    }
    return;
  }
  ForEachTexelRow(ds, plan, ty, y1 - y0, origin, canvas.width,
                  [&](uint32_t* dst, const uint32_t* texels, size_t rows) {
                    const RowSpan span = PrepareRow(ds, plan, texels, scratch);
                    if (span.lo < span.hi)
                      BlendRows(ds, plan, scratch, span, dst, canvas.width, rows);
                  });
}

}  // namespace

// Recognises in the corners of triangles a-b-c, a-c-d an axis-aligned rectangle with constant
// colour and texture coordinates following the axes, and fills it by spans.
bool DrawRectangle(const DrawSetup& ds, const Canvas& canvas, RectangleScratch& scratch,
                   const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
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

}  // namespace platform::raster
