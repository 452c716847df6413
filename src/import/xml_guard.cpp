/*
 * Hands a source's bytes to its reader while following the XML markup in them, so that an
 * oversized piece is cut off before the reader has to hold it. Each read goes through Scan, which
 * puts bytes together into code units, and Unit, which moves a small state machine one unit on and
 * counts. That state lasts from read to read, so a tag split over two reads is still counted as
 * one. The first refusal sets FError, and from then on reads give nothing more.
 */
#include "import/xml_guard.h"

#include "core/limits.h"

#include <QCoreApplication>

#include <algorithm>

namespace lumeria::import {

TXmlGuard::TXmlGuard(QIODevice& source, const QString& name) : FSource(source), FName(name) {
    open(QIODevice::ReadOnly);
}

qint64 TXmlGuard::bytesAvailable() const {
    return FError.isEmpty() ? QIODevice::bytesAvailable() + FSource.bytesAvailable() : 0;
}

bool TXmlGuard::atEnd() const {
    return !FError.isEmpty() || (QIODevice::bytesAvailable() == 0 && FSource.atEnd());
}

qint64 TXmlGuard::readData(char* data, qint64 maxSize) {
    if (!FError.isEmpty())
        return -1;
    const qint64 read = FSource.read(data, maxSize);
    if (read < 0) {
        Refuse(QCoreApplication::translate("Import", "cannot read: %1").arg(FSource.errorString()));
        return -1;
    }
    // The bytes before a refusal go on, so that the reader sees all there
    // is up to it (the root element, say); the reader then sees the file end.
    return read > 0 ? Scan(data, read) : read;
}

void TXmlGuard::Sniff(const char* data, qint64 size) {
    // A byte past the end reads as -1, which equals none of the values tested, zero included.
    const auto at = [data, size](qint64 i) { return i < size ? static_cast<unsigned char>(data[i]) : -1; };
    // One byte is the fallback and suits UTF-8: the markup looked for is ASCII, and no byte of a
    // longer sequence has an ASCII value.
    FWidth = 1;
    // The four-byte tests must come before the two-byte ones: FF FE 00 00 also begins with FF FE,
    // the UTF-16 mark, and '<' 0 0 0 also begins with '<' 0.
    if (at(0) == 0xFF && at(1) == 0xFE && at(2) == 0 && at(3) == 0) {
        FWidth = 4;
    } else if (at(0) == 0 && at(1) == 0 && at(2) == 0xFE && at(3) == 0xFF) {
        FWidth = 4;
        FBigEndian = true;
    } else if (at(0) == 0xFF && at(1) == 0xFE) {
        FWidth = 2;
    } else if (at(0) == 0xFE && at(1) == 0xFF) {
        FWidth = 2;
        FBigEndian = true;
    } else if (at(0) == '<' && at(1) == 0 && at(2) == 0 && at(3) == 0) {
        FWidth = 4;
    } else if (at(0) == 0 && at(1) == 0 && at(2) == 0 && at(3) == '<') {
        FWidth = 4;
        FBigEndian = true;
    } else if (at(0) == '<' && at(1) == 0) {
        FWidth = 2;
    } else if (at(0) == 0 && at(1) == '<') {
        FWidth = 2;
        FBigEndian = true;
    }
}

qint64 TXmlGuard::Scan(const char* data, qint64 size) {
    if (FWidth == 0)
        Sniff(data, size);
    if (FWidth == 1) {
        for (qint64 i = 0; i < size; ++i) {
            if (!Unit(static_cast<unsigned char>(data[i])))
                return i;
        }
        return size;
    }
    for (qint64 i = 0; i < size; ++i) {
        const char32_t byte = static_cast<unsigned char>(data[i]);
        // Both orders give the same unit: '<' in UTF-16 is 3C 00 in little endian, 3C | 00 << 8,
        // and 00 3C in big endian, 00 << 8 | 3C. A unit cut by the end of a read waits in FPartial
        // for the next one.
        FPartial = FBigEndian ? (FPartial << 8) | byte : FPartial | (byte << (8 * FPartialBytes));
        if (++FPartialBytes < FWidth)
            continue;
        const char32_t unit = FPartial;
        FPartial = 0;
        FPartialBytes = 0;
        if (!Unit(unit))
            return std::max<qint64>(0, i + 1 - FWidth);
    }
    return size;
}

// Starts a new piece with a fresh count. The last two units are cleared as well, so that the
// opening of a comment cannot help to close it: in "<!-->" the first '-' is forgotten and the
// comment stays open.
void TXmlGuard::Enter(EState state) {
    FState = state;
    FTokenBytes = 0;
    FLast = 0;
    FBeforeLast = 0;
}

// Always gives false, so that a caller can refuse and return in one statement.
bool TXmlGuard::Refuse(const QString& why) {
    FError = QStringLiteral("%1:%2: %3").arg(FName).arg(FLine).arg(why);
    return false;
}

bool TXmlGuard::Unit(char32_t unit) {
    if (unit == 0)
        return Refuse(QCoreApplication::translate(
            "Import", "a NUL character, which XML does not allow: the file is damaged or not "
                      "XML"));
    if (unit == u'\n')
        ++FLine;
    // Counted in bytes of the file, not characters: in UTF-16, 524288 units fill the limit of
    // 1048576 bytes and the next one is refused.
    FTokenBytes += static_cast<std::size_t>(FWidth);
    if (FTokenBytes > kMaxXmlTokenBytes) {
        const char* what = FState == EState::Text      ? QT_TRANSLATE_NOOP("Import", "text without markup")
                           : FState == EState::Comment ? QT_TRANSLATE_NOOP("Import", "a comment")
                           : FState == EState::CData   ? QT_TRANSLATE_NOOP("Import", "a CDATA section")
                           : FState == EState::Doctype
                               ? QT_TRANSLATE_NOOP("Import", "a document type declaration")
                           : FState == EState::Pi ? QT_TRANSLATE_NOOP("Import", "a processing instruction")
                                                  : QT_TRANSLATE_NOOP("Import", "a tag");
        return Refuse(QCoreApplication::translate(
                          "Import", "%1 longer than %2 bytes (a verse holds at most %3): the file is refused")
                          .arg(QCoreApplication::translate("Import", what))
                          .arg(kMaxXmlTokenBytes)
                          .arg(kMaxVerseBytes));
    }
    // Taken before the shift below, since the closing sequences need the two units ahead of the
    // current one.
    const char32_t last = FLast;
    const char32_t beforeLast = FBeforeLast;
    FBeforeLast = FLast;
    FLast = unit;
    switch (FState) {
    case EState::Text:
        if (unit == u'<')
            Enter(EState::Open);
        break;
    case EState::Open:
        if (unit == u'!') {
            // From here to the end of a tag the state is set directly, not through Enter, so that
            // name, attributes and quoted values share one count.
            FState = EState::Bang;
        } else if (unit == u'?') {
            FState = EState::Pi;
        } else if (unit == u'/') {
            FState = EState::EndTag;
        } else {
            FState = EState::StartTag;
            FAttributes = 0;
        }
        break;
    case EState::Bang:
        if (unit == u'-') {
            Enter(EState::Comment);
        } else if (unit == u'[') {
            Enter(EState::CData);
        } else {
            FState = EState::Doctype;
            // Brackets are counted because a '>' inside the internal subset does not end the
            // declaration: in <!DOCTYPE a [<!ENTITY b "c">]> the first '>' comes at depth 1, the
            // last at depth 0.
            FDepth = 0;
        }
        break;
    case EState::StartTag:
        // Inside quotes '>' and '=' are plain text. The opening quote is kept because the other
        // kind may stand in the value, as in a="it's".
        if (unit == u'"' || unit == u'\'') {
            FState = EState::Quoted;
            FQuote = unit;
        } else if (unit == u'=') {
            // Each '=' outside quotes stands for one attribute, so 256 pass and the 257th is
            // refused before its value is read.
            if (++FAttributes > kMaxXmlAttributes)
                return Refuse(QCoreApplication::translate(
                                  "Import", "an element with more than %1 attributes: the file is refused")
                                  .arg(kMaxXmlAttributes));
        } else if (unit == u'>') {
            Enter(EState::Text);
        }
        break;
    case EState::Quoted:
        if (unit == FQuote)
            FState = EState::StartTag;
        break;
    case EState::EndTag:
        if (unit == u'>')
            Enter(EState::Text);
        break;
    case EState::Pi:
        if (unit == u'>' && last == u'?')
            Enter(EState::Text);
        break;
    case EState::Comment:
        if (unit == u'>' && last == u'-' && beforeLast == u'-')
            Enter(EState::Text);
        break;
    case EState::CData:
        if (unit == u'>' && last == u']' && beforeLast == u']')
            Enter(EState::Text);
        break;
    case EState::Doctype:
        if (unit == u'[')
            ++FDepth;
        else if (unit == u']')
            --FDepth;
        else if (unit == u'>' && FDepth <= 0)
            Enter(EState::Text);
        break;
    }
    return true;
}

} // namespace lumeria::import
