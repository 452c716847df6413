// The README's table of keys against the command table: every command that
// has keys is listed there under its name with exactly those keys, and no
// command without keys is listed.
#include "commands/CommandTable.h"

#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QTest>

#include <algorithm>

using namespace lumeria::app;

namespace {

struct TRow {
    QStringList keys; // as written, "Ctrl+K"
    QString command;  // the command's name, before " — "
};

// The rows of the table between the README's markers.
QList<TRow> ReadmeKeyRows(QString& error) {
    // Failures leave through the error string with an empty list, since QVERIFY2 returns only from
    // the function it stands in and the test must be the one to stop.
    QFile file(QStringLiteral(LUMERIA_README));
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read ") + file.fileName();
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype begin = text.indexOf(QStringLiteral("<!-- keys -->"));
    const qsizetype end = text.indexOf(QStringLiteral("<!-- /keys -->"));
    // A missing closing marker gives -1, which is below any found begin, so this one comparison
    // also catches it.
    if (begin < 0 || end < begin) {
        error = QStringLiteral("no <!-- keys --> ... <!-- /keys --> in the README");
        return {};
    }
    QList<TRow> rows;
    const QStringList lines = text.mid(begin, end - begin).split(u'\n');
    for (const QString& line : lines) {
        const QStringList cells = line.split(u'|');
        // "| keys | command |" gives four parts; the header and its rule are skipped.
        if (cells.size() != 4 || cells[1].trimmed() == QStringLiteral("key") ||
            cells[1].contains(QStringLiteral("---")))
            continue;
        TRow row;
        // "F3, Ctrl+G" becomes the two keys "F3" and "Ctrl+G".
        for (const QString& key : cells[1].split(u',', Qt::SkipEmptyParts))
            row.keys << key.trimmed();
        // "Find — in the text" gives "Find"; a cell without the dash is kept whole.
        row.command = cells[2].section(QStringLiteral(" — "), 0, 0).trimmed();
        rows << row;
    }
    if (rows.isEmpty())
        error = QStringLiteral("the README's table of keys has no rows");
    return rows;
}

} // namespace

class TestKeysTable : public QObject {
    Q_OBJECT
private slots:
    void everyCommandIsListedWithItsKeys();
};

void TestKeysTable::everyCommandIsListedWithItsKeys() {
    QString error;
    const QList<TRow> rows = ReadmeKeyRows(error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The handler does nothing: the table is built only to read its actions, and none is
    // triggered.
    const TCommandTable table([](int, TCommandOrigin) {});
    // With no actions the loop below would pass without checking anything.
    QVERIFY(!table.Actions().empty());
    for (const QAction* action : table.Actions()) {
        QStringList keys;
        // PortableText spells keys the same on every platform and in every language, as a fixed
        // README needs.
        for (const QKeySequence& key : action->shortcuts())
            keys << key.toString(QKeySequence::PortableText);
        QList<TRow> named;
        // All matching rows are gathered, not just the first, so a command listed twice is caught
        // below.
        std::copy_if(rows.begin(), rows.end(), std::back_inserter(named),
                     [&](const TRow& row) { return row.command == action->text(); });
        if (keys.isEmpty()) {
            QVERIFY2(named.isEmpty(),
                     qPrintable(action->text() + QStringLiteral(" has no keys but is listed")));
            continue;
        }
        // Past this check there is exactly one row, which front() relies on.
        QVERIFY2(
            named.size() == 1,
            qPrintable(action->text() + QStringLiteral(": listed %1 times, not once").arg(named.size())));
        QStringList listed = named.front().keys;
        // Both lists are sorted, so the order of keys is free, but a missing, extra or repeated
        // key still fails.
        keys.sort();
        listed.sort();
        QVERIFY2(listed == keys,
                 qPrintable(action->text() + QStringLiteral(": the README lists ") +
                            listed.join(QStringLiteral(", ")) + QStringLiteral(", the command has ") +
                            keys.join(QStringLiteral(", "))));
    }
}

QTEST_MAIN(TestKeysTable)
#include "tst_keystable.moc"
