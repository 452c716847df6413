#include "support/PlainText.h"

#include <QFormLayout>
#include <QLabel>
#include <QPoint>
#include <QRect>
#include <QTextDocument>
#include <QToolTip>

namespace lumeria::app {

QLabel* PlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    // The format goes first: the text is never parsed as anything else.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

void AddPlainRow(QFormLayout* form, const QString& caption, QWidget* field) {
    QLabel* label = PlainLabel(caption, form->parentWidget());
    label->setBuddy(field);
    form->addRow(label, field);
}

QString PlainToolTip(const QString& text) {
    // QToolTip decides by the same test, so text it passes stays plain.
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style=\"white-space:pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

void ShowPlainToolTip(const QPoint& at, const QString& text, QWidget* widget, const QRect& rect) {
    QToolTip::showText(at, PlainToolTip(text), widget, rect);
}

std::unique_ptr<QMessageBox> PlainMessageBox(QMessageBox::Icon icon, const QString& title,
                                             const QString& text, QMessageBox::StandardButtons buttons,
                                             QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(icon, title, QString(), buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

void SetPlainInformativeText(QMessageBox& box, const QString& text) {
    // The box's format rules its main text only: the label of the
    // informative text is made (by a first text that reads the same either
    // way) and set to plain text before the text is given.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    if (label == nullptr) {
        box.setInformativeText(QStringLiteral(" "));
        label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    }
    if (label == nullptr) {
        // A Qt without that label: the text joins the main one.
        box.setText(box.text() + QStringLiteral("\n\n") + text);
        return;
    }
    label->setTextFormat(Qt::PlainText);
    box.setInformativeText(text);
}

bool AskYesNo(QWidget* parent, const QString& title, const QString& text) {
    const auto box =
        PlainMessageBox(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

void ShowInformation(QWidget* parent, const QString& title, const QString& text) {
    PlainMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent)->exec();
}

} // namespace lumeria::app
