// What the readers of reply frames keep once a frame is read, counted by this binary's own
// operator new: every byte allocated and not yet freed, and the allocations of some size or more.
#include <gtest/gtest.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <string>
#include <thread>

#include "bridge/RspMsgProtocol.h"
#include "bridge/TypeMapper.h"

namespace {

// Sum of the usable sizes of all blocks now held through operator new, on whatever thread they
// were made.
std::atomic<int64_t> g_liveBytes{0};
// Requests of this size or more are counted as large. The maximum value in effect turns that count
// off.
std::atomic<size_t> g_largeFrom{std::numeric_limits<size_t>::max()};
std::atomic<int64_t> g_largeAllocations{0};

// Adds the block's usable size rather than the requested one, because Release can learn only the
// usable size from the pointer; both sides must use the same measure for the sum to return to its
// start. The large count goes by the requested size.
void* Counted(void* p, size_t size) {
    if (!p) return nullptr;
    g_liveBytes.fetch_add(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    if (size >= g_largeFrom.load(std::memory_order_relaxed)) g_largeAllocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}

// malloc(0) may return null, which OrThrow would take for lack of memory, so an empty request asks
// for one byte.
void* Allocate(size_t size) noexcept { return Counted(std::malloc(size ? size : 1), size); }

void* AllocateAligned(size_t size, std::align_val_t align) noexcept {
    const size_t a = static_cast<size_t>(align);
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at
    // alignment 64 become (100 + 63) / 64 * 64 = 128.
    return Counted(std::aligned_alloc(a, (size + a - 1) / a * a), size);
}

void Release(void* p) noexcept {
    if (!p) return;
    // The size has to be read before free, after which the pointer may not be used.
    g_liveBytes.fetch_sub(static_cast<int64_t>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

// Used by the throwing forms alone; the nothrow forms hand the null on to their caller.
void* OrThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

// The forms below are replaced together, so that a block counted by one of them is also subtracted
// by the delete that frees it. They hold for the whole binary, the libraries' inline code
// included.
void* operator new(size_t size) { return OrThrow(Allocate(size)); }
void* operator new[](size_t size) { return OrThrow(Allocate(size)); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new(size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void* operator new[](size_t size, std::align_val_t a) { return OrThrow(AllocateAligned(size, a)); }
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(size, a); }
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return AllocateAligned(size, a); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
// The size passed in is ignored, since Release asks the allocator.
void operator delete(void* p, size_t) noexcept { Release(p); }
void operator delete[](void* p, size_t) noexcept { Release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { Release(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Release(p); }

namespace {

using namespace Quovina::App::UBridge;
using Platform::Json::Field;

// Mixes text, an integer and a list of doubles, so reading one word makes several allocations of
// its own.
struct Word {
    std::optional<std::string> Name;
    int64_t Id = 0;
    std::optional<std::vector<double>> Days;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("name", &Word::Name), Field("id", &Word::Id), Field("days", &Word::Days));
    }
};

struct WordList {
    int32_t Code = 0;
    std::optional<std::vector<Word>> Data;
    static constexpr auto JsonFields() {
        return std::make_tuple(Field("code", &WordList::Code), Field("data", &WordList::Data));
    }
};

// A reply frame of at least `bytes` bytes whose payload is a word list, held without spare
// capacity (as a text handed over from the host is), so the readers copy it.
std::string Frame(const std::string& command, size_t bytes) {
    // Entries are added until the text reaches the wanted size, and the closing part comes on top,
    // so the frame is never shorter than asked. Each name carries escaped quotes that the reader
    // must decode.
    std::string text = R"({"mid":"unity_1_5","type":2,"command":")" + command + R"(","payload":{"code":0,"data":[)";
    for (int i = 0; text.size() < bytes; ++i) {
        if (i > 0) text += ',';
        text += R"({"name":"word \"number\" )" + std::to_string(i) + R"(","id":)" + std::to_string(i * 7) +
                R"(,"days":[20240101,20240102,3.5e0]})";
    }
    text += R"(]},"code":0,"timestamp":5})";
    text.shrink_to_fit();
    return text;
}

// Reads an ordinary, a large and again an ordinary frame, then compares the memory still held with
// the size of the large one. A last ordinary read must get by without any large allocation.
TEST(FrameMemory, TheReadersKeepLessThanALargeFrameOnceItIsReadAndReuseTheirBuffersForOrdinaryFrames) {
    struct Case {
        const char* name;
        const char* command;
    };
    const Case kCases[] = {
        {"a plain payload", "biz.test.unregistered"},
        {"a record payload", "biz.test.words"},
    };
    auto mapper = std::make_shared<TypeMapper>();
    // Only this command has a record type; the other case's payload is read as a plain value.
    mapper->Register<void, WordList>("biz.test.words");
    RspMsgProtocol protocol(mapper);
    // Each case on a thread of its own, whose readers start empty.
    auto read = [&](const Case& c) {
        SCOPED_TRACE(c.name);
        // At least 8 KiB and 2 MiB. Both texts exist before the first count is taken, so their own
        // memory does not show in the difference.
        const std::string ordinary = Frame(c.command, 8 * 1024), large = Frame(c.command, 2 * 1024 * 1024);
        // Lets the readers grow their buffers for ordinary frames first, so that this memory is
        // part of the starting count.
        ASSERT_TRUE(protocol.Deserialize(ordinary));

        const int64_t before = g_liveBytes.load();
        {
            // The message dies with this block. What remains counted afterwards is what the
            // readers themselves keep.
            auto frame = protocol.Deserialize(large);
            ASSERT_TRUE(frame && frame->Payload.Has());
        }
        // The count is taken after one more ordinary frame, so readers that let go of a large
        // buffer only on their next read pass too.
        ASSERT_TRUE(protocol.Deserialize(ordinary));
        const int64_t held = g_liveBytes.load() - before;
        EXPECT_LT(held, static_cast<int64_t>(large.size()))
            << "held " << double(held) / double(large.size()) << " times the large frame";

        // A parser made anew for a text allocates several times the text at once.
        ASSERT_TRUE(protocol.Deserialize(ordinary));
        g_largeAllocations = 0;
        // About 24 KiB for an 8 KiB frame: buffers near the size of the text stay below it.
        g_largeFrom = 3 * ordinary.size();
        auto again = protocol.Deserialize(ordinary);
        // Switched off before the assertions, whose own allocations must not be counted.
        g_largeFrom = std::numeric_limits<size_t>::max();
        ASSERT_TRUE(again && again->Payload.Has());
        EXPECT_EQ(g_largeAllocations.load(), 0);
    };
    // Joined at once, so the cases run one after the other: the counters are shared by all
    // threads, and a second reader would disturb them.
    for (const auto& c : kCases) std::thread(read, std::cref(c)).join();
}

}  // namespace
