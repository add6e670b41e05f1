#pragma once
// Whether a process the test waits for is still at work, from what the kernel
// counts for it: the processor time it has used and the memory it holds. A test
// waits as long as the process works, however busy the machine, and gives up
// on a process that has stopped (it waits on something that never comes) or
// that runs away (it spins).
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace harness {

// Processor time used by process `pid` so far, in clock ticks: its threads'
// and that of the children it has waited for; -1 once it cannot be read.
inline long long cpu_ticks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t name_end = stat.rfind(')');  // the command's name may hold spaces
    if (name_end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(name_end + 2));
    std::string field;
    long long ticks = 0;
    // Fields 3 to 17 of the line: utime, stime, cutime and cstime are 14 to 17.
    for (int i = 3; i <= 17 && fields >> field; ++i)
        if (i >= 14) ticks += std::stoll(field);
    return fields ? ticks : -1;
}

// Pages of memory process `pid` has resident; -1 once it cannot be read.
inline long long resident_pages(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/statm");
    long long size = 0, resident = -1;
    in >> size >> resident;
    return in ? resident : -1;
}

// Watches process `pid` while the test waits for it. check() says why the
// test should give up, or "" while the process is at work: it has used
// processor time, grown or shrunk in memory, or made progress of the test's
// own measure (bytes it wrote) within the last `idle_limit`, and has used
// less than `cpu_limit` seconds of processor time in all. The idle limit is a
// wall time far past what a busy machine leaves a working process without a
// turn.
class ProcessProgress {
public:
    ProcessProgress(pid_t pid, std::chrono::seconds idle_limit, double cpu_limit)
        : pid_(pid), idle_limit_(idle_limit), cpu_limit_(cpu_limit) {}

    std::string check(long long own_measure = 0) {
        const long long ticks = cpu_ticks(pid_), pages = resident_pages(pid_);
        const auto now = std::chrono::steady_clock::now();
        if (ticks != ticks_ || pages != pages_ || own_measure != own_) {
            ticks_ = ticks, pages_ = pages, own_ = own_measure;
            last_change_ = now;
        }
        if (double(ticks_) / double(::sysconf(_SC_CLK_TCK)) > cpu_limit_)
            return (std::ostringstream() << "it used more than " << cpu_limit_ << " s of processor time").str();
        if (now - last_change_ > idle_limit_)
            return "it used no processor time, held the same memory and gave nothing for " +
                   std::to_string(idle_limit_.count()) + " s";
        return "";
    }

private:
    pid_t pid_;
    std::chrono::seconds idle_limit_;
    double cpu_limit_;
    long long ticks_ = -2, pages_ = -2, own_ = -1;
    std::chrono::steady_clock::time_point last_change_ = std::chrono::steady_clock::now();
};

}  // namespace harness
