#pragma once
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace harness {

// Watches FIFOs while the guide runs: a reader that waits in open() on one of
// them is let go (a writer comes and goes, so the reader sees an empty file)
// and the FIFO is recorded, so that a blocking reader fails the test instead
// of holding it for ever. A reader that opens without waiting is never seen.
class FifoWatch {
public:
    explicit FifoWatch(std::vector<std::string> fifos) : fifos_(std::move(fifos)), thread_([this] { run(); }) {}
    ~FifoWatch() {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::string> waited_on() {
        std::lock_guard<std::mutex> lock(mutex_);
        return waited_;
    }

private:
    void run() {
        while (!stop_) {
            for (const std::string& f : fifos_) {
                struct stat st {};
                if (::lstat(f.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) continue;
                // Opening for writing without waiting succeeds only while a reader has it open.
                int fd = ::open(f.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd < 0) continue;
                // The name may have become a regular file since the lstat: only a FIFO counts.
                const bool fifo = ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
                ::close(fd);
                if (!fifo) continue;
                std::lock_guard<std::mutex> lock(mutex_);
                waited_.push_back(std::filesystem::path(f).filename().string());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }
    std::vector<std::string> fifos_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<std::string> waited_;
    std::thread thread_;
};

}  // namespace harness
