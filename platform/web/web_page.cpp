/*
 * Carries calls between the game's C++ and the page's script, where Module.page does most of the
 * work. The C++ functions at the end pass numbers and addresses to the JavaScript bodies above
 * them, which reach the program's memory through the heap views. Answers come back as return
 * values or in memory the C++ side lends for the call. Two bodies are asynchronous and suspend the
 * calling C++ until their promise resolves.
 */
#include "platform/web/web_page.h"

#include <emscripten.h>

// The page's script sets Module.page (web/page.js) before the game starts.

// clang-format off
EM_JS(uint32_t, garden_page_milliseconds, (), {
  return Math.floor(performance.now()) >>> 0;
});

// fields: kind, keyCode, shift, repeat, alt, button, x, y, z, on; place: the key's code name
EM_JS(int, garden_page_take, (int32_t* fields, char* place, int placeSize), {
  const event = Module.page.take();
  if (!event) return 0;
  const names = ["kind", "keyCode", "shift", "repeat", "alt", "button", "x", "y", "z", "on"];
  for (let i = 0; i < names.length; ++i) HEAP32[(fields >> 2) + i] = (event[names[i]] | 0);
  stringToUTF8(event.code || "", place, placeSize);
  return 1;
});

// The C++ stack is suspended at the await, so the page's handlers can run and queue events before
// the caller goes on.
EM_ASYNC_JS(void, garden_page_await, (uint32_t timeoutMs), {
  await Module.page.wait(timeoutMs);
});

EM_ASYNC_JS(void, garden_page_pause, (uint32_t milliseconds), {
  await new Promise((resolve) => setTimeout(resolve, milliseconds));
});

// subarray makes a view, not a copy: a 640x480 picture is 1,228,800 bytes of the caller's own
// buffer, good only while that memory stays as it is.
EM_JS(void, garden_page_show, (const uint8_t* rgba, uint32_t width, uint32_t height, double scale), {
  Module.page.show(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height, scale);
});

EM_JS(void, garden_page_viewport, (int32_t* size, double* devicePixels), {
  const viewport = Module.page.viewport();
  HEAP32[size >> 2] = viewport.width;
  HEAP32[(size >> 2) + 1] = viewport.height;
  HEAPF64[devicePixels >> 3] = viewport.devicePixels;
});

EM_JS(void, garden_page_set_full_screen, (int fullScreen), {
  Module.page.setFullScreen(fullScreen !== 0);
});

EM_JS(int, garden_page_full_screen, (), {
  return Module.page.fullScreen() ? 1 : 0;
});

EM_JS(void, garden_page_show_pointer, (int shown), {
  Module.page.showPointer(shown !== 0);
});

EM_JS(void, garden_page_set_icon, (const uint32_t* argb, uint32_t width, uint32_t height), {
  Module.page.setIcon(HEAPU32.subarray(argb >> 2, (argb >> 2) + width * height), width, height);
});

EM_JS(void, garden_page_end, (int exitCode), {
  Module.page.ended(exitCode);
});

EM_JS(void, garden_page_replayed, (int exitCode), {
  Module.page.replayed(exitCode);
});

// slice copies the pixels, where the icon call passes a view, so the page may keep the shot after
// the caller reuses its buffer.
EM_JS(void, garden_page_shot, (const char* path, const uint32_t* argb, uint32_t width, uint32_t height), {
  Module.page.shot(UTF8ToString(path), HEAPU32.slice(argb >> 2, (argb >> 2) + width * height), width, height);
});
// clang-format on

namespace platform::web {

// Because the clock wraps, take differences in uint32_t: from 4294967290 to 4 is 10 ms.
uint32_t PageMilliseconds() { return garden_page_milliseconds(); }

bool TakePageEvent(PageEvent& out) {
  // The slots follow the order of the names list in garden_page_take, so the two must change
  // together. A field the event lacks arrives as 0, and true as 1.
  int32_t fields[10] = {};
  // Holds 31 bytes and the terminator; stringToUTF8 cuts a longer name to fit.
  char place[32] = {};
  if (garden_page_take(fields, place, sizeof place) == 0) return false;
  out = PageEvent{};
  out.kind = static_cast<PageEventKind>(fields[0]);
  out.keyCode = static_cast<uint32_t>(fields[1]);
  out.code = KeyCodeOfPlace(place);
  out.shift = fields[2] != 0;
  out.repeat = fields[3] != 0;
  out.alt = fields[4] != 0;
  out.button = fields[5];
  out.x = fields[6];
  out.y = fields[7];
  out.z = fields[8];
  out.on = fields[9] != 0;
  return true;
}

void AwaitPage(uint32_t timeoutMs) { garden_page_await(timeoutMs); }

void PausePage(uint32_t milliseconds) { garden_page_pause(milliseconds); }

void ShowOnPage(const uint8_t* rgba, uint32_t width, uint32_t height, double scale) {
  garden_page_show(rgba, width, height, scale);
}

void PageViewport(int32_t* width, int32_t* height, double* devicePixels) {
  int32_t size[2] = {};
  garden_page_viewport(size, devicePixels);
  *width = size[0];
  *height = size[1];
}

void SetPageFullScreen(bool fullScreen) { garden_page_set_full_screen(fullScreen ? 1 : 0); }

bool PageFullScreen() { return garden_page_full_screen() != 0; }

void ShowPagePointer(bool shown) { garden_page_show_pointer(shown ? 1 : 0); }

void SetPageIcon(const uint32_t* argb, uint32_t width, uint32_t height) {
  garden_page_set_icon(argb, width, height);
}

void EndOnPage(int exitCode) { garden_page_end(exitCode); }

void ReplayedOnPage(int exitCode) { garden_page_replayed(exitCode); }

void ShotToPage(const char* path, const uint32_t* argb, uint32_t width, uint32_t height) {
  garden_page_shot(path, argb, width, height);
}

}  // namespace platform::web
