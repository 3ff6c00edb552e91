#include "model/htmlpage.h"

#include <QHash>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <gumbo.h>
#include <memory>

namespace {
constexpr size_t MaxNestedMaps = 8; // the maps around an area that it is counted in

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool IsAlpha(char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

qsizetype Find(QByteArrayView s, char c, qsizetype from)
{
    if (from >= s.size())
        return -1;
    const void *at = std::memchr(s.data() + from, c, size_t(s.size() - from));
    return at ? static_cast<const char *>(at) - s.data() : -1;
}

bool OneOf(const QByteArray &name, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&name](const char *n) { return name == n; });
}

// What bounds the parser's cost. Gumbo walks its stack of open elements at nearly every tag and
// compares each attribute of a tag with all before it, so a page of 100,000 unclosed elements,
// or a tag of 100,000 attributes, takes minutes. This pass finds tags as the tokenizer does and
// follows the nesting closely enough to tell such a page: past MaxPageDepth, start tags are
// blanked out (a comment of the same length in their place, so every offset stays), as are
// attributes of one tag past MaxTagAttributes. Areas and images, being void, never are, nor the
// first few maps that deep. Real pages are left as they are.
class TCostGuard {
public:
    explicit TCostGuard(QByteArray &text) : FText(text) {}

    bool Run()
    {
        const QByteArrayView s(FText);
        const qsizetype n = s.size();
        qsizetype i = 0;
        while (i < n) {
            const qsizetype lt = Find(s, '<', i);
            if (lt < 0 || lt + 1 >= n)
                break;
            const char c = s[lt + 1];
            if (c == '!' || c == '?') {
                i = s.sliced(lt).startsWith("<!--") ? EndOfComment(s, lt) : EndOf(s, '>', lt + 2);
            } else if (c == '/' && lt + 2 < n && IsAlpha(s[lt + 2])) {
                QByteArray name;
                i = ReadTag(lt + 2, &name, nullptr);
                if (i < 0)
                    break;
                EndTag(name, lt, i);
            } else if (c == '/') {
                i = EndOf(s, '>', lt + 2);
            } else if (IsAlpha(c)) {
                QByteArray name;
                QVector<qsizetype> attributes; // where each begins
                const qsizetype end = ReadTag(lt + 1, &name, &attributes);
                if (end < 0)
                    break;
                if (attributes.size() > MaxTagAttributes)
                    Blank(attributes[MaxTagAttributes], LastAttributeEnd);
                StartTag(name, lt, end);
                i = end;
                if (name == "plaintext")
                    break;
                if (HoldsRawText(name))
                    i = EndOfRawText(s, i, name);
            } else {
                i = lt + 1;
            }
        }
        return FBlanked;
    }

private:
    static bool HoldsRawText(const QByteArray &name)
    {
        static const QSet<QByteArray> names = {"script", "style", "xmp", "iframe", "noembed", "noframes", "noscript", "textarea", "title"};
        return names.contains(name);
    }

    static qsizetype EndOf(QByteArrayView s, char c, qsizetype from)
    {
        const qsizetype at = Find(s, c, from);
        return at < 0 ? s.size() : at + 1;
    }

    static qsizetype EndOfComment(QByteArrayView s, qsizetype from)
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

    static qsizetype EndOfRawText(QByteArrayView s, qsizetype from, const QByteArray &name)
    {
        for (qsizetype i = from; (i = Find(s, '<', i)) >= 0; ++i) {
            const qsizetype after = i + 2 + name.size();
            if (after <= s.size() && s[i + 1] == '/' && s.sliced(i + 2, name.size()).toByteArray().toLower() == name
                && (after == s.size() || IsSpace(s[after]) || s[after] == '/' || s[after] == '>'))
                return i;
        }
        return s.size();
    }

    // From just past "<" or "</": the tag's name, and where its attributes begin. One past its
    // '>', or -1 when the page ends inside it.
    qsizetype ReadTag(qsizetype i, QByteArray *name, QVector<qsizetype> *attributes)
    {
        const QByteArrayView s(FText);
        const qsizetype n = s.size();
        const qsizetype nameStart = i;
        while (i < n && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>')
            ++i;
        *name = s.sliced(nameStart, i - nameStart).toByteArray().toLower();
        for (;;) {
            while (i < n && (IsSpace(s[i]) || s[i] == '/'))
                ++i;
            if (i >= n)
                return -1;
            if (s[i] == '>')
                return i + 1;
            if (attributes)
                attributes->append(i);
            ++i; // a name may begin with '='
            while (i < n && !IsSpace(s[i]) && s[i] != '/' && s[i] != '>' && s[i] != '=')
                ++i;
            while (i < n && IsSpace(s[i]))
                ++i;
            if (i < n && s[i] == '=') {
                ++i;
                while (i < n && IsSpace(s[i]))
                    ++i;
                if (i >= n)
                    return -1;
                if (s[i] == '"' || s[i] == '\'') {
                    const qsizetype close = Find(s, s[i], i + 1);
                    if (close < 0)
                        return -1;
                    i = close + 1;
                } else {
                    while (i < n && !IsSpace(s[i]) && s[i] != '>')
                        ++i;
                }
            }
            LastAttributeEnd = i;
        }
    }

    void Blank(qsizetype from, qsizetype to)
    {
        std::memset(FText.data() + from, ' ', size_t(to - from));
        FBlanked = true;
    }

    // A whole tag becomes a comment ("<?   >") of its length: white space there would be text,
    // and every character of text costs the parser a look down its stack.
    void BlankTag(qsizetype from, qsizetype to)
    {
        if (from == FLastBlankTagEnd) { // the comment before goes on over this tag: one node, not thousands
            Blank(from - 1, to - 1);
        } else {
            Blank(from + 1, to - 1);
            FText[from + 1] = '?';
        }
        FLastBlankTagEnd = to;
    }

    // Pops up to the nearest open element named in `names`, looking only near the top: an
    // element that closes others implicitly closes what is open just above it.
    bool CloseNear(std::initializer_list<const char *> names, int reach, std::initializer_list<const char *> within = {})
    {
        for (int k = int(FOpen.size()) - 1, seen = 0; k >= 0 && seen < reach; --k, ++seen) {
            if (OneOf(FOpen[size_t(k)], within))
                return false; // an element of an enclosing table or list is not closed from a nested one
            if (OneOf(FOpen[size_t(k)], names)) {
                while (int(FOpen.size()) > k) {
                    --FOpenCount[FOpen.back()];
                    FOpen.pop_back();
                }
                return true;
            }
        }
        return false;
    }

    enum : unsigned {
        Void = 1, Structure = 2, ClosesP = 4, EndKept = 16, // EndKept: an end tag that does something unopened
        ClosesLi = 32, ClosesDd = 64, ClosesCell = 128, ClosesRow = 256, ClosesOption = 512, ClosesSame = 1024,
    };

    // What each name does to the nesting, looked up once a tag.
    static unsigned Kind(const QByteArray &name)
    {
        static const QHash<QByteArray, unsigned> kinds = [] {
            QHash<QByteArray, unsigned> k;
            for (const char *n : {"area", "base", "br", "col", "embed", "hr", "img", "image", "input", "link", "meta", "source",
                                  "track", "wbr", "param", "keygen", "frame", "basefont", "bgsound"})
                k[n] |= Void;
            for (const char *n : {"html", "head", "body", "frameset"})
                k[n] |= Structure | EndKept;
            for (const char *n : {"address", "article", "aside", "blockquote", "center", "details", "dialog", "dir", "div", "dl",
                                  "fieldset", "figcaption", "figure", "footer", "header", "hgroup", "main", "menu", "nav", "ol",
                                  "p", "section", "summary", "ul", "h1", "h2", "h3", "h4", "h5", "h6", "pre", "listing", "form",
                                  "table", "hr", "xmp", "plaintext", "li", "dd", "dt"})
                k[n] |= ClosesP;
            for (const char *n : {"map", "template", "table", "tbody", "tr", "td", "th"})
                k[n] |= EndKept;
            for (const char *n : {"p", "br", "form"})
                k[n] |= EndKept;
            k["li"] |= ClosesLi;
            k["dt"] |= ClosesDd;
            k["dd"] |= ClosesDd;
            k["td"] |= ClosesCell;
            k["th"] |= ClosesCell;
            k["tr"] |= ClosesRow;
            k["option"] |= ClosesOption;
            k["optgroup"] |= ClosesOption;
            for (const char *n : {"a", "nobr", "button"})
                k[n] |= ClosesSame;
            return k;
        }();
        return kinds.value(name);
    }

    void StartTag(const QByteArray &name, qsizetype begin, qsizetype end)
    {
        const unsigned kind = Kind(name);
        if (kind & (Void | Structure))
            return;
        if (kind & ClosesLi)
            CloseNear({"li"}, 8, {"ul", "ol", "menu"});
        else if (kind & ClosesDd)
            CloseNear({"dt", "dd"}, 8, {"dl"});
        else if (kind & ClosesCell)
            CloseNear({"td", "th"}, 8, {"table"});
        else if (kind & ClosesRow)
            CloseNear({"tr"}, 8, {"table"});
        else if (kind & ClosesOption)
            CloseNear({"option"}, 8, {"select"});
        else if (kind & ClosesSame)
            CloseNear({name.constData()}, 8);
        if (kind & ClosesP)
            CloseNear({"p"}, 8);
        // A map deep down is a map all the same, up to a few of them.
        if (int(FOpen.size()) >= MaxPageDepth && !(name == "map" && FDeepMaps++ < int(MaxNestedMaps))) {
            BlankTag(begin, end);
            return;
        }
        FOpen.push_back(name);
        ++FOpenCount[name];
    }

    void EndTag(const QByteArray &name, qsizetype begin, qsizetype end)
    {
        // Deep down, an end tag of nothing open costs the parser a walk of the whole stack and
        // does nothing; the few that make an element or close the document are left.
        if (FOpenCount.value(name) == 0) {
            if (int(FOpen.size()) >= MaxPageDepth && !(Kind(name) & EndKept))
                BlankTag(begin, end);
            return;
        }
        // An end tag closes nothing outside the table cell, table or template it is in.
        if (Kind(name) & EndKept)
            CloseNear({name.constData()}, 64);
        else
            CloseNear({name.constData()}, 64, {"table", "td", "th", "caption", "template", "applet", "marquee", "object"});
    }

    QByteArray &FText;
    std::vector<QByteArray> FOpen;
    QHash<QByteArray, int> FOpenCount; // of each name in FOpen
    int FDeepMaps = 0;                 // maps kept past MaxPageDepth
    qsizetype FLastBlankTagEnd = -1;
    qsizetype LastAttributeEnd = 0;
    bool FBlanked = false;
};

QByteArrayView View(const GumboStringPiece &piece) { return QByteArrayView(piece.data, qsizetype(piece.length)); }

const GumboVector &Children(const GumboNode *node)
{
    return node->type == GUMBO_NODE_DOCUMENT ? node->v.document.children : node->v.element.children;
}

class TCollector {
public:
    TCollector(const TDecodedPage &decoded, const char *buffer, THtmlPage &page)
        : FDecoded(decoded), FBuffer(buffer), FPage(page)
    {
    }

    void Walk(const GumboOutput *output)
    {
        const GumboDocument &document = output->document->v.document;
        int maps = 0, images = 0;
        bool other = document.has_doctype, words = false;
        // Depth first without recursion: a page may nest as deep as its parser lets it.
        struct TFrame {
            const GumboNode *Node;
            unsigned Next;
            bool IsMap;
        };
        std::vector<TFrame> stack{{output->document, 0, false}};
        std::vector<int> openMaps;
        while (!stack.empty()) {
            TFrame &frame = stack.back();
            const GumboVector &children = Children(frame.Node);
            if (frame.Next >= children.length) {
                if (frame.IsMap)
                    openMaps.pop_back();
                stack.pop_back();
                continue;
            }
            const GumboNode *node = static_cast<const GumboNode *>(children.data[frame.Next++]);
            switch (node->type) {
            case GUMBO_NODE_COMMENT:
                other = true;
                continue;
            case GUMBO_NODE_TEXT:
            case GUMBO_NODE_CDATA:
                words = words || !IsWhiteSpace(node);
                continue;
            case GUMBO_NODE_WHITESPACE:
                continue;
            case GUMBO_NODE_TEMPLATE: // its contents are no part of the document
                other = true;
                continue;
            case GUMBO_NODE_DOCUMENT:
            case GUMBO_NODE_ELEMENT:
                break;
            }
            const GumboElement &e = node->v.element;
            const bool ours = e.original_tag.length > 0;
            const bool html = e.tag_namespace == GUMBO_NAMESPACE_HTML;
            bool isMap = false;
            if (html && e.tag == GUMBO_TAG_MAP && ours) {
                TPageMap map;
                map.Element = Element(e);
                if (e.original_end_tag.length > 0)
                    map.EndTag = Range(e.original_end_tag);
                map.Name = map.Element.Value("name").value_or(map.Element.Value("id").value_or(QByteArray()));
                openMaps.push_back(int(FPage.Maps.size()));
                FPage.Maps.append(std::move(map));
                isMap = true;
                ++maps;
            } else if (html && e.tag == GUMBO_TAG_AREA && ours) {
                if (!openMaps.empty()) {
                    // An area belongs to every map around it, as in a browser; past a few
                    // maps deep, to the nearest ones only, or a page of maps nested
                    // 100,000 deep would cost an area for each.
                    const TPageElement area = Element(e);
                    for (size_t k = openMaps.size(), n = 0; k > 0 && n < MaxNestedMaps; --k, ++n)
                        FPage.Maps[openMaps[k - 1]].Areas.append(area);
                } else {
                    other = true;
                }
            } else if (html && e.tag == GUMBO_TAG_IMG && ours) {
                ++images;
                if (gumbo_get_attribute(&e.attributes, "usemap"))
                    FPage.Images.append(Element(e));
            } else if (ours) {
                other = true;
            }
            stack.push_back({node, 0, isMap});
        }
        FPage.NothingButText = !other && maps == 0 && images == 0;
        FPage.OnlyMapMarkup = !other && !words && maps <= 1 && images <= 1;
    }

private:
    static bool IsWhiteSpace(const GumboNode *node)
    {
        for (const char *c = node->v.text.text; *c; ++c)
            if (!IsSpace(*c))
                return false;
        return true;
    }

    TPageRange Range(const GumboStringPiece &piece) const
    {
        const qsizetype begin = piece.data - FBuffer;
        return {FDecoded.PageOffset(begin), FDecoded.PageOffset(begin + qsizetype(piece.length))};
    }

    TPageRange Range(unsigned begin, unsigned end) const
    {
        const qsizetype size = FDecoded.Text.size();
        return {FDecoded.PageOffset(std::min<qsizetype>(begin, size)), FDecoded.PageOffset(std::min<qsizetype>(end, size))};
    }

    TPageElement Element(const GumboElement &e) const
    {
        TPageElement element;
        element.Tag = Range(e.original_tag);
        element.Attributes.reserve(int(e.attributes.length));
        for (unsigned i = 0; i < e.attributes.length; ++i) {
            const GumboAttribute *a = static_cast<const GumboAttribute *>(e.attributes.data[i]);
            TPageAttribute attribute;
            attribute.Name = a->name;
            attribute.Value = a->value;
            // A bare name's value positions are left unset: its original value is its name.
            const bool hasValue = a->original_value.data != a->original_name.data && a->value_end.offset > a->name_end.offset
                && a->value_end.offset <= unsigned(FDecoded.Text.size());
            attribute.Whole = Range(a->name_start.offset, hasValue ? a->value_end.offset : a->name_end.offset);
            if (hasValue) {
                attribute.ValueRange = Range(a->value_start.offset, a->value_end.offset);
                QByteArray written = View(a->original_value).toByteArray();
                const char quote = written.isEmpty() ? 0 : written[0];
                if ((quote == '"' || quote == '\'') && written.size() >= 2 && written.endsWith(quote))
                    written = written.mid(1, written.size() - 2);
                if (quote != '"')
                    written.replace('"', "&quot;");
                attribute.Written = written;
            }
            element.Attributes.append(std::move(attribute));
        }
        return element;
    }

    const TDecodedPage &FDecoded;
    const char *FBuffer;
    THtmlPage &FPage;
};

// Gumbo frees its tree recursively: it runs on a thread whose stack no page can exhaust.
constexpr uint ParserStackBytes = 64u * 1024 * 1024;
} // namespace

const TPageAttribute *TPageElement::Find(const char *name) const
{
    for (const TPageAttribute &a : Attributes)
        if (a.Name == name)
            return &a;
    return nullptr;
}

std::optional<QByteArray> TPageElement::Value(const char *name) const
{
    const TPageAttribute *a = Find(name);
    return a ? std::optional<QByteArray>(a->Value) : std::nullopt;
}

int THtmlPage::MapUsedBy(const TPageElement &image) const
{
    const QByteArray use = image.Value("usemap").value_or(QByteArray());
    const qsizetype hash = use.indexOf('#');
    if (hash < 0 || hash + 1 >= use.size())
        return -1;
    return MapsByName.value(use.mid(hash + 1), -1);
}

int THtmlPage::FindMap(const QByteArray &written) const
{
    for (int i = 0; i < Maps.size() && !written.isEmpty(); ++i) {
        const TPageAttribute *name = Maps[i].Element.Find("name");
        const TPageAttribute *id = Maps[i].Element.Find("id");
        if ((name && name->Written == written) || (!name && id && id->Written == written))
            return i;
    }
    return -1;
}

int THtmlPage::ChooseMap(const QByteArray &preferredName) const
{
    if (Maps.isEmpty())
        return -1;
    if (const int named = FindMap(preferredName); named >= 0)
        return named;
    for (const TPageElement &image : Images)
        if (const int map = MapUsedBy(image); map >= 0)
            return map;
    return 0;
}

THtmlPage ReadHtmlPage(const QByteArray &bytes)
{
    THtmlPage page;
    page.Encoding = SniffEncoding(bytes);
    if (page.Encoding.Kind == TEncodingKind::Unsupported)
        return page;
    TDecodedPage decoded = DecodePage(bytes, page.Encoding);
    const qsizetype lf = decoded.Text.indexOf('\n');
    if (lf > 0 && decoded.Text[lf - 1] == '\r')
        page.LineEnd = "\r\n";
    else if (lf < 0 && decoded.Text.contains('\r'))
        page.LineEnd = "\r";
    QByteArray text = decoded.Text; // what the parser reads; shares the bytes unless blanked
    page.Simplified = TCostGuard(text).Run();
    std::unique_ptr<QThread> parser(QThread::create([&] {
        GumboOptions options = kGumboDefaultOptions;
        options.max_errors = 0; // a page's errors are of no use here, and cost memory
        GumboOutput *output = gumbo_parse_with_options(&options, text.constData(), size_t(text.size()));
        TCollector(decoded, text.constData(), page).Walk(output);
        for (int i = int(page.Maps.size()) - 1; i >= 0; --i)
            page.MapsByName.insert(page.Maps[i].Name, i);
        gumbo_destroy_output(&options, output);
    }));
    parser->setStackSize(ParserStackBytes);
    parser->start();
    parser->wait();
    return page;
}
