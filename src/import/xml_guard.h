// A guard between an XML file and the stream reader that parses it. The
// reader holds a whole piece of text or a whole tag in memory before it
// reports it, and its work on a start tag grows with the square of the tag's
// attributes; the guard looks at the bytes as they pass and stops them at the
// first of:
//  - a stretch of text, a tag, a comment or a CDATA section longer than
//    kMaxXmlTokenBytes (a verse at its limit, written with character
//    references, fits);
//  - a start tag with more than kMaxXmlAttributes attributes;
//  - a NUL character, which XML does not allow anywhere.
// The reader then sees the file end there, and the guard's Error() says why,
// with the file and line. Files in UTF-16 or UTF-32 (told by their byte order
// mark or their first characters) are looked at a character at a time.
#pragma once

#include <QIODevice>
#include <QString>

#include <cstddef>

namespace lumeria::import {

inline constexpr std::size_t kMaxXmlTokenBytes = 1u << 20;
inline constexpr int kMaxXmlAttributes = 256;

class TXmlGuard : public QIODevice {
public:
    // Reads from `source`, which must be open; `name` names the file in the
    // error. The guard is opened for reading.
    TXmlGuard(QIODevice& source, const QString& name);

    // Why the bytes were stopped; empty while they pass.
    const QString& Error() const { return FError; }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;
    bool atEnd() const override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    enum class EState {
        Text,     // character data
        Open,     // after '<'
        Bang,     // after "<!"
        StartTag, // a start tag (its name and attributes)
        Quoted,   // an attribute value in a start tag
        EndTag,   // "</...>"
        Pi,       // "<?...?>"
        Comment,  // "<!--...-->"
        CData,    // "<![CDATA[...]]>"
        Doctype,  // "<!DOCTYPE ...>" with its internal subset
    };

    // Looks at `size` bytes; gives how many of them go on: all, or those
    // before the first refusal (and Error() set).
    qint64 Scan(const char* data, qint64 size);
    void Sniff(const char* data, qint64 size);
    bool Unit(char32_t unit);
    void Enter(EState state);
    bool Refuse(const QString& why);

    QIODevice& FSource;
    QString FName;
    QString FError;
    int FWidth = 0; // bytes a code unit; 0 until the first bytes are seen
    bool FBigEndian = false;
    char32_t FPartial = 0; // the bytes of a code unit seen so far
    int FPartialBytes = 0;
    EState FState = EState::Text;
    std::size_t FTokenBytes = 0; // bytes of the current piece of text or markup
    int FAttributes = 0;
    char32_t FQuote = 0;
    char32_t FLast = 0, FBeforeLast = 0; // the two units before this one in markup
    int FDepth = 0;                      // '[' nesting in a DOCTYPE
    int FLine = 1;
};

} // namespace lumeria::import
