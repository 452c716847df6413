/*
 * Runs a modal dialog that asks for a chapter number and hands it back through a reference. One
 * dialog object is built at first need and reused, so the constructor sets up what stays the same,
 * while ExecGotoChapter sets the upper bound and the value before each run. Showing the window
 * focuses the number field with its text selected, ready to be typed over.
 */
#include "dialogs/GotoChapter.h"

#include "support/DialogLook.h"
#include "support/Guard.h"
#include "support/PlainText.h"
#include "widgets/SpinEdit.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

namespace lumeria::app {

namespace {

// Goes null by itself when the owner deletes the dialog, so the next request builds a new one
// instead of returning a dangling pointer.
QPointer<TfGotoChapter> fGotoChapter;

} // namespace

TfGotoChapter::TfGotoChapter(QWidget* parent)
    : QDialog(parent), bOk(new QPushButton(QStringLiteral("Перейти"), this)),
      bCancel(new QPushButton(QStringLiteral("Отказ"), this)),
      Label1(PlainLabel(QStringLiteral("Выберите главу:"), this)), ChapterNo(new TSpinEdit(this)) {
    setObjectName(QStringLiteral("fGotoChapter"));
    bOk->setObjectName(QStringLiteral("bOk"));
    bCancel->setObjectName(QStringLiteral("bCancel"));
    Label1->setObjectName(QStringLiteral("Label1"));
    ChapterNo->setObjectName(QStringLiteral("ChapterNo"));
    setWindowTitle(QStringLiteral("Выбор главы"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(lumeria::app::DialogFont());
    setFixedSize(202, 95);

    Label1->setGeometry(22, 20, 84, 13);
    ChapterNo->setGeometry(114, 16, 65, 21);
    ChapterNo->SetMinValue(1);
    bOk->setGeometry(8, 64, 90, 25);
    bOk->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton, nullptr, bOk));
    bOk->setDefault(true);
    bCancel->setGeometry(104, 64, 90, 25);
    bCancel->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton, nullptr, bCancel));

    setTabOrder(ChapterNo, bOk);
    setTabOrder(bOk, bCancel);

    connect(bOk, &QPushButton::clicked, this, [this] { Guarded([&] { accept(); }); });
    connect(bCancel, &QPushButton::clicked, this, [this] { Guarded([&] { reject(); }); });
}

void TfGotoChapter::showEvent(QShowEvent* event) {
    Guarded([&] {
        QDialog::showEvent(event);
        FormShow();
    });
}

void TfGotoChapter::FormShow() {
    ChapterNo->setFocus(Qt::OtherFocusReason);
    // With the old number selected, the first digit typed replaces it instead of being added to
    // it.
    ChapterNo->selectAll();
}

TfGotoChapter* GotoChapterDialog(QWidget* owner) {
    if (!fGotoChapter)
        fGotoChapter = new TfGotoChapter(owner);
    return fGotoChapter;
}

bool ExecGotoChapter(int& chapter, int count, QWidget* owner) {
    QPointer<TfGotoChapter> dialog = GotoChapterDialog(owner);
    dialog->ChapterNo->SetMaxValue(count);
    // The bound is set first because the field clamps: after a book of 4 chapters, chapter 40 of
    // 50 would otherwise be cut to 4.
    dialog->ChapterNo->SetValue(chapter);
    lumeria::app::CentreOnScreen(dialog);
    const int result = dialog->exec();
    // The modal loop can outlast the owner, which deletes the dialog with it; the pointer is
    // tested before the field is read.
    if (!dialog || result != QDialog::Accepted)
        return false;
    chapter = dialog->ChapterNo->Value();
    return true;
}

} // namespace lumeria::app
