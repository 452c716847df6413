// The About box: the program's icon, title, version, a credit line and the
// contact address, which opens a new mail message when clicked.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace lumeria::app {

class TExtLabel;

class TfAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfAbout(QWidget* parent = nullptr);

    QLabel* Image1;       // the program's icon
    TExtLabel* ExtLabel1; // the credit line
    TExtLabel* ExtLabel2; // the title
    TExtLabel* ExtLabel3; // the contact address: the mail link
    QPushButton* BitBtn1; // OK
    TExtLabel* ExtLabel4; // the version
    QFrame* Bevel1;       // the separating line

    // Asks for a new mail message to the contact address, then closes the
    // box (with the result Rejected). Whether a mail program answered is not
    // looked at.
    void ExtLabel3Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// The one About box, created by the first ExecAbout and kept (hidden) between
// uses until the application quits.
extern QPointer<TfAbout> fAbout;

// The About command: creates the box when it does not exist yet, shows it
// modally and returns when it closes.
// The one About box, created on first use and freed when the application quits.
TfAbout* AboutDialog();
void ExecAbout();

// Frees the box (done when the application quits).
void FreeAbout();

// The author credit line and the contact address: one setting serves both the
// label and the mail link.
QString AboutCreditLine();
QString ContactAddress();

// The mail link: a new message to the contact address with the subject
// "Lumeria 1.0 /30.10.98/", encoded as a mailto URL.
QUrl AboutMailLink();

// Opens a URL with the desktop's handler; tests put a recorder in its place.
using UrlOpener = std::function<void(const QUrl& url)>;

// Installs an opener and returns the previous one; an empty opener restores
// QDesktopServices::openUrl.
UrlOpener SetUrlOpener(UrlOpener opener);

// The serif face for the box's labels: "Times New Roman" when it is installed
// with Cyrillic letters, otherwise a similar serif face that has them.
QString SerifFamily();

} // namespace lumeria::app
