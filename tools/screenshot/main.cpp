// Renders a window of the program into a PNG file, for the pictures in the
// README:
//
//     lumeria-screenshot about OUTPUT.png
//     lumeria-screenshot main OUTPUT.png [left]
//
// "main" shows the reading window on a sample book written here (it never
// reads the user's books or settings), with the toolbar docked at the left
// edge when "left" is given. Runs on any Qt platform (QT_QPA_PLATFORM=offscreen
// needs no display); QT_SCALE_FACTOR=2 gives a picture at twice the size.
#include "core/bible.h"
#include "core/cp1251.h"
#include "dialogs/About.h"
#include "lumeria_access.h"
#include "support/Application.h"
#include "widgets/DockPanel.h"
#include "widgets/SpeedBar.h"
#include "widgets/VerseList.h"
#include "windows/Lumeria.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QPixmap>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <string>

using namespace lumeria::app;
using lumeria::test::Parts;

namespace {

// A sample chapter: prose about the reader itself, so that the picture shows
// short and long verses without quoting any text.
const char* const kSampleVerses[] = {
    "Это образец текста для снимка экрана; книги программа читает из папки Books рядом с собой.",
    "Каждый стих занимает свою строку списка, а номер стиха стоит слева, красным цветом.",
    "Длинный стих переносится по словам, и строка списка получает ровно ту высоту, которая нужна его "
    "тексту, сколько бы строк он ни занял при нынешней ширине окна; после изменения размеров окна "
    "каждый стих измеряется заново.",
    "Выделенные стихи показаны белым текстом на цвете выделения.",
    "Кнопка «Поместить в буфер обмена» копирует их со ссылками на книгу, главу и стих.",
    "Стрелки панели переходят к первой, предыдущей, следующей и последней главе; удерживая кнопку, "
    "можно листать главы одну за другой.",
    "Панель можно перетащить к любому краю окна.",
    "При выходе программа запоминает книгу и главу и при следующем запуске открывает их снова.",
    "Короткий стих.",
    "Ещё один стих, чтобы список был длиннее окна и справа была видна полоса прокрутки.",
};

// Writes book 40 with two chapters of the sample text into `folder`.
bool WriteSampleBook(const QString& folder) {
    std::string bytes = lumeria::Cp1251("От Матфея") + "\r\n";
    for (int chapter = 1; chapter <= 2; ++chapter) {
        bytes += "\r\n";
        for (const char* verse : kSampleVerses)
            bytes += lumeria::Cp1251(verse) + "\r\n";
    }
    bytes += "-\r\n";
    QDir().mkpath(folder);
    QFile file(folder + u'/' + QString::fromStdString(lumeria::BookFileName(40)));
    return file.open(QIODevice::WriteOnly) &&
           file.write(bytes.data(), static_cast<qint64>(bytes.size())) == static_cast<qint64>(bytes.size());
}

bool Save(QWidget& window, const char* path) {
    const QPixmap picture = window.grab();
    if (picture.save(QString::fromLocal8Bit(path), "PNG"))
        return true;
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
}

int Usage() {
    std::fprintf(stderr, "usage: lumeria-screenshot about OUTPUT.png\n"
                         "       lumeria-screenshot main OUTPUT.png [left]\n");
    return 2;
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    lumeria::app::SetUpApplication();
    lumeria::app::InstallRussianTranslations();
    if (argc == 3 && std::strcmp(argv[1], "about") == 0) {
        TfAbout box;
        box.show();
        QApplication::processEvents();
        return Save(box, argv[2]) ? 0 : 1;
    }
    const bool left = argc == 4 && std::strcmp(argv[3], "left") == 0;
    if (std::strcmp(argc >= 2 ? argv[1] : "", "main") != 0 || (argc != 3 && !left))
        return Usage();

    QTemporaryDir scratch;
    const QString books = scratch.path() + QStringLiteral("/Books");
    if (!scratch.isValid() || !WriteSampleBook(books)) {
        std::fprintf(stderr, "cannot write the sample book\n");
        return 1;
    }
    // The reading position of the picture lives in the scratch folder too.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path());
    {
        QSettings settings;
        settings.setValue("Book", 40);
        settings.setValue("Chapter", 2);
    }
    TfLumeria window(nullptr, books);
    // Docked before the window is shown, so the verses are measured for the
    // width beside the bar (a bar dragged there later keeps the old heights
    // until the window is resized).
    if (left)
        Parts(window).DockPanel()->Dock(lumeria::TDockEdge::deLeft);
    window.resize(760, 520);
    window.show();
    QApplication::processEvents();
    for (int row : {2, 3})
        Parts(window).ListBox()->selectionModel()->select(Parts(window).ListBox()->model()->index(row, 0),
                                                          QItemSelectionModel::Select);
    Parts(window).ListBox()->selectionModel()->setCurrentIndex(Parts(window).ListBox()->model()->index(3, 0),
                                                               QItemSelectionModel::NoUpdate);
    QApplication::processEvents();
    return Save(window, argv[2]) ? 0 : 1;
}
