#pragma once
// The program's one way into the browser: constructing the backend installs the game's
// protocol over the page's events, its canvas, the keyboard and mouse on it, and an audio
// output that is not there; destroying it takes them down again. The page's script
// (web/page.js) must have set the page up first.
#include <memory>

namespace platform::web {

class WebBackend {
 public:
  WebBackend();
  ~WebBackend();
  WebBackend(const WebBackend&) = delete;
  WebBackend& operator=(const WebBackend&) = delete;

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace platform::web
