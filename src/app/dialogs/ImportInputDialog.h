// The file dialog of the import: it takes a Bible text's file or folder.
#pragma once

#include <QFileDialog>
#include <QString>

class QPushButton;

namespace lumeria::app {

// A file dialog (Qt's own, never the platform's) that takes an input of the
// import: a file, or a folder chosen in the list or typed in full into the
// name field and accepted, or the folder on show taken with its button.
// Double-clicking a folder still opens it.
class TImportInputDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit TImportInputDialog(QWidget* parent = nullptr);
    // The chosen input; empty until the dialog is accepted.
    QString Input() const { return FInput; }

    void accept() override;

    // Takes the folder on show as the input.
    QPushButton* FolderButton = nullptr;

private:
    QString FInput;
};

// Shows the dialog; the chosen input, or an empty string when cancelled.
QString AskImportInput(QWidget* parent);

} // namespace lumeria::app
