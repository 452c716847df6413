#include "import/text_folder.h"

#include "import/builder.h"
#include "import/importer.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace lumeria::import {

namespace {

// One file of the text format: lines "Abbr C:V text"; blank lines are
// skipped. A book's lines must follow each other, chapters and verses in
// increasing order. The file is read a line at a time.
void ReadTextFile(const QString& path, TBibleBuilder& builder) {
    TInputLines lines(path);
    QString bookName; // the abbreviation of the book being read, as written
    int chapter = 0;
    QByteArrayView raw;
    while (lines.Next(raw)) {
        if (lines.Number() == 1 && raw.startsWith("\xEF\xBB\xBF"))
            raw = raw.sliced(3);
        const QString where = QStringLiteral("%1:%2").arg(path).arg(lines.Number());

        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString line = decoder.decode(raw);
        if (decoder.hasError())
            Fail(QCoreApplication::translate("Import", "%1: the line is not valid UTF-8").arg(where));
        if (line.trimmed().isEmpty())
            continue;

        // "Abbr C:V text": the text may be empty.
        const QStringView view(line);
        qsizetype i = 0;
        while (i < view.size() && view[i] != u' ' && view[i] != u'\t')
            ++i;
        const QStringView abbr = view.first(i);
        while (i < view.size() && (view[i] == u' ' || view[i] == u'\t'))
            ++i;
        const qsizetype refStart = i;
        while (i < view.size() && view[i] != u' ' && view[i] != u'\t')
            ++i;
        const QStringView ref = view.sliced(refStart, i - refStart);
        if (i < view.size())
            ++i; // the blank after the reference
        while (i < view.size() && (view[i] == u' ' || view[i] == u'\t'))
            ++i;
        const QString text = view.sliced(i).toString();

        const qsizetype colon = ref.indexOf(u':');
        const int c = colon > 0 ? PositiveNumber(ref.first(colon)) : 0;
        const int v = colon > 0 ? PositiveNumber(ref.sliced(colon + 1)) : 0;
        if (abbr.isEmpty() || c == 0 || v == 0)
            Fail(QCoreApplication::translate(
                     "Import", "%1: expected \"Abbr C:V text\" with chapter and verse numbers from 1, found "
                               "\"%2\"")
                     .arg(where, line.left(40)));

        if (!builder.InBook() || abbr != bookName) {
            const int book = BookFromAbbreviation(abbr);
            if (book == 0)
                Fail(QCoreApplication::translate("Import", "%1: unknown book \"%2\"")
                         .arg(where, abbr.toString()));
            if (book != builder.BookNumber()) {
                builder.BeginBook(book, abbr.toString(), path, where);
                chapter = 0;
            } else {
                chapter = builder.ChapterCount(); // the book goes on from the previous file
            }
            bookName = abbr.toString();
        }
        if (c != chapter) {
            builder.BeginChapter(c, where);
            chapter = c;
        }
        builder.AddVerse(v, text, where);
    }
}

} // namespace

TImportedBible ReadTextFolder(const QString& folder, const TImportLog& log) {
    const QDir dir(folder);
    if (!dir.exists())
        Fail(QCoreApplication::translate("Import", "%1: no such folder").arg(folder));
    const QStringList names =
        dir.entryList({QStringLiteral("*.txt"), QStringLiteral("*.TXT")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        Fail(QCoreApplication::translate("Import", "%1: no .txt files in the folder").arg(folder));
    TBibleBuilder builder(log);
    for (const QString& name : names)
        ReadTextFile(dir.filePath(name), builder);
    return builder.Finish(folder);
}

} // namespace lumeria::import
