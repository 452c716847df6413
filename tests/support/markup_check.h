// The check that no text on show is read as markup, over every widget there
// is: each label (those of message boxes and Qt's tooltip among them) shows
// its text as plain text, and each tooltip, of a widget or of an item of a
// view, is one Qt shows as plain text, or escaped text in a paragraph of its
// own. Qt Test programs only.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>

namespace lumeria::test {

// Whether Qt shows the tooltip `tip` as plain text, or as rich text made of
// one paragraph holding no markup but its escapes.
inline bool IsPlainToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip))
        return true;
    static const QRegularExpression escaped(QStringLiteral("^<(p|qt)(\\s[^<>]*)?>[^<>]*</\\1>$"));
    return escaped.match(tip).hasMatch();
}

// What a tooltip reads on the screen.
inline QString ShownToolTip(const QString& tip) {
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

inline QString WidgetPath(const QWidget* widget) {
    QStringList names;
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget())
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                : w->objectName());
    return names.join(QLatin1Char('/'));
}

// Every place of every widget where text could be read as markup, one line
// each; empty when there is none.
inline QStringList MarkupFaults() {
    QStringList faults;
    const auto fault = [&faults](const QWidget* w, const QString& what, const QString& text) {
        faults << WidgetPath(w) + QStringLiteral(": ") + what + QStringLiteral(" «") + text +
                      QStringLiteral("»");
    };
    for (const QWidget* w : QApplication::allWidgets()) {
        if (!IsPlainToolTip(w->toolTip()))
            fault(w, QStringLiteral("tooltip"), w->toolTip());
        if (const auto* label = qobject_cast<const QLabel*>(w); label && !label->text().isEmpty()) {
            // Qt's own tooltip guesses the format of what it is given.
            if (label->inherits("QTipLabel")) {
                if (!IsPlainToolTip(label->text()))
                    fault(w, QStringLiteral("tooltip shown"), label->text());
            } else if (label->textFormat() != Qt::PlainText) {
                fault(w, QStringLiteral("label not plain text"), label->text());
            }
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->model()) {
            const QAbstractItemModel* model = view->model();
            const int rows = std::min(model->rowCount(view->rootIndex()), 1000);
            for (int row = 0; row < rows; ++row)
                for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
                    const QString tip =
                        model->data(model->index(row, column, view->rootIndex()), Qt::ToolTipRole).toString();
                    if (!IsPlainToolTip(tip))
                        fault(w, QStringLiteral("item tooltip"), tip);
                }
        }
    }
    return faults;
}

} // namespace lumeria::test
