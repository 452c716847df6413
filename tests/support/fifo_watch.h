// Named pipes put where a program expects files, and a watch that makes a
// test fail rather than hang when the program waits on one: a read of a pipe
// waits for a writer, so once the time allowed has passed the watch opens
// each pipe that has a reader for writing and closes it again, the read sees
// the end of the file and returns, and the watch tells that it had to.
// POSIX only.
#pragma once

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumeria::test {

class TFifoWatch {
public:
    explicit TFifoWatch(std::chrono::milliseconds allowed = std::chrono::seconds(5))
        : FStart(std::chrono::steady_clock::now()), FAllowed(allowed), FThread([this] { Watch(); }) {}
    ~TFifoWatch() {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStop = true;
        }
        FWake.notify_all();
        FThread.join();
    }
    TFifoWatch(const TFifoWatch&) = delete;
    TFifoWatch& operator=(const TFifoWatch&) = delete;

    // Makes a named pipe at `path` (its folder made first) and watches it.
    void Make(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        if (::mkfifo(path.c_str(), 0644) != 0)
            throw std::runtime_error("mkfifo " + path.string() + ": " + std::to_string(errno));
        std::lock_guard<std::mutex> lock(FMutex);
        FPaths.push_back(path);
    }

    // Starts the time allowed again (for the next step of a test).
    void Restart() {
        std::lock_guard<std::mutex> lock(FMutex);
        FStart = std::chrono::steady_clock::now();
    }

    // Whether a read waited on a pipe past the time allowed.
    bool Waited() const { return FWaited; }

private:
    void Watch() {
        std::unique_lock<std::mutex> lock(FMutex);
        while (!FStop) {
            FWake.wait_for(lock, std::chrono::milliseconds(50));
            if (FStop || std::chrono::steady_clock::now() - FStart < FAllowed)
                continue;
            for (const std::filesystem::path& path : FPaths) {
                // Opens only when a reader is there (ENXIO otherwise).
                const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    FWaited = true;
                    ::close(fd);
                }
            }
        }
    }

    std::mutex FMutex;
    std::condition_variable FWake;
    std::vector<std::filesystem::path> FPaths;
    std::chrono::steady_clock::time_point FStart;
    std::chrono::milliseconds FAllowed;
    bool FStop = false;
    std::atomic<bool> FWaited{false};
    std::thread FThread;
};

} // namespace lumeria::test
