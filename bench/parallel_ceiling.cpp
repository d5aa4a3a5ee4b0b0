// What this machine gives a perfectly parallel job: the same fixed work on 1 thread and on N
// threads at once (no shared data, no locks), and the wall-time efficiency T1 / TN. Two kinds of
// work, each about as long as one worker's share of the sweep in cli_scaling.sh (0.2 s):
// independent multiply-adds held in registers, and passes over a private 400 KB array (the size
// of a worker's wavefunction and lead factors on the default grid).
//   parallel_ceiling [N]      (N defaults to the usable cores)

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

namespace {

double Registers() {
    double x[16];
    for (int k = 0; k < 16; ++k) {
        x[k] = 1.0 + k * 1e-3;
    }
    for (long i = 0; i < 80'000'000; ++i) {
        for (double& v : x) {
            v = v * 1.0000001 + 1e-9;
        }
    }
    double sum = 0;
    for (const double v : x) {
        sum += v;
    }
    return sum;
}

double Array() {
    std::vector<double> a(50'000, 1.0);
    for (int pass = 0; pass < 14'000; ++pass) {
        for (double& v : a) {
            v = v * 0.999999 + 1e-9;
        }
    }
    return a[7];
}

// Wall seconds of `threads` threads each running `work` once, started together.
double Wall(int threads, double (*work)()) {
    std::vector<double> results(static_cast<std::size_t>(threads));
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    pool.reserve(static_cast<std::size_t>(threads));
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&results, t, work] { results[static_cast<std::size_t>(t)] = work(); });
    }
    for (std::thread& t : pool) {
        t.join();
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (results[0] == 0) {
        std::puts("");  // keeps the work from being optimised away
    }
    return seconds;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    const int n = argc > 1 ? std::atoi(argv[1]) : std::max(1, CPU_COUNT(&set));
    const struct {
        const char* name;
        double (*work)();
    } kinds[] = {{"multiply-adds in registers", Registers}, {"passes over 400 KB", Array}};
    for (const auto& kind : kinds) {
        std::vector<double> one;
        std::vector<double> many;
        for (int r = 0; r < 7; ++r) {  // alternating, so that a change of load weighs on both
            one.push_back(Wall(1, kind.work));
            many.push_back(Wall(n, kind.work));
        }
        const double t1 = Median(one);
        const double tn = Median(many);
        std::printf("%-28s 1 thread %.3f s, %d threads %.3f s: efficiency %.0f %%\n", kind.name, t1,
                    n, tn, 100 * t1 / tn);
    }
    return 0;
}
