// Times a subject against a reference inside one benchmark, so that the figure reported is a ratio
// measured in the same run (counter "ratio": subject time / reference time).
#pragma once

#include <benchmark/benchmark.h>
#include <chrono>

// The reference and the subject run in functions of their own, so that an instruction count can collect
// inside one of them: valgrind --tool=callgrind --toggle-collect='*RatioSubject*' bench/maplark_bench
// --benchmark_filter=... --benchmark_min_time=0 (the count then covers the iterations the run reports).
template <class Call>
[[gnu::noinline]] void RatioReference(Call& call) {
    call();
}
template <class Call>
[[gnu::noinline]] void RatioSubject(Call& call) {
    call();
}

template <class Reference, class Subject>
void RunRatio(benchmark::State& state, Reference reference, Subject subject) {
    using Clock = std::chrono::steady_clock;
    Clock::duration referenceTime{}, subjectTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        RatioReference(reference);
        const auto t1 = Clock::now();
        RatioSubject(subject);
        const auto t2 = Clock::now();
        referenceTime += t1 - t0;
        subjectTime += t2 - t1;
    }
    const double reference_ns = std::chrono::duration<double, std::nano>(referenceTime).count();
    const double subject_ns = std::chrono::duration<double, std::nano>(subjectTime).count();
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["ratio"] = reference_ns > 0 ? subject_ns / reference_ns : 0;
    state.counters["subject_us"] = subject_ns / iterations / 1000;
    state.counters["reference_us"] = reference_ns / iterations / 1000;
}
