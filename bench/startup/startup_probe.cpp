// Times the game's start-up as a player meets it, from outside the process: it launches the
// game, watches the X server for the dialog's window until its pixels are drawn, presses Enter
// as a keyboard would, watches for the game's window until its first picture is on screen,
// reads the process's resident size there, then presses Esc and times the process's end. Over
// several runs it prints every figure and their medians, and where the resident memory of the
// last run lies.
//
//   startup_probe [--runs N] [--cpu N] [--rest MS] --dialog TITLE --window TITLE -- GAME [ARG...]
//
// --cpu pins the game (and every thread it starts) to that processor; --rest is how long the
// game stays in the title before its resident size is read (default 1000 ms). The display is
// DISPLAY's; the game runs in the current folder with its output thrown away.
//
// A window counts as drawn from the first picture of it that agrees in 99 % of its pixels with
// the picture it settles on (unchanged for SETTLE_MS, and not all of one colour as a window is
// before its first picture): the cursor may still change after that. Pictures are read back
// every POLL_US and a read, so each time is late by at most that, well under a millisecond.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int SETTLE_MS = 300;
constexpr int WAIT_MS = 10000;
constexpr int POLL_US = 500;
constexpr double AGREEING_SHARE = 0.99;
constexpr double MIB_OF_KIB = 1024.0;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Sleep(int microseconds) {
  std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
}

struct Options {
  int runs = 7;
  int cpu = -1;
  int restMs = 1000;
  std::string dialogTitle;
  std::string windowTitle;
  std::vector<char*> game;
};

// --- the X server ---

// A window being looked for or read back may go at any moment; its errors are expected.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

std::string WindowTitle(Display* display, Window window) {
  static const Atom NAME = XInternAtom(display, "_NET_WM_NAME", False);
  static const Atom UTF8 = XInternAtom(display, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, NAME, 0, 256, False, UTF8, &type, &format, &count, &after,
                         &data) != Success ||
      data == nullptr) {
    return {};
  }
  std::string title(reinterpret_cast<char*>(data), count);
  XFree(data);
  return title;
}

// The mapped window of that title anywhere below `parent`, or None.
Window FindInTree(Display* display, Window parent, const std::string& title) {
  Window root = None, up = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) return None;
  Window found = None;
  for (unsigned int i = count; i-- > 0 && found == None;) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
        attributes.map_state != IsViewable) {
      continue;
    }
    if (WindowTitle(display, children[i]) == title) {
      found = children[i];
    } else {
      found = FindInTree(display, children[i], title);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The window of that title: among the windows the window manager lists as it maps them, a
// question or two to the server; else searched for through the whole tree.
Window FindWindow(Display* display, const std::string& title) {
  static const Atom CLIENTS = XInternAtom(display, "_NET_CLIENT_LIST", False);
  const Window root = DefaultRootWindow(display);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, root, CLIENTS, 0, 1024, False, XA_WINDOW, &type, &format, &count,
                         &after, &data) != Success ||
      data == nullptr) {
    return FindInTree(display, root, title);
  }
  Window found = None;
  const auto* clients = reinterpret_cast<const unsigned long*>(data);
  for (unsigned long i = 0; i < count && found == None; ++i) {
    if (WindowTitle(display, clients[i]) == title) found = clients[i];
  }
  XFree(data);
  return found;
}

using Picture = std::vector<uint32_t>;

// Reads windows' pixels back through memory shared with the server, where it offers that
// (a copy, not a megabyte through the socket each time: the reads must not slow the game
// down on a machine of one processor), else through the socket.
class WindowReader {
 public:
  explicit WindowReader(Display* display)
      : display_(display), shared_(XShmQueryExtension(display) == True) {}
  ~WindowReader() { Drop(); }
  WindowReader(const WindowReader&) = delete;
  WindowReader& operator=(const WindowReader&) = delete;

  // The window's pixels as the server holds them; false when it cannot be read (yet).
  bool Read(Window window, Picture& out) {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
    XImage* image = shared_ ? SharedImage(attributes) : nullptr;
    if (image != nullptr) {
      if (XShmGetImage(display_, window, image, 0, 0, AllPlanes) == 0) return false;
      Copy(*image, out);
      return true;
    }
    image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(attributes.width),
                      static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (image == nullptr) return false;
    Copy(*image, out);
    XDestroyImage(image);
    return true;
  }

 private:
  static void Copy(XImage& image, Picture& out) {
    const size_t width = static_cast<size_t>(image.width);
    out.resize(width * static_cast<size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
      uint32_t* row = out.data() + width * static_cast<size_t>(y);
      const char* from = image.data + static_cast<ptrdiff_t>(y) * image.bytes_per_line;
      if (image.bits_per_pixel == 32) {
        std::memcpy(row, from, width * 4);
      } else {
        for (int x = 0; x < image.width; ++x)
          row[x] = static_cast<uint32_t>(XGetPixel(&image, x, y));
      }
    }
  }

  // An image in shared memory of the window's size and depth, made again when they change.
  XImage* SharedImage(const XWindowAttributes& attributes) {
    if (image_ != nullptr && image_->width == attributes.width &&
        image_->height == attributes.height && image_->depth == attributes.depth) {
      return image_;
    }
    Drop();
    image_ = XShmCreateImage(display_, attributes.visual, static_cast<unsigned>(attributes.depth),
                             ZPixmap, nullptr, &segment_, static_cast<unsigned>(attributes.width),
                             static_cast<unsigned>(attributes.height));
    if (image_ == nullptr) return nullptr;
    segment_.shmid =
        shmget(IPC_PRIVATE,
               static_cast<size_t>(image_->bytes_per_line) * static_cast<size_t>(image_->height),
               IPC_CREAT | 0600);
    segment_.shmaddr = image_->data = static_cast<char*>(shmat(segment_.shmid, nullptr, 0));
    segment_.readOnly = False;
    XShmAttach(display_, &segment_);
    XSync(display_, False);
    shmctl(segment_.shmid, IPC_RMID, nullptr);  // gone once both sides let go
    return image_;
  }

  void Drop() {
    if (image_ == nullptr) return;
    XShmDetach(display_, &segment_);
    XSync(display_, False);
    shmdt(segment_.shmaddr);
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
  }

  Display* display_;
  bool shared_;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
};

// A window before its first picture is one colour; the pictures waited for never are.
bool Uniform(const Picture& picture) {
  return std::all_of(picture.begin(), picture.end(),
                     [&](uint32_t pixel) { return pixel == picture.front(); });
}

double AgreeingShare(const Picture& a, const Picture& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  size_t same = 0;
  for (size_t i = 0; i < a.size(); ++i) same += a[i] == b[i] ? 1 : 0;
  return static_cast<double>(same) / static_cast<double>(a.size());
}

struct Seen {
  double ms;
  Picture picture;
};

// Each different picture of the window titled so, with when it was first read back, until it
// has stayed the same for SETTLE_MS; empty when no such window appears within WAIT_MS.
std::vector<Seen> WatchUntilSettled(Display* display, WindowReader& reader,
                                    const std::string& title, Clock::time_point start,
                                    Window& window) {
  std::vector<Seen> seen;
  Picture picture;
  window = None;
  while (MsSince(start) < WAIT_MS) {
    if (window == None) window = FindWindow(display, title);
    if (window != None && reader.Read(window, picture)) {
      const double ms = MsSince(start);
      if (seen.empty() || picture != seen.back().picture) seen.push_back({ms, picture});
      if (ms - seen.back().ms >= SETTLE_MS && !Uniform(picture)) break;
    } else {
      window = None;  // gone: SDL makes its window again for a renderer of another kind
    }
    Sleep(POLL_US);
  }
  return seen;
}

// When the window first showed (nearly) the picture it settled on; negative when it never did.
double DrawnAt(const std::vector<Seen>& seen) {
  if (seen.empty() || Uniform(seen.back().picture)) return -1;
  for (const Seen& s : seen) {
    if (AgreeingShare(s.picture, seen.back().picture) >= AGREEING_SHARE) return s.ms;
  }
  return -1;
}

// Asks the window manager, if any, to activate the window and gives it the focus, waiting
// until it has it, so that the key goes there.
void Focus(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // a pager's request: the window manager obeys at once
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  const Clock::time_point asked = Clock::now();
  while (MsSince(asked) < WAIT_MS) {
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (focus == window) return;
    Sleep(POLL_US);
  }
}

void PressKey(Display* display, KeySym key) {
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
}

// --- the process ---

pid_t Launch(const Options& options) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (options.cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(options.cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
  }
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDOUT_FILENO);
  dup2(quiet, STDERR_FILENO);
  std::vector<char*> argv = options.game;
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// How long after `since` the process ended by itself; negative when it did not within WAIT_MS
// and was ended.
double Reap(pid_t pid, Clock::time_point since) {
  int status = 0;
  while (MsSince(since) < WAIT_MS) {
    if (waitpid(pid, &status, WNOHANG) == pid) return MsSince(since);
    Sleep(POLL_US);
  }
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

double ResidentMib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / MIB_OF_KIB;
  }
  return -1;
}

// Resident kilobytes by what is mapped: a file's name, or the kernel's name for the mapping,
// or "anonymous".
std::map<std::string, double> ResidentByMapping(pid_t pid) {
  std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
  std::map<std::string, double> byName;
  std::string line, name;
  while (std::getline(smaps, line)) {
    std::istringstream fields(line);
    std::string first;
    fields >> first;
    if (first == "Rss:") {
      double kib = 0;
      fields >> kib;
      byName[name] += kib;
    } else if (first.find('-') != std::string::npos && first.back() != ':') {
      std::string perms, offset, device, inode, path;
      fields >> perms >> offset >> device >> inode;
      std::getline(fields >> std::ws, path);
      name = path.empty() ? "anonymous" : path.substr(path.rfind('/') + 1);
    }
  }
  return byName;
}

void PrintBreakdown(const std::map<std::string, double>& byName) {
  std::vector<std::pair<double, std::string>> sorted;
  for (const auto& [name, kib] : byName) sorted.emplace_back(kib, name);
  std::sort(sorted.rbegin(), sorted.rend());
  double rest = 0;
  std::printf("resident in the title by mapping, last run:\n");
  for (const auto& [kib, name] : sorted) {
    if (kib >= 512) {
      std::printf("  %7.1f MB  %s\n", kib / MIB_OF_KIB, name.c_str());
    } else {
      rest += kib;
    }
  }
  std::printf("  %7.1f MB  the rest, each under 0.5 MB\n", rest / MIB_OF_KIB);
}

// --- the runs ---

struct Run {
  double dialogMs = -1;
  double titleMs = -1;
  double residentMib = -1;
  double exitMs = -1;
  std::map<std::string, double> residentByMapping;
};

// One start-up: launch to the dialog drawn, Enter to the title drawn, the resident size after
// the rest in the title, and Esc to the process's end.
Run RunOnce(Display* display, WindowReader& reader, const Options& options) {
  Run run;
  const Clock::time_point launched = Clock::now();
  const pid_t pid = Launch(options);
  Window dialog = None, game = None;
  run.dialogMs = DrawnAt(WatchUntilSettled(display, reader, options.dialogTitle, launched, dialog));
  if (dialog != None) {
    Focus(display, dialog);
    const Clock::time_point entered = Clock::now();
    PressKey(display, XK_Return);
    run.titleMs = DrawnAt(WatchUntilSettled(display, reader, options.windowTitle, entered, game));
  }
  if (game != None) {
    Sleep(options.restMs * 1000);
    run.residentMib = ResidentMib(pid);
    run.residentByMapping = ResidentByMapping(pid);
    Focus(display, game);
  }
  const Clock::time_point escaped = Clock::now();
  if (game != None) PressKey(display, XK_Escape);
  const double exitMs = Reap(pid, escaped);
  if (game != None) run.exitMs = exitMs;
  return run;
}

double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
    if (i + 1 >= argc) return false;
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--runs") {
      options.runs = std::atoi(value);
    } else if (name == "--cpu") {
      options.cpu = std::atoi(value);
    } else if (name == "--rest") {
      options.restMs = std::atoi(value);
    } else if (name == "--dialog") {
      options.dialogTitle = value;
    } else if (name == "--window") {
      options.windowTitle = value;
    } else {
      return false;
    }
  }
  for (++i; i < argc; ++i) options.game.push_back(argv[i]);
  return options.runs > 0 && options.restMs >= 0 && !options.game.empty() &&
         !options.dialogTitle.empty() && !options.windowTitle.empty();
}

// Every run, then the medians and where the last run's memory lies; 1 when a run failed.
int Measure(Display* display, const Options& options) {
  WindowReader reader(display);
  std::vector<double> dialogs, titles, residents, exits;
  Run run;
  for (int i = 1; i <= options.runs; ++i) {
    run = RunOnce(display, reader, options);
    std::printf(
        "run %d: launch -> dialog drawn %.1f ms, Enter -> title on screen %.1f ms, "
        "resident in the title %.1f MB, Esc -> process ended %.1f ms\n",
        i, run.dialogMs, run.titleMs, run.residentMib, run.exitMs);
    std::fflush(stdout);
    if (run.dialogMs < 0 || run.titleMs < 0 || run.residentMib < 0 || run.exitMs < 0) {
      std::fprintf(stderr, "startup_probe: run %d did not reach the title and end on Esc\n", i);
      return 1;
    }
    dialogs.push_back(run.dialogMs);
    titles.push_back(run.titleMs);
    residents.push_back(run.residentMib);
    exits.push_back(run.exitMs);
  }
  std::printf(
      "median of %d runs: launch -> dialog drawn %.1f ms, Enter -> title on screen "
      "%.1f ms, resident in the title %.1f MB, Esc -> process ended %.1f ms\n",
      options.runs, Median(dialogs), Median(titles), Median(residents), Median(exits));
  PrintBreakdown(run.residentByMapping);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: startup_probe [--runs N] [--cpu N] [--rest MS] --dialog TITLE "
                 "--window TITLE -- GAME [ARG...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "startup_probe: cannot open the display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  const int status = Measure(display, options);
  XCloseDisplay(display);
  return status;
}
