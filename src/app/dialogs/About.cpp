#include "dialogs/About.h"

#include "support/DialogLook.h"
#include "support/Guard.h"
#include "support/Hook.h"
#include "support/Resources.h"
#include "widgets/ExtLabel.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace lumeria::app {

using namespace lumeria;

QPointer<TfAbout> fAbout;

namespace {

// The author and the address, in one place for the label and the link.
const char16_t kCreditLine[] = u"Автор — студия «Орлентис»";
const char16_t kContactAddress[] = u"lumeria@orlentis.example";
const char16_t kMailSubject[] = u"Lumeria 1.0 /30.10.98/";

void OpenWithDesktop(const QUrl& url) {
    // Whether a mail program is registered is not looked at: nothing is
    // reported when none is.
    QDesktopServices::openUrl(url);
}

THook<void(const QUrl&)>& Opener() {
    static THook<void(const QUrl&)> opener(OpenWithDesktop);
    return opener;
}

} // namespace

QString AboutCreditLine() {
    return QString::fromUtf16(kCreditLine);
}

QString ContactAddress() {
    return QString::fromUtf16(kContactAddress);
}

QUrl AboutMailLink() {
    // Everything but the unreserved characters is percent-encoded; a "/" or a
    // blank has no place in a mailto header value.
    const QByteArray address = QUrl::toPercentEncoding(ContactAddress(), "@");
    const QByteArray subject = QUrl::toPercentEncoding(QString::fromUtf16(kMailSubject));
    return QUrl::fromEncoded("mailto:" + address + "?Subject=" + subject, QUrl::StrictMode);
}

UrlOpener SetUrlOpener(UrlOpener opener) {
    return Opener().Set(std::move(opener));
}

QString SerifFamily() {
    const QStringList cyrillic = QFontDatabase::families(QFontDatabase::Cyrillic);
    for (const char* family : {"Times New Roman", "Liberation Serif", "Tinos", "DejaVu Serif", "FreeSerif"})
        if (cyrillic.contains(QLatin1String(family), Qt::CaseInsensitive))
            return QLatin1String(family);
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

namespace {

// The labels end at one right edge; each is sized to its text.
constexpr int kLabelsRight = 270;

TExtLabel* MakeLabel(QWidget* parent, const QRect& geometry, int height, bool italic, bool underline,
                     TColor color, const QString& text) {
    auto* label = new TExtLabel(parent);
    label->setGeometry(geometry);
    label->SetTransparent(true);
    label->SetLightColor(clWhite);
    label->SetDarkColor(clBlack);
    label->SetDrawType(dtLightRaised);
    label->SetFontColor(color);
    QFont font(app::SerifFamily());
    font.setPixelSize(height);
    font.setBold(true);
    font.setItalic(italic);
    font.setUnderline(underline);
    label->setFont(font);
    label->SetCaption(text);
    label->move(kLabelsRight - label->width(), geometry.top());
    return label;
}

} // namespace

TfAbout::TfAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("О программе"));
    setFixedSize(284, 199);
    // A face colour dark enough for the white light copies of the labels to
    // show: on the near-white window colour of today's themes they vanish.
    QPalette face = palette();
    face.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
    setPalette(face);
    QFont dialogFont = font();
    dialogFont.setPixelSize(11);
    setFont(dialogFont);

    Image1 = new QLabel(this);
    Image1->setGeometry(12, 24, 32, 32);
    Image1->setPixmap(lumeria::app::ProgramIcon().pixmap(QSize(32, 32), devicePixelRatioF()));

    ExtLabel1 = MakeLabel(this, {56, 100, 214, 20}, 15, true, false, clWindowText, app::AboutCreditLine());
    ExtLabel2 = MakeLabel(this, {66, 24, 204, 34}, 29, false, false, clPurple, QStringLiteral("Лумерия"));
    ExtLabel3 = MakeLabel(this, {84, 124, 186, 20}, 15, true, true, clNavy, app::ContactAddress());
    ExtLabel3->setCursor(Qt::PointingHandCursor);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
    BitBtn1->setGeometry(105, 168, 75, 25);
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { app::Guarded([&] { accept(); }); });

    ExtLabel4 = MakeLabel(this, {199, 60, 71, 20}, 15, true, false, clPurple, QStringLiteral("версия 1.0"));

    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(12, 88, 261, 2); // the top edge of its 13-pixel band

    connect(ExtLabel3, &TCustomExtLabel::Click, this, [this] { app::Guarded([&] { ExtLabel3Click(); }); });

    BitBtn1->setFocus();
    app::CentreOnScreen(this);
}

void TfAbout::ExtLabel3Click() {
    app::Opener()(app::AboutMailLink());
    done(QDialog::Rejected);
}

void TfAbout::keyPressEvent(QKeyEvent* event) {
    app::Guarded([&] {
        // There is no cancel button: Esc leaves the box open.
        if (event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    });
}

void TfAbout::showEvent(QShowEvent* event) {
    app::Guarded([&] {
        QDialog::showEvent(event);
        BitBtn1->setFocus(Qt::OtherFocusReason);
    });
}

TfAbout* AboutDialog() {
    if (!fAbout) {
        fAbout = new TfAbout;
        static bool freedAtQuit = false;
        if (!freedAtQuit && QCoreApplication::instance()) {
            QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                             [] { FreeAbout(); });
            freedAtQuit = true;
        }
    }
    return fAbout;
}

void ExecAbout() {
    TfAbout* about = AboutDialog();
    app::CentreOnScreen(about);
    about->exec();
}

void FreeAbout() {
    delete fAbout.data();
}

} // namespace lumeria::app
