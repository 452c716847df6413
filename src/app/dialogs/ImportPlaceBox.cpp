/*
 * Puts a three-way question in a modal message box and turns the button pressed into a
 * TImportPlace. It changes nothing itself; the caller acts on the answer.
 */
#include "dialogs/ImportPlaceBox.h"

#include "support/Guard.h"
#include "support/PlainText.h"

#include <QMessageBox>
#include <QPushButton>

namespace lumeria::app {

TImportPlace AskImportPlace(QWidget* parent, const QString& mainName) {
    const auto shown = PlainMessageBox(QMessageBox::Question, ApplicationTitle(),
                                       QStringLiteral("Основной текст уже есть: «%1».").arg(mainName),
                                       QMessageBox::NoButton, parent);
    QMessageBox& box = *shown;
    box.setObjectName(QStringLiteral("ImportPlace"));
    SetPlainInformativeText(box, QStringLiteral("Заменить его новым текстом или добавить новый текст в "
                                                "библиотеку, чтобы читать его рядом с основным?"));
    // The button pointers are kept because the answer is found by comparing them with
    // clickedButton(): the result of exec() does not name a custom button reliably.
    QPushButton* library = box.addButton(QStringLiteral("Добавить в библиотеку"), QMessageBox::AcceptRole);
    library->setObjectName(QStringLiteral("LibraryButton"));
    QPushButton* replace = box.addButton(QStringLiteral("Заменить основной"), QMessageBox::DestructiveRole);
    replace->setObjectName(QStringLiteral("ReplaceButton"));
    QPushButton* cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    box.setDefaultButton(library);
    // Named explicitly so that Escape and the close box count as this button.
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == library)
        return TImportPlace::Library;
    if (box.clickedButton() == replace)
        return TImportPlace::Replace;
    // Whatever is not one of the two explicit choices ends here, so an unclear answer cannot
    // replace the main text.
    return TImportPlace::Cancel;
}

} // namespace lumeria::app
