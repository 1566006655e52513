#pragma once
// The game's data folders set for as long as this lives, then the working folder again.
#include "core/data_folder.h"

namespace testsupport {

class UsingDataFolders {
 public:
  explicit UsingDataFolders(const game::DataFolders& folders) { game::UseDataFolders(folders); }
  ~UsingDataFolders() { game::UseDataFolders({}); }
  UsingDataFolders(const UsingDataFolders&) = delete;
  UsingDataFolders& operator=(const UsingDataFolders&) = delete;
};

}  // namespace testsupport
