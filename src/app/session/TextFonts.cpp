/*
 * Decides how a text's verses are drawn, as a family, a style, a direction and a scale relative to
 * the program's own text size. The TextLook overloads run into one another: the first reads the
 * stored font, the second judges the script, the third builds the look from a chosen font or else
 * from the script's family. LookFont turns a look back into a real font.
 */
#include "session/TextFonts.h"

#include "session/QtSettingsStore.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>

namespace lumeria::app {

namespace {

QString FontKey(const QString& id) {
    return QStringLiteral("Fonts/") + id;
}

// The program's text size in points, that chosen sizes are measured against.
double BaseSize() {
    return QFontInfo(VerseFont()).pointSizeF();
}

} // namespace

std::optional<QFont> StoredTextFont(const QString& id) {
    const auto settings = TQtSettingsStore::OpenSettings();
    const QString stored = settings->value(FontKey(id)).toString();
    QFont font;
    // A stored value that QFont cannot parse counts as no choice, so the text falls back to its
    // script's default.
    if (stored.isEmpty() || !font.fromString(stored) || font.family().isEmpty())
        return std::nullopt;
    return font;
}

void StoreTextFont(const QString& id, const std::optional<QFont>& font) {
    const auto settings = TQtSettingsStore::OpenSettings();
    if (font)
        settings->setValue(FontKey(id), font->toString());
    else
        settings->remove(FontKey(id));
    settings->sync();
}

QString ScriptFamily(const TTextScript& script) {
    // Asked of fontconfig once per script: the fonts do not change while
    // the program runs.
    static QHash<QString, QString> known;
    // Church Slavonic gets a key of its own, as its family may differ from that of the same script
    // code without the flag.
    const QString key =
        QString::fromStdString(script.code) + (script.churchSlavonic ? QStringLiteral("/cu") : QString());
    const auto it = known.constFind(key);
    if (it != known.constEnd())
        return *it;
    const std::string family = ChooseFontFamily(script, [](const std::string& name) {
        return QFontDatabase::hasFamily(QString::fromStdString(name));
    });
    // An empty family is kept too, so a script with no installed font is not looked up again.
    return *known.insert(key, QString::fromStdString(family));
}

TColumnLook TextLook(const QString& id, std::string_view language, std::string_view sample) {
    return TextLook(StoredTextFont(id), language, sample);
}

TColumnLook TextLook(const std::optional<QFont>& chosen, std::string_view language, std::string_view sample) {
    return TextLook(chosen, ScriptOfText(language, sample));
}

TColumnLook TextLook(const std::optional<QFont>& chosen, const TTextScript& script) {
    TColumnLook look;
    look.RightToLeft = script.rightToLeft;
    if (chosen) {
        look.Family = chosen->family();
        look.Style = chosen->styleName();
        // QFont gives -1 points for a font sized in pixels; QFontInfo then supplies the size
        // actually used.
        const double size = chosen->pointSizeF() > 0 ? chosen->pointSizeF() : QFontInfo(*chosen).pointSizeF();
        // With a base of 12 points, a chosen 18 gives a scale of 1.5, which LookFont turns back
        // into 18.
        look.Scale = size > 0 ? size / BaseSize() : 1.0;
        return look;
    }
    look.Family = ScriptFamily(script);
    if (!look.Family.isEmpty())
        look.Scale = ScriptFontScale(script);
    return look;
}

QFont LookFont(const TColumnLook& look) {
    QFont font = VerseFont();
    if (!look.Family.isEmpty()) {
        font.setFamilies({look.Family});
        font.setStyleName(look.Style);
    }
    font.setPointSizeF(BaseSize() * look.Scale);
    return font;
}

} // namespace lumeria::app
