#include "dialogs/ImportInputDialog.h"

#include "import/locations.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace lumeria::app {

TImportInputDialog::TImportInputDialog(QWidget* parent) : QFileDialog(parent) {
    setObjectName(QStringLiteral("ImportInputDialog"));
    // The platform's dialogs take either files or folders, never both.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::AnyFile);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(QStringLiteral("Импорт текста Библии"));
    setLabelText(QFileDialog::FileName, QStringLiteral("Файл или папка:"));
    setLabelText(QFileDialog::Accept, QStringLiteral("Импортировать"));
    setNameFilters(import::InputNameFilters());
    setDirectory(QDir::homePath());
    // A folder (of per-book files, of USFM files) is an input as a file is:
    // one click takes the folder on show.
    FolderButton = new QPushButton(QStringLiteral("Импортировать эту папку"), this);
    FolderButton->setObjectName(QStringLiteral("FolderButton"));
    FolderButton->setAutoDefault(false);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(FolderButton, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    connect(FolderButton, &QPushButton::clicked, this, [this] {
        FInput = QDir::cleanPath(directory().absolutePath());
        done(QDialog::Accepted);
    });
}

void TImportInputDialog::accept() {
    // ".." typed into the name field goes up a folder, as in the base dialog.
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QStringList files = selectedFiles();
    if (files.isEmpty() || (name && name->text().trimmed() == QStringLiteral(".."))) {
        QFileDialog::accept();
        return;
    }
    // Whatever is given is the input, a folder (of per-book files) too,
    // where the base dialog would only open it; the import reports a path
    // that is no input.
    FInput = QDir::cleanPath(QFileInfo(files.first()).absoluteFilePath());
    done(QDialog::Accepted);
}

QString AskImportInput(QWidget* parent) {
    TImportInputDialog dialog(parent);
    return dialog.exec() == QDialog::Accepted ? dialog.Input() : QString();
}

} // namespace lumeria::app
