#include "import/sword.h"

#include "core/cp1251.h"
#include "import/builder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#ifdef LUMERIA_WITH_SWORD
#include <markupfiltmgr.h>
#include <swmgr.h>
#include <swmodule.h>
#include <versekey.h>

#include <memory>
#endif

namespace lumeria::import {

#ifdef LUMERIA_WITH_SWORD

namespace {

// The module name a .conf file defines: its first "[Name]" line.
QString ModuleNameOfConf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        Fail(QStringLiteral("%1: cannot open: %2").arg(path, file.errorString()));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() > 2)
            return line.sliced(1, line.size() - 2);
    }
    Fail(QStringLiteral("%1: no [module name] line: not a SWORD module's .conf file").arg(path));
}

// Latin letters Windows-1251 lacks, as in the English modules ("Cæsar",
// "naïve"), are written as their plain letters, each noted once; any other
// character outside Windows-1251 stays and is refused by the builder.
QString FoldLatin(const QString& text, QSet<char32_t>& folded, const QString& where, const TImportLog& log) {
    bool plain = true;
    for (QChar ch : text)
        plain = plain && (ch.unicode() < 0xC0 || ch.unicode() > 0x24F);
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t code = ch.unicode();
        if (code < 0xC0 || code > 0x24F || UnicodeToCp1251(code) >= 0) {
            out += ch;
            continue;
        }
        QString plainText;
        if (code == u'æ' || code == u'Æ' || code == u'œ' || code == u'Œ') {
            plainText = code == u'æ'   ? QStringLiteral("ae")
                        : code == u'Æ' ? QStringLiteral("AE")
                        : code == u'œ' ? QStringLiteral("oe")
                                       : QStringLiteral("OE");
        } else {
            for (QChar part : QString(ch).normalized(QString::NormalizationForm_D)) {
                if (part.category() != QChar::Mark_NonSpacing)
                    plainText += part;
            }
        }
        if (plainText.isEmpty() || plainText == QString(ch)) {
            out += ch; // no plain form: the builder names it
            continue;
        }
        if (!folded.contains(code)) {
            folded.insert(code);
            if (log.warning)
                log.warning(QStringLiteral("%1: %2 (%3) is not in Windows-1251 and is written as \"%4\"")
                                .arg(where, QString(ch), CodePointText(code), plainText));
        }
        out += plainText;
    }
    return out;
}

// What the module's .conf says of the text.
TTextManifest ModuleMetadata(sword::SWModule& module) {
    auto entry = [&module](const char* key) {
        const char* value = module.getConfigEntry(key);
        return value ? QString::fromUtf8(value).trimmed() : QString();
    };
    TTextManifest metadata;
    metadata.name = entry("Description");
    metadata.shortName = entry("Abbreviation");
    if (metadata.shortName.isEmpty())
        metadata.shortName = QString::fromUtf8(module.getName());
    metadata.language = entry("Lang");
    metadata.versification = entry("Versification");
    if (metadata.versification.isEmpty())
        metadata.versification = QStringLiteral("KJV"); // the library's own default
    return metadata;
}

bool IsBibleModule(const sword::SWModule& module) {
    return QString::fromUtf8(module.getType()) == QLatin1String(sword::SWMgr::MODTYPE_BIBLES);
}

QString InstalledBibles(sword::SWMgr& manager) {
    QStringList names;
    for (const auto& [name, module] : manager.getModules()) {
        if (module && IsBibleModule(*module))
            names += QString::fromUtf8(name.c_str());
    }
    return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
}

void ReadModule(sword::SWModule& module, const QString& source, TBibleBuilder& builder,
                const TImportLog& log) {
    auto warn = [&log](const QString& text) {
        if (log.warning)
            log.warning(text);
    };
    std::unique_ptr<sword::SWKey> created(module.createKey());
    auto* key = dynamic_cast<sword::VerseKey*>(created.get());
    if (!key)
        Fail(QStringLiteral("%1: the module has no verse keys").arg(source));
    key->setIntros(false);
    const QString versification = QString::fromUtf8(key->getVersificationSystem());
    module.setKey(*key);
    // Verses linked to the one before (a bridge) come once, with the first
    // number; the builder leaves the others blank.
    module.setSkipConsecutiveLinks(true);

    QSet<QString> skipped;
    QSet<char32_t> folded;
    QString bookName;
    int book = 0;
    int chapter = 0;
    for (module.setPosition(sword::TOP); !module.popError(); module.increment()) {
        const auto* at = dynamic_cast<const sword::VerseKey*>(module.getKey());
        if (!at)
            Fail(QStringLiteral("%1: the module has no verse keys").arg(source));
        const QString name = QString::fromUtf8(at->getOSISBookName());
        const int c = at->getChapter();
        const int v = at->getVerse();
        const QString where = QStringLiteral("%1 (%2.%3.%4)").arg(source, name).arg(c).arg(v);
        if (name != bookName) {
            bookName = name;
            book = BookFromAbbreviation(name);
            if (book == 0) {
                if (!skipped.contains(name)) {
                    skipped.insert(name);
                    warn(QStringLiteral("%1: book \"%2\" is not one of the 66 books and is skipped")
                             .arg(source, name));
                }
                continue;
            }
            builder.BeginBook(book, name, source, where);
            builder.SetOwnName(QString::fromUtf8(at->getBookName()));
            chapter = 0;
            if (book == kPsalterBook && !versification.startsWith(QLatin1String("Synodal")))
                warn(QStringLiteral(
                         "%1: the Psalms keep the module's numbering (%2 versification), which differs "
                         "from the Synodal one")
                         .arg(source, versification));
        }
        if (book == 0 || c < 1 || v < 1)
            continue;
        if (c != chapter) {
            builder.BeginChapter(c, where);
            chapter = c;
        }
        const sword::SWBuf text = module.renderText();
        const QString verse = Joined(QString::fromUtf8(text.c_str(), static_cast<qsizetype>(text.length())));
        builder.AddVerse(v, FoldLatin(verse, folded, where, log), where);
    }
}

} // namespace

bool SwordAvailable() {
    return true;
}

TImportedBible ReadSword(const QString& input, const TImportLog& log) {
    const bool isConf = input.endsWith(QLatin1String(".conf"), Qt::CaseInsensitive);
    std::unique_ptr<sword::SWMgr> manager;
    QString name = input;
    QString source = QStringLiteral("sword:") + input;
    if (isConf) {
        // A module library holds mods.d/NAME.conf beside the module data the
        // .conf names relative to the library.
        const QFileInfo conf(input);
        if (!conf.isFile())
            Fail(QStringLiteral("%1: no such file").arg(input));
        const QDir modsDir = conf.absoluteDir();
        if (modsDir.dirName() != QLatin1String("mods.d"))
            Fail(QStringLiteral("%1: a module's .conf file lies in the mods.d folder of its library")
                     .arg(input));
        name = ModuleNameOfConf(input);
        QDir root = modsDir;
        root.cdUp();
        const QByteArray rootPath = QFile::encodeName(root.absolutePath() + u'/');
        manager = std::make_unique<sword::SWMgr>(
            rootPath.constData(), true, new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8), false,
            false);
        source = input;
    } else {
        if (name.isEmpty())
            Fail(QStringLiteral("sword: needs a module name, e.g. sword:KJV"));
        // The library looks in SWORD_PATH, ~/.sword and the system's folders.
        manager =
            std::make_unique<sword::SWMgr>(new sword::MarkupFilterMgr(sword::FMT_PLAIN, sword::ENC_UTF8));
    }
    for (const char* option : {"Footnotes", "Cross-references", "Headings", "Strong's Numbers",
                               "Morphological Tags", "Lemmas", "Words of Christ in Red"})
        manager->setGlobalOption(option, "Off");

    const QByteArray moduleName = name.toUtf8();
    sword::SWModule* module = manager->getModule(moduleName.constData());
    if (!module)
        Fail(QStringLiteral("%1: no SWORD module \"%2\" installed (Bible modules found: %3)")
                 .arg(source, name, InstalledBibles(*manager)));
    if (!IsBibleModule(*module))
        Fail(QStringLiteral("%1: \"%2\" is not a Bible module (%3)")
                 .arg(source, name, QString::fromUtf8(module->getType())));
    TBibleBuilder builder(log);
    ReadModule(*module, source, builder, log);
    TImportedBible bible = builder.Finish(source);
    bible.metadata = ModuleMetadata(*module);
    return bible;
}

#else

bool SwordAvailable() {
    return false;
}

TImportedBible ReadSword(const QString& input, const TImportLog&) {
    Fail(QStringLiteral("%1: this build of Lumeria reads no SWORD modules (built without libsword; "
                        "install libsword-dev and build again)")
             .arg(input.endsWith(QLatin1String(".conf"), Qt::CaseInsensitive)
                      ? input
                      : QStringLiteral("sword:") + input));
}

#endif

} // namespace lumeria::import
