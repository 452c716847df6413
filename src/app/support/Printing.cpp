/*
 * Lays a document out into pages and paints them on a printer or into a PDF file. Both ways meet
 * in PaintDocument: printing loads a separate module and hands it a job whose paint callback comes
 * back here, while saving asks for a path and paints through a PDF writer. The dialog runner and
 * the path asker are shared statics, read at each call, so a replacement works from the next call
 * on. A cancelled dialog gives false; failures are thrown as exceptions.
 */
#include "support/Printing.h"

#include "core/errors.h"
#include "support/Guard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLibrary>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace lumeria::app {

namespace {

// The fonts of a printed page, by what they set.
struct TPrintFonts {
    // Sizes are in points, so the device's resolution decides the dots: 11 points at 300 dots per
    // inch are about 46 dots.
    explicit TPrintFonts(const QString& family) {
        const auto font = [&family](double points, bool bold) {
            QFont f(family);
            f.setPointSizeF(points);
            f.setBold(bold);
            return f;
        };
        heading = font(16, true);
        header = font(10, true);
        title = font(11, true);
        label = font(8, true);
        text = font(11, false);
        footer = font(9, false);
    }
    const QFont& Of(TPrintStyle style) const {
        switch (style) {
        case TPrintStyle::Heading:
            return heading;
        case TPrintStyle::ColumnHeader:
            return header;
        case TPrintStyle::Title:
            return title;
        case TPrintStyle::Label:
            return label;
        case TPrintStyle::Footer:
            return footer;
        case TPrintStyle::Text:
            // Text leaves the switch for the common return, which also gives a style without a
            // case the text font.
            break;
        }
        return text;
    }
    QFont heading, header, title, label, text, footer;
};

PrintDialogRunner& DialogRunner() {
    static PrintDialogRunner runner;
    return runner;
}

PdfPathAsker& PathAsker() {
    static PdfPathAsker asker;
    return asker;
}

// The print module's entry, the module loaded on the first call: beside
// the program (the build's folder), else where the install puts it.
PrintEntry LoadedPrintEntry() {
    // Set only once the entry is found. After a failure it stays null, so the next print command
    // looks for the module again.
    static PrintEntry entry = nullptr;
    if (entry != nullptr)
        return entry;
    const QString programs = QCoreApplication::applicationDirPath();
    QString failure;
    for (const QString& folder :
         {programs, programs + QStringLiteral("/") + QStringLiteral(LUMERIA_PRINT_MODULE_DIR)}) {
        QLibrary module(folder + QStringLiteral("/lumeria_print"));
        if (!module.load()) {
            // The first folder's load error is kept for the message, and the second folder's does
            // not replace it. A module that loads but lacks the entry does replace it, below.
            if (failure.isEmpty())
                failure = module.errorString();
            continue;
        }
        // Never unloaded: the library stays loaded once the QLibrary goes.
        entry = reinterpret_cast<PrintEntry>(module.resolve(kPrintEntryName));
        if (entry != nullptr)
            return entry;
        failure = module.errorString();
    }
    throw lumeria::Exception(
        QStringLiteral("Печать недоступна: не загружен модуль печати (%1)").arg(failure).toStdString());
}

QString AskPdfPathInDialog(QWidget* parent, const QString& suggested) {
    return QFileDialog::getSaveFileName(parent, QStringLiteral("Сохранить в PDF"), suggested,
                                        QStringLiteral("Документ PDF (*.pdf)"));
}

// A file name made of `name`: no folder separators, no characters file
// systems refuse.
QString FileNameOf(const QString& name) {
    // Each refused character becomes an underscore, so "a/b:c" gives "a_b_c". A name with nothing
    // left after trimming falls back to a fixed one, so the suggested file always has a name.
    QString clean;
    for (const QChar c : name)
        clean += (c == u'/' || c == u'\\' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
                  c == u'>' || c == u'|' || c.category() == QChar::Other_Control)
                     ? u'_'
                     : c;
    clean = clean.trimmed();
    return clean.isEmpty() ? QStringLiteral("lumeria") : clean;
}

} // namespace

std::function<std::string(int page, int pages)> PageFooter(const QString& heading) {
    // The heading is captured by value, so the function may outlive the caller's string. With the
    // heading "Бытие", page 2 of 5 reads "Бытие — стр. 2 из 5"; without one, just "стр. 2 из 5".
    return [heading](int page, int pages) {
        const QString number = QStringLiteral("стр. %1 из %2").arg(page).arg(pages);
        return (heading.isEmpty() ? number : heading + QStringLiteral(" — ") + number).toStdString();
    };
}

// Lays out the whole document even when few pages are wanted, since the page breaks depend on all
// that goes before. Returns the number of pages laid out, not the number painted.
int PaintDocument(QPagedPaintDevice& device, const TPrintDocument& document, const QString& family, int from,
                  int to) {
    QPainter painter;
    if (!painter.begin(&device))
        throw lumeria::Exception("Не удалось начать печать");
    const TPrintFonts fonts(family);
    // Metrics in the device's own units: its dots.
    std::vector<QFontMetricsF> metrics;
    // The list must follow the numeric order of TPrintStyle, because metricsOf uses a style's
    // value as its index. A style added to the enum needs its place here too, or texts are
    // measured with another style's font.
    for (TPrintStyle style : {TPrintStyle::Heading, TPrintStyle::ColumnHeader, TPrintStyle::Title,
                              TPrintStyle::Label, TPrintStyle::Text, TPrintStyle::Footer})
        metrics.emplace_back(fonts.Of(style), &device);
    const auto metricsOf = [&metrics](TPrintStyle style) -> const QFontMetricsF& {
        return metrics[static_cast<std::size_t>(style)];
    };
    // Layout measures with the same fonts and device that paint the text below, so a line that
    // fits in the layout also fits on the page.
    const TPrintMeasure measure = [&metricsOf](TPrintStyle style, std::string_view text) {
        return metricsOf(style).horizontalAdvance(QString::fromUtf8(text.data(), qsizetype(text.size())));
    };
    TPrintGeometry geometry;
    geometry.width = device.width();
    geometry.height = device.height();
    geometry.headingLine = metricsOf(TPrintStyle::Heading).lineSpacing();
    geometry.headerLine = metricsOf(TPrintStyle::ColumnHeader).lineSpacing();
    // Text and titles share one line height, the larger of the two, so neither runs into the line
    // below.
    geometry.textLine =
        std::max(metricsOf(TPrintStyle::Text).lineSpacing(), metricsOf(TPrintStyle::Title).lineSpacing());
    geometry.footerLine = metricsOf(TPrintStyle::Footer).lineSpacing();
    geometry.gap = metricsOf(TPrintStyle::Text).lineSpacing() / 2;
    const std::vector<TPrintPage> pages = LayOutPages(document, geometry, measure);

    const int count = static_cast<int>(pages.size());
    // A bound below 1 means an open end, and the rest is clamped to the pages there are. Of 5
    // pages, 0 to 0 gives 1 to 5, 3 to 9 gives 3 to 5, and 4 to 2 gives page 4 alone.
    const int first = std::clamp(from >= 1 ? from : 1, 1, count);
    const int last = std::clamp(to >= 1 ? to : count, first, count);
    for (int p = first; p <= last; ++p) {
        // The device starts with its first page open, so a new one is asked for only between
        // pages; asking before the first would put out an empty sheet.
        if (p > first && !device.newPage())
            throw lumeria::Exception("Не удалось начать новую страницу");
        for (const TPrintItem& item : pages[static_cast<std::size_t>(p - 1)].items) {
            painter.setFont(fonts.Of(item.style));
            const double height = metricsOf(item.style).lineSpacing();
            int flags = Qt::AlignTop | Qt::TextSingleLine;
            QRectF box(item.x, item.y, item.width, height);
            // The floor of zero keeps the box from getting a negative width when the margin is
            // narrower than the gap.
            if (item.style == TPrintStyle::Label) {
                // The verse number right-aligned in the margin, its gap after it.
                box.setWidth(std::max(0.0, item.width - geometry.gap));
                flags |= Qt::AlignRight;
            } else if (item.style == TPrintStyle::Footer) {
                flags |= Qt::AlignHCenter;
            } else {
                flags |= Qt::AlignLeft;
            }
            painter.drawText(box, flags, QString::fromStdString(item.text));
        }
    }
    // Ended by hand rather than left to the destructor, so that a failure here reaches the caller.
    if (!painter.end())
        throw lumeria::Exception("Не удалось закончить печать");
    return count;
}

void WritePdf(const QString& path, const TPrintDocument& document, const QString& family) {
    // QSaveFile writes to a temporary file and puts it in place only on commit. When painting
    // throws, the commit is never reached and a file already at that path stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw lumeria::Exception(QStringLiteral("Не удалось создать файл %1: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
    {
        // The block destroys the writer before the commit, so nothing of the PDF is still to be
        // written when the file is put in place.
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The order is left, top, right, bottom. A4 is 210 mm wide, which leaves 175 mm for the
        // text, about 2067 dots at the resolution set next.
        writer.setPageMargins(QMarginsF(20, 15, 15, 15), QPageLayout::Millimeter);
        writer.setResolution(300);
        writer.setTitle(QString::fromStdString(document.heading));
        writer.setCreator(ApplicationTitle());
        PaintDocument(writer, document, family);
    }
    if (!file.commit())
        throw lumeria::Exception(QStringLiteral("Не удалось записать файл %1: %2")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
}

PrintDialogRunner SetPrintDialogRunner(PrintDialogRunner runner) {
    PrintDialogRunner old = std::move(DialogRunner());
    // The move above leaves the stored function in an unspecified state, so it must be assigned
    // here. An empty runner makes the job fall back to Qt's dialog.
    DialogRunner() = std::move(runner);
    return old;
}

PdfPathAsker SetPdfPathAsker(PdfPathAsker asker) {
    PdfPathAsker old = std::move(PathAsker());
    PathAsker() = std::move(asker);
    return old;
}

bool PrintWithDialog(QWidget* parent, const TPrintDocument& all, const TPrintDocument* selection,
                     const QString& family) {
    // Loaded before anything else, so a missing module is reported before a dialog opens.
    const PrintEntry print = LoadedPrintEntry();
    TPrintJob job;
    job.parent = parent;
    job.docName = QString::fromStdString(all.heading);
    job.creator = ApplicationTitle();
    job.canSelect = selection != nullptr;
    job.dialog = DialogRunner();
    // Captures the arguments by reference, so the job is valid only during this call; the module
    // must not keep it for later.
    job.paint = [&](QPagedPaintDevice& device, bool selected, int from, int to) {
        PaintDocument(device, selected && selection ? *selection : all, family, from, to);
    };
    return print(job);
}

bool SavePdfWithDialog(QWidget* parent, const TPrintDocument& document, const QString& suggestedName,
                       const QString& family) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString suggested = QDir(folder).filePath(FileNameOf(suggestedName) + QStringLiteral(".pdf"));
    // An installed asker takes the place of the file dialog; either way an empty path means
    // cancelled, and nothing is written.
    QString path = PathAsker() ? PathAsker()(parent, suggested) : AskPdfPathInDialog(parent, suggested);
    if (path.isEmpty())
        return false;
    // Only a name without a suffix gets one: "notes" becomes "notes.pdf", while "notes.txt" is
    // kept as typed.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    WritePdf(path, document, family);
    return true;
}

} // namespace lumeria::app
