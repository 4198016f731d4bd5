#pragma once
#include <atomic>
#include <cstdint>
#include <string>

namespace Quovina::App::UBridge {

// Message ids "unity_{counter}_{timestamp}". Safe from any thread; no two ids of one generator
// share a counter value until the counter has gone once round all 2^32 values (after the
// largest signed 32-bit value it goes on from the smallest).
class IdGenerator {
public:
    explicit IdGenerator(int32_t startId) : _currentId(startId) {}

    std::string GetNextId(int64_t timeStamp);

private:
    std::atomic<int32_t> _currentId;
};

}  // namespace Quovina::App::UBridge
