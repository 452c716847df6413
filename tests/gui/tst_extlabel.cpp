// The embossed label as a widget: measuring and drawing with Qt's text
// engine, painting on the parent, accelerators, mouse enter and leave.
#include "support/Guard.h"
#include "widgets/ExtLabel.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

using namespace lumeria;
using namespace lumeria::app;

namespace {

// Checks TExtLabel as a live widget by comparing its size, painted pixels, focus handling and
// signals with values obtained separately from Qt. The helpers measure plain text, count key
// presses and gather the bounding box of each pure colour, and the tests compare the label's
// results with these. Slots ending in _data supply the rows for the test of the same name. Around
// each run, init installs a presenter that records error messages and cleanup fails the run if one
// arrived. Size and drawing tests work on forms that are not shown, while focus and mouse tests
// show the form and wait for exposure before sending events.
QFont TestFont(int pixels) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPixelSize(pixels);
    font.setBold(true);
    // Pure colours only: no blending at the glyphs' edges.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The size DrawTextA would give a text without prefixes, in the label's font.
QSize PlainSize(const QFont& font, const QString& text) {
    // No word wrap and no mnemonic flag is passed, so lines break only at "\n" and "&" is measured
    // as an ordinary character. The 1000 by 1000 rectangle only gives the layout an origin and
    // room; the result is the extent of the text itself.
    return QFontMetrics(font)
        .boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft | Qt::AlignTop, text)
        .size();
}

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // QTest sends a press for each held modifier before the key itself, so Alt+N would
            // otherwise count as two.
            if (key != Qt::Key_Alt && key != Qt::Key_Shift && key != Qt::Key_Control && key != Qt::Key_Meta)
                ++presses;
        }
        // Returning false lets the event travel on, so counting does not change what the widget
        // receives.
        return false;
    }
};

// Where the pixels of one colour lie.
struct Box {
    int count = 0;
    // The edges start beyond any real pixel, so the first Add sets all four. While count is 0 they
    // mean nothing and must not be compared.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    void Add(int x, int y) {
        ++count;
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
    }
};

// A copy drawn `shift` pixels down and right of the text (up and left when
// negative) shows beyond the text on that side. The label's left edge clips
// what lies left of it.
void CheckShift(const Box& copy, const Box& text, int shift) {
    // The text covers most of its copy, so only the edge on the copy's own side is compared. With
    // shift -1 and text starting at row 30, the copy must start at row 29; with shift 3 and text
    // ending at column 60, the copy must end at 63. Both boxes must hold pixels. A failed check
    // leaves only this helper: the failure is recorded, but the caller runs on.
    if (shift < 0) {
        QCOMPARE(copy.top - text.top, shift);
        QVERIFY(copy.left - text.left >= shift && copy.left - text.left <= 0);
    } else {
        QCOMPARE(copy.right - text.right, shift);
        QCOMPARE(copy.bottom - text.bottom, shift);
    }
}

// An empty box counts as inside, since its starting edges form no usable rectangle. The two-point
// QRect includes both corners, as Box does.
bool Inside(const Box& box, const QRect& area) {
    return box.count == 0 || area.contains(QRect(QPoint(box.left, box.top), QPoint(box.right, box.bottom)));
}

} // namespace

class TestExtLabel : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function, and again for each data row, so messages from
    // one row cannot fail the next.
    void init() {
        shown.clear();
        app::SetErrorPresenter([this](const QString& text) { shown << text; });
    }
    void cleanup() {
        // The presenter is removed before the check because a failing QCOMPARE returns at once,
        // which would leave the lambda and its captured this installed.
        app::SetErrorPresenter({});
        QCOMPARE(shown, QStringList{});
    }

    // The label measures with the widget's font and Qt's text rules; the
    // margins come from the style.
    void sizesToItsTextInItsFont_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("showAccel");
        QTest::addColumn<int>("drawType");
        QTest::addColumn<int>("indent");
        QTest::addColumn<QString>("plain"); // the text as shown
        QTest::addColumn<int>("extra");     // added to width and height
        QTest::newRow("raised") << "Слово" << true << int(dtLightRaised) << 2 << "Слово" << 2;
        QTest::newRow("shadow 3") << "Слово" << true << int(dtShadow) << 3 << "Слово" << 3;
        // A negative shadow takes twice its depth: -3 adds 6 pixels, while 3 adds 3 and 0 adds
        // none.
        QTest::newRow("shadow -3") << "Слово" << true << int(dtShadow) << -3 << "Слово" << 6;
        QTest::newRow("shadow 0") << "Слово" << true << int(dtShadow) << 0 << "Слово" << 0;
        // A caption with nothing to show still takes the room of one blank plus the margin, so the
        // label does not shrink to its margin alone.
        QTest::newRow("empty: one blank") << "" << true << int(dtLightRaised) << 2 << " " << 2;
        QTest::newRow("lone &: one blank") << "&" << true << int(dtLightRaised) << 2 << " " << 2;
        QTest::newRow("lone &, literal") << "&" << false << int(dtLightRaised) << 2 << "&" << 2;
        QTest::newRow("&& is one &") << "a&&b" << true << int(dtNone) << 2 << "a&b" << 2;
        QTest::newRow("&& literal") << "a&&b" << false << int(dtNone) << 2 << "a&&b" << 2;
        QTest::newRow("prefix hidden") << "&Имя" << true << int(dtNone) << 2 << "Имя" << 2;
        QTest::newRow("prefix literal") << "&Имя" << false << int(dtNone) << 2 << "&Имя" << 2;
        // The expected text uses "\n" because PlainSize breaks lines there; "\r\n" must count as
        // one break, not two.
        QTest::newRow("CR LF breaks") << "один\r\nдва" << true << int(dtNone) << 2 << "один\nдва" << 2;
        QTest::newRow("lone CR breaks") << "один\rдва" << true << int(dtNone) << 2 << "один\nдва" << 2;
    }
    void sizesToItsTextInItsFont() {
        QFETCH(QString, caption);
        QFETCH(bool, showAccel);
        QFETCH(int, drawType);
        QFETCH(int, indent);
        QFETCH(QString, plain);
        QFETCH(int, extra);
        QWidget form;
        TExtLabel label(&form);
        label.setFont(TestFont(20));
        label.SetShowAccelChar(showAccel);
        label.SetDrawType(static_cast<TDrawType>(drawType));
        label.SetShadowIndent(indent);
        // No row uses "x", so the next call is a real change even for the empty caption, and the
        // size checked comes from a refit made under the settings above.
        label.SetCaption(QStringLiteral("x"));
        label.SetCaption(caption);
        QCOMPARE(label.size(), PlainSize(label.font(), plain) + QSize(extra, extra));
    }

    void refitsWhenTheFontChanges() {
        QWidget form;
        TExtLabel label(&form);
        label.SetCaption(QStringLiteral("Лумерия"));
        label.setFont(TestFont(12));
        const QSize small = label.size();
        // No draw type is set in this test, so the 2 is the margin of the style a new label starts
        // with.
        QCOMPARE(small, PlainSize(TestFont(12), QStringLiteral("Лумерия")) + QSize(2, 2));
        label.setFont(TestFont(30));
        QCOMPARE(label.size(), PlainSize(TestFont(30), QStringLiteral("Лумерия")) + QSize(2, 2));
        // A font inherited from the parent counts as well.
        TExtLabel inherits(&form);
        // The caption is set before the form's font, so the final size can be right only if the
        // propagated font change itself causes a refit. This label has no font of its own that
        // would override the form's.
        inherits.SetCaption(QStringLiteral("Лумерия"));
        form.setFont(TestFont(16));
        QCOMPARE(inherits.size(), PlainSize(TestFont(16), QStringLiteral("Лумерия")) + QSize(2, 2));
    }

    void keepsTheRightEdgeWhenRightAligned_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("keepsRight");
        QTest::newRow("left") << int(taLeftJustify) << false;
        QTest::newRow("centre") << int(taCenter) << false;
        QTest::newRow("right") << int(taRightJustify) << true;
    }
    void keepsTheRightEdgeWhenRightAligned() {
        QFETCH(int, alignment);
        QFETCH(bool, keepsRight);
        QWidget form;
        form.resize(600, 200);
        TExtLabel label(&form);
        label.setFont(TestFont(15));
        label.move(300, 40);
        label.SetAlignment(static_cast<TAlignment>(alignment));
        // Taken after the font, position and alignment are set, so it is the edge that the later
        // changes have to keep. x + width is one past the last pixel, unlike QRect::right().
        const int right = label.x() + label.width(); // 366
        // The steps run in order on the same label, making it wider and narrower through both
        // caption and font. Any drift in one step therefore carries into the next comparison.
        const auto changes = std::vector<std::function<void()>>{
            [&] { label.SetCaption(QStringLiteral("ab")); },
            [&] { label.SetCaption(QStringLiteral("a much longer caption")); },
            [&] { label.setFont(TestFont(30)); },
            [&] { label.setFont(TestFont(10)); },
        };
        for (const auto& change : changes) {
            change();
            QCOMPARE(label.y(), 40);
            if (keepsRight)
                QCOMPARE(label.x() + label.width(), right);
            else
                QCOMPARE(label.x(), 300);
        }
    }

    // Which copies show, in which colours, and where they lie relative to the
    // text: a big "Ж" in blue with a green light and a red dark copy.
    void drawsTheCopiesOfItsStyle_data() {
        QTest::addColumn<int>("drawType");
        QTest::addColumn<int>("indent");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("lightShift"); // 0: no light copy shows
        QTest::addColumn<int>("darkShift");  // 0: no dark copy shows
        QTest::newRow("none") << int(dtNone) << 2 << true << 0 << 0;
        QTest::newRow("shadow 3") << int(dtShadow) << 3 << true << 0 << 3;
        // The shift is measured from the text. Inside the label it is the copy that stays at the
        // corner and the text that moves 3 pixels right and down, which the corner check in the
        // test relies on.
        QTest::newRow("shadow -3: the text down-right") << int(dtShadow) << -3 << true << 0 << -3;
        QTest::newRow("shadow 0: hidden") << int(dtShadow) << 0 << true << 0 << 0;
        QTest::newRow("light raised") << int(dtLightRaised) << 2 << true << -1 << 0;
        QTest::newRow("heavy raised") << int(dtHeavyRaised) << 2 << true << -1 << 1;
        QTest::newRow("light inset") << int(dtLightInsert) << 2 << true << 1 << 0;
        QTest::newRow("heavy inset") << int(dtHeavyInsert) << 2 << true << 1 << -1;
        // A disabled label shows neither copy, whatever its style, only the text in the palette's
        // disabled colour.
        QTest::newRow("disabled heavy raised") << int(dtHeavyRaised) << 2 << false << 0 << 0;
        QTest::newRow("disabled shadow") << int(dtShadow) << 3 << false << 0 << 0;
    }
    void drawsTheCopiesOfItsStyle() {
        QFETCH(int, drawType);
        QFETCH(int, indent);
        QFETCH(bool, enabled);
        QFETCH(int, lightShift);
        QFETCH(int, darkShift);
        // Every part gets its own colour, and TestFont turns antialiasing off, so each pixel can
        // be assigned by exact comparison.
        const QColor background(100, 100, 100), grey(160, 160, 160);
        const QColor blue(0, 0, 255), green(0, 255, 0), red(255, 0, 0);
        QWidget form;
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, background);
        // Only the disabled group is changed: grey pixels thus prove that a disabled label takes
        // its colour from the palette rather than from SetFontColor.
        palette.setColor(QPalette::Disabled, QPalette::WindowText, grey);
        form.setPalette(palette);
        form.setAutoFillBackground(true);
        form.resize(120, 100);
        TExtLabel label(&form);
        label.setFont(TestFont(48));
        label.SetTransparent(true);
        label.SetFontColor(RGBColor(0, 0, 255));
        label.SetLightColor(RGBColor(0, 255, 0));
        label.SetDarkColor(RGBColor(255, 0, 0));
        label.SetDrawType(static_cast<TDrawType>(drawType));
        label.SetShadowIndent(indent);
        label.SetCaption(QStringLiteral("Ж"));
        label.move(20, 20);
        label.setEnabled(enabled);
        // Grabbing the form rather than the label keeps pixel positions in the form's coordinates,
        // which label.geometry() also uses. The two agree at a device pixel ratio of 1.
        const QImage image = form.grab().toImage();

        Box light, dark, text, disabled;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c == green)
                    light.Add(x, y);
                else if (c == red)
                    dark.Add(x, y);
                else if (c == blue)
                    text.Add(x, y);
                else if (c == grey)
                    disabled.Add(x, y);
            }
        }
        // These counts come before the position checks, because a failure here returns and keeps
        // CheckShift from seeing an empty box. A shift of 0 stands for a copy that must not appear
        // at all.
        QCOMPARE(light.count > 0, lightShift != 0);
        QCOMPARE(dark.count > 0, darkShift != 0);
        QCOMPARE(text.count > 0, enabled);
        QCOMPARE(disabled.count > 0, !enabled);
        for (const Box* b : {&light, &dark, &text, &disabled})
            QVERIFY(Inside(*b, label.geometry()));
        if (lightShift != 0)
            CheckShift(light, text, lightShift);
        if (darkShift != 0)
            CheckShift(dark, text, darkShift);
        // The text lies at the label's corner, but for a negative shadow.
        const Box& visible = enabled ? text : disabled;
        // With a shadow of -3 the dark copy is the part nearest the corner, so it is measured in
        // place of the text.
        const Box& corner = drawType == dtShadow && indent < 0 && enabled ? dark : visible;
        // The label sits at (20, 20). The slack of 6 across and 12 down leaves room for the
        // letter's side bearing and for the blank space above a capital in a 48-pixel line.
        QVERIFY(corner.left >= 20 && corner.left <= 26);
        QVERIFY(corner.top >= 20 && corner.top <= 32);
        // Enabling the label brings the copies back but must not move the text, so the grey and
        // the blue pixels have to fill the same rectangle.
        if (!enabled) {
            label.setEnabled(true);
            const QImage again = form.grab().toImage();
            Box drawn;
            for (int y = 0; y < again.height(); ++y)
                for (int x = 0; x < again.width(); ++x)
                    if (again.pixelColor(x, y) == blue)
                        drawn.Add(x, y);
            QCOMPARE(QRect(QPoint(disabled.left, disabled.top), QPoint(disabled.right, disabled.bottom)),
                     QRect(QPoint(drawn.left, drawn.top), QPoint(drawn.right, drawn.bottom)));
        }
    }

    void fillsItsAreaOnlyWhenOpaque_data() {
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<int>("color");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("opaque white") << false << int(clWhite) << QColor(255, 255, 255);
        // This colour has to follow the palette: the form's window colour is set to 100, 100, 100,
        // and the label must fill itself with the same.
        QTest::newRow("opaque face: the parent's colour") << false << int(clBtnFace) << QColor(100, 100, 100);
        QTest::newRow("transparent: the parent shows") << true << int(clWhite) << QColor(100, 100, 100);
    }
    void fillsItsAreaOnlyWhenOpaque() {
        QFETCH(bool, transparent);
        QFETCH(int, color);
        QFETCH(QColor, expected);
        QWidget form;
        QPalette palette = form.palette();
        palette.setColor(QPalette::Window, QColor(100, 100, 100));
        form.setPalette(palette);
        form.setAutoFillBackground(true);
        form.resize(100, 60);
        TExtLabel label(&form);
        label.SetColor(color);
        label.SetTransparent(transparent);
        // With automatic sizing on, the caption "." would shrink the label and leave the sampled
        // point outside it.
        label.SetAutoSize(false);
        label.setGeometry(10, 10, 80, 40);
        label.SetCaption(QStringLiteral("."));
        // An opaque paint event tells Qt not to draw what lies beneath, so the attribute may be
        // set only when the label fills its whole area itself.
        QCOMPARE(label.testAttribute(Qt::WA_OpaquePaintEvent), !transparent);
        const QImage image = form.grab().toImage();
        // The label covers columns 10 to 89 and rows 10 to 49, so (85, 45) lies near its bottom
        // right corner, far from the dot. The point (5, 5) below is outside and must keep the
        // form's colour.
        QCOMPARE(image.pixelColor(85, 45), expected); // inside the label, away from the text
        QCOMPARE(image.pixelColor(5, 5), QColor(100, 100, 100));
    }

    // "&" underlines the next letter: the two pictures differ only below the
    // baseline.
    void underlinesTheAcceleratorLetter() {
        QWidget form;
        form.resize(200, 80);
        TExtLabel marked(&form), plain(&form), literal(&form);
        for (TExtLabel* l : {&marked, &plain, &literal}) {
            l->setFont(TestFont(24));
            // Without copies, the pictures hold nothing but the text and its underline.
            l->SetDrawType(dtNone);
        }
        marked.SetCaption(QStringLiteral("&Имя"));
        plain.SetCaption(QStringLiteral("Имя"));
        literal.SetShowAccelChar(false);
        literal.SetCaption(QStringLiteral("&Имя"));
        // Equal sizes show that the "&" takes no room, and they let the two pictures be compared
        // pixel by pixel.
        QCOMPARE(marked.size(), plain.size());
        QVERIFY(literal.width() > plain.width());
        const QImage a = marked.grab().toImage(), b = plain.grab().toImage();
        // The ascent is the distance from the top of the line to the baseline, so rows from this
        // number on lie at or under the baseline.
        const int ascent = QFontMetrics(marked.font()).ascent();
        int below = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) {
                    QVERIFY2(y >= ascent, "the difference lies above the baseline");
                    ++below;
                }
        // Two identical pictures would pass the loop, so at least one differing pixel is required
        // as proof of an underline.
        QVERIFY(below > 0);
    }

    // The accelerator moves the focus to the focus control, or leaves the key
    // alone when the control cannot take it.
    void movesTheFocusOnItsAccelerator_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("fromEdit"); // typed into another edit, not on the button
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text"); // what the key types
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("taken");
        const int alt = Qt::AltModifier, none = Qt::NoModifier, shift = Qt::ShiftModifier;
        struct Row {
            const char* name;
            const char* caption;
            const char* setup;
            bool fromEdit;
            int key;
            const char* text;
            int modifiers;
            bool taken;
        };
        // A plain letter is taken when the focus is on a button but left to an edit, while Alt
        // with the letter works from both. Rows with empty text can match only through the key
        // code. "x& y" marks a blank and "Name&" has nothing after its "&", so neither moves the
        // focus.
        const Row rows[] = {
            {"Alt+N", "&Name", "", false, Qt::Key_N, "n", alt, true},
            {"Alt+N from an edit", "&Name", "", true, Qt::Key_N, "n", alt, true},
            {"Alt+Shift+N", "&Name", "", false, Qt::Key_N, "N", alt | shift, true},
            {"Alt+N typing no text", "&Name", "", false, Qt::Key_N, "", alt, true},
            {"N on a button", "&Name", "", false, Qt::Key_N, "n", none, true},
            {"N in an edit goes to the edit", "&Name", "", true, Qt::Key_N, "n", none, false},
            {"Ctrl+N", "&Name", "", false, Qt::Key_N, "\x0e", Qt::ControlModifier, false},
            {"other letter", "&Name", "", false, Qt::Key_M, "m", alt, false},
            {"Alt+И", "&Имя", "", false, 0x0418, "и", alt, true},
            {"Alt+И typing no text", "&Имя", "", false, 0x0418, "", alt, true},
            {"И on a button", "&имя", "", false, 0x0418, "И", shift, true},
            {"Alt+Space is the system's", "x& y", "", false, Qt::Key_Space, " ", alt, false},
            {"only & is last", "Name&", "", false, Qt::Key_E, "e", alt, false},
            {"target hidden", "&Name", "hide target", false, Qt::Key_N, "n", alt, false},
            {"target's panel hidden", "&Name", "hide panel", false, Qt::Key_N, "n", alt, false},
            {"target disabled", "&Name", "disable target", false, Qt::Key_N, "n", alt, false},
            {"target's panel disabled", "&Name", "disable panel", false, Qt::Key_N, "n", alt, false},
            {"label disabled", "&Name", "disable label", false, Qt::Key_N, "n", alt, false},
            {"accelerators off", "&Name", "accelerators off", false, Qt::Key_N, "n", alt, false},
            {"target destroyed", "&Name", "destroy target", false, Qt::Key_N, "n", alt, false},
            {"no target", "&Name", "no target", false, Qt::Key_N, "n", alt, false},
        };
        for (const Row& r : rows)
            QTest::newRow(r.name) << QString::fromUtf8(r.caption) << QString::fromUtf8(r.setup) << r.fromEdit
                                  << r.key << QString::fromUtf8(r.text) << r.modifiers << r.taken;
    }
    void movesTheFocusOnItsAccelerator() {
        QFETCH(QString, caption);
        QFETCH(QString, setup);
        QFETCH(bool, fromEdit);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(bool, taken);

        QWidget form;
        form.resize(300, 200);
        auto* button = new QPushButton(QStringLiteral("OK"), &form);
        auto* other = new QLineEdit(&form);
        other->move(0, 40);
        // The panel stands between the form and the target, so the rows can hide or disable an
        // ancestor while the target's own settings stay untouched.
        auto* panel = new QWidget(&form);
        panel->setGeometry(0, 80, 200, 40);
        // QPointer becomes null when the target is deleted, so the checks at the end can still ask
        // about it.
        QPointer<QLineEdit> target = new QLineEdit(panel);
        auto* label = new TExtLabel(&form);
        label->move(0, 140);
        label->SetCaption(caption);
        label->SetFocusControl(target);
        // Children of a form that is not shown do not count as visible, so without this the rows
        // that hide something could not be told from the others.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The setup is applied after the label has been linked to its target, so the label has to
        // judge the state at the time of the key, not at the time of linking.
        if (setup == "hide target")
            target->hide();
        else if (setup == "hide panel")
            panel->hide();
        else if (setup == "disable target")
            target->setEnabled(false);
        else if (setup == "disable panel")
            panel->setEnabled(false);
        else if (setup == "disable label")
            label->setEnabled(false);
        else if (setup == "accelerators off")
            label->SetShowAccelChar(false);
        else if (setup == "destroy target")
            delete target.data();
        else if (setup == "no target")
            label->SetFocusControl(nullptr);
        // The label must drop its pointer when the target dies, or the key sent below would reach
        // a deleted widget.
        if (setup == "destroy target")
            QCOMPARE(label->FocusControl(), nullptr);

        QWidget* typing = fromEdit ? static_cast<QWidget*>(other) : button;
        typing->setFocus();
        // The form's own focusWidget() is used throughout because it does not depend on the window
        // being the active one. This check also ensures that the key starts from the intended
        // widget.
        QCOMPARE(form.focusWidget(), typing);
        KeyCounter counter;
        typing->installEventFilter(&counter);
        // sendKeyEvent takes the text separately from the key, which lets a row send a key that
        // types nothing.
        QTest::sendKeyEvent(QTest::Click, typing, static_cast<Qt::Key>(key), text,
                            Qt::KeyboardModifiers(modifiers));
        typing->removeEventFilter(&counter);

        // The second condition keeps a destroyed target from counting as focused, since two null
        // pointers would compare equal.
        QCOMPARE(form.focusWidget() == target.data() && target, taken);
        QCOMPARE(counter.presses, taken ? 0 : 1); // a taken key goes no further
        // A letter that is not taken must also arrive as typed text in the edit, not merely as a
        // key event.
        if (fromEdit && !taken && modifiers == Qt::NoModifier)
            QCOMPARE(other->text(), QStringLiteral("n"));
    }

    // The first label in child order that takes the character ends the offer.
    void theFirstLabelThatTakesTheKeyWins() {
        QWidget form;
        auto* button = new QPushButton(QStringLiteral("OK"), &form);
        auto* first = new QLineEdit(&form);
        auto* second = new QLineEdit(&form);
        // The labels are created in the order the offer follows. Their marked letters differ in
        // case, "A" and "a", yet the same key fits both.
        auto* a = new TExtLabel(&form);
        auto* b = new TExtLabel(&form);
        a->SetCaption(QStringLiteral("&Alpha"));
        b->SetCaption(QStringLiteral("&another"));
        a->SetFocusControl(first);
        b->SetFocusControl(second);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        button->setFocus();
        QTest::keyClick(button, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(form.focusWidget(), first);
        a->setEnabled(false);
        // The focus goes back to the button first, so the second result comes from the second key
        // press alone. With the first label disabled, the offer passes on to the next one.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_A, Qt::AltModifier);
        QCOMPARE(form.focusWidget(), second);
    }

    void reportsTheMouseEnteringAndLeaving_data() {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled") << true;
        QTest::newRow("disabled labels hear it too") << false;
    }
    void reportsTheMouseEnteringAndLeaving() {
        QFETCH(bool, enabled);
        QWidget form;
        form.resize(300, 200);
        auto* label = new TExtLabel(&form);
        label->SetCaption(QStringLiteral("Лумерия"));
        label->move(100, 80);
        label->setEnabled(enabled);
        auto* button = new QPushButton(QStringLiteral("OK"), &form);
        button->setGeometry(10, 10, 60, 30);
        QSignalSpy entered(label, &TCustomExtLabel::MouseEnter);
        QSignalSpy left(label, &TCustomExtLabel::MouseLeave);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));

        // The pointer is first placed outside both label and button, so the next move is a real
        // entry wherever the pointer was before.
        QTest::mouseMove(&form, QPoint(5, 150));
        QTest::mouseMove(label, label->rect().center());
        // Enter and leave may arrive only once the event loop runs, so these checks retry instead
        // of comparing at once.
        QTRY_COMPARE(entered.count(), 1);
        QCOMPARE(entered.at(0).at(0).value<TCustomExtLabel*>(), label);
        // A move within the label must not be reported as another entry.
        QTest::mouseMove(label, label->rect().center() + QPoint(1, 0));
        QCOMPARE(entered.count(), 1);
        QCOMPARE(left.count(), 0);
        QTest::mouseMove(&form, QPoint(5, 150));
        QTRY_COMPARE(left.count(), 1);
        QCOMPARE(left.at(0).at(0).value<TCustomExtLabel*>(), label);
        QCOMPARE(entered.count(), 1);

        // While the button holds the mouse, the label hears nothing.
        QTest::mousePress(button, Qt::LeftButton);
        QTest::mouseMove(label, label->rect().center());
        QTest::mouseMove(&form, QPoint(5, 150));
        // The release happens away from the label, so the end of the button's hold does not itself
        // cause an entry.
        QTest::mouseRelease(&form, Qt::LeftButton, {}, QPoint(5, 150));
        QCOMPARE(entered.count(), 1);
        QCOMPARE(left.count(), 1);
    }

    void clicksWhenPressedAndReleasedOnIt() {
        QWidget form;
        form.resize(300, 200);
        auto* label = new TExtLabel(&form);
        label->SetCaption(QStringLiteral("Лумерия"));
        label->move(100, 80);
        QSignalSpy clicked(label, &TCustomExtLabel::Click);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Only the left button makes a click; the right one below must leave the count at 1.
        QTest::mouseClick(label, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
        QTest::mouseClick(label, Qt::RightButton);
        QCOMPARE(clicked.count(), 1);
        QTest::mousePress(label, Qt::LeftButton);
        // The point is relative to the label, so the release lands at (80, 60) on the form, above
        // and left of the label at (100, 80). Such a release cancels the click.
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(-20, -20));
        QCOMPARE(clicked.count(), 1);
    }

private:
    // Error messages presented during the current run; filled by the lambda from init and expected
    // to be empty in cleanup.
    QStringList shown;
};

// Supplies a main() that creates the QApplication widgets need and runs the private slots. The moc
// output is included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestExtLabel)
#include "tst_extlabel.moc"
