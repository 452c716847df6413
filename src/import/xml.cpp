/*
 * Gives XML positions as text, turns a stopped or broken parse into a failure, and peeks at a
 * file's root element through the same guard.
 */
#include "import/xml.h"

#include "import/builder.h"
#include "import/xml_guard.h"

#include <QFile>

namespace lumeria::import {

QString XmlWhere(const QString& source, const QXmlStreamReader& xml) {
    return source + u':' + QString::number(xml.lineNumber());
}

void CheckXml(const QString& source, const QXmlStreamReader& xml, const TXmlGuard* guard) {
    // Asked first: after a refusal the parser merely meets an early file end and would report
    // that, not the cause.
    if (guard && !guard->Error().isEmpty())
        Fail(guard->Error());
    if (xml.hasError())
        Fail(QCoreApplication::translate("Import", "%1:%2:%3: XML error: %4")
                 .arg(source)
                 .arg(xml.lineNumber())
                 .arg(xml.columnNumber())
                 .arg(xml.errorString()));
}

QString XmlRootName(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    TXmlGuard guard(file, path);
    QXmlStreamReader xml(&guard);
    return xml.readNextStartElement() ? xml.name().toString() : QString();
}

} // namespace lumeria::import
