// What the soak tests share. They are short by default; this runs one with seed 7 at 100 times its length:
//     VISTALOOM_SOAK=7x100 VISTALOOM_SAMPLES=~/real-files build/sanitize/bin/SoakTests --gtest_filter='*Random*'
// A seed fixes the choices but not their timing, so a fault may take several runs to show again.
#pragma once

#include <chrono>
#include <exception>
#include <iterator>
#include <random>

namespace Vistaloom {
class App;
}

namespace Vistaloom::Testing {

/// How many times longer than usual the tests are to run.
int SoakLength();

/// Chance, from the seed of this run.
class Dice {
public:
    Dice();

    int Below(std::integral auto limit) { return static_cast<int>(engine() % static_cast<unsigned>(limit)); }
    int Between(int least, int most) { return least + Below(most - least + 1); }
    bool OneIn(int count) { return Below(count) == 0; }
    auto Pick(const auto& items) { return *std::next(std::begin(items), Below(std::size(items))); }
    template <typename T>
    T Pick(std::initializer_list<T> items) {
        return items.begin()[Below(items.size())];
    }

private:
    std::mt19937 engine;
};

/// Fails the test that runs.
void FailTestOnUnhandledException(std::exception_ptr exception);
/// Also takes the handler back from the error log, which a change of settings may have given it to.
void FailOnUnhandledExceptions();
void RunEventLoop(std::chrono::milliseconds time);
/// Tells whether the program wound up in time.
[[nodiscard]] bool Exit(App& app);

} // namespace Vistaloom::Testing
