#include "widgets/NoBooksPanel.h"

#include "import/sword.h"
#include "session/ImportText.h"
#include "support/PlainText.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumeria::app {

TNoBooksPanel::TNoBooksPanel(QAbstractScrollArea* area) : QWidget(area->viewport()) {
    setObjectName(QStringLiteral("NoBooksPanel"));
    setAutoFillBackground(true);
    Text = PlainLabel(QString(), this);
    Text->setObjectName(QStringLiteral("NoBooksText"));
    Text->setWordWrap(true);
    Text->setAlignment(Qt::AlignCenter);
    Text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Inputs = PlainLabel(QStringLiteral("Импорт читает: файл Zefania XML, файл OSIS XML, папку или архив .zip "
                                       "с файлами USFM, папку текстовых файлов по книгам, модуль SWORD."),
                        this);
    Inputs->setObjectName(QStringLiteral("NoBooksInputs"));
    Sources = PlainLabel(QStringLiteral("Синодальный перевод публикуют: USFM — eBible.org; модуль SWORD "
                                        "RusSynodal — CrossWire; Zefania XML — SourceForge, проект "
                                        "zefania-sharp."),
                         this);
    Sources->setObjectName(QStringLiteral("NoBooksSources"));
    for (QLabel* label : {Inputs, Sources}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }
    ImportButton = new QPushButton(ImportCommandText(), this);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    SwordModules = new QWidget(this);
    SwordModules->setObjectName(QStringLiteral("SwordModules"));
    auto* layout = new QVBoxLayout(this);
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
    setGeometry(area->viewport()->rect());
}

void TNoBooksPanel::SetFolder(const QString& folder) {
    Text->setText(QStringLiteral("Книги не найдены в папке\n%1\n\nИмпортируйте текст Библии.")
                      .arg(QDir::toNativeSeparators(folder)));
}

void TNoBooksPanel::ListSwordModules() {
    delete SwordModules->layout();
    for (QWidget* child : SwordModules->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete child;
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
        button->setObjectName(QStringLiteral("Sword_") + bible.name);
        const QString input = QStringLiteral("sword:") + bible.name;
        connect(button, &QPushButton::clicked, this, [this, input] { emit ImportRequested(input); });
        layout->addWidget(button, 0, Qt::AlignHCenter);
        SwordButtons << button;
    }
#endif
}

bool TNoBooksPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(static_cast<QWidget*>(watched)->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace lumeria::app
