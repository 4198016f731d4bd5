#include "bridge/IdGenerator.h"

#include <charconv>

namespace Quovina::App::UBridge {

std::string IdGenerator::GetNextId(int64_t timeStamp) {
    // Atomic arithmetic on signed types wraps; the +1 on the fetched value must wrap too.
    int32_t previous = _currentId.fetch_add(1, std::memory_order_relaxed);
    auto id = static_cast<int32_t>(static_cast<uint32_t>(previous) + 1u);
    // One allocation for the whole id: it is made for every frame.
    char counter[16];
    char* counterEnd = std::to_chars(counter, counter + sizeof counter, id).ptr;
    char stamp[24];
    char* stampEnd = std::to_chars(stamp, stamp + sizeof stamp, timeStamp).ptr;
    std::string text;
    text.reserve(6 + (counterEnd - counter) + 1 + (stampEnd - stamp));
    text.append("unity_").append(counter, counterEnd).append(1, '_').append(stamp, stampEnd);
    return text;
}

}  // namespace Quovina::App::UBridge
