// The dialog manager's layout, behaviour and picture. The look is the classic grey one: raised
// push buttons, the default one framed in black, etched group boxes, round radio buttons and a
// dotted frame round the focused control.
#include "platform/dialogs/dialog_box.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/raster/raster_device.h"
#include "platform/text/font.h"

namespace platform::dialogs {

namespace {

// Colours are ARGB with full alpha, because Paint blends by alpha. LIGHT also serves as the
// neutral vertex colour that leaves a texture's own colours unchanged.
constexpr uint32_t FACE = 0xFFD4D0C8u;
constexpr uint32_t LIGHT = 0xFFFFFFFFu;
constexpr uint32_t SHADOW = 0xFF808080u;
constexpr uint32_t DARK = 0xFF404040u;
constexpr uint32_t BLACK = 0xFF000000u;
constexpr uint32_t TEXT = 0xFF000000u;
// In pixels and odd, so the centre, 6.5, falls in the middle of pixel 6.
constexpr int32_t RADIO_SIZE = 13;
constexpr int32_t RADIO_GAP = 4;  // between the circle and the text
constexpr int32_t POINTS_PER_INCH = 72;
constexpr int32_t PIXELS_PER_INCH = 96;
constexpr uint32_t SHIFTJIS_CHARSET = 128;
// Both cases of the 26 letters: the average character width is taken from the advance of this
// string.
constexpr const char* ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Other stands for button kinds that are not handled: they stay in the control list and can be
// found by id, but are neither painted nor focused.
enum class Kind { Push, DefaultPush, GroupBox, Radio, Static, Other };

Kind KindOf(const DialogItem& item) {
  if (item.controlClass == ControlClass::Static) return Kind::Static;
  switch (item.style & BUTTON_KIND_MASK) {
    case BUTTON_PUSH: return Kind::Push;
    case BUTTON_DEFAULT_PUSH: return Kind::DefaultPush;
    case BUTTON_GROUP_BOX: return Kind::GroupBox;
    case BUTTON_AUTO_RADIO: return Kind::Radio;
    default: return Kind::Other;
  }
}

bool IsPush(Kind kind) { return kind == Kind::Push || kind == Kind::DefaultPush; }

// The id is cut to 16 bits so that a negative one cannot spill into the notification: -1 becomes
// 0xFFFF.
uint32_t Command(int32_t id, uint32_t notification) {
  return (static_cast<uint32_t>(id) & 0xFFFFu) | notification << 16;
}

// A radio button's circle: a grey ring round a white (or, held down, grey) face, a black dot
// when checked; anti-aliased by 4 x 4 samples a pixel.
Texture* MakeRadio(bool checked, bool held) {
  // Starts as transparent black, which is what the corner pixels without a covered sample keep.
  std::vector<uint32_t> argb(RADIO_SIZE * RADIO_SIZE);
  const double centre = RADIO_SIZE / 2.0;
  for (int32_t y = 0; y < RADIO_SIZE; ++y) {
    for (int32_t x = 0; x < RADIO_SIZE; ++x) {
      double r = 0, g = 0, b = 0;
      int covered = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const double dx = x + (sx + 0.5) / 4 - centre, dy = y + (sy + 0.5) / 4 - centre;
          const double d = std::sqrt(dx * dx + dy * dy);
          if (d > centre) continue;
          // Two rings, each one pixel thick: beyond 5.5 the outer one, from 4.5 to 5.5 the inner
          // one. The sign of dx + dy splits them along the diagonal, dark at the upper left and
          // light at the lower right, which makes the circle look sunken.
          uint32_t c = d > centre - 1.0   ? (dx + dy < 0 ? SHADOW : LIGHT)
                       : d > centre - 2.0 ? (dx + dy < 0 ? DARK : FACE)
                       : held             ? FACE
                                          : LIGHT;
          if (checked && d <= 2.5) c = BLACK;
          r += c >> 16 & 0xFF;
          g += c >> 8 & 0xFF;
          b += c & 0xFF;
          ++covered;
        }
      }
      if (covered == 0) continue;
      // Averages over the covered samples rather than all 16, so an edge pixel keeps its full
      // colour and alpha alone carries the coverage. With 8 of 16 samples covered, alpha is 8 *
      // 255 / 16 = 127.
      const auto channel = [covered](double sum) {
        return static_cast<uint32_t>(std::lround(sum / covered));
      };
      const uint32_t alpha = static_cast<uint32_t>(covered * 255 / 16);
      argb[static_cast<size_t>(y * RADIO_SIZE + x)] =
          alpha << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
  }
  return raster::CreateRasterTexture(RADIO_SIZE, RADIO_SIZE, argb.data(), 1);
}

// Sides are raised to at least 1, so an empty size still describes a real buffer.
PresentParameters BufferOf(int32_t width, int32_t height) {
  PresentParameters p;
  p.backBufferWidth = static_cast<uint32_t>(std::max(1, width));
  p.backBufferHeight = static_cast<uint32_t>(std::max(1, height));
  p.backBufferFormat = PixelFormat::X8R8G8B8;
  p.windowed = true;
  return p;
}

}  // namespace

// One visible control of the template, its rect already in pixels. The style is kept for the
// STYLE_GROUP and STYLE_TABSTOP tests of keyboard navigation.
struct DialogBox::Control {
  int32_t id;
  Kind kind;
  uint32_t style;
  std::string text;  // Shift-JIS, as our fonts take it
  PixelRect rect;
  bool checked = false;
};

// Multiplies in 64 bits, then divides, rounding halves away from zero: 7 * 6 / 4 is 10.5 and gives
// (84 + 4) / 8 = 11, and -7 gives -11. A zero denominator gives 0, and a result beyond 32 bits is
// clamped.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return 0;
  const int64_t product = int64_t{number} * numerator;
  const int64_t d = denominator;
  const bool negative = (product < 0) != (d < 0);
  const int64_t magnitude =
      ((product < 0 ? -product : product) * 2 + (d < 0 ? -d : d)) / (2 * (d < 0 ? -d : d));
  const int64_t result = negative ? -magnitude : magnitude;
  return static_cast<int32_t>(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

// With base units of 6 by 12, a width of 50 becomes 75 pixels and a height of 14 becomes 21.
// Position and size are rounded separately, so a right edge can differ by a pixel from rounding x
// + width at once.
PixelRect ToPixels(const DialogBaseUnits& units, int32_t x, int32_t y, int32_t width,
                   int32_t height) {
  return {MulDiv(x, units.x, 4), MulDiv(y, units.y, 8), MulDiv(width, units.x, 4),
          MulDiv(height, units.y, 8)};
}

// The returned description points into *face, so the caller must keep that string alive and
// unchanged for as long as it uses the description.
FontDesc DialogFontDesc(const DialogTemplate& dialogTemplate, std::string* face) {
  *face = text::EncodeShiftJis(dialogTemplate.faceName != nullptr ? dialogTemplate.faceName : "");
  FontDesc desc;
  // Negative: the em, as a point size is.
  desc.height = -MulDiv(dialogTemplate.pointSize, PIXELS_PER_INCH, POINTS_PER_INCH);
  desc.charSet = dialogTemplate.language == LANGUAGE_JAPANESE ? SHIFTJIS_CHARSET : 0;
  desc.faceName = face->c_str();
  return desc;
}

// The order matters: the font needs a device, the pixel size needs the font's measures, and so the
// device starts at 1 by 1 and is reset once the size is known.
DialogBox::DialogBox(const DialogTemplate& dialogTemplate, DialogProcedure procedure,
                     DialogHandle handle)
    : procedure_(procedure),
      handle_(handle),
      caption_(dialogTemplate.caption != nullptr ? dialogTemplate.caption : "") {
  device_ = raster::CreateRasterDevice(BufferOf(1, 1), nullptr);
  std::string face;
  const FontDesc desc = DialogFontDesc(dialogTemplate, &face);
  // Without DIALOG_SETFONT, or when the font cannot be made, font_ stays null and units_ keeps its
  // initial value: the layout still works, but no text is drawn.
  if (device_ != nullptr && (dialogTemplate.style & DIALOG_SETFONT) != 0 &&
      Succeeded(text::CreateFont(device_, desc, &font_)) && font_ != nullptr) {
    // The average width of the 52 letters, rounded to the nearest pixel: an advance of 312 gives
    // 312 / 26 = 12, then (12 + 1) / 2 = 6.
    units_ = {(text::TextAdvance(font_, ALPHABET, std::strlen(ALPHABET)) / 26 + 1) / 2,
              text::FontCellHeight(font_)};
  }
  for (const DialogItem& item : dialogTemplate.items) {
    Control control{item.id, KindOf(item), item.style,
                    text::EncodeShiftJis(item.text != nullptr ? item.text : ""),
                    ToPixels(units_, item.x, item.y, item.width, item.height)};
    // Hidden controls are dropped for good, so Find, Check and the keyboard do not know them
    // either. Indices such as focus_ and pressed_ count the visible controls, not the template's
    // items.
    if ((item.style & STYLE_VISIBLE) != 0) controls_.push_back(std::move(control));
  }
  const PixelRect client = ToPixels(units_, 0, 0, dialogTemplate.width, dialogTemplate.height);
  width_ = std::max(1, client.width);
  height_ = std::max(1, client.height);
  if (device_ != nullptr) device_->Reset(BufferOf(width_, height_));
  const uint32_t white = LIGHT;
  // One white texel that Fill stretches over a rectangle and tints with the vertex colour.
  white_ = raster::CreateRasterTexture(1, 1, &white, 1);
  // PaintRadio relies on this order: 0 unchecked, 1 checked, 2 held down. The held picture has no
  // dot, even for a checked button.
  radio_[0] = MakeRadio(false, false);
  radio_[1] = MakeRadio(true, false);
  radio_[2] = MakeRadio(false, true);
}

// The device goes last, since the font was created on it.
DialogBox::~DialogBox() {
  if (font_ != nullptr) font_->Release();
  for (Texture* texture : radio_) {
    if (texture != nullptr) texture->Release();
  }
  if (white_ != nullptr) white_->Release();
  if (device_ != nullptr) device_->Release();
}

// InitDialog goes out before the focus is chosen, because the procedure may check a radio button
// there, and the checked one is its group's tab stop. A focus set earlier gives way to the first
// tab stop found.
void DialogBox::Start(intptr_t parameter) {
  Send({DialogMessageKind::InitDialog, 0, parameter});
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (TabStop(i)) {
      focus_ = static_cast<int32_t>(i);
      break;
    }
  }
  dirty_ = true;
}

// Calls the procedure at once, inside the input method that led here, and drops its answer: an
// unhandled message has no default action.
void DialogBox::Send(const DialogMessage& message) {
  if (procedure_ != nullptr) procedure_(handle_, message);
}

// Linear search in template order; with duplicate ids the first control wins. Null when there is
// no such id.
DialogBox::Control* DialogBox::Find(int32_t id) {
  for (Control& control : controls_) {
    if (control.id == id) return &control;
  }
  return nullptr;
}

// The cast is sound because the other Find changes nothing; the result becomes const again on
// return.
const DialogBox::Control* DialogBox::Find(int32_t id) const {
  return const_cast<DialogBox*>(this)->Find(id);
}

// Group boxes and static texts are passed over, so a radio button inside a group box is hit
// although the box covers the same point. Where focusable controls overlap, the earlier one wins.
int32_t DialogBox::At(int32_t x, int32_t y) const {
  for (size_t i = 0; i < controls_.size(); ++i) {
    if (Focusable(i) && controls_[i].rect.Contains(x, y)) return static_cast<int32_t>(i);
  }
  return -1;
}

// STYLE_TABSTOP plays no part here: the mouse and the arrow keys also reach controls at which Tab
// does not stop.
bool DialogBox::Focusable(size_t index) const {
  const Kind kind = controls_[index].kind;
  return IsPush(kind) || kind == Kind::Radio;
}

// A radio group is one stop, at its checked button (its first when none is checked).
bool DialogBox::TabStop(size_t index) const {
  const Control& control = controls_[index];
  if (!Focusable(index)) return false;
  if (control.kind != Kind::Radio) return (control.style & STYLE_TABSTOP) != 0;
  const size_t start = GroupStart(index), end = GroupEnd(index);
  // controls_.size() stands for "none found yet", being one past the last valid index.
  size_t first = controls_.size(), checked = controls_.size();
  for (size_t i = start; i < end; ++i) {
    if (controls_[i].kind != Kind::Radio) continue;
    if (first == controls_.size()) first = i;
    if (controls_[i].checked && checked == controls_.size()) checked = i;
  }
  return index == (checked != controls_.size() ? checked : first);
}

// A group runs from a control with STYLE_GROUP (or the first control) to the next such control.
size_t DialogBox::GroupStart(size_t index) const {
  while (index > 0 && (controls_[index].style & STYLE_GROUP) == 0) --index;
  return index;
}

// The end is exclusive. The search begins after index, so a control's own STYLE_GROUP does not end
// its group. With STYLE_GROUP on 0, 2 and 5, index 3 belongs to the group from 2 up to, not
// including, 5.
size_t DialogBox::GroupEnd(size_t index) const {
  ++index;
  while (index < controls_.size() && (controls_[index].style & STYLE_GROUP) == 0) ++index;
  return index;
}

void DialogBox::FocusOn(size_t index) {
  if (focus_ != static_cast<int32_t>(index)) dirty_ = true;
  focus_ = static_cast<int32_t>(index);
}

// The radio group is updated before the message is sent, so a procedure that asks for the checked
// state while handling the Command sees the new choice. Other kinds in the group are left alone.
void DialogBox::Click(size_t index) {
  Control& control = controls_[index];
  if (control.kind == Kind::Radio) {
    for (size_t i = GroupStart(index); i < GroupEnd(index); ++i) {
      if (controls_[i].kind == Kind::Radio) controls_[i].checked = i == index;
    }
    dirty_ = true;
  }
  Send({DialogMessageKind::Command, Command(control.id, NOTIFY_CLICKED), 0});
}

void DialogBox::Press(size_t index) {
  FocusOn(index);
  Click(index);
}

// Walks round the controls from the focused one, at most one full turn. When the focused control
// is the only stop, the last step comes back to it and nothing changes.
void DialogBox::TabFrom(bool backwards) {
  const size_t count = controls_.size();
  if (count == 0) return;
  // Without a focus, the start is chosen so that the first step lands on control 0 going forwards,
  // or on the last one going backwards.
  size_t at = focus_ >= 0 ? static_cast<size_t>(focus_) : (backwards ? 0 : count - 1);
  for (size_t step = 0; step < count; ++step) {
    // Adding count - 1 steps back by one without taking an unsigned 0 below zero.
    at = backwards ? (at + count - 1) % count : (at + 1) % count;
    if (TabStop(at)) {
      FocusOn(at);
      return;
    }
  }
}

// Moves within the focused control's group and wraps at its ends: in a group from 2 to 5,
// exclusive, forwards from 4 gives 2 + (2 + 1) % 3 = 2. Push buttons only take the focus.
void DialogBox::ArrowFrom(bool backwards) {
  if (focus_ < 0) return;
  const size_t start = GroupStart(static_cast<size_t>(focus_)),
               end = GroupEnd(static_cast<size_t>(focus_));
  const size_t count = end - start;
  size_t at = static_cast<size_t>(focus_);
  for (size_t step = 1; step < count; ++step) {
    at = start + (backwards ? (at - start + count - 1) % count : (at - start + 1) % count);
    if (!Focusable(at)) continue;
    FocusOn(at);
    // Arriving on a radio button also selects it and sends its Command, as a mouse click would.
    if (controls_[at].kind == Kind::Radio) Click(at);
    return;
  }
}

// The push button Enter presses: the focused one, else the template's default one.
const DialogBox::Control* DialogBox::CurrentDefault() const {
  if (focus_ >= 0 && IsPush(controls_[static_cast<size_t>(focus_)].kind))
    return &controls_[static_cast<size_t>(focus_)];
  for (const Control& control : controls_) {
    if (control.kind == Kind::DefaultPush) return &control;
  }
  return nullptr;
}

// Pressing sends nothing yet. The control is remembered in pressed_, and the click happens in
// MouseUp, so the person can still slide off and let go.
void DialogBox::MouseDown(int32_t x, int32_t y) {
  const int32_t index = At(x, y);
  if (index < 0) return;
  FocusOn(static_cast<size_t>(index));
  pressed_ = index;
  pressedInside_ = true;
  dirty_ = true;
}

// Follows the control pressed first, whatever lies under the mouse now, and asks for a repaint
// just when the mouse crosses that control's edge.
void DialogBox::MouseMove(int32_t x, int32_t y) {
  if (pressed_ < 0) return;
  const bool inside = controls_[static_cast<size_t>(pressed_)].rect.Contains(x, y);
  if (inside != pressedInside_) dirty_ = true;
  pressedInside_ = inside;
}

// pressed_ is cleared before Click, so the control no longer counts as held while the procedure
// runs. Letting go outside the control cancels the click.
void DialogBox::MouseUp(int32_t x, int32_t y) {
  if (pressed_ < 0) return;
  const size_t index = static_cast<size_t>(pressed_);
  pressed_ = -1;
  dirty_ = true;
  if (controls_[index].rect.Contains(x, y)) Click(index);
}

// Tab and the arrows follow key repeat, while Space, Return and Escape act once per press, so a
// held key does not send a stream of commands.
void DialogBox::KeyDown(uint32_t key, bool shift, bool repeat) {
  switch (key) {
    case DIALOG_KEY_TAB: TabFrom(shift); break;
    case DIALOG_KEY_LEFT:
    case DIALOG_KEY_UP: ArrowFrom(true); break;
    case DIALOG_KEY_RIGHT:
    case DIALOG_KEY_DOWN: ArrowFrom(false); break;
    case DIALOG_KEY_SPACE:
      if (!repeat && focus_ >= 0) Press(static_cast<size_t>(focus_));
      break;
    case DIALOG_KEY_RETURN:
      if (repeat) break;
      // Enter sends the button's Command without moving the focus to it. With no push button to
      // choose, ID_OK is sent, whether or not a control has that id.
      if (const Control* button = CurrentDefault()) {
        Send({DialogMessageKind::Command, Command(button->id, NOTIFY_CLICKED), 0});
      } else {
        Send({DialogMessageKind::Command, Command(ID_OK, NOTIFY_CLICKED), 0});
      }
      break;
    case DIALOG_KEY_ESCAPE:
      if (!repeat) Send({DialogMessageKind::Command, Command(ID_CANCEL, NOTIFY_CLICKED), 0});
      break;
    default: break;
  }
}

// Closing is a request, the same message as Escape: the dialog goes on until it is ended.
void DialogBox::CloseBox() {
  Send({DialogMessageKind::Command, Command(ID_CANCEL, NOTIFY_CLICKED), 0});
}

// The flag is set before the message goes out, so a nested call returns at once and the procedure
// gets Destroy at most once.
void DialogBox::Destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  Send({DialogMessageKind::Destroy, 0, 0});
}

// Just records the result, and the first one stands; no message is sent and nothing is released
// here.
void DialogBox::End(int32_t result) {
  if (ended_) return;
  ended_ = true;
  result_ = result;
}

// Sets this one button: unlike Click, it neither unchecks the rest of the group nor sends a
// Command. Should two be checked, TabStop takes the first.
void DialogBox::Check(int32_t id, bool checked) {
  Control* control = Find(id);
  if (control == nullptr || control->kind != Kind::Radio) return;
  control->checked = checked;
  dirty_ = true;
}

bool DialogBox::Checked(int32_t id) const {
  const Control* control = Find(id);
  return control != nullptr && control->checked;
}

// 0 means that no control has the focus.
int32_t DialogBox::FocusId() const {
  return focus_ >= 0 ? controls_[static_cast<size_t>(focus_)].id : 0;
}

PixelRect DialogBox::ControlRect(int32_t id) const {
  const Control* control = Find(id);
  return control != nullptr ? control->rect : PixelRect{};
}

// --- the picture ---

void DialogBox::Quad(Texture* texture, int32_t x, int32_t y, int32_t width, int32_t height,
                     uint32_t colour) {
  // Needs a device, which Paint makes sure of before any painting. The texture spans the whole
  // rectangle and is multiplied by colour; the two triangles share the diagonal from top left to
  // bottom right.
  device_->SetTexture(0, texture);
  const float l = static_cast<float>(x), t = static_cast<float>(y);
  const float r = l + static_cast<float>(width), b = t + static_cast<float>(height);
  const SpriteVertex tl{l, t, 0, 1, colour, 0, 0, 0}, tr{r, t, 0, 1, colour, 0, 1, 0};
  const SpriteVertex br{r, b, 0, 1, colour, 0, 1, 1}, bl{l, b, 0, 1, colour, 0, 0, 1};
  const SpriteVertex quad[6] = {tl, tr, br, tl, br, bl};
  device_->DrawTriangleList(2, quad, sizeof(SpriteVertex));
}

// Empty and negative sizes draw nothing, so callers may shrink a small rectangle below zero
// without checking.
void DialogBox::Fill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour) {
  if (width > 0 && height > 0) Quad(white_, x, y, width, height, colour);
}

// The four strips meet without overlapping. The top right and bottom left corners take the
// bottomRight colour. For 10 by 6 pixels the strips cover 9 + 4 + 10 + 5 = 28, the whole border
// once.
void DialogBox::Frame(const PixelRect& rect, uint32_t topLeft, uint32_t bottomRight) {
  Fill(rect.x, rect.y, rect.width - 1, 1, topLeft);
  Fill(rect.x, rect.y + 1, 1, rect.height - 2, topLeft);
  Fill(rect.x, rect.y + rect.height - 1, rect.width, 1, bottomRight);
  Fill(rect.x + rect.width - 1, rect.y, 1, rect.height - 1, bottomRight);
}

void DialogBox::Text(const std::string& sjis, const PixelRect* clip, int32_t x, int32_t y,
                     uint32_t colour) {
  if (font_ == nullptr || sjis.empty()) return;
  // Cut at the control's right and bottom edges, as the classic controls cut a long text.
  Rect rect{x, y, clip != nullptr ? clip->x + clip->width : x,
            clip != nullptr ? clip->y + clip->height : y};
  // Without a clip the rectangle has no extent and gives just the starting point, so TEXT_NOCLIP
  // is what lets the text show.
  font_->DrawText(sjis.c_str(), -1, rect, clip != nullptr ? 0 : TEXT_NOCLIP, colour);
}

// Black on every second pixel, counted from the left or top end, so opposite sides have their dots
// in step.
void DialogBox::FocusRect(const PixelRect& rect) {
  for (int32_t x = rect.x; x < rect.x + rect.width; x += 2) {
    Fill(x, rect.y, 1, 1, BLACK);
    Fill(x, rect.y + rect.height - 1, 1, 1, BLACK);
  }
  for (int32_t y = rect.y; y < rect.y + rect.height; y += 2) {
    Fill(rect.x, y, 1, 1, BLACK);
    Fill(rect.x + rect.width - 1, y, 1, 1, BLACK);
  }
}

// How a control is painted besides its kind and place: its state and its text's size.
struct DialogBox::Look {
  bool focused;
  bool held;        // pressed with the mouse still over it
  int32_t cell;     // the font's line height
  int32_t advance;  // the text's width
};

// The control is recognised by its address, so it must be the element of controls_ itself; a copy
// would never look focused or held.
void DialogBox::PaintControl(const Control& control) {
  const auto is = [&](int32_t index) {
    return index >= 0 && &controls_[static_cast<size_t>(index)] == &control;
  };
  const Look look{.focused = is(focus_),
                  .held = is(pressed_) && pressedInside_,
                  .cell = font_ != nullptr ? text::FontCellHeight(font_) : units_.y,
                  .advance = font_ != nullptr ? text::TextAdvance(font_, control.text.data(),
                                                                  control.text.size())
                                              : 0};
  const PixelRect& r = control.rect;
  switch (control.kind) {
    case Kind::Push:
    case Kind::DefaultPush: PaintButton(control, look); break;
    case Kind::GroupBox: PaintGroupBox(control, look); break;
    case Kind::Radio: PaintRadio(control, look); break;
    case Kind::Static: Text(control.text, &r, r.x, r.y, TEXT); break;
    case Kind::Other: break;
  }
}

void DialogBox::PaintButton(const Control& control, const Look& look) {
  const PixelRect& r = control.rect;
  Fill(r.x, r.y, r.width, r.height, FACE);
  PixelRect body = r;
  // The black frame follows the focus: a focused push button takes it from the template's default
  // one. It uses up one pixel all round, and the bevel moves inwards by that much.
  if (&control == CurrentDefault()) {
    Frame(body, BLACK, BLACK);
    body = {body.x + 1, body.y + 1, body.width - 2, body.height - 2};
  }
  // A held button gets a flat single frame in place of the two-line bevel, and its label moves one
  // pixel right and down.
  if (look.held) {
    Frame(body, SHADOW, SHADOW);
  } else {
    Frame(body, LIGHT, DARK);
    Frame({body.x + 1, body.y + 1, body.width - 2, body.height - 2}, FACE, SHADOW);
  }
  const int32_t shift = look.held ? 1 : 0;
  Text(control.text, &r, r.x + (r.width - look.advance) / 2 + shift,
       r.y + (r.height - look.cell) / 2 + shift, TEXT);
  if (look.focused) FocusRect({body.x + 3, body.y + 3, body.width - 6, body.height - 6});
}

void DialogBox::PaintGroupBox(const Control& control, const Look& look) {
  const PixelRect& r = control.rect;
  // The frame's top edge runs through the middle of the title: with r.y = 10 and a line height of
  // 12 it lies at 16.
  const int32_t line = r.y + look.cell / 2;
  // Grey first, then white one pixel further right and down: the pair looks like an engraved
  // groove. The inside is not filled, so controls painted earlier stay visible within the box.
  Frame({r.x, line, r.width - 1, r.height - (line - r.y) - 1}, SHADOW, SHADOW);
  Frame({r.x + 1, line + 1, r.width - 1, r.height - (line - r.y) - 1}, LIGHT, LIGHT);
  // The title interrupts the top line.
  Fill(r.x + units_.x, r.y, look.advance + 4, look.cell, FACE);
  // Its title sits on the frame's line, where the glyphs may reach above the control.
  Text(control.text, nullptr, r.x + units_.x + 2, r.y, TEXT);
}

void DialogBox::PaintRadio(const Control& control, const Look& look) {
  const PixelRect& r = control.rect;
  Texture* circle = look.held ? radio_[2] : radio_[control.checked ? 1 : 0];
  if (circle != nullptr)
    Quad(circle, r.x, r.y + (r.height - RADIO_SIZE) / 2, RADIO_SIZE, RADIO_SIZE, LIGHT);
  // The text is centred on the control's height, but one taller than the control starts at its top
  // edge instead of above it.
  const int32_t textX = r.x + RADIO_SIZE + RADIO_GAP, textY = r.y + (r.height - look.cell) / 2;
  Text(control.text, &r, textX, std::max(r.y, textY), TEXT);
  if (look.focused) {
    // The dots go round the text, not the circle, and stop at the control's right edge when the
    // text is longer.
    FocusRect({textX - 1, std::max(r.y, textY),
               std::min(look.advance + 2, r.x + r.width - textX + 1),
               std::min(look.cell, r.height)});
  }
}

// Repaints the whole dialog and clears dirty_ first, even when there is no device and the result
// is null.
const uint32_t* DialogBox::Paint() {
  dirty_ = false;
  if (device_ == nullptr) return nullptr;
  device_->Clear(CLEAR_TARGET, FACE, 1.0f, 0);
  device_->SetRenderState(RenderState::ZEnable, 0);
  device_->SetRenderState(RenderState::CullMode, CULL_NONE);
  device_->SetRenderState(RenderState::AlphaBlendEnable, 1);
  // Weights by source alpha to suit the radio pictures, whose colours are not premultiplied; this
  // gives their rims a smooth edge against the background.
  device_->SetRenderState(RenderState::SrcBlend, BLEND_SRC_ALPHA);
  device_->SetRenderState(RenderState::DestBlend, BLEND_INV_SRC_ALPHA);
  device_->SetTextureStageState(0, TextureStageState::ColorOp, TOP_MODULATE);
  device_->SetTextureStageState(0, TextureStageState::ColorArg1, TA_TEXTURE);
  device_->SetTextureStageState(0, TextureStageState::ColorArg2, TA_DIFFUSE);
  device_->SetTextureStageState(0, TextureStageState::AlphaOp, TOP_MODULATE);
  device_->SetTextureStageState(0, TextureStageState::AlphaArg1, TA_TEXTURE);
  device_->SetTextureStageState(0, TextureStageState::AlphaArg2, TA_DIFFUSE);
  device_->SetTextureStageState(0, TextureStageState::AddressU, TADDRESS_CLAMP);
  device_->SetTextureStageState(0, TextureStageState::AddressV, TADDRESS_CLAMP);
  device_->SetVertexFormat(FVF_SPRITE);
  // Template order is painting order, so a later control covers an earlier one where they overlap.
  for (const Control& control : controls_) PaintControl(control);
  uint32_t width = 0, height = 0;
  return raster::RasterBackBuffer(device_, &width, &height);
}

// --- message boxes ---

namespace {

// A text's size in dialog units of the message boxes' font, rounded up.
void MeasureInDialogUnits(const std::string& utf8, int32_t* width, int32_t* height) {
  // Measures with a device and font of its own, since the template needs its size before a
  // DialogBox exists. Font and base units are worked out as the DialogBox constructor does; change
  // both together, or the text will not fit its control.
  DialogTemplate probe;
  probe.style = DIALOG_SETFONT;
  probe.pointSize = MESSAGE_BOX_POINTS;
  probe.faceName = MESSAGE_BOX_FACE;
  probe.language = LANGUAGE_JAPANESE;
  std::string face;
  const FontDesc desc = DialogFontDesc(probe, &face);
  // Stays in use when no font can be made; the width is then 0 and the caller's minimum decides.
  DialogBaseUnits units = FALLBACK_BASE_UNITS;
  int32_t pixelsWide = 0, lines = 1;
  for (const char c : utf8) lines += c == '\n' ? 1 : 0;
  GraphicsDevice* device = raster::CreateRasterDevice(BufferOf(1, 1), nullptr);
  Font* font = nullptr;
  if (device != nullptr && Succeeded(text::CreateFont(device, desc, &font)) && font != nullptr) {
    units = {(text::TextAdvance(font, ALPHABET, std::strlen(ALPHABET)) / 26 + 1) / 2,
             text::FontCellHeight(font)};
    const std::string sjis = text::EncodeShiftJis(utf8);
    // Converted to dialog units by rounding up below: at 6 pixels per base unit, 100 pixels give
    // (400 + 5) / 6 = 67, whereas 66 would be just 99 pixels and cut the text.
    pixelsWide = text::TextAdvance(font, sjis.data(), sjis.size());
    font->Release();
  }
  if (device != nullptr) device->Release();
  *width = (pixelsWide * 4 + units.x - 1) / units.x;
  *height = (lines * units.y * 8 + units.y - 1) / units.y;
}

constexpr int16_t MARGIN = 8;
constexpr int16_t OK_WIDTH = 50, OK_HEIGHT = 14;
// Keeps the sums below well within the template's 16-bit fields: the largest width is 2000 + 16 =
// 2016 and the largest height 2000 + 38 = 2038.
constexpr int32_t MAX_TEXT_UNITS = 2000;

}  // namespace

// The template points into text_, caption_ and items_, so it holds only while this object lives
// and those members stay unchanged.
MessageBoxDialog::MessageBoxDialog(const char* text, const char* caption)
    : text_(text != nullptr ? text : ""), caption_(caption != nullptr ? caption : "") {
  int32_t textWidth = 0, textHeight = 0;
  MeasureInDialogUnits(text_, &textWidth, &textHeight);
  // One unit to spare, as the control clips its text at the right edge.
  textWidth = std::min(textWidth + 1, MAX_TEXT_UNITS);
  textHeight = std::min(textHeight, MAX_TEXT_UNITS);
  // At least the button with a margin on both sides, then the outer margins: never under 50 + 16 +
  // 16 = 82. A text 8 units high gives a height of 8 + 8 + 8 + 14 + 8 = 46.
  const int32_t width = std::max<int32_t>(textWidth, OK_WIDTH + 2 * MARGIN) + 2 * MARGIN;
  const int32_t height = MARGIN + textHeight + MARGIN + OK_HEIGHT + MARGIN;
  // The id -1 is a mere placeholder: a static text cannot be clicked or focused, so it sends no
  // Command.
  items_.push_back({-1, ControlClass::Static, STYLE_CHILD | STYLE_VISIBLE | STYLE_GROUP,
                    text_.c_str(), MARGIN, MARGIN, static_cast<int16_t>(textWidth),
                    static_cast<int16_t>(textHeight)});
  // In the smallest box, 82 by 46, the button lands at x = (82 - 50) / 2 = 16 and y = 46 - 8 - 14
  // = 24.
  items_.push_back({ID_OK, ControlClass::Button,
                    STYLE_CHILD | STYLE_VISIBLE | STYLE_TABSTOP | STYLE_GROUP | BUTTON_DEFAULT_PUSH,
                    "OK", static_cast<int16_t>((width - OK_WIDTH) / 2),
                    static_cast<int16_t>(height - MARGIN - OK_HEIGHT), OK_WIDTH, OK_HEIGHT});
  // DIALOG_SETFONT is needed here: without it DialogBox makes no font and the message would stay
  // blank.
  template_.style = STYLE_POPUP | STYLE_CAPTION | STYLE_SYSMENU | DIALOG_MODALFRAME |
                    DIALOG_CENTER | DIALOG_SETFONT;
  template_.width = static_cast<int16_t>(width);
  template_.height = static_cast<int16_t>(height);
  template_.pointSize = MESSAGE_BOX_POINTS;
  template_.faceName = MESSAGE_BOX_FACE;
  template_.caption = caption_.c_str();
  template_.language = LANGUAGE_JAPANESE;
  // Set after both items are in place, because the span refers to the vector's storage, which a
  // further push_back could move.
  template_.items = items_;
}

}  // namespace platform::dialogs
