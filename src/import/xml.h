// What the readers of XML inputs share. Internal to the import library.
#pragma once

#include <QString>
#include <QXmlStreamReader>

namespace lumeria::import {

// "file:line" of where the reader stands.
QString XmlWhere(const QString& source, const QXmlStreamReader& xml);

class TXmlGuard;

// Fails with the guard's reason when it stopped the bytes, else with the
// parser's message, its line and column, when the reader has met an error.
void CheckXml(const QString& source, const QXmlStreamReader& xml, const TXmlGuard* guard = nullptr);

// The local name of the root element of an XML file; empty when the file
// cannot be read or holds no element.
QString XmlRootName(const QString& path);

} // namespace lumeria::import
