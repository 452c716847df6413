// The panel an empty reading window shows in its verse area.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractScrollArea;
class QLabel;
class QPushButton;
class QScrollArea;

namespace lumeria::app {

// What an empty window shows in its verse area: that no books were found in
// a folder, the inputs the import reads and where the Synodal text is
// published, a button that starts the import, and one button for each SWORD
// Bible module installed on the system. It fits the area whatever its size:
// the texts wrap, a folder or a module's name too long for the width is
// shortened with "…" (the whole in its tooltip), and what is not room for
// scrolls.
class TNoBooksPanel : public QWidget {
    Q_OBJECT
public:
    // Covers the viewport of `area` and follows its size.
    explicit TNoBooksPanel(QAbstractScrollArea* area);

    void SetFolder(const QString& folder);
    // Lists the installed SWORD Bible modules again (none in a build
    // without SWORD support).
    void ListSwordModules();

    QLabel* Text = nullptr;
    QLabel* Inputs = nullptr;  // the inputs the import reads
    QLabel* Sources = nullptr; // where the Synodal text is published
    QPushButton* ImportButton = nullptr;
    QWidget* SwordModules = nullptr;
    QList<QPushButton*> SwordButtons; // "Импортировать KJV — King James Version"
    // The scrolled area holding all of the above.
    QScrollArea* Scroller = nullptr;

signals:
    // A SWORD module's button: `input` is "sword:NAME".
    void ImportRequested(const QString& input);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Shortens the folder and the modules' captions to the width there is.
    void FitWidth();

    QString FFolder;
};

} // namespace lumeria::app
