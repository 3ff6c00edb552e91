/*
 * Finds tags in a page's bytes as an HTML tokenizer would, without building a tree. ScanHtml jumps
 * from one '<' to the next, skipping comments, bogus comments and the contents of raw-text
 * elements so that tags inside them are not counted. It keeps the tags whose names are asked for
 * and notes whether the page also holds other markup or any text. TagAttributes rereads one tag's
 * text through the same ReadTag, which hands each attribute to a callback.
 */
#include "model/htmltags.h"

#include <QSet>

#include <algorithm>
#include <cstring>

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool IsAlpha(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

QByteArray Lower(QByteArrayView text)
{
    return text.toByteArray().toLower();
}

qsizetype Find(QByteArrayView s, char c, qsizetype from)
{
    if (from >= s.size())
        return -1;
    const void *at = std::memchr(s.data() + from, c, size_t(s.size() - from));
    return at ? static_cast<const char *>(at) - s.data() : -1;
}

// Reads a tag from just past "<" or "</": its name, then its attributes, handing each to
// `attribute`. The position one past its '>', or -1 when the page ends inside it.
template <typename F>
qsizetype ReadTag(QByteArrayView s, qsizetype i, QByteArray *name, F &&attribute)
{
    const qsizetype n = s.size();
    const qsizetype nameStart = i;
    // The name stops at white space, '/' or '>', so "<a/b>" is an "a" tag with an attribute "b".
    while (i < n && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>')
        ++i;
    if (name)
        *name = Lower(s.sliced(nameStart, i - nameStart));
    for (;;) {
        // A '/' between attributes is skipped like white space, so the slash of "<br/>" is no
        // attribute.
        while (i < n && (IsSpace(s[i]) || s[i] == '/'))
            ++i;
        if (i >= n)
            return -1;
        if (s[i] == '>')
            return i + 1;
        const qsizetype a = i++; // a name may begin with '='
        while (i < n && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>' && s[i] != '=')
            ++i;
        const QByteArrayView attributeName = s.sliced(a, i - a);
        while (i < n && IsSpace(s[i]))
            ++i;
        // No '=' after the name, even past white space, makes a bare attribute: an empty value and
        // quote 0.
        if (i >= n || s[i] != '=') {
            attribute(attributeName, QByteArrayView(), char(0));
            continue;
        }
        ++i;
        while (i < n && IsSpace(s[i]))
            ++i;
        if (i >= n)
            return -1;
        const char quote = s[i];
        if (quote == '"' || quote == '\'') {
            // A quoted value runs to the same quote, any '>' inside included; with no closing
            // quote the page ends inside the tag.
            const qsizetype close = Find(s, quote, i + 1);
            if (close < 0)
                return -1;
            attribute(attributeName, s.sliced(i + 1, close - i - 1), quote);
            i = close + 1;
        } else if (quote == '>') {
            attribute(attributeName, QByteArrayView(), char(0));
        } else {
            const qsizetype v = i;
            // An unquoted value ends only at white space or '>', so "href=x/>" gives the value
            // "x/".
            while (i < n && !IsSpace(s[i]) && s[i] != '>')
                ++i;
            attribute(attributeName, s.sliced(v, i - v), char(0));
        }
    }
}

// Where the text of a raw-text element ends: at "</name" followed by a space, '/' or '>'.
qsizetype EndOfRawText(QByteArrayView s, qsizetype from, const QByteArray &name)
{
    for (qsizetype i = from; (i = Find(s, '<', i)) >= 0; ++i) {
        const qsizetype after = i + 2 + name.size();
        // The match ignores case and needs a delimiter after the name: for "script", "</SCRIPT>"
        // ends the text but "</scripts>" does not. The '<' is returned so the end tag is read as a
        // tag next.
        if (after <= s.size() && s[i + 1] == '/' && Lower(s.sliced(i + 2, name.size())) == name
            && (after == s.size() || IsSpace(s[after]) || s[after] == '/' || s[after] == '>'))
            return i;
    }
    return s.size();
}

// Elements whose content a browser reads as text, tags and all.
bool HoldsRawText(const QByteArray &name)
{
    static const char *const names[] = {"script", "style", "xmp", "iframe", "noembed",
                                        "noframes", "noscript", "textarea", "title"};
    return std::any_of(std::begin(names), std::end(names), [&name](const char *n) { return name == n; });
}

bool HasText(QByteArrayView s)
{
    return std::any_of(s.begin(), s.end(), [](char c) { return !IsSpace(c); });
}

// One past the end of a comment that starts at `from` ("<!--"); comments end at "-->" or
// "--!>", and "<!-->" and "<!--->" are whole comments.
qsizetype EndOfComment(QByteArrayView s, qsizetype from)
{
    const qsizetype body = from + 4;
    if (s.sliced(body).startsWith(">"))
        return body + 1;
    if (s.sliced(body).startsWith("->"))
        return body + 2;
    for (qsizetype i = body; (i = Find(s, '-', i)) >= 0; ++i) {
        const QByteArrayView rest = s.sliced(i);
        if (rest.startsWith("-->"))
            return i + 3;
        if (rest.startsWith("--!>"))
            return i + 4;
    }
    return s.size();
}

// Doctypes, "<?...>" and malformed end tags end at the first '>', or at the end of the page.
qsizetype EndOfBogusComment(QByteArrayView s, qsizetype from)
{
    const qsizetype close = Find(s, '>', from);
    return close < 0 ? s.size() : close + 1;
}

void IgnoreAttribute(QByteArrayView, QByteArrayView, char) {}
} // namespace

THtmlScan ScanHtml(const QByteArray &page, const QVector<QByteArray> &names)
{
    THtmlScan scan;
    const QByteArrayView s(page);
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype lt = Find(s, '<', i);
        // Only the bytes before the next '<' (or the end) are checked here; a '<' that starts no
        // tag is counted as text further down.
        if (HasText(s.sliced(i, (lt < 0 ? n : lt) - i)))
            scan.Text = true;
        if (lt < 0 || lt + 1 >= n) {
            // A '<' that is the page's last byte is text.
            scan.Text = scan.Text || lt >= 0;
            break;
        }
        const char c = s[lt + 1];
        if (c == '!' || c == '?') {
            scan.OtherTags = true;
            i = s.sliced(lt).startsWith("<!--") ? EndOfComment(s, lt) : EndOfBogusComment(s, lt + 2);
        } else if (c == '/' || IsAlpha(c)) {
            const bool isEnd = c == '/';
            // "</>" sets nothing; "</ x>" or "</1>" is a bogus comment and counts as other markup.
            if (isEnd && (lt + 2 >= n || !IsAlpha(s[lt + 2]))) { // "</>" is nothing; "</ x>" a comment
                scan.OtherTags = scan.OtherTags || (lt + 2 < n && s[lt + 2] != '>');
                i = EndOfBogusComment(s, lt + 2);
                continue;
            }
            THtmlTag tag;
            tag.IsEnd = isEnd;
            tag.Begin = lt;
            tag.End = ReadTag(s, lt + (isEnd ? 2 : 1), &tag.Name, IgnoreAttribute);
            // The bytes from this '<' on count as neither text nor tags.
            if (tag.End < 0)
                break; // a tag cut short by the end of the page is none
            i = tag.End;
            const bool rawText = !isEnd && HoldsRawText(tag.Name);
            // After "<plaintext>" the rest of the page is text, so scanning stops; the tag itself
            // is still kept when asked for.
            if (!isEnd && tag.Name == "plaintext")
                i = n;
            else if (rawText)
                i = EndOfRawText(s, i, tag.Name);
            if (names.contains(tag.Name))
                scan.Tags.append(std::move(tag));
            else
                scan.OtherTags = true;
        } else {
            scan.Text = true; // a '<' that starts no tag is text
            i = lt + 1;
        }
    }
    return scan;
}

QVector<THtmlAttribute> TagAttributes(QByteArrayView tag)
{
    QVector<THtmlAttribute> attributes;
    // Text too short to be a tag, or not beginning with '<', gives no attributes.
    if (tag.size() < 2 || tag[0] != '<')
        return attributes;
    QSet<QByteArray> seen;
    // Names are lower-cased and only the first of each name is kept, as in a browser. Values stay
    // as written, with references not decoded, and the quote is 0 when unquoted or bare.
    ReadTag(tag, tag[1] == '/' ? 2 : 1, nullptr, [&](QByteArrayView name, QByteArrayView value, char quote) {
        QByteArray lower = Lower(name);
        if (!seen.contains(lower)) {
            seen.insert(lower);
            attributes.append({std::move(lower), value.toByteArray(), quote});
        }
    });
    return attributes;
}
