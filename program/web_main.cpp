// The program in a browser page: the game on the browser backend, or the replay the page's
// address asked for, on the null backend as --replay plays it.
#include <string>

#include "app/startup.h"
#include "core/data_folder.h"
#include "platform/text/font.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_page.h"
#include "program/options.h"
#include "program/replay.h"

namespace {

// The page serves the two gothic faces the game and its dialogs name, as fontconfig's
// aliases resolve them on the desktop.
void UseFontsOfPage() {
  const std::string fonts = platform::web::PAGE_FONTS_FOLDER;
  platform::text::SetFontSearch(
      {false,
       fonts + "/ipag.ttf",
       {{"ＭＳ Ｐゴシック", fonts + "/ipagp.ttf"}, {"ＭＳ ゴシック", fonts + "/ipag.ttf"}}});
}

bool ShotToPage(const std::string& path, const platform::image::Image& frame, std::string*) {
  platform::web::ShotToPage(path.c_str(), frame.argb.data(), frame.width, frame.height);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  game::CommandLine line;
  if (const std::optional<int> ended = program::TakeCommandLine(argc, argv, line)) {
    platform::web::EndOnPage(*ended);
    return *ended;
  }
  UseFontsOfPage();
  if (!line.replay.empty()) {
    const int exitCode = program::RunReplay(line, ShotToPage);
    platform::web::ReplayedOnPage(exitCode);
    return exitCode;
  }
  int exitCode = 0;
  {
    platform::web::WebBackend backend;
    game::UseDataFolders({platform::web::PAGE_PLAYER_FOLDER, platform::web::PAGE_DATA_FOLDER});
    exitCode = game::RunProgram(line.screenMode);
  }
  platform::web::EndOnPage(exitCode);
  return exitCode;
}
