/*
 * Forwards shell calls to the previously installed shell, showing each fetched message to an
 * observer on the way.
 */
#include "platform/shell_tap.h"

#include <utility>

namespace platform {

ShellTap::ShellTap(Observer seen) : inner_(GetShell()), seen_(std::move(seen)) { SetShell(this); }

ShellTap::~ShellTap() { SetShell(&inner_); }

bool ShellTap::PeekMessage(Message& out) {
  if (!inner_.PeekMessage(out)) return false;
  seen_(out);
  return true;
}

}  // namespace platform
