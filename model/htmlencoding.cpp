/*
 * Finds an HTML page's encoding as a browser does, decodes the page to UTF-8 with a map back to
 * its own byte offsets, and encodes UTF-8 text back into that encoding. SniffEncoding tries a byte
 * order mark, then Prescan over the first 1024 bytes, whose meta tags are read with
 * PrescanAttributes and CharsetFromContent and whose labels FromLabel turns into an encoding, then
 * the page's validity as UTF-8. A one-byte encoding carries a table of 256 characters, which
 * DecodePage reads forwards and EncodeForPage inverts.
 */
#include "model/htmlencoding.h"

#include <QHash>
#include <QString>
#include <QStringDecoder>

#include <algorithm>

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Bytes 0x80 to 0x9F of windows-1252; the rest is Latin-1. Five bytes name no character and
// decode to the C1 control of the same number, as in a browser.
constexpr char16_t Windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns true in every case so that FromLabel can return its result directly.
bool Windows1252Table(std::array<char32_t, 256> *table)
{
    for (int b = 0; b < 256; ++b)
        (*table)[size_t(b)] = b >= 0x80 && b < 0xA0 ? Windows1252High[b - 0x80] : char32_t(b);
    return true;
}

// Another one-byte encoding, through Qt's converters; false when Qt does not know it.
bool SingleByteTable(const QByteArray &name, std::array<char32_t, 256> *table)
{
    for (int b = 0; b < 256; ++b) {
        // A fresh decoder for each byte keeps state left by one byte from touching the next; an
        // unknown name fails on the first pass, before any entry is written.
        QStringDecoder decoder(name.constData());
        if (!decoder.isValid())
            return false;
        const char byte = char(b);
        const QString text = decoder.decode(QByteArrayView(&byte, 1));
        (*table)[size_t(b)] = text.size() == 1 ? char32_t(text[0].unicode()) : char32_t(0xFFFD);
    }
    return true;
}

// An encoding's label, as a page may write it, read as a browser reads it.
bool FromLabel(QByteArray label, THtmlEncoding *encoding)
{
    label = label.trimmed().toLower();
    static const QByteArray utf8[] = {"utf-8", "utf8", "unicode-1-1-utf-8", "unicode11utf8", "unicode20utf8", "x-unicode20utf8",
                                      // a page that says UTF-16 in ASCII is not UTF-16: browsers take UTF-8
                                      "utf-16", "utf-16le", "utf-16be", "unicode", "ucs-2", "unicodefffe", "unicodefeff"};
    static const QByteArray latin1[] = {"windows-1252", "cp1252", "x-cp1252", "iso-8859-1", "iso8859-1", "iso88591",
                                        "iso_8859-1", "iso_8859-1:1987", "latin1", "l1", "us-ascii", "ascii",
                                        "ansi_x3.4-1968", "cp819", "ibm819", "iso-ir-100", "csisolatin1", "x-user-defined"};
    static const QHash<QByteArray, QByteArray> singleByte = {
        {"iso-8859-2", "ISO-8859-2"},   {"latin2", "ISO-8859-2"},     {"iso-8859-3", "ISO-8859-3"},
        {"iso-8859-4", "ISO-8859-4"},   {"iso-8859-5", "ISO-8859-5"}, {"iso-8859-6", "ISO-8859-6"},
        {"iso-8859-7", "ISO-8859-7"},   {"iso-8859-8", "ISO-8859-8"}, {"iso-8859-10", "ISO-8859-10"},
        {"iso-8859-13", "ISO-8859-13"}, {"iso-8859-14", "ISO-8859-14"}, {"iso-8859-15", "ISO-8859-15"},
        {"latin9", "ISO-8859-15"},      {"iso-8859-16", "ISO-8859-16"}, {"koi8-r", "KOI8-R"},
        {"koi8-u", "KOI8-U"},           {"ibm866", "IBM866"},         {"windows-874", "windows-874"},
        {"windows-1250", "windows-1250"}, {"windows-1251", "windows-1251"}, {"windows-1253", "windows-1253"},
        {"windows-1254", "windows-1254"}, {"windows-1255", "windows-1255"}, {"windows-1256", "windows-1256"},
        {"windows-1257", "windows-1257"}, {"windows-1258", "windows-1258"}, {"macintosh", "macintosh"}};
    static const QByteArray multiByte[] = {"shift_jis", "sjis", "ms_kanji", "windows-31j", "euc-jp", "iso-2022-jp",
                                           "gbk", "gb2312", "gb18030", "big5", "big5-hkscs", "euc-kr", "ks_c_5601-1987",
                                           "x-gbk", "csgb2312", "cseuckr", "csshiftjis"};
    // Checked in order: UTF-8 labels, those taken as windows-1252, other one-byte encodings Qt can
    // convert, then multi-byte ones.
    if (std::find(std::begin(utf8), std::end(utf8), label) != std::end(utf8)) {
        encoding->Kind = TEncodingKind::Utf8;
        encoding->Name = "UTF-8";
        return true;
    }
    if (std::find(std::begin(latin1), std::end(latin1), label) != std::end(latin1)) {
        encoding->Kind = TEncodingKind::SingleByte;
        encoding->Name = "windows-1252";
        return Windows1252Table(&encoding->Table);
    }
    if (const auto name = singleByte.constFind(label); name != singleByte.constEnd() && SingleByteTable(*name, &encoding->Table)) {
        encoding->Kind = TEncodingKind::SingleByte;
        encoding->Name = *name;
        return true;
    }
    // A known multi-byte label is accepted as Unsupported under its own label, so the prescan
    // stops there; DecodePage and EncodeForPage then pass the bytes through as UTF-8.
    if (std::find(std::begin(multiByte), std::end(multiByte), label) != std::end(multiByte)) {
        encoding->Kind = TEncodingKind::Unsupported;
        encoding->Name = label;
        return true;
    }
    return false; // a label no browser knows is passed over
}

// Attributes of a tag from just past its name, as the prescan reads them; `i` ends past the '>'.
template <typename F>
void PrescanAttributes(QByteArrayView s, qsizetype &i, F &&attribute)
{
    const qsizetype n = s.size();
    for (;;) {
        // '/' between attributes is skipped like white space, as in a self-closing tag.
        while (i < n && (IsSpace(s[i]) || s[i] == '/'))
            ++i;
        if (i >= n)
            return;
        if (s[i] == '>') {
            ++i;
            return;
        }
        const qsizetype a = i++;
        while (i < n && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>' && s[i] != '=')
            ++i;
        // A name runs to white space, '/', '>' or '='; its first character is taken whatever it
        // is, so a name is never empty.
        const QByteArray name = s.sliced(a, i - a).toByteArray().toLower();
        while (i < n && IsSpace(s[i]))
            ++i;
        if (i >= n || s[i] != '=') {
            // An attribute without '=' is reported with a null value, which Prescan tells apart
            // from a given one.
            attribute(name, QByteArray());
            continue;
        }
        ++i;
        while (i < n && IsSpace(s[i]))
            ++i;
        if (i >= n)
            return;
        if (s[i] == '"' || s[i] == '\'') {
            const char quote = s[i++];
            const qsizetype v = i;
            // An unclosed quote runs the value to the end of the scanned bytes.
            while (i < n && s[i] != quote)
                ++i;
            attribute(name, s.sliced(v, i - v).toByteArray());
            if (i < n)
                ++i;
        } else {
            const qsizetype v = i;
            // An unquoted value runs to white space or '>', so '/' and quotes inside it are kept.
            while (i < n && !IsSpace(s[i]) && s[i] != '>')
                ++i;
            attribute(name, s.sliced(v, i - v).toByteArray());
        }
    }
}

// charset=... within a content attribute, as the prescan extracts it.
QByteArray CharsetFromContent(const QByteArray &content)
{
    const QByteArray lower = content.toLower();
    // Searching a lowercased copy also finds "Charset" or "CHARSET", while the label is cut from
    // the original; an occurrence not followed by '=' moves the search past it.
    for (qsizetype at = lower.indexOf("charset"); at >= 0; at = lower.indexOf("charset", at + 7)) {
        qsizetype i = at + 7;
        while (i < lower.size() && IsSpace(lower[i]))
            ++i;
        if (i >= lower.size() || lower[i] != '=')
            continue;
        ++i;
        while (i < lower.size() && IsSpace(lower[i]))
            ++i;
        if (i >= lower.size())
            return {};
        if (lower[i] == '"' || lower[i] == '\'') {
            // A quoted label needs its closing quote, else nothing is found; unquoted, it ends at
            // white space or ';', so "text/html; charset=ISO-8859-2" gives "ISO-8859-2".
            const qsizetype end = lower.indexOf(lower[i], i + 1);
            return end < 0 ? QByteArray() : content.mid(i + 1, end - i - 1);
        }
        qsizetype end = i;
        while (end < lower.size() && !IsSpace(lower[end]) && lower[end] != ';')
            ++end;
        return content.mid(i, end - i);
    }
    return {};
}

// The encoding a <meta> in the first 1024 bytes gives, as a browser's prescan finds it.
bool Prescan(QByteArrayView page, THtmlEncoding *encoding)
{
    const QByteArrayView s = page.first(std::min<qsizetype>(page.size(), 1024));
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QByteArrayView rest = s.sliced(i);
        if (rest.startsWith("<!--")) {
            // The search starts two bytes in, so "<!-->" closes itself.
            const qsizetype end = QByteArrayView(s).indexOf("-->", i + 2);
            i = end < 0 ? n : end + 3;
        } else if (rest.size() > 5 && rest.first(5).toByteArray().toLower() == "<meta" && (IsSpace(rest[5]) || rest[5] == '/')) {
            i += 5;
            QByteArray charset, content;
            bool httpEquiv = false;
            PrescanAttributes(s, i, [&](const QByteArray &name, const QByteArray &value) {
                // The first charset and first content win; a charset without a value is stored as
                // "" so that it still counts as given, which leaves the content unread and this
                // meta without a label.
                if (name == "charset" && charset.isNull())
                    charset = value.isNull() ? QByteArray("") : value;
                else if (name == "content" && content.isNull())
                    content = value;
                else if (name == "http-equiv" && value.trimmed().toLower() == "content-type")
                    httpEquiv = true;
            });
            const QByteArray label = !charset.isNull() ? charset : httpEquiv ? CharsetFromContent(content) : QByteArray();
            // A meta whose label FromLabel rejects is passed over, and the scan goes on to later
            // tags.
            if (!label.isEmpty() && FromLabel(label, encoding))
                return true;
        } else if (rest.size() > 1 && rest[0] == '<' && ((rest[1] | 0x20) >= 'a' && (rest[1] | 0x20) <= 'z')) {
            // Other start tags have their attributes read as a meta's are, so that "<meta" or
            // "<!--" inside a quoted value is not taken as markup; rest[1] | 0x20 folds an ASCII
            // capital to lower case.
            i += 1;
            while (i < n && !IsSpace(s[i]) && s[i] != '>')
                ++i;
            PrescanAttributes(s, i, [](const QByteArray &, const QByteArray &) {});
        } else if (rest.startsWith("</") || rest.startsWith("<!") || rest.startsWith("<?")) {
            // End tags, declarations and processing instructions are skipped to the next '>',
            // quotes not considered.
            const qsizetype end = QByteArrayView(s).indexOf('>', i + 1);
            i = end < 0 ? n : end + 1;
        } else {
            ++i;
        }
    }
    return false;
}

void AppendUtf8(QByteArray &out, char32_t c)
{
    // One code point in one to four bytes: U+20AC gives E2 82 AC.
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
} // namespace

THtmlEncoding SniffEncoding(QByteArrayView page)
{
    THtmlEncoding encoding;
    // A byte order mark decides before any meta; a UTF-8 mark only sets the three bytes to skip,
    // leaving the other fields at their defaults.
    if (page.startsWith("\xEF\xBB\xBF")) {
        encoding.BomBytes = 3;
        encoding.Declared = true;
        return encoding;
    }
    if (page.startsWith("\xFF\xFE") || page.startsWith("\xFE\xFF")) {
        encoding.Kind = page[0] == '\xFF' ? TEncodingKind::Utf16LE : TEncodingKind::Utf16BE;
        encoding.Name = page[0] == '\xFF' ? "UTF-16LE" : "UTF-16BE";
        encoding.BomBytes = 2;
        encoding.Declared = true;
        return encoding;
    }
    if (Prescan(page, &encoding)) {
        encoding.Declared = true;
        return encoding;
    }
    // Undeclared, a page that is not valid UTF-8 is taken as windows-1252, still marked
    // undeclared.
    if (!page.isValidUtf8()) {
        encoding.Kind = TEncodingKind::SingleByte;
        encoding.Name = "windows-1252";
        Windows1252Table(&encoding.Table);
    }
    return encoding;
}

TDecodedPage DecodePage(const QByteArray &page, const THtmlEncoding &encoding)
{
    TDecodedPage out;
    out.Base = encoding.BomBytes;
    out.PageSize = page.size();
    switch (encoding.Kind) {
    case TEncodingKind::Utf8:
    case TEncodingKind::Unsupported:
        // The parser reads UTF-8 itself, invalid bytes included, and reports offsets in it.
        out.Text = page.mid(encoding.BomBytes);
        return out;
    case TEncodingKind::SingleByte:
        out.Text.reserve(page.size() * 2);
        out.Origin.reserve(size_t(page.size()) * 2 + 1);
        for (qsizetype i = 0; i < page.size(); ++i) {
            const qsizetype before = out.Text.size();
            AppendUtf8(out.Text, encoding.Table[uchar(page[i])]);
            // Each output byte gets the offset of the input byte it came from: 0x80 under
            // windows-1252 becomes the three bytes of U+20AC, all mapped to i.
            out.Origin.insert(out.Origin.end(), size_t(out.Text.size() - before), qint32(i));
        }
        break;
    case TEncodingKind::Utf16LE:
    case TEncodingKind::Utf16BE: {
        const bool le = encoding.Kind == TEncodingKind::Utf16LE;
        const auto unit = [&](qsizetype i) {
            return le ? char16_t(uchar(page[i]) | uchar(page[i + 1]) << 8) : char16_t(uchar(page[i]) << 8 | uchar(page[i + 1]));
        };
        out.Text.reserve(page.size() * 3 / 2);
        out.Origin.reserve(size_t(page.size()) * 3 / 2 + 1);
        qsizetype i = encoding.BomBytes;
        while (i < page.size()) {
            const qsizetype at = i;
            char32_t c = 0xFFFD;
            // A lone last byte becomes U+FFFD; so does an unpaired surrogate, using up its two
            // bytes.
            if (i + 1 >= page.size()) { // half a unit at the end
                i = page.size();
            } else {
                const char16_t u = unit(i);
                i += 2;
                // Little-endian bytes 3D D8 00 DE join into U+1F600, four UTF-8 bytes all mapped
                // to the first unit's offset.
                if (QChar::isHighSurrogate(u) && i + 1 < page.size() && QChar::isLowSurrogate(unit(i))) {
                    c = QChar::surrogateToUcs4(u, unit(i));
                    i += 2;
                } else if (!QChar::isSurrogate(u)) {
                    c = u;
                }
            }
            const qsizetype before = out.Text.size();
            AppendUtf8(out.Text, c);
            out.Origin.insert(out.Origin.end(), size_t(out.Text.size() - before), qint32(at));
        }
        break;
    }
    }
    // A last entry equal to the page size lets an offset just past the decoded text map to the
    // page's end.
    out.Origin.push_back(qint32(page.size()));
    return out;
}

QByteArray EncodeForPage(QByteArrayView utf8, const THtmlEncoding &encoding)
{
    switch (encoding.Kind) {
    case TEncodingKind::Utf8:
    case TEncodingKind::Unsupported:
        return utf8.toByteArray();
    case TEncodingKind::Utf16LE:
    case TEncodingKind::Utf16BE: {
        const QString text = QString::fromUtf8(utf8);
        QByteArray out;
        out.reserve(text.size() * 2);
        for (const QChar c : text) {
            // Each UTF-16 unit, surrogates included, is written in the page's byte order; no mark
            // is added.
            const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xFF);
            out += encoding.Kind == TEncodingKind::Utf16LE ? lo : hi;
            out += encoding.Kind == TEncodingKind::Utf16LE ? hi : lo;
        }
        return out;
    }
    case TEncodingKind::SingleByte:
        break;
    }
    QHash<char32_t, char> bytes;
    // QHash::insert replaces an existing key, so going down from 255 leaves the lowest byte for a
    // character that several bytes decode to.
    for (int b = 255; b >= 0; --b) // the lowest byte of a character wins
        bytes.insert(encoding.Table[size_t(b)], char(b));
    QByteArray out;
    const QString text = QString::fromUtf8(utf8);
    for (const char32_t c : text.toUcs4()) {
        // U+FFFD and any character the table lacks become a decimal character reference: U+0100
        // under windows-1252 is written "&#256;".
        if (const auto b = bytes.constFind(c); b != bytes.constEnd() && c != 0xFFFD)
            out += *b;
        else
            out += "&#" + QByteArray::number(quint32(c)) + ';';
    }
    return out;
}
