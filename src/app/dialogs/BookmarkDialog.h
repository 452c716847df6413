// The dialog of a bookmark's note and labels, for a new bookmark and for an
// edit. Labels are typed in one field, separated by commas; the labels in
// use are offered as one types.
#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QDialogButtonBox;

namespace lumeria::app {

class TBookmarkDialog : public QDialog {
    Q_OBJECT
public:
    // `place` names the verses ("Бытие 1:3-5"); `known` are the labels in use.
    TBookmarkDialog(const QString& place, const QStringList& known, QWidget* parent = nullptr);

    QLabel* Place = nullptr;
    QPlainTextEdit* Note = nullptr;
    QLineEdit* Labels = nullptr;
    QDialogButtonBox* Buttons = nullptr;

    QStringList LabelList() const;
};

// Asks for a note and labels, starting from `note` and `labels`; true and
// both set when confirmed.
using AskNoteFunction = std::function<bool(QWidget* parent, const QString& place, const QStringList& known,
                                           QString& note, QStringList& labels)>;
bool AskNote(QWidget* parent, const QString& place, const QStringList& known, QString& note,
             QStringList& labels);

} // namespace lumeria::app
