/*
 * Asks for a bookmark's note and its comma-separated labels in a modal dialog. AskNote fills the
 * fields, runs the dialog and reads them back when it is accepted; while labels are typed, a
 * completer offers the known ones for the last label only. The known labels are suggestions, and
 * others can be typed too.
 */
#include "dialogs/BookmarkDialog.h"

#include "session/MarksController.h"
#include "support/Guard.h"
#include "support/PlainText.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringListModel>
#include <QVBoxLayout>

namespace lumeria::app {

namespace {

// Completes the label being typed, the one after the last comma.
class TLabelCompleter : public QCompleter {
public:
    TLabelCompleter(const QStringList& labels, QLineEdit* field) : QCompleter(labels, field) {
        setCaseSensitivity(Qt::CaseInsensitive);
        setFilterMode(Qt::MatchStartsWith);
        setWidget(field);
    }
    // The line edit replaces its whole text with what this returns, so the labels before the last
    // comma are put back in front. With "Молитва, Из" typed and "Изучение" chosen, "Молитва," is
    // kept, a blank added, and the result is "Молитва, Изучение".
    QString pathFromIndex(const QModelIndex& index) const override {
        auto* field = qobject_cast<QLineEdit*>(widget());
        QString text = field ? field->text() : QString();
        const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
        text = comma < 0 ? QString() : text.left(comma + 1) + QLatin1Char(' ');
        return text + QCompleter::pathFromIndex(index);
    }
    // Gives the completer only the part after the last comma to match: "Молитва, Из" yields "Из".
    // Without a comma lastIndexOf returns -1, so the part starts at 0 and is the whole text.
    QStringList splitPath(const QString& path) const override {
        return {path.mid(path.lastIndexOf(QLatin1Char(',')) + 1).trimmed()};
    }
};

} // namespace

TBookmarkDialog::TBookmarkDialog(const QString& place, const QStringList& known, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("BookmarkDialog"));
    setWindowTitle(QStringLiteral("Закладка"));
    Place = PlainLabel(place, this);
    Note = new QPlainTextEdit(this);
    Note->setObjectName(QStringLiteral("Note"));
    // Tab moves on to the labels instead of putting a tab character into the note.
    Note->setTabChangesFocus(true);
    Labels = new QLineEdit(this);
    Labels->setObjectName(QStringLiteral("Labels"));
    Labels->setPlaceholderText(QStringLiteral("Молитва, Изучение"));
    // The completer is a child of the field and is deleted with it.
    Labels->setCompleter(new TLabelCompleter(known, Labels));
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Сохранить"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout;
    AddPlainRow(form, QStringLiteral("Место:"), Place);
    AddPlainRow(form, QStringLiteral("&Заметка:"), Note);
    AddPlainRow(form, QStringLiteral("&Метки (через запятую):"), Labels);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(Buttons);
    resize(420, 260);
    Note->setFocus();
}

QStringList TBookmarkDialog::LabelList() const {
    return ToQ(marks::SplitLabels(Labels->text().toStdString()));
}

// Both `note` and `labels` go in as the starting values and come back changed only when the result
// is true; after a cancel they are as the caller passed them.
bool AskNote(QWidget* parent, const QString& place, const QStringList& known, QString& note,
             QStringList& labels) {
    TBookmarkDialog dialog(place, known, parent);
    dialog.Note->setPlainText(note);
    dialog.Labels->setText(labels.join(QStringLiteral(", ")));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    note = dialog.Note->toPlainText();
    labels = dialog.LabelList();
    return true;
}

} // namespace lumeria::app
