// What the start-up benchmark's two programs share: the application object
// that notes when the window first reached the screen and when the verse
// list first finished painting, and the chapter both of them show.
//
// A program reports "mapped <ns> painted <ns> cpu <ms> <ms>" on standard
// output and leaves at once: two readings of the monotonic clock (the same
// clock in every process on the machine), then the processor time the
// process had used at each. Mapped is the window's first exposure; painted
// the end of the list's first paint, or the exposure when that comes later.
// The processor times hold still on a busy machine, where the clock
// readings wander.
#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace lumeria::bench {

inline long long MonotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The processor time the process has used so far, in milliseconds.
inline double CpuMs() {
    return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

class TStartupProbe : public QApplication {
public:
    using QApplication::QApplication;

    // The widget whose first finished paint ends the start.
    void Watch(QWidget* list) { FList = list; }

    bool notify(QObject* receiver, QEvent* event) override {
        const bool isExpose = event->type() == QEvent::Expose && receiver->isWindowType();
        const bool isPaint = event->type() == QEvent::Paint && FList && receiver == FList;
        const bool result = QApplication::notify(receiver, event);
        if (isExpose && FMapped == 0 && static_cast<QWindow*>(receiver)->isExposed()) {
            FMapped = MonotonicNs();
            FMappedCpu = CpuMs();
        }
        if (isPaint && FPainted == 0) {
            FPainted = MonotonicNs();
            FPaintedCpu = CpuMs();
        }
        // Painted means on the screen: some platforms paint a window before
        // it is exposed, the others once it is.
        if (FMapped != 0 && FPainted != 0) {
            std::printf("mapped %lld painted %lld cpu %.3f %.3f\n", FMapped, std::max(FMapped, FPainted),
                        FMappedCpu, std::max(FMappedCpu, FPaintedCpu));
            std::fflush(stdout);
            std::_Exit(0);
        }
        return result;
    }

private:
    QPointer<QWidget> FList;
    long long FMapped = 0;
    long long FPainted = 0;
    double FMappedCpu = 0;
    double FPaintedCpu = 0;
};

// The chapter of the benchmark: 180 verses of 8 to 60 Russian words, so that
// most of them wrap; the same every time.
inline std::vector<std::string> StartupVerses() {
    static const char* const pool[] = {"и",      "сказал",   "Господь", "земля",   "небо",    "вода",
                                       "свет",   "отделил",  "вечер",   "утро",    "день",    "светила",
                                       "собрал", "многих",   "народы",  "говорил", "пришёл",  "город",
                                       "дорога", "учеников", "слово",   "дом",     "радость", "ныне"};
    const std::size_t poolSize = sizeof pool / sizeof *pool;
    std::vector<std::string> verses;
    for (int v = 0; v < 180; ++v) {
        const int words = 8 + (v * 37) % 53;
        std::string s;
        for (int i = 0; i < words; ++i) {
            if (i != 0)
                s += ' ';
            s += pool[static_cast<std::size_t>(v * 11 + i * 7) % poolSize];
        }
        verses.push_back(s + ".");
    }
    return verses;
}

} // namespace lumeria::bench
