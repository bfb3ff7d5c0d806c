#pragma once
// Xml: small XML documents the upload dialogs read and write (the scene
// category index, the description file beside each uploaded scene).
//
// Stands in for: the class library's XML document component as the program
// uses it — a tree of elements, each with a name, its own text, attributes
// in order and child elements in order; find and add a child; load a file;
// save it with an XML declaration naming the encoding and one element a
// line.
//
// Built over Qt's QXmlStreamReader and QXmlStreamWriter, so texts are
// escaped and unescaped as XML needs whatever characters they hold.
// - An element's text is its character data (CDATA included) outside its
//   children, joined; where an element has children, text made only of
//   white space is the indentation and is dropped.
// - Saving writes the declaration <?xml version="1.0" encoding="..."?> with
//   the encoding as set (default "utf-8"; the bytes are always UTF-8), then
//   the root element indented by two spaces a level. An element with neither
//   text nor children is written empty (<name/>). The file is written to a
//   temporary file and renamed, so a failed save keeps the previous file.
// - Loading replaces the tree only when the whole input is well formed.
//
// Does not emulate: namespaces (names are kept as written, prefix and all),
// comments and processing instructions in the tree (they are skipped,
// only counted among the top-level nodes), node types other than elements,
// DOM-style interfaces. Refused on loading, as malformed: a DTD (these
// files never carry one, and refusing it keeps entity tricks out), entity
// references other than XML's own, nesting deeper than kXmlMaxDepth, an
// element with more than kXmlMaxAttributes attributes and input longer than
// kXmlMaxBytes. No function throws.
//
// Loading takes time in proportion to the input: the attribute bound is
// checked by a scan of the bytes before the reader sees them, because the
// reader's own check for repeated attribute names compares every attribute
// of an element with every other one.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

inline constexpr int kXmlMaxDepth = 256;
inline constexpr qint64 kXmlMaxBytes = 64ll * 1024 * 1024;
inline constexpr int kXmlMaxAttributes = 256;

class XmlElement {
public:
    explicit XmlElement(QString name = {}, QString text = {});
    ~XmlElement();
    XmlElement(const XmlElement&) = delete;
    XmlElement& operator=(const XmlElement&) = delete;

    QString Name;
    QString Text;

    // Attributes keep the order in which they were set or read.
    QString Attribute(const QString& name) const;  // empty when missing
    bool HasAttribute(const QString& name) const;
    void SetAttribute(const QString& name, const QString& value);  // replaces in place
    const QList<QPair<QString, QString>>& Attributes() const { return attributes_; }

    int ChildCount() const { return static_cast<int>(children_.size()); }
    XmlElement* Child(int index);  // nullptr outside 0 .. ChildCount() - 1
    const XmlElement* Child(int index) const;
    // The first child element of that name, nullptr when none.
    XmlElement* FindChild(const QString& name);
    const XmlElement* FindChild(const QString& name) const;
    // Appends a child element and returns it; it lives as long as this one.
    XmlElement& AddChild(const QString& name, const QString& text = {});
    void ClearChildren();

private:
    friend class XmlDocument;  // a loaded element's attributes are unique already
    QList<QPair<QString, QString>> attributes_;
    std::vector<std::unique_ptr<XmlElement>> children_;
};

class XmlDocument {
public:
    XmlDocument();
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // Empties the document: no root, encoding back to "utf-8".
    void Clear();

    // The name written into the declaration.
    QString Encoding = QStringLiteral("utf-8");

    // The document element, nullptr while there is none.
    XmlElement* Root() { return root_.get(); }
    const XmlElement* Root() const { return root_.get(); }
    // Replaces the tree by a new, empty root element and returns it.
    XmlElement& SetRoot(const QString& name);

    // Nodes at the top of the last loaded document: the declaration,
    // comments, processing instructions and the root element (0 after Clear
    // or SetRoot on an empty document; 1 after SetRoot).
    int TopLevelNodeCount() const { return topLevelNodes_; }

    // False (tree left as it was, ErrorText set) when the file cannot be
    // read or is not well formed. Opens through the path resolver.
    bool LoadFromFile(const QString& path);
    bool LoadFromBytes(const QByteArray& bytes);
    // False (ErrorText set) when there is no root or the file cannot be
    // written; a previous file at path then stays as it was.
    bool SaveToFile(const QString& path) const;
    // The bytes SaveToFile writes; empty when there is no root.
    QByteArray SaveToBytes() const;

    // What the last failed load or save met, for the log.
    const QString& ErrorText() const { return error_; }

private:
    std::unique_ptr<XmlElement> root_;
    int topLevelNodes_ = 0;
    mutable QString error_;
};
