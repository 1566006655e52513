#include "core/shell_state.h"

namespace game {

constinit CoreLayerState CoreLayer;

void ResetCoreLayer() { CoreLayer = {}; }

std::string DataPath(const char* file) {
  if (DataFolder.empty()) return file;
  return DataFolder + (DataFolder.back() == '/' ? "" : "/") + file;
}

}  // namespace game
