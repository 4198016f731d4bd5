#include "bridge/IdGenerator.h"

namespace Quovina::App::UBridge {

std::string IdGenerator::GetNextId(int64_t timeStamp) {
    // Atomic arithmetic on signed types wraps; the +1 on the fetched value must wrap too.
    int32_t previous = _currentId.fetch_add(1, std::memory_order_relaxed);
    auto id = static_cast<int32_t>(static_cast<uint32_t>(previous) + 1u);
    return "unity_" + std::to_string(id) + "_" + std::to_string(timeStamp);
}

}  // namespace Quovina::App::UBridge
