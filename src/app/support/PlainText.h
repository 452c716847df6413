// Text shown as it stands. Qt takes text that looks like HTML for HTML in a
// label, a message box or a tooltip left to guess (Qt::AutoText), and an
// <img> in it makes Qt read the file it names, whatever that file is. Text
// from outside the program (verses, book and text names, notes, labels, the
// lines of a file, paths) reaches every such place, so every label, message
// box and tooltip of the program takes its text through these.
#pragma once

#include <QMessageBox>
#include <QString>

#include <memory>

class QFormLayout;
class QLabel;
class QPoint;
class QRect;
class QWidget;

namespace lumeria::app {

// A label that shows its text as plain text, now and whatever is set later.
QLabel* PlainLabel(const QString& text, QWidget* parent);

// A row of a form whose caption is such a label, the field its buddy (a "&"
// in the caption gives the field's shortcut key).
void AddPlainRow(QFormLayout* form, const QString& caption, QWidget* field);

// A tooltip's text that Qt shows as `text` reads: unchanged when Qt would not
// take it for rich text, else escaped, its line breaks and blanks kept.
QString PlainToolTip(const QString& text);

// QToolTip::showText with PlainToolTip(text).
void ShowPlainToolTip(const QPoint& at, const QString& text, QWidget* widget, const QRect& rect);

// A message box with its text and informative text shown as plain text.
std::unique_ptr<QMessageBox> PlainMessageBox(QMessageBox::Icon icon, const QString& title,
                                             const QString& text, QMessageBox::StandardButtons buttons,
                                             QWidget* parent = nullptr);
void SetPlainInformativeText(QMessageBox& box, const QString& text);

// A question with the buttons Yes and No, No the default; true for Yes.
bool AskYesNo(QWidget* parent, const QString& title, const QString& text);

// A box with an OK button.
void ShowInformation(QWidget* parent, const QString& title, const QString& text);

} // namespace lumeria::app
