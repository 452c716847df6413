// Keeps the reading place in the settings a short while after it changes, so
// that a program that is killed, or a machine that loses its power, reopens
// at the chapter being read and not at the one of the last normal exit.
//
// The GUI thread only notes that the place changed; a second later the place
// then on show is written, on a thread of its own: the settings file is
// replaced as a whole (a new file renamed over the old one) and flushed to
// the disk there. Changes in between are batched into that one write.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace lumeria::app {

class TWorker;

class TPlaceKeeper : public QObject {
    Q_OBJECT
public:
    struct TPlace {
        int Book = 0;
        int Chapter = 0;
        QString MainText; // the id of the main text whose numbering the place is in

        bool operator==(const TPlace& o) const {
            return Book == o.Book && Chapter == o.Chapter && MainText == o.MainText;
        }
    };
    // `current`: the place on show, none when there is none to keep (no
    // chapter on show, or one that is stored another way).
    explicit TPlaceKeeper(std::function<std::optional<TPlace>()> current, QObject* parent = nullptr);
    // Waits for a write in progress.
    ~TPlaceKeeper() override;

    // How long after a change the place is written, in milliseconds.
    static constexpr int kDelay = 1000;

    // The place on show changed (or was shown again): written kDelay after
    // the first change not yet written.
    void Changed();
    // Hands the place on show to the writing thread now; a write already in
    // progress is followed by one more.
    void StoreNow();
    // Stops what is waiting and waits for a write in progress: the caller
    // writes the place itself next.
    void Finish();
    bool IsWriting() const { return FWriter != nullptr; }

    // Writes `place` into the user's settings unless they hold it already;
    // false when the settings could not be written. Runs on any thread.
    static bool Write(const TPlace& place);

signals:
    // A write has ended (on the GUI thread).
    void Written();

private:
    void Start(const TPlace& place);
    void WriterDone();

    std::function<std::optional<TPlace>()> FCurrent;
    int FTimer = 0;             // the pending write's timer, 0: none
    TWorker* FWriter = nullptr; // the write in progress
    bool FAgain = false;        // another write follows the one in progress
    std::optional<TPlace> FWritten;

protected:
    void timerEvent(QTimerEvent* event) override;
};

} // namespace lumeria::app
