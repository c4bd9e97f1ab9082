// Counts heap allocations made by this process, so a benchmark can report how many
// happen per step or frame once warm. The global operator new is replaced in
// AllocationCounter.cpp; only the benchmark binary links it.
#pragma once

#include <atomic>
#include <cstdint>

namespace bench {

std::uint64_t AllocationCount();

// Allocations made between construction and Count().
class AllocationScope {
public:
    AllocationScope() : _start(AllocationCount()) {}
    std::uint64_t Count() const { return AllocationCount() - _start; }

private:
    std::uint64_t _start;
};

}  // namespace bench
