// Runs a piece of a test in a child process with a limit on the address
// space it may add, and measures the memory it took at its peak, so that a
// test can show that some work holds no more than a bound.
#pragma once

#include <cstdint>
#include <cstring>
#include <exception>
#include <fstream>
#include <functional>
#include <string>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define LUMERIA_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define LUMERIA_NO_MEMORY_LIMIT 1
#endif
#endif

namespace lumeria::test {

// Whether the child's address space is limited and its memory measured: not
// under the sanitizers, which reserve far more than they use.
#ifdef LUMERIA_NO_MEMORY_LIMIT
inline constexpr bool kMemoryLimited = false;
#else
inline constexpr bool kMemoryLimited = true;
#endif

// A value of this process's /proc status ("VmSize", "VmRSS", "VmHWM"), in
// bytes; 0 when the system has none.
inline std::uint64_t ProcessStatus(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::stoull(line.substr(key.size() + 1)) * 1024;
    }
    return 0;
}

struct TChildRun {
    std::string result; // what the body returned, or the text of what it threw; how the child died
    // The memory the body took at its peak beyond what the child held when
    // it began (resident bytes; the heap's free memory is handed back to
    // the system first, so that using it again counts).
    std::uint64_t peak = 0;
};

// Runs `body` in a child process whose address space may grow by `extra`
// bytes at most. Under the sanitizers the child runs without the limit and
// nothing is measured.
inline TChildRun InChildMeasured([[maybe_unused]] std::uint64_t extra,
                                 const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0)
        return {"pipe failed", 0};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::uint64_t start = 0;
        if constexpr (kMemoryLimited) {
            malloc_trim(0);
            std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
            start = ProcessStatus("VmRSS");
            const std::uint64_t room = ProcessStatus("VmSize") + extra;
            const rlimit limit{room, room};
            setrlimit(RLIMIT_AS, &limit);
        }
        std::string out;
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("exception: ") + e.what();
        }
        std::uint64_t peak = 0;
        if constexpr (kMemoryLimited) {
            const std::uint64_t high = ProcessStatus("VmHWM");
            peak = high > start ? high - start : 0;
        }
        char head[sizeof peak];
        std::memcpy(head, &peak, sizeof peak);
        out.insert(0, head, sizeof head);
        const ssize_t written = write(fds[1], out.data(), out.size());
        _exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    TChildRun run;
    if (out.size() >= sizeof run.peak) {
        std::memcpy(&run.peak, out.data(), sizeof run.peak);
        run.result = out.substr(sizeof run.peak);
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        run.result += " [the child died: status " + std::to_string(status) + "]";
    return run;
}

// Limits the address space of this whole process to what it holds now and
// `extra` bytes more (not under the sanitizers): a test whose fault would
// make the program read without end, or hold far too much, then fails at
// once instead of taking the machine's memory. For a test program of its own
// whose work the child process cannot do (a GUI test, its threads).
inline void LimitAddressSpace([[maybe_unused]] std::uint64_t extra) {
    if constexpr (kMemoryLimited) {
        // Each thread's own heap would reserve 64 MB of address space: the
        // threads share one heap, so the room goes to what is used.
        mallopt(M_ARENA_MAX, 1);
        const std::uint64_t room = ProcessStatus("VmSize") + extra;
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
    }
}

// The same, giving only what the body returned (or how the child died).
inline std::string InChildWithLimit(std::uint64_t extra, const std::function<std::string()>& body) {
    return InChildMeasured(extra, body).result;
}

} // namespace lumeria::test
