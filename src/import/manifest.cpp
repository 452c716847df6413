/*
 * Turns a text's manifest into the lines of its file and back. Both directions walk one table that
 * pairs each key with the member holding its value, so a key added there is written and read
 * alike. Reading from a folder takes a bounded number of bytes and gives them to the same parser.
 */
#include "import/manifest.h"

#include "import/regular_file.h"

#include <QDir>
#include <QFile>
#include <QStringList>

namespace lumeria::import {

namespace {

struct TField {
    const char* key;
    QString TTextManifest::*value;
};

// The lines are written in this order. A new member needs an entry here and a term in
// TTextManifest's operator==, which doesn't use the table.
const TField kFields[] = {
    {"Name", &TTextManifest::name},         {"ShortName", &TTextManifest::shortName},
    {"Language", &TTextManifest::language}, {"Versification", &TTextManifest::versification},
    {"Source", &TTextManifest::source},     {"Date", &TTextManifest::date},
    {"Encoding", &TTextManifest::encoding}, {"Kind", &TTextManifest::kind},
    {"Strongs", &TTextManifest::strongs},
};

QString OneLine(const QString& text) {
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.trimmed();
}

} // namespace

std::string ManifestBytes(const TTextManifest& manifest) {
    QString text = QStringLiteral("[Text]\n");
    for (const TField& field : kFields)
        text += QString::fromLatin1(field.key) + u'=' + OneLine(manifest.*field.value) + u'\n';
    return text.toUtf8().toStdString();
}

TTextManifest ParseManifest(const std::string& bytes) {
    TTextManifest manifest;
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        const qsizetype equals = line.indexOf(u'=');
        // Passes over "[Text]", blank lines and a line with nothing before its "=". Only the first
        // "=" divides, so "Source=a=b" gives the value "a=b".
        if (equals <= 0)
            continue;
        const QString key = line.first(equals).trimmed();
        for (const TField& field : kFields) {
            // There is no stop at the first find: when a key is repeated, its last line wins.
            if (key == QLatin1String(field.key))
                manifest.*field.value = line.sliced(equals + 1).trimmed();
        }
    }
    return manifest;
}

TTextManifest ReadManifest(const QString& folder) {
    QFile file(QDir(folder).filePath(QString::fromLatin1(kManifestFileName)));
    if (OpenRegularFile(file) != 0)
        return {};
    // A manifest is a few lines; anything far larger is not one.
    const QByteArray bytes = file.read(64 * 1024);
    return ParseManifest(bytes.toStdString());
}

QString ShortNameOf(const QString& text) {
    QString name = text.trimmed();
    // The cut can leave a blank at the end, hence the second trim: "Synodal text" is cut to
    // "Synodal " and becomes "Synodal".
    if (name.size() > kMaxShortName)
        name = name.first(kMaxShortName).trimmed();
    return name;
}

} // namespace lumeria::import
