// The tags of an HTML page found in its own bytes, as a browser's tokenizer finds them, with the
// byte range of each and its attribute values exactly as written. The tree of elements comes
// from the HTML parser; this gives what the parser cannot: the page's own text and where it is.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QVector>

struct THtmlTag {
    QByteArray Name;      // lower case
    bool IsEnd = false;   // </name>
    qsizetype Begin = 0;  // the '<'
    qsizetype End = 0;    // one past the '>'
};

struct THtmlAttribute {
    QByteArray Name;  // lower case
    QByteArray Value; // as written: no character reference decoded
    char Quote = 0;   // '"', '\'', or 0 for an unquoted value or none
};

struct THtmlScan {
    QVector<THtmlTag> Tags; // the start and end tags asked for, in the page's order
    bool OtherTags = false; // tags of other elements, comments, a doctype
    bool Text = false;      // text that is not white space
};

// Comments, doctypes and the text of script, style and the like are passed over as a browser
// does; a tag cut short by the end of the page is no tag.
THtmlScan ScanHtml(const QByteArray &page, const QVector<QByteArray> &names);

// The attributes of one tag, given its text from '<' to '>'; where a name comes twice, the
// first counts, as in a browser.
QVector<THtmlAttribute> TagAttributes(QByteArrayView tag);
