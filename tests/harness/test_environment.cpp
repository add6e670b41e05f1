// The test program runs headless: SDL's offscreen video and dummy audio
// drivers, unless the environment names others.
//
// GUIDA_TEST_CPU_SECONDS bounds the processor time of the whole run (its
// threads together): past it the run ends, naming the test it was in. A run
// whose wall-clock limit is set far past what a busy machine needs is still
// stopped soon when it spins, however busy the machine.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const bool drivers_set = [] {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

// What the handler writes: the bound and the test under way, made before the signal.
char cpu_message[512];

void set_cpu_message(const std::string& test) {
    const char* limit = std::getenv("GUIDA_TEST_CPU_SECONDS");
    const std::string m = std::string("\nguida_tests: the run used its ") + (limit ? limit : "?") +
                          " s of processor time (GUIDA_TEST_CPU_SECONDS) in " + test + "\n";
    std::strncpy(cpu_message, m.c_str(), sizeof cpu_message - 1);
}

void on_cpu_limit(int) {
    const ssize_t written = ::write(STDERR_FILENO, cpu_message, std::strlen(cpu_message));
    (void)written;
    ::_exit(1);
}

class NameTheTestUnderWay : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        set_cpu_message(std::string(info.test_suite_name()) + "." + info.name());
    }
};

const bool cpu_bound_set = [] {
    const char* limit = std::getenv("GUIDA_TEST_CPU_SECONDS");
    if (!limit || std::atol(limit) <= 0) return false;
    const rlim_t seconds = rlim_t(std::atol(limit));
    const rlimit bound{seconds, seconds + 10};  // at the hard bound the kernel kills the run
    if (::setrlimit(RLIMIT_CPU, &bound) != 0) return false;
    set_cpu_message("its start");
    struct sigaction a {};
    a.sa_handler = on_cpu_limit;
    ::sigaction(SIGXCPU, &a, nullptr);
    testing::UnitTest::GetInstance()->listeners().Append(new NameTheTestUnderWay);
    return true;
}();

}  // namespace
