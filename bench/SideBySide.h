// Shared by the benchmarks that time the project's path beside a peer library's on the
// same work: the two run in turn in one process, and the medians are reported.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace sidebyside {

template <class F>
double Milliseconds(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Runs project and peer alternately for five rounds; the counters project_ms, peer_ms
// (medians) and ratio (project over peer) go with the benchmark's line. Register with
// ->Iterations(1).
template <class P, class Q>
void Run(benchmark::State& state, P&& project, Q&& peer) {
  std::vector<double> mine, theirs;
  for (auto _ : state) {
    for (int round = 0; round < 5; ++round) {
      mine.push_back(Milliseconds(project));
      theirs.push_back(Milliseconds(peer));
    }
  }
  double a = Median(mine), b = Median(theirs);
  state.counters["project_ms"] = a;
  state.counters["peer_ms"] = b;
  state.counters["ratio"] = b > 0 ? a / b : 0;
}

}  // namespace sidebyside
