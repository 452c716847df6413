#include "support/LatinKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

namespace lumeria::app {

namespace {

// The Russian layout's letters on the keys of the Latin letters A..Z.
constexpr char16_t kRussianOnLatin[26] = {
    u'Ф', u'И', u'С', u'В', u'У', u'А', u'П', u'Р', u'Ш', u'О', u'Л', u'Д', u'Ь',
    u'Т', u'Щ', u'З', u'Й', u'К', u'Ы', u'Е', u'Г', u'М', u'Ц', u'Ч', u'Н', u'Я',
};

bool IsLatinLetterKey(int key) {
    return key >= Qt::Key_A && key <= Qt::Key_Z;
}

int LatinForRussian(char16_t letter) {
    const char16_t upper = QChar(letter).toUpper().unicode();
    for (int i = 0; i < 26; ++i)
        if (kRussianOnLatin[i] == upper)
            return Qt::Key_A + i;
    return 0;
}

class TLatinKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!(key->modifiers() & Qt::ControlModifier) || IsLatinLetterKey(key->key()))
            return false;
        const int latin = LatinLetterKey(*key);
        if (latin == 0)
            return false;
        // Sent anew with the Latin letter: the shortcuts are tried first, then
        // the widget gets it as a key press, as for the Latin layout.
        QKeyEvent same(QEvent::KeyPress, latin, key->modifiers(), key->nativeScanCode(),
                       key->nativeVirtualKey(), key->nativeModifiers(), QString(), key->isAutoRepeat(),
                       key->count());
        QCoreApplication::sendEvent(watched, &same);
        return true;
    }
};

} // namespace

int LatinLetterKey(const QKeyEvent& event) {
#ifndef Q_OS_MACOS
    // Windows' virtual keys of the letters, and X11's Latin keysyms, are the
    // letters' codes.
    const quint32 native = event.nativeVirtualKey();
    if (native >= 'A' && native <= 'Z')
        return Qt::Key_A + static_cast<int>(native - 'A');
    if (native >= 'a' && native <= 'z')
        return Qt::Key_A + static_cast<int>(native - 'a');
#endif
    if (event.key() > 0 && event.key() <= 0xFFFF)
        if (const int latin = LatinForRussian(static_cast<char16_t>(event.key())))
            return latin;
    const QString text = event.text();
    if (text.size() == 1)
        return LatinForRussian(text.front().unicode());
    return 0;
}

void InstallLatinKeys() {
    static QPointer<TLatinKeys> filter;
    if (filter || QCoreApplication::instance() == nullptr)
        return;
    filter = new TLatinKeys(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

} // namespace lumeria::app
