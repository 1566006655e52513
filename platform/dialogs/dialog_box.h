#pragma once
// The dialog manager's own part, for every backend that can show a window: a template laid out
// in pixels with its font's metrics, the controls' state, the keys and the mouse as a person
// uses them, and the picture, drawn by our rasteriser and fonts. The backend owns the window:
// it feeds events in, shows the picture when it changed, and ends its loop once the dialog
// ended. No windowing library needed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/graphics.h"

namespace platform::dialogs {

// Dialog base units in pixels. x is the average width of the letters as the classic dialog
// manager takes it: the advance over "A".."Z" "a".."z", (advance / 26 + 1) / 2; y is the font's
// cell height. A dialog unit is x / 4 pixels across and y / 8 down.
struct DialogBaseUnits {
  int32_t x = 0, y = 0;
};
// Without a usable face: what the 9-point gothic gives.
constexpr DialogBaseUnits FALLBACK_BASE_UNITS{6, 12};

// number * numerator / denominator, rounded to the nearest, halves away from zero; 0 for a zero
// denominator.
int32_t MulDiv(int32_t number, int32_t numerator, int32_t denominator);

struct PixelRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
  bool Contains(int32_t px, int32_t py) const {
    return px >= x && py >= y && px - x < width && py - y < height;
  }
  bool operator==(const PixelRect&) const = default;
};

PixelRect ToPixels(const DialogBaseUnits& units, int32_t x, int32_t y, int32_t width,
                   int32_t height);

// The font a template names, as our font code is asked for it: the face in Shift-JIS (kept in
// *face), looked for in Japanese when the template's language is Japanese, the point size at
// 96 pixels per inch as the em (9 points: 12 pixels).
FontDesc DialogFontDesc(const DialogTemplate& dialogTemplate, std::string* face);

// Virtual-key codes the dialog manager reacts to.
constexpr uint32_t DIALOG_KEY_TAB = 9;
constexpr uint32_t DIALOG_KEY_RETURN = 13;
constexpr uint32_t DIALOG_KEY_ESCAPE = 27;
constexpr uint32_t DIALOG_KEY_SPACE = 32;
constexpr uint32_t DIALOG_KEY_LEFT = 37;
constexpr uint32_t DIALOG_KEY_UP = 38;
constexpr uint32_t DIALOG_KEY_RIGHT = 39;
constexpr uint32_t DIALOG_KEY_DOWN = 40;

// One dialog being shown. Its procedure is called with `handle`, which the backend maps back to
// the box for EndDialog and the button operations.
//
// How a person works it: a click (press and release over the same control) presses a push
// button or checks an auto radio button, unchecking the others of its group, and either way
// sends Command with the id and NOTIFY_CLICKED. Tab and Shift+Tab go round the tab stops in
// template order, a radio group counting as one stop at its checked button. The arrow keys
// move within the focused control's group (wrapping); landing on an auto radio button clicks
// it. Space presses the focused button. Enter presses the focused push button, and elsewhere
// the default push button (ID_OK when there is none). Esc and the close box send ID_CANCEL.
// Held keys repeating press nothing again.
class DialogBox {
 public:
  DialogBox(const DialogTemplate& dialogTemplate, DialogProcedure procedure, DialogHandle handle);
  ~DialogBox();
  DialogBox(const DialogBox&) = delete;
  DialogBox& operator=(const DialogBox&) = delete;

  // Sends InitDialog with the parameter, then focuses the first tab stop.
  void Start(intptr_t parameter);

  // The client area in pixels, the base units it was laid out with, the caption (UTF-8).
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  const DialogBaseUnits& BaseUnits() const { return units_; }
  const std::string& Caption() const { return caption_; }

  // Client-area pixels.
  void MouseDown(int32_t x, int32_t y);
  void MouseMove(int32_t x, int32_t y);
  void MouseUp(int32_t x, int32_t y);
  void KeyDown(uint32_t key, bool shift, bool repeat);
  void CloseBox();
  // The dialog's window is going: Destroy reaches the procedure once.
  void Destroy();

  void End(int32_t result);
  bool Ended() const { return ended_; }
  int32_t Result() const { return result_; }
  void Check(int32_t id, bool checked);
  bool Checked(int32_t id) const;
  // The focused control's id; 0 when none has the focus.
  int32_t FocusId() const;
  // A control's place in pixels; empty for an id the dialog does not have.
  PixelRect ControlRect(int32_t id) const;

  // True while the picture differs from the last one painted.
  bool NeedsPaint() const { return dirty_; }
  // Draws the dialog: width x height pixels of 0xFFRRGGBB, valid until the next call.
  const uint32_t* Paint();

  struct Control;

 private:
  Control* Find(int32_t id);
  const Control* Find(int32_t id) const;
  int32_t At(int32_t x, int32_t y) const;  // index of the control there, -1 for none
  void Send(const DialogMessage& message);
  void Click(size_t index);
  void Press(size_t index);
  void FocusOn(size_t index);
  void TabFrom(bool backwards);
  void ArrowFrom(bool backwards);
  bool TabStop(size_t index) const;
  bool Focusable(size_t index) const;
  size_t GroupStart(size_t index) const;
  size_t GroupEnd(size_t index) const;
  const Control* CurrentDefault() const;
  struct Look;
  void PaintControl(const Control& control);
  void PaintButton(const Control& control, const Look& look);
  void PaintGroupBox(const Control& control, const Look& look);
  void PaintRadio(const Control& control, const Look& look);
  void Quad(Texture* texture, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
  void Fill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
  void Frame(const PixelRect& rect, uint32_t topLeft, uint32_t bottomRight);
  void Text(const std::string& sjis, const PixelRect* clip, int32_t x, int32_t y, uint32_t colour);
  void FocusRect(const PixelRect& rect);

  DialogProcedure procedure_;
  DialogHandle handle_;
  std::string caption_;
  DialogBaseUnits units_ = FALLBACK_BASE_UNITS;
  int32_t width_ = 0, height_ = 0;
  std::vector<Control> controls_;
  int32_t focus_ = -1;    // index into controls_
  int32_t pressed_ = -1;  // the control the mouse went down on
  bool pressedInside_ = false;
  bool ended_ = false, destroyed_ = false;
  int32_t result_ = 0;
  bool dirty_ = true;

  GraphicsDevice* device_ = nullptr;
  Font* font_ = nullptr;
  Texture* white_ = nullptr;
  Texture* radio_[3] = {};  // unchecked, checked, held down
};

// A message box as a dialog of our own: the text over an OK button (ID_OK, the default), sized
// to the text in the gothic face the game's dialogs use.
class MessageBoxDialog {
 public:
  MessageBoxDialog(const char* text, const char* caption);
  MessageBoxDialog(const MessageBoxDialog&) = delete;
  MessageBoxDialog& operator=(const MessageBoxDialog&) = delete;
  const DialogTemplate& Template() const { return template_; }

 private:
  std::string text_, caption_;
  std::vector<DialogItem> items_;
  DialogTemplate template_;
};

// The face and size of the message boxes.
constexpr const char* MESSAGE_BOX_FACE = "ＭＳ Ｐゴシック";
constexpr int32_t MESSAGE_BOX_POINTS = 9;
constexpr uint16_t LANGUAGE_JAPANESE = 1041;

}  // namespace platform::dialogs
