#pragma once

namespace game {

// Releases a platform object if the handle holds one and empties the handle.
template <typename T>
void ReleaseHandle(T*& handle) {
  if (handle != nullptr) {
    handle->Release();
    handle = nullptr;
  }
}

}  // namespace game
