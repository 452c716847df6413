/*
 * Carries a changed reading place into the settings through a timer and a worker thread, with at
 * most one worker at a time. Changed arms the timer, and StoreNow asks the callback for the place
 * of that moment and hands a copy to Write on the worker. WriterDone frees the worker and runs
 * StoreNow again if a request came meanwhile. FTimer, FWriter and FAgain hold this state, and the
 * worker touches none of them.
 */
#include "session/PlaceKeeper.h"

#include "core/reader.h"
#include "session/QtSettingsStore.h"
#include "support/Guard.h"
#include "support/Worker.h"

#include <QTimerEvent>

#include <utility>

namespace lumeria::app {

namespace {

const QString kMainTextKey = QStringLiteral("Texts/Main");

} // namespace

TPlaceKeeper::TPlaceKeeper(std::function<std::optional<TPlace>()> current, QObject* parent)
    : QObject(parent), FCurrent(std::move(current)) {}

TPlaceKeeper::~TPlaceKeeper() {
    Finish();
}

void TPlaceKeeper::Changed() {
    // A running timer is left alone: changes at 0 and 900 ms share the write at about 1000 ms.
    // Restarting it would put the write off for as long as changes kept coming.
    if (FTimer == 0)
        FTimer = startTimer(kDelay, Qt::CoarseTimer);
}

void TPlaceKeeper::timerEvent(QTimerEvent* event) {
    if (event->timerId() != FTimer) {
        QObject::timerEvent(event);
        return;
    }
    Guarded([&] { StoreNow(); });
}

void TPlaceKeeper::StoreNow() {
    if (FTimer != 0) {
        killTimer(FTimer);
        FTimer = 0;
    }
    if (FWriter != nullptr) {
        FAgain = true;
        return;
    }
    const std::optional<TPlace> place = FCurrent ? FCurrent() : std::nullopt;
    if (!place || place == FWritten)
        return;
    Start(*place);
}

void TPlaceKeeper::Start(const TPlace& place) {
    FWritten = place;
    FWriter = new TWorker([place] { Write(place); }, this);
    connect(FWriter, &TWorker::finished, this, [this] { Guarded([&] { WriterDone(); }); });
    FWriter->Start();
}

void TPlaceKeeper::WriterDone() {
    if (FWriter == nullptr)
        return;
    FWriter->deleteLater();
    FWriter = nullptr;
    emit Written();
    if (FAgain) {
        FAgain = false;
        StoreNow();
    }
}

void TPlaceKeeper::Finish() {
    if (FTimer != 0) {
        killTimer(FTimer);
        FTimer = 0;
    }
    FAgain = false;
    if (FWriter != nullptr) {
        // FWriter is cleared before the wait, so a WriterDone that still arrives returns early and
        // does not free the worker a second time.
        TWorker* writer = std::exchange(FWriter, nullptr);
        writer->Wait();
        delete writer;
    }
    // Whatever the caller writes next is not known here.
    FWritten.reset();
}

bool TPlaceKeeper::Write(const TPlace& place) {
    const auto settings = TQtSettingsStore::OpenSettings();
    const QString book = QString::fromLatin1(kBookValue);
    const QString chapter = QString::fromLatin1(kChapterValue);
    std::int32_t storedBook = 0, storedChapter = 0;
    if (ToInt32(settings->value(book), storedBook) && storedBook == place.Book &&
        ToInt32(settings->value(chapter), storedChapter) && storedChapter == place.Chapter &&
        settings->value(kMainTextKey).toString() == place.MainText)
        return true;
    // The place with the main text whose numbering it is in, in one write.
    settings->setValue(book, place.Book);
    settings->setValue(chapter, place.Chapter);
    settings->setValue(kMainTextKey, place.MainText);
    settings->sync();
    return settings->status() == QSettings::NoError;
}

} // namespace lumeria::app
