/*
 * Builds, saves and loads small XML trees and checks the bytes written, the tree read back and the
 * refusal of bad input. A tree comes from SetRoot and AddChild or from a load, and the saved bytes
 * are mostly loaded into a second document for comparison. A refused load returns false, sets
 * ErrorText and keeps the earlier tree, so the refusal tests first plant a root named kept.
 */
#include "platform/Xml.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testsupport::TempProgramFolder;

// Writes a file without going through XmlDocument, so that a test controls its exact bytes. A
// failed open or a short write gives false, and the file is closed when f goes out of scope.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

TEST(Xml, SavesDeclarationAndIndentedTreeInOrder)
{
    XmlDocument doc;
    XmlElement& scene = doc.SetRoot("scene");
    scene.AddChild("qva", "file00013_01.qva");
    XmlElement& item = scene.AddChild("item");
    item.AddChild("item_id", "1");
    item.AddChild("texture");
    // b is set before a to show that attributes are saved in the order they were set, not sorted.
    item.SetAttribute("b", "2");
    item.SetAttribute("a", "1");
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<scene>\n"
        "  <qva>file00013_01.qva</qva>\n"
        "  <item b=\"2\" a=\"1\">\n"
        "    <item_id>1</item_id>\n"
        "    <texture/>\n"
        "  </item>\n"
        "</scene>\n";
    EXPECT_EQ(doc.SaveToBytes(), expected);
}

TEST(Xml, EmptyRootSavesClosed)
{
    XmlDocument doc;
    doc.SetRoot("categories");
    EXPECT_EQ(doc.SaveToBytes(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<categories/>\n");
    XmlDocument back;
    ASSERT_TRUE(back.LoadFromBytes(doc.SaveToBytes()));
    EXPECT_EQ(back.Root()->Name, "categories");
    EXPECT_EQ(back.Root()->ChildCount(), 0);
}

TEST(Xml, TextsRoundTripEscapedAndTreeKeepsOrder)
{
    TempProgramFolder folder;
    const QString path = folder.File("index.xml");
    // Holds the characters with a meaning in markup, both kinds of quote, the CDATA end mark and
    // text outside ASCII. It is used as element text and as an attribute value, which need
    // different escaping.
    const QString hostile = QString::fromUtf8("A & B <c> \"d\" 'e' ]]> 外壁@１");
    XmlDocument doc;
    XmlElement& root = doc.SetRoot("categories");
    XmlElement& cat = root.AddChild("category");
    cat.AddChild("name_jp", hostile);
    cat.AddChild("id", "  spaced  ");
    // A second child of the same name is allowed, and FindChild returns the first.
    cat.AddChild("name_jp", "second");
    cat.SetAttribute("k", hostile);
    ASSERT_TRUE(doc.SaveToFile(path));
    EXPECT_TRUE(testsupport::ReadFileBytes(path).startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));

    XmlDocument back;
    ASSERT_TRUE(back.LoadFromFile(path)) << back.ErrorText().toStdString();
    EXPECT_EQ(back.TopLevelNodeCount(), 2);  // the declaration and the root
    const XmlElement* r = back.Root();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Name, "categories");
    // The line breaks and indentation written between the elements must not come back as text of
    // their parent.
    EXPECT_TRUE(r->Text.isEmpty());
    const XmlElement* c = r->FindChild("category");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->ChildCount(), 3);
    EXPECT_EQ(c->Child(0)->Text, hostile);
    EXPECT_EQ(c->Child(1)->Text, "  spaced  ");  // white space of a leaf is its text
    EXPECT_EQ(c->Child(2)->Text, "second");
    EXPECT_EQ(c->FindChild("name_jp"), c->Child(0));
    EXPECT_EQ(c->Attribute("k"), hostile);
    EXPECT_EQ(c->Child(3), nullptr);
    EXPECT_EQ(c->FindChild("missing"), nullptr);
}

TEST(Xml, ReadsOtherFormsOfTheSameTree)
{
    // Foreign indentation, CDATA, character references, comments and an
    // ISO-8859-1 declaration all give one tree.
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                              "<!-- made elsewhere -->\n"
                              "<a>\t<b><![CDATA[x<y]]>&#x41;&amp;\xE9</b>\r\n<c x='1'/></a>";
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromBytes(latin1)) << doc.ErrorText().toStdString();
    // The declaration, the comment and the root.
    EXPECT_EQ(doc.TopLevelNodeCount(), 3);
    ASSERT_EQ(doc.Root()->ChildCount(), 2);
    // The CDATA part, the reference &#x41; for A, the escaped ampersand and the byte E9 join into
    // one text.
    EXPECT_EQ(doc.Root()->Child(0)->Text, QString::fromUtf8("x<yA&é"));
    EXPECT_EQ(doc.Root()->Child(1)->Attribute("x"), "1");
    EXPECT_TRUE(doc.Root()->Text.isEmpty());
}

TEST(Xml, RefusesMalformedInputAndKeepsTheTree)
{
    QByteArray deep;
    // Counting up to and including the limit gives kXmlMaxDepth + 1 levels, one more than may
    // load.
    for (int i = 0; i <= kXmlMaxDepth; ++i) deep += "<a>";
    for (int i = 0; i <= kXmlMaxDepth; ++i) deep += "</a>";
    // Not all of these are malformed XML: the document that declares its own entity is well formed
    // and must be refused all the same.
    const QByteArray cases[] = {
        "",
        "<?xml version=\"1.0\"?>",
        "<a><b></a>",
        "<a>&unknown;</a>",
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        "<a/><b/>",
        "<a x='1' x='2'/>",
        "\xFF\xFE<\0a\0/\0>\0garbage",
        deep,
    };
    for (const QByteArray& bytes : cases) {
        XmlDocument doc;
        doc.SetRoot("kept");
        EXPECT_FALSE(doc.LoadFromBytes(bytes)) << bytes.left(40).toStdString();
        ASSERT_NE(doc.Root(), nullptr);
        EXPECT_EQ(doc.Root()->Name, "kept");
        EXPECT_FALSE(doc.ErrorText().isEmpty());
    }
}

TEST(Xml, SavedFormReadsBackToTheSameBytes)
{
    // Mixed content, line ends and leading blanks must survive a second
    // save unchanged, whatever the writer does with them.
    const QByteArray cases[] = {
        "<a>t<b/>u</a>",
        "<a>line1&#13;\nline2</a>",
        "<a> <b>  </b> </a>",
        "<a>x<b>y<c/></b>z</a>",
        "<a><b>\xEF\xBF\xBD</b><c>&#9;</c></a>",
    };
    for (const QByteArray& bytes : cases) {
        XmlDocument doc;
        ASSERT_TRUE(doc.LoadFromBytes(bytes)) << bytes.toStdString();
        // The first save may differ from the input in form, so the input bytes are not compared.
        // From then on, loading and saving must change nothing.
        const QByteArray saved = doc.SaveToBytes();
        XmlDocument again;
        ASSERT_TRUE(again.LoadFromBytes(saved)) << saved.toStdString();
        EXPECT_EQ(again.SaveToBytes(), saved) << bytes.toStdString();
        // A parser turns a raw CR LF into a line feed, so the carriage return given as &#13;
        // survives only if it is written as a reference again.
        EXPECT_EQ(again.Root()->Text, doc.Root()->Text) << bytes.toStdString();
    }
}

TEST(Xml, CharactersXmlCannotHoldAreReplaced)
{
    XmlDocument doc;
    XmlElement& root = doc.SetRoot("r");
    // U+0001, U+FFFE and the lone surrogate D800 are outside the XML character set, and each
    // becomes one U+FFFD. The surrogate is appended separately because a string literal cannot
    // name it, and the valid pair after it must stay whole.
    root.AddChild("c", QString::fromUtf16(u"a\u0001b\uFFFEc") + QChar(0xD800) + QString::fromUtf16(u"\U0001F600"));
    // Raw line breaks in an attribute value are read back as spaces, so \r\n has to be saved as
    // character references to survive.
    root.SetAttribute("k", QString::fromUtf16(u"x\u0002\r\ny"));
    XmlDocument back;
    ASSERT_TRUE(back.LoadFromBytes(doc.SaveToBytes())) << back.ErrorText().toStdString();
    EXPECT_EQ(back.Root()->Child(0)->Text, QString::fromUtf16(u"a\uFFFDb\uFFFDc\uFFFD\U0001F600"));
    EXPECT_EQ(back.Root()->Attribute("k"), QString::fromUtf16(u"x\uFFFD\r\ny"));
}

TEST(Xml, LoadsMaximumDepth)
{
    QByteArray deep;
    for (int i = 0; i < kXmlMaxDepth; ++i) deep += "<a>";
    for (int i = 0; i < kXmlMaxDepth; ++i) deep += "</a>";
    XmlDocument doc;
    EXPECT_TRUE(doc.LoadFromBytes(deep));
}

// An element with as many attributes as allowed loads with every one in
// order; one more refuses the document, also in UTF-16 and when the tag
// hides behind comments, CDATA and quoted ">" and "=". Markup-like text and
// values do not count.
TEST(Xml, BoundsTheAttributesOfAnElement)
{
    // Numbers the attributes a0, a1 and so on, so that no document is refused for a repeated name.
    const auto element = [](int attributes, const QByteArray& value = "v") {
        QByteArray tag = "<e";
        for (int i = 0; i < attributes; ++i) tag += " a" + QByteArray::number(i) + "=\"" + value + "\"";
        return tag + "/>";
    };
    // Leaves r open: the element under test and the closing tag are appended to it.
    const QByteArray wrap = "<?xml version=\"1.0\"?><!-- <x a=1 b=2> --><r><![CDATA[<c d=e>]]>t=u ";
    {
        XmlDocument doc;
        ASSERT_TRUE(doc.LoadFromBytes(wrap + element(kXmlMaxAttributes, "x>y=z") + "</r>")) << doc.ErrorText().toStdString();
        // Children are elements only, so e has index 0 although CDATA and text come before it.
        const XmlElement* e = doc.Root()->Child(0);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->Attributes().size(), kXmlMaxAttributes);
        EXPECT_EQ(e->Attributes().back().first, QStringLiteral("a%1").arg(kXmlMaxAttributes - 1));
        EXPECT_EQ(e->Attribute("a0"), "x>y=z");
    }
    const QString tooMany = QString::fromLatin1(wrap + element(kXmlMaxAttributes + 1) + "</r>");
    // The byte order mark of little-endian UTF-16. The units appended next are copied in the byte
    // order of the machine.
    QByteArray utf16 = "\xFF\xFE";
    utf16.append(reinterpret_cast<const char*>(tooMany.utf16()), tooMany.size() * 2);
    for (const QByteArray& bytes : {tooMany.toUtf8(), utf16, element(100000)}) {
        XmlDocument doc;
        doc.SetRoot("kept");
        EXPECT_FALSE(doc.LoadFromBytes(bytes));
        // The message has to mention attributes, which shows that the count caused the refusal and
        // not some other error in the input.
        EXPECT_TRUE(doc.ErrorText().contains(QStringLiteral("attributes"))) << doc.ErrorText().toStdString();
        EXPECT_EQ(doc.Root()->Name, "kept");
    }
}

TEST(Xml, FileErrorsReportFalseAndKeepThePreviousFile)
{
    TempProgramFolder folder;
    XmlDocument doc;
    EXPECT_FALSE(doc.LoadFromFile(folder.File("missing.xml")));
    EXPECT_FALSE(doc.SaveToFile(folder.File("empty.xml")));  // no root
    EXPECT_FALSE(QFile::exists(folder.File("empty.xml")));

    ASSERT_TRUE(WriteBytes(folder.File("plain"), "x"));
    doc.SetRoot("categories");
    EXPECT_FALSE(doc.SaveToFile(folder.File("plain/index.xml")));  // parent is a file

    // Root may write regardless of the mode bits, so the rest cannot be tested as root. The checks
    // above have run by then.
    if (::geteuid() == 0) GTEST_SKIP() << "folder permissions do not bind root";
    const QString sub = folder.File("locked");
    ASSERT_TRUE(QDir().mkpath(sub));
    const QString path = sub + "/index.xml";
    ASSERT_TRUE(WriteBytes(path, "old"));
    // Mode 0500 lets the folder be read and entered, but no file be created or renamed in it,
    // while index.xml itself stays writable.
    ASSERT_EQ(chmod(sub.toLocal8Bit().constData(), 0500), 0);
    EXPECT_FALSE(doc.SaveToFile(path));
    // Restored so that the file can be read and the folder emptied afterwards.
    chmod(sub.toLocal8Bit().constData(), 0700);
    EXPECT_EQ(testsupport::ReadFileBytes(path), "old");
}

TEST(Xml, LoadsThroughCaseInsensitiveResolver)
{
    TempProgramFolder folder;
    ASSERT_TRUE(WriteBytes(folder.File("Index.XML"), "<r>t</r>"));
    XmlDocument doc;
    ASSERT_TRUE(doc.LoadFromFile(folder.File("index.xml")));
    EXPECT_EQ(doc.Root()->Text, "t");
    doc.Clear();
    EXPECT_EQ(doc.Root(), nullptr);
    EXPECT_EQ(doc.TopLevelNodeCount(), 0);
    // Without a root there is nothing to save, not even a declaration, which matches SaveToFile
    // returning false in that state.
    EXPECT_TRUE(doc.SaveToBytes().isEmpty());
}

}  // namespace
