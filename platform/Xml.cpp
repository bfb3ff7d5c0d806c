/*
 * Keeps a tree of elements in memory and converts it from and to XML bytes. Loading first scans
 * the raw input for start tags with too many attributes, then runs Qt's stream reader and builds a
 * separate tree with a stack of open elements; the document takes that tree over only once
 * everything has succeeded. Saving walks the tree recursively, replaces characters XML cannot
 * hold, and puts a declaration written by hand in front. Failures return false and leave a message
 * in the document's error text.
 */
#include "platform/Xml.h"

#include "platform/Paths.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstring>
#include <optional>
#include <utility>

XmlElement::XmlElement(QString name, QString text) : Name(std::move(name)), Text(std::move(text)) {}

XmlElement::~XmlElement() = default;

// Scans in stored order. A missing attribute and one with an empty value give the same result;
// HasAttribute tells them apart.
QString XmlElement::Attribute(const QString& name) const
{
    for (const auto& a : attributes_)
        if (a.first == name)
            return a.second;
    return {};
}

bool XmlElement::HasAttribute(const QString& name) const
{
    for (const auto& a : attributes_)
        if (a.first == name)
            return true;
    return false;
}

// Replacing instead of appending keeps names unique within the element, which saving relies on: a
// tag that repeats an attribute name does not load again.
void XmlElement::SetAttribute(const QString& name, const QString& value)
{
    for (auto& a : attributes_) {
        if (a.first == name) {
            a.second = value;
            return;
        }
    }
    attributes_.append({name, value});
}

XmlElement* XmlElement::Child(int index)
{
    if (index < 0 || index >= ChildCount())
        return nullptr;
    return children_[static_cast<size_t>(index)].get();
}

const XmlElement* XmlElement::Child(int index) const
{
    // The cast is sound because the non-const overload only reads; the range check then exists
    // once.
    return const_cast<XmlElement*>(this)->Child(index);
}

// Looks at direct children only, not at deeper levels.
XmlElement* XmlElement::FindChild(const QString& name)
{
    for (auto& c : children_)
        if (c->Name == name)
            return c.get();
    return nullptr;
}

const XmlElement* XmlElement::FindChild(const QString& name) const
{
    return const_cast<XmlElement*>(this)->FindChild(name);
}

XmlElement& XmlElement::AddChild(const QString& name, const QString& text)
{
    // The vector holds pointers, so its growth moves those and not the elements. References
    // returned earlier stay valid, and the loader's stack of open elements depends on that.
    children_.push_back(std::make_unique<XmlElement>(name, text));
    return *children_.back();
}

void XmlElement::ClearChildren()
{
    // Deletes the whole subtree; pointers and references to these children dangle afterwards.
    children_.clear();
}

namespace {

// Without the unsigned step a byte such as 0xE3 could be sign-extended to 0xFFE3. The two
// overloads let one template scan both bytes and UTF-16 units.
char16_t UnitAt(QByteArrayView text, qsizetype i) { return char16_t(static_cast<unsigned char>(text[i])); }
char16_t UnitAt(QStringView text, qsizetype i) { return text[i].unicode(); }

// False when a start tag of text holds more than kXmlMaxAttributes
// attributes. Every "=" outside a quoted value of a start tag begins an
// attribute's value; comments, CDATA sections, processing instructions,
// declarations and end tags are stepped over. One pass, each unit looked at
// a bounded number of times. Input that is not well formed may be counted
// wrongly here; the reader refuses it anyway.
template <typename View>
bool AttributesWithinBound(View text)
{
    const qsizetype n = text.size();
    const auto startsAt = [&](qsizetype i, const char* s) {
        for (; *s; ++s, ++i)
            if (i >= n || UnitAt(text, i) != char16_t(*s))
                return false;
        return true;
    };
    // The index after the next occurrence of end at or after i, or n.
    const auto skipPast = [&](qsizetype i, const char* end) {
        // Input without the closing mark returns n, which ends the outer scan.
        const qsizetype length = qsizetype(std::strlen(end));
        for (; i + length <= n; ++i)
            if (startsAt(i, end))
                return i + length;
        return n;
    };
    qsizetype i = 0;
    while (i < n) {
        // The order of the tests matters: comments and CDATA also begin with "<!", and the general
        // branch would stop at the first ">" inside them and read the rest as markup.
        if (UnitAt(text, i) != u'<') {
            ++i;
        } else if (startsAt(i, "<!--")) {
            i = skipPast(i + 4, "-->");
        } else if (startsAt(i, "<![CDATA[")) {
            i = skipPast(i + 9, "]]>");
        } else if (startsAt(i, "<?")) {
            i = skipPast(i + 2, "?>");
        } else if (startsAt(i, "<!") || startsAt(i, "</")) {
            i = skipPast(i + 2, ">");
        } else {
            // In <a x="1" y='p=q'> the count reaches 2, since the "=" between the quotes is
            // skipped. Only the quote character that opened a value closes it.
            int count = 0;
            char16_t quote = 0;
            for (++i; i < n; ++i) {
                const char16_t c = UnitAt(text, i);
                if (quote) {
                    if (c == quote)
                        quote = 0;
                } else if (c == u'"' || c == u'\'') {
                    quote = c;
                } else if (c == u'=') {
                    // Exactly kXmlMaxAttributes attributes pass; the next one fails.
                    if (++count > kXmlMaxAttributes)
                        return false;
                } else if (c == u'>' || c == u'<') {
                    // i stays on the character found, so a "<" is examined by the outer loop as
                    // the start of new markup.
                    break;
                }
            }
        }
    }
    return true;
}

// The bound checked on the characters of bytes: ASCII-compatible encodings
// (UTF-8, the code pages) are scanned as bytes, UTF-16 and UTF-32 input is
// decoded first, since its units' bytes could look like markup.
bool DocumentAttributesWithinBound(const QByteArray& bytes)
{
    // Naming "<" as the expected first character lets Qt recognise UTF-16 and UTF-32 without a
    // byte order mark. In UTF-16 the character U+4E3D contains the byte 0x3D, an "=", and would be
    // miscounted in a scan of bytes.
    const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes, u'<');
    if (!encoding || *encoding == QStringConverter::Utf8 || *encoding == QStringConverter::Latin1 ||
        *encoding == QStringConverter::System)
        return AttributesWithinBound(QByteArrayView(bytes));
    QStringDecoder decoder(*encoding);
    const QString text = decoder.decode(bytes);
    return AttributesWithinBound(QStringView(text));
}

}  // namespace

XmlDocument::XmlDocument() = default;
XmlDocument::~XmlDocument() = default;

void XmlDocument::Clear()
{
    root_.reset();
    topLevelNodes_ = 0;
    Encoding = QStringLiteral("utf-8");
    error_.clear();
}

XmlElement& XmlDocument::SetRoot(const QString& name)
{
    // The old tree is deleted here, so pointers into it become invalid. Encoding keeps its value.
    root_ = std::make_unique<XmlElement>(name);
    topLevelNodes_ = 1;
    return *root_;
}

bool XmlDocument::LoadFromFile(const QString& path)
{
    QString resolved;
    if (!ResolveExisting(path, resolved)) {
        error_ = QStringLiteral("file not found: %1").arg(path);
        return false;
    }
    QFile file(resolved);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return false;
    }
    // Checked before reading, so that an oversized file is never pulled into memory; LoadFromBytes
    // checks again because it can be called directly.
    if (file.size() > kXmlMaxBytes) {
        error_ = QStringLiteral("file too large: %1").arg(path);
        return false;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns just what it got when a read fails, so the error state has to be asked for
    // separately.
    if (file.error() != QFileDevice::NoError) {
        error_ = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    return LoadFromBytes(bytes);
}

// Everything is built in local variables, and an early return leaves the present tree untouched.
// Encoding is not taken from the input: a later save names whatever Encoding holds.
bool XmlDocument::LoadFromBytes(const QByteArray& bytes)
{
    if (bytes.size() > kXmlMaxBytes) {
        error_ = QStringLiteral("document too large");
        return false;
    }
    if (!DocumentAttributesWithinBound(bytes)) {
        error_ = QStringLiteral("an element has more than %1 attributes").arg(kXmlMaxAttributes);
        return false;
    }
    QXmlStreamReader reader(bytes);
    std::unique_ptr<XmlElement> root;
    // These pointers do not own anything; root owns the elements through the tree.
    std::vector<XmlElement*> open;  // the elements being read, innermost last
    int topLevel = 0;
    QString fail;

    while (fail.isEmpty() && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            // The reader reports a document start even without a declaration; the version is empty
            // then.
            if (!reader.documentVersion().isEmpty())
                ++topLevel;  // the declaration
            break;
        case QXmlStreamReader::StartElement: {
            // 256 open elements are allowed and a start tag inside the innermost one fails. The
            // break leaves only the switch; the loop ends because fail is no longer empty.
            if (static_cast<int>(open.size()) >= kXmlMaxDepth) {
                fail = QStringLiteral("elements nested too deeply");
                break;
            }
            XmlElement* element;
            if (open.empty()) {
                root = std::make_unique<XmlElement>(reader.qualifiedName().toString());
                element = root.get();
                ++topLevel;
            } else {
                element = &open.back()->AddChild(reader.qualifiedName().toString());
            }
            // The reader refuses an element that repeats an attribute name.
            const QXmlStreamAttributes attributes = reader.attributes();
            element->attributes_.reserve(attributes.size());
            for (const QXmlStreamAttribute& a : attributes)
                element->attributes_.append({a.qualifiedName().toString(), a.value().toString()});
            open.push_back(element);
            break;
        }
        case QXmlStreamReader::EndElement: {
            XmlElement* element = open.back();
            // Decided at the end tag because text arrives in pieces around the children. In <a>,
            // line break, <b/>, line break, </a> the collected white space is dropped, whereas the
            // blank in <a> </a> stays.
            if (element->ChildCount() > 0 && element->Text.trimmed().isEmpty())
                element->Text.clear();
            open.pop_back();
            break;
        }
        case QXmlStreamReader::Characters:
            // White space outside the root element has no owner and is skipped.
            if (!open.empty())
                open.back()->Text += reader.text();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            if (open.empty())
                ++topLevel;
            break;
        case QXmlStreamReader::DTD:
            fail = QStringLiteral("a document type declaration is not accepted");
            break;
        case QXmlStreamReader::EntityReference:
            fail = QStringLiteral("unknown entity &%1;").arg(reader.name().toString());
            break;
        case QXmlStreamReader::Invalid:
            fail = reader.errorString();
            break;
        default:
            break;
        }
    }
    if (fail.isEmpty() && reader.hasError())
        fail = reader.errorString();
    if (fail.isEmpty() && !root)
        fail = QStringLiteral("no document element");
    if (!fail.isEmpty()) {
        error_ = QStringLiteral("line %1, column %2: %3")
                     .arg(reader.lineNumber())
                     .arg(reader.columnNumber())
                     .arg(fail);
        return false;
    }
    // Nothing can fail from here on, so the old tree is given up only now.
    root_ = std::move(root);
    topLevelNodes_ = topLevel;
    error_.clear();
    return true;
}

namespace {

// Text XML 1.0 can hold: characters it does not allow (most control
// characters, lone surrogates, U+FFFE and U+FFFF) become U+FFFD, so that a
// saved document always reads back.
QString XmlSafe(const QString& text)
{
    // Each replacement is one unit for one unit, so the length never changes during the loop.
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        // A proper pair is skipped as a whole; U+1F600, stored as D83D DE00, survives, while D83D
        // alone falls outside the allowed ranges and becomes U+FFFD.
        if (QChar::isHighSurrogate(c) && i + 1 < out.size() && QChar::isLowSurrogate(out[i + 1].unicode())) {
            ++i;
            continue;
        }
        const bool allowed = c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c < 0xD800) ||
                             (c >= 0xE000 && c < 0xFFFE);
        if (!allowed) out[i] = QChar(0xFFFD);
    }
    return out;
}

// Character data with carriage returns as references: a reader turns a
// literal one into a line feed.
void WriteText(QXmlStreamWriter& writer, const QString& text)
{
    // "a\rb" gives two pieces and is written as a&#13;b. A lone "\r" gives two empty pieces, and
    // only the reference is written.
    const QStringList pieces = XmlSafe(text).split(u'\r');
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0) writer.writeEntityReference(QStringLiteral("#13"));
        if (!pieces[i].isEmpty()) writer.writeCharacters(pieces[i]);
    }
}

// Writes the element and, by recursion, its subtree. Names go out as they stand, so they must
// already be valid XML names; XmlSafe covers only text and attribute values.
void WriteElement(QXmlStreamWriter& writer, const XmlElement& element)
{
    if (element.ChildCount() == 0 && element.Text.isEmpty()) {
        writer.writeEmptyElement(element.Name);
        for (const auto& a : element.Attributes())
            writer.writeAttribute(a.first, XmlSafe(a.second));
        return;
    }
    writer.writeStartElement(element.Name);
    for (const auto& a : element.Attributes())
        writer.writeAttribute(a.first, XmlSafe(a.second));
    // Indentation inside an element with text of its own would become part
    // of that text: such an element is written on one line.
    const bool indent = writer.autoFormatting();
    if (!element.Text.isEmpty()) {
        writer.setAutoFormatting(false);
        WriteText(writer, element.Text);
    }
    for (int i = 0; i < element.ChildCount(); ++i)
        WriteElement(writer, *element.Child(i));
    writer.writeEndElement();
    // Restores the state found on entry, not simply true: a child inside an element with text must
    // leave formatting off for its siblings. It comes after the end tag, which would otherwise be
    // indented into the text.
    writer.setAutoFormatting(indent);
}

}  // namespace

QByteArray XmlDocument::SaveToBytes() const
{
    if (!root_)
        return {};
    // Written by hand because the declared name comes from Encoding and is not chosen by the
    // writer.
    QByteArray out = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"");
    QString encoding = Encoding;
    // A quotation mark in the name would end the declaration's attribute early.
    encoding.remove(u'"');
    out += encoding.toUtf8();
    out += "\"?>\n";
    QByteArray body;
    QBuffer buffer(&body);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter writer(&buffer);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(2);
    WriteElement(writer, *root_);
    // Closes an empty root element's tag, which the writer keeps open.
    writer.writeEndDocument();
    buffer.close();
    // The writer opens the first element on a fresh line of its own.
    while (body.startsWith('\n'))
        body.remove(0, 1);
    // Strips the line breaks the writer left at the end, so that exactly one follows the root
    // element.
    while (body.endsWith('\n'))
        body.chop(1);
    out += body;
    out += '\n';
    return out;
}

bool XmlDocument::SaveToFile(const QString& path) const
{
    if (!root_) {
        error_ = QStringLiteral("no document element to save");
        return false;
    }
    const QByteArray bytes = SaveToBytes();
    QSaveFile file(ResolvePath(path));
    if (!file.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    // commit is reached only after a full write. When either fails, the file object goes away
    // without renaming its temporary file over the old one.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        error_ = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    error_.clear();
    return true;
}
