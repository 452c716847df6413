// The chapter selection dialog: jump to a chapter of the current book by
// number.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace lumeria::app {

class TSpinEdit;

class TfGotoChapter : public QDialog {
    Q_OBJECT
public:
    explicit TfGotoChapter(QWidget* parent = nullptr);

    // The controls, in the order of the window's layout.
    QPushButton* bOk;     // "Перейти": the default button, result Accepted
    QPushButton* bCancel; // "Отказ": result Rejected, as Esc and the close box
    QLabel* Label1;
    TSpinEdit* ChapterNo; // 1..the chapter count

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
};

// The one chapter dialog, created on first use as a window of `owner` (the
// main window), which frees it; later calls return the same dialog. With no
// owner it lives until the program ends.
TfGotoChapter* GotoChapterDialog(QWidget* owner = nullptr);

// The go-to command's dialog: the field's upper bound becomes `count`, its
// value `chapter` (clamped to 1..count), and the dialog runs modally. On
// "Перейти" or Enter sets `chapter` to the number in the field and returns
// true. A number typed outside the bounds and confirmed with Enter comes back
// unclamped, so the caller must check it against its chapter count. Returns
// false, leaving `chapter` alone, on "Отказ", Esc or the close box.
bool ExecGotoChapter(int& chapter, int count, QWidget* owner = nullptr);

} // namespace lumeria::app
