/*
 * Lays a panel over another scroll area's viewport and keeps its texts fitted to the width there
 * is. The constructor builds the fixed labels, the import button and an empty container for
 * modules; SetFolder and ListSwordModules supply what varies and have FitWidth shorten it. Resizes
 * arrive through one event filter on two viewports: the outer one sets the panel's geometry, and
 * the inner one calls FitWidth. The whole folder name and captions are stored apart from the shown
 * text, so a wider panel can show more of them again.
 */
#include "widgets/NoBooksPanel.h"

#include "import/sword.h"
#include "session/ImportText.h"
#include "support/Guard.h"
#include "support/PlainText.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace lumeria::app {

namespace {

// A module's button keeps its whole caption here; it shows it shortened.
constexpr char kCaption[] = "caption";

} // namespace

// The viewport is the parent, which is how eventFilter later tells it from the inner viewport.
TNoBooksPanel::TNoBooksPanel(QAbstractScrollArea* area) : QWidget(area->viewport()) {
    setObjectName(QStringLiteral("NoBooksPanel"));
    setAutoFillBackground(true);
    Scroller = new QScrollArea(this);
    Scroller->setObjectName(QStringLiteral("NoBooksScroller"));
    Scroller->setFrameShape(QFrame::NoFrame);
    // The content takes the viewport's width, so the labels wrap; when they need more height than
    // there is, the content grows and scrolls.
    Scroller->setWidgetResizable(true);
    Scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(Scroller);
    content->setObjectName(QStringLiteral("NoBooksContent"));
    Scroller->setWidget(content);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Scroller);
    Scroller->viewport()->installEventFilter(this);
    Text = PlainLabel(QString(), content);
    Text->setObjectName(QStringLiteral("NoBooksText"));
    Text->setWordWrap(true);
    Text->setAlignment(Qt::AlignCenter);
    Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Inputs = PlainLabel(QStringLiteral("Импорт читает: файл Zefania XML, файл OSIS XML, папку или архив .zip "
                                       "с файлами USFM, папку текстовых файлов по книгам, модуль SWORD."),
                        content);
    Inputs->setObjectName(QStringLiteral("NoBooksInputs"));
    Sources = PlainLabel(QStringLiteral("Синодальный перевод публикуют: USFM — eBible.org; модуль SWORD "
                                        "RusSynodal — CrossWire; Zefania XML — SourceForge, проект "
                                        "zefania-sharp."),
                         content);
    Sources->setObjectName(QStringLiteral("NoBooksSources"));
    for (QLabel* label : {Inputs, Sources}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    ImportButton = new QPushButton(ImportCommandText(), content);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    SwordModules = new QWidget(content);
    SwordModules->setObjectName(QStringLiteral("SwordModules"));
    auto* layout = new QVBoxLayout(content);
    // This stretch and the one at the end share the spare height, which keeps the texts in the
    // middle of a tall area.
    layout->addStretch(1);
    layout->addWidget(Text);
    layout->addSpacing(12);
    layout->addWidget(Inputs);
    layout->addWidget(Sources);
    layout->addSpacing(12);
    layout->addWidget(ImportButton, 0, Qt::AlignHCenter);
    layout->addSpacing(12);
    layout->addWidget(SwordModules);
    layout->addStretch(1);
    area->viewport()->installEventFilter(this);
    // The filter hears only later resizes, so the present size is taken here.
    setGeometry(area->viewport()->rect());
}

void TNoBooksPanel::SetFolder(const QString& folder) {
    FFolder = QDir::toNativeSeparators(folder);
    Text->setToolTip(PlainToolTip(FFolder));
    FitWidth();
}

void TNoBooksPanel::FitWidth() {
    const QMargins margins = Scroller->widget()->layout()->contentsMargins();
    // A viewport 300 wide with margins of 11 on each side leaves 278. The floor of 40 keeps the
    // width usable before the panel has been laid out or when it is very narrow.
    const int width = std::max(40, Scroller->viewport()->width() - margins.left() - margins.right());
    // A folder's name has no blanks to wrap at: it is shortened in its middle.
    Text->setText(QStringLiteral("Книги не найдены в папке\n%1\n\nИмпортируйте текст Библии.")
                      .arg(Text->fontMetrics().elidedText(FFolder, Qt::ElideMiddle, width)));
    for (QPushButton* button : SwordButtons) {
        // Shortening starts from the stored caption, not from the button's text, which may already
        // be cut by an earlier call.
        const QString caption = button->property(kCaption).toString();
        // The button's own frame and padding around its text.
        const int padding =
            button->sizeHint().width() - button->fontMetrics().horizontalAdvance(button->text());
        // The padding was measured with the text now on the button, so that text's length cancels
        // out. A hint of 220 with a text of 190 gives a padding of 30, and a width of 278 then
        // leaves 248 for the caption.
        button->setText(
            button->fontMetrics().elidedText(caption, Qt::ElideRight, std::max(20, width - padding)));
    }
}

void TNoBooksPanel::ListSwordModules() {
    // The old layout goes first: a widget holds one layout at a time, and Qt would refuse the new
    // one below.
    delete SwordModules->layout();
    // findChildren returns a list of its own, so deleting the children does not disturb the loop.
    for (QWidget* child : SwordModules->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
    // The buttons are deleted by now, and FitWidth walks this list on every resize of the inner
    // viewport, so no old pointer may stay in it.
    SwordButtons.clear();
#ifdef LUMERIA_WITH_SWORD
    const QList<import::TSwordBible> bibles = import::InstalledSwordBibles();
    if (bibles.isEmpty())
        return;
    auto* layout = new QVBoxLayout(SwordModules);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* title = PlainLabel(QStringLiteral("Модули SWORD на этом компьютере:"), SwordModules);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    for (const import::TSwordBible& bible : bibles) {
        const QString caption = bible.description.isEmpty()
                                    ? bible.name
                                    : QStringLiteral("%1 — %2").arg(bible.name, bible.description);
        auto* button = new QPushButton(QStringLiteral("Импортировать %1").arg(caption), SwordModules);
        // The whole caption must be stored before FitWidth runs, since that is where it reads the
        // text to shorten.
        button->setProperty(kCaption, button->text());
        button->setToolTip(PlainToolTip(button->text()));
        button->setObjectName(QStringLiteral("Sword_") + bible.name);
        const QString input = QStringLiteral("sword:") + bible.name;
        // The input is captured by value, because the connection outlives this turn of the loop.
        connect(button, &QPushButton::clicked, this, [this, input] { emit ImportRequested(input); });
        layout->addWidget(button, 0, Qt::AlignHCenter);
        SwordButtons << button;
    }
    title->setWordWrap(true);
    FitWidth();
#endif
}

// A resize of the outer viewport changes the panel's geometry, the layout passes that on to the
// scroller, and the inner viewport's own resize then leads to FitWidth. A vertical scroll bar that
// appears or goes also changes the inner width and comes the same way. The event is not consumed
// here.
bool TNoBooksPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == parent())
            setGeometry(static_cast<QWidget*>(watched)->rect());
        else if (watched == Scroller->viewport())
            Guarded([&] { FitWidth(); });
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumeria::app
