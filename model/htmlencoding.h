// A page's bytes as a browser decodes them: the encoding from a byte order mark, else from a
// <meta> in the first 1024 bytes, else UTF-8 when the bytes are valid UTF-8 and windows-1252
// when not. Text goes back into the page in the same encoding.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <vector>

enum class TEncodingKind {
    Utf8,
    Utf16LE,
    Utf16BE,
    SingleByte,  // windows-1252, the ISO 8859 family, KOI8 and the like: one byte, one character
    Unsupported, // a multi-byte encoding other than UTF-8 and UTF-16 (Shift_JIS, GBK, Big5...)
};

struct THtmlEncoding {
    TEncodingKind Kind = TEncodingKind::Utf8;
    QByteArray Name = "UTF-8"; // the encoding's own name
    int BomBytes = 0;          // the byte order mark that begins the page
    bool Declared = false;     // by a byte order mark or a <meta>
    std::array<char32_t, 256> Table{}; // SingleByte: each byte's character
};

THtmlEncoding SniffEncoding(QByteArrayView page);

// The page as UTF-8, for the parser, with the page offset each of its bytes came from.
struct TDecodedPage {
    QByteArray Text;
    std::vector<qint32> Origin; // one more than Text has bytes; empty: Text is the page past its BOM
    qsizetype Base = 0;         // the BOM's length
    qsizetype PageSize = 0;

    qsizetype PageOffset(qsizetype textOffset) const
    {
        return Origin.empty() ? Base + textOffset : qsizetype(Origin[size_t(textOffset)]);
    }
};

TDecodedPage DecodePage(const QByteArray &page, const THtmlEncoding &encoding);

// UTF-8 text in the page's encoding; a character it cannot hold becomes a numeric character
// reference. UTF-8 goes through as it is, invalid sequences too: they are the page's own bytes.
QByteArray EncodeForPage(QByteArrayView utf8, const THtmlEncoding &encoding);
