#pragma once
#include <cstdint>

namespace platform {

// Result codes of platform operations: 0 is success, failures are negative, as the
// device-loss codes the game tests for have always been.
using Result = int32_t;

constexpr Result RESULT_OK = 0;
constexpr Result RESULT_FAIL = static_cast<int32_t>(0x80004005u);
constexpr Result RESULT_DEVICE_LOST = static_cast<int32_t>(0x88760868u);
constexpr Result RESULT_DEVICE_NOT_RESET = static_cast<int32_t>(0x88760869u);
constexpr Result RESULT_INVALID_CALL = static_cast<int32_t>(0x8876086Cu);
constexpr Result RESULT_NOT_AVAILABLE = static_cast<int32_t>(0x8876086Au);
constexpr Result RESULT_OUT_OF_MEMORY = static_cast<int32_t>(0x8007000Eu);

constexpr bool Succeeded(Result r) { return r >= 0; }
constexpr bool Failed(Result r) { return r < 0; }

}  // namespace platform
