/*
 * Tests of writing XML and of saving documents. Trees built in code or read from text go through
 * XmlOutText into a file under the shared temp folder, and the bytes are compared with golden
 * files or expected strings that use CR LF line ends and tab indents. Escapes are checked in
 * attributes and text, and then read back. The save tests run XmlDocument::Save and SaveNew in
 * temporary folders. They check the file, its ".bak" backup and its ".new" text after plain saves,
 * failed writes, failed renames, interrupted saves and a child killed in the middle of saving;
 * LogCapture counts the errors reported.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "core/XmlDocument.h"
#include "core/XmlRead.h"
#include "platform/FilePort.h"
#include "tests/support/FileSystems.h"
#include "tests/core/XmlTestSupport.h"

using testing_support::FixturePath;
using testing_support::LogCapture;
using testing_support::ReadFile;
using testing_support::WriteFile;
using namespace xml_test;

namespace {

// A <Variable> element whose name, type and value are all set as string attributes.
ObjectSmartPointer<XmlElement> Variable(const std::string& name, const std::string& type, const std::string& value) {
    ObjectSmartPointer<XmlElement> v = Element("Variable");
    v->SetStringAttribute("name", name);
    v->SetStringAttribute("type", type);
    v->SetStringAttribute("value", value);
    return v;
}

// Mixes the attribute kinds the golden file must hold: plain strings, a float, a negative int, a
// name with bytes above 0x7F and double quotes, and a text with markup characters, a newline and a
// tab.
ObjectSmartPointer<XmlDocument> StorageExample() {
    ObjectSmartPointer<XmlElement> storage = Element("Storage");
    ObjectSmartPointer<XmlElement> globals = Element("Globals");
    globals->AppendChild(Variable("Plain text", "bool", "false"));
    ObjectSmartPointer<XmlElement> volume = Variable("Volume", "float", "");
    // Sets "value" again, this time as a float, over the empty string that Variable gave it.
    volume->SetFloatAttribute("value", 0.5f);
    globals->AppendChild(volume);
    storage->AppendChild(globals);
    const std::string playerName = "\xC0\xED\xFF \"1\"";
    ObjectSmartPointer<XmlElement> players = Element("Players");
    players->SetStringAttribute("active", playerName);
    ObjectSmartPointer<XmlElement> player = Element("Player");
    player->SetStringAttribute("name", playerName);
    ObjectSmartPointer<XmlElement> money = Element("Variable");
    money->SetStringAttribute("name", "Coins");
    money->SetStringAttribute("type", "int");
    money->SetIntAttribute("value", -15);
    player->AppendChild(money);
    ObjectSmartPointer<XmlElement> note = Element("Note");
    note->AppendChild(Text("a < b && c > d \"q\"\nline\ttab"));
    player->AppendChild(note);
    players->AppendChild(player);
    storage->AppendChild(players);
    return ObjectSmartPointer<XmlDocument>(new XmlDocument(storage));
}

// Value and Saved work on a root <s> whose attribute v carries the saved text, which is why the
// files below read "<s v=\"...\"/>".
std::string Value(const ObjectSmartPointer<XmlDocument>& d) { return d->GetRoot()->GetStringAttribute("v"); }

ObjectSmartPointer<XmlDocument> Saved(const std::string& value) {
    ObjectSmartPointer<XmlElement> root = Element("s");
    root->SetStringAttribute("v", value);
    return ObjectSmartPointer<XmlDocument>(new XmlDocument(root));
}

}  // namespace

// The golden file must match byte for byte, and the write must log no error.
TEST(XmlWriter, CodeBuiltStorageMatchesGoldenBytes) {
    LogCapture log;
    EXPECT_EQ(WrittenDocument(StorageExample()), ReadFile(FixturePath("core/fixtures/xml/storage_golden.xml")));
    EXPECT_EQ(log.ErrorCount(), 0);
}

// Without children an element closes as "/>", and text stays on the tag's line. An element after
// text is written straight after it, and the closing tag then goes on a new line.
TEST(XmlWriter, LayoutOfCodeBuiltTrees) {
    struct Case {
        std::string expected;
        ObjectSmartPointer<XmlElement> element;
    };
    ObjectSmartPointer<XmlElement> empty = Element("a");
    ObjectSmartPointer<XmlElement> oneAttribute = Element("a");
    oneAttribute->SetStringAttribute("b", "1");
    ObjectSmartPointer<XmlElement> text = Element("a");
    text->AppendChild(Text("t"));
    ObjectSmartPointer<XmlElement> textThenTag = Element("a");
    textThenTag->AppendChild(Text("t"));
    textThenTag->AppendChild(Element("b"));
    const Case cases[] = {
        {"<a/>", empty},
        {"<a b=\"1\"/>", oneAttribute},
        {"<a>t</a>", text},
        {"<a>t<b/>\r\n</a>", textThenTag},
    };
    for (const Case& c : cases) EXPECT_EQ(WrittenNode(c.element), c.expected);
}

TEST(XmlWriter, EscapeTables) {
    const std::string value = std::string("\n\t<>&\"'\r\x01\x1F") + "\x80\xFF z";
    ObjectSmartPointer<XmlElement> a = Element("a");
    a->SetStringAttribute("v", value);
    // In attributes the newline, tab, CR and control bytes become two-digit &#xNN; references, and
    // < > & " become entities. The apostrophe and bytes 0x80 and above pass as they are.
    EXPECT_EQ(WrittenNode(a), "<a v=\"&#x0A;&#x09;&lt;&gt;&amp;&quot;'&#x0D;&#x01;&#x1F;\x80\xFF z\"/>");
    ObjectSmartPointer<XmlElement> t = Element("t");
    t->AppendChild(Text(value));
    // In text the newline is written as CR LF and the tab and quotes stay. CR and control bytes
    // are still escaped.
    EXPECT_EQ(WrittenNode(t), "<t>\r\n\t&lt;&gt;&amp;\"'&#x0D;&#x01;&#x1F;\x80\xFF z</t>");

    // What is escaped reads back as it was.
    ObjectSmartPointer<XmlDocument> back = ReadText(WrittenNode(a));
    // The attribute reads back equal to the value, CR and LF included.
    EXPECT_EQ(back->GetRoot()->GetStringAttribute("v"), value);
}

// Long values are scanned in blocks: a byte to escape at a block's first or last place, or in
// the short tail, is found all the same.
TEST(XmlWriter, EscapesInLongTextsAtEveryPlace) {
    // A 40-byte value spans two 16-byte blocks and an 8-byte tail, so the places 0, 15, 16, 17,
    // 31, 32 and 39 fall at block edges.
    const char specials[] = {'<', '>', '&', '"', '\x01', '\t', '\n'};
    for (std::size_t at : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 39u}) {
        for (char special : specials) {
            std::string value(40, 'x');
            value[at] = special;
            // A second byte to escape is placed at 39 - at/2, for example 39 for at 0, 24 for at
            // 31 and 20 for at 39. Each case then has two escapes, one of them after the special
            // byte.
            value[39 - at / 2] = '&';
            // The expected text applies the same attribute escape table one byte at a time.
            std::string expected;
            for (char c : value) {
                switch (c) {
                    case '<': expected += "&lt;"; break;
                    case '>': expected += "&gt;"; break;
                    case '&': expected += "&amp;"; break;
                    case '"': expected += "&quot;"; break;
                    case '\x01': expected += "&#x01;"; break;
                    case '\t': expected += "&#x09;"; break;
                    case '\n': expected += "&#x0A;"; break;
                    default: expected += c;
                }
            }
            ObjectSmartPointer<XmlElement> a = Element("a");
            a->SetStringAttribute("v", value);
            EXPECT_EQ(WrittenNode(a), "<a v=\"" + expected + "\"/>") << "at " << at << " byte " << int(special);
        }
    }
}

TEST(XmlWriter, ReadDocumentsComeBackByteForByte) {
    LogCapture log;
    const std::string source = ReadFile(FixturePath("core/fixtures/xml/roundtrip.xml"));
    const std::string path = Dir() + "roundtrip.xml";
    WriteFile(path, source);
    ObjectSmartPointer<XmlDocument> d = ReadFileDocument(path);
    ASSERT_TRUE(d->GetRoot() != NULL);
    // A read document is written back exactly as it was read from the fixture.
    EXPECT_EQ(WrittenDocument(d), source);
    EXPECT_EQ(log.ErrorCount(), 0);

    // Tags that touch get the layout's line break and indentation.
    ObjectSmartPointer<XmlDocument> touching = ReadText("<a x = 'v' ><b/></a>");
    // The read spacing and quotes of the tag are kept, while the child gets the layout's CR LF and
    // tab.
    EXPECT_EQ(WrittenDocument(touching), "<a x = 'v' >\r\n\t<b/>\r\n</a>");

    // A copy of a read element is written in the normalised form, the element itself as read.
    ObjectSmartPointer<XmlDocument> r = ReadText("<a  x = 'v'><b y='&#65;'>t</b ></a>");
    // The clone is written in normalised form: single spaces, double quotes, and the character
    // reference decoded to "A".
    ObjectSmartPointer<XmlNode> copy = r->GetRoot()->Clone();
    EXPECT_EQ(WrittenNode(copy), "<a x=\"v\">\r\n\t<b y=\"A\">t</b>\r\n</a>");
    EXPECT_EQ(WrittenNode(r->GetRoot()), "<a  x = 'v'>\r\n\t<b y='&#65;'>t</b >\r\n</a>");
}

TEST(XmlWriter, TextEndingInGreaterThanIsNotBrokenByTheLayout) {
    // Text that ends in '>' right before a tag gets no line break inserted there, so "x >" reads
    // back unchanged.
    ObjectSmartPointer<XmlDocument> d = ReadText("<a>x ><b/>y ></a>");
    const std::string written = WrittenDocument(d);
    EXPECT_EQ(written, "<a>x ><b/>y ></a>");
    ObjectSmartPointer<XmlDocument> back = ReadText(written);
    EXPECT_EQ(back->GetRoot()->GetFirstChildNode().Cast<XmlText>()->GetValue(), "x >");
    // Only the first child was looked at, so the whole read tree is marked visited here.
    back->GetRoot()->MarkVisitedTree();
}

// The first save leaves no backup. Each later save moves the file it replaces to ".bak", and no
// ".new" is left behind.
TEST(XmlWriter, SaveKeepsThePreviousTextAsBackup) {
    LogCapture log;
    const std::string dir = testing_support::MakeTempDir("save");
    const std::string path = dir + "Storage.xml";
    EXPECT_TRUE(Saved("first")->Save(path));
    EXPECT_EQ(ReadFile(path), "<s v=\"first\"/>");
    EXPECT_FALSE(testing_support::FileExists(path + ".bak"));
    EXPECT_TRUE(Saved("second")->Save(path));
    EXPECT_EQ(ReadFile(path), "<s v=\"second\"/>");
    EXPECT_EQ(ReadFile(path + ".bak"), "<s v=\"first\"/>");
    EXPECT_FALSE(testing_support::FileExists(path + ".new"));
    EXPECT_TRUE(Saved("third")->Save(path));
    EXPECT_EQ(ReadFile(path + ".bak"), "<s v=\"second\"/>");
    EXPECT_EQ(log.ErrorCount(), 0);
}

// A text written under a new name (a set-aside file) never replaces a file of that name, on this
// file system and on those without the no-replace rename or hard links; a free name takes it.
TEST(XmlWriter, SaveNewNeverReplacesAFileOfItsName) {
    const std::string dir = testing_support::MakeTempDir("save-new");
    for (const testing_support::FileSystem& system : testing_support::FileSystems()) {
        SCOPED_TRACE(system.what);
        WriteFile(dir + "taken.xml", "kept");
        ::unlink((dir + "free.xml").c_str());
        // Installs the calls of this file system variant; the default FileCalls() is restored
        // before the checks.
        FilePort::SetFileCalls(system.calls);
        LogCapture log;
        // The save to the taken name must fail and leave "kept" in place, and this refusal is the
        // one error each round expects.
        EXPECT_FALSE(Saved("new")->SaveNew(dir + "taken.xml"));
        EXPECT_TRUE(Saved("new")->SaveNew(dir + "free.xml"));
        FilePort::SetFileCalls(FilePort::FileCalls());
        EXPECT_EQ(ReadFile(dir + "taken.xml"), "kept");
        EXPECT_EQ(ReadFile(dir + "free.xml"), "<s v=\"new\"/>");
        EXPECT_FALSE(testing_support::FileExists(dir + "taken.xml.new"));
        EXPECT_EQ(log.ErrorCount(), 1) << log.Text();
    }
}

TEST(XmlWriter, InterruptedSaveStatesReadAsTheOldOrTheNewFile) {
    const std::string dir = testing_support::MakeTempDir("crash");
    const std::string path = dir + "Storage.xml";
    // An older save cut short after the file became the backup, while ".new" was half written.
    WriteFile(path + ".bak", "<s v=\"old\"/>");
    WriteFile(path + ".new", "<s v=\"ne");
    // Only ".bak" and a half-written ".new" exist, so reading brings the backup back as the file
    // and ".bak" is gone.
    EXPECT_EQ(Value(ReadFileDocument(path)), "old");
    EXPECT_EQ(ReadFile(path), "<s v=\"old\"/>");
    EXPECT_FALSE(testing_support::FileExists(path + ".bak"));

    // The next save brings a stranded backup back first, so it becomes the backup again.
    ASSERT_EQ(rename(path.c_str(), (path + ".bak").c_str()), 0);
    EXPECT_TRUE(Saved("new")->Save(path));
    EXPECT_EQ(Value(ReadFileDocument(path)), "new");
    EXPECT_EQ(ReadFile(path + ".bak"), "<s v=\"old\"/>");

    // Cut short after the new text was whole: it is the newest and is read.
    ASSERT_EQ(unlink(path.c_str()), 0);
    WriteFile(path + ".new", "<s v=\"newest\"/>");
    EXPECT_EQ(Value(ReadFileDocument(path)), "newest");
    EXPECT_EQ(ReadFile(path + ".bak"), "<s v=\"old\"/>");
}

// The game killed at any instant of a save: each round kills a child that saves again and again,
// after a random wait, and the file is then always whole and one of the texts saved.
TEST(XmlWriter, AKillAtAnyInstantOfASaveLeavesAWholeFile) {
    const std::string dir = testing_support::MakeTempDir("kill");
    const std::string path = dir + "Storage.xml";
    // A fixed seed makes the kill waits, 2000 to 31999 microseconds, the same on every run.
    std::srand(7);
    // Makes sure the file exists before the first kill.
    ASSERT_TRUE(Saved(std::string(200000, 'z'))->Save(path));
    for (int round = 0; round < 12; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child saves forever, 200000 to 200006 copies of one letter that changes with n,
            // until it is killed.
            for (int n = 0;; ++n) Saved(std::string(200000 + n % 7, static_cast<char>('a' + n % 26)))->Save(path);
        }
        usleep(static_cast<useconds_t>(2000 + std::rand() % 30000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        LogCapture log;
        const ObjectSmartPointer<XmlDocument> read = ReadFileDocument(path);
        ASSERT_TRUE(read->GetRoot() != NULL) << "round " << round;
        const std::string value = Value(read);
        // A whole file holds at least 200000 bytes of one repeated letter; a torn write would mix
        // lengths or letters.
        EXPECT_GE(value.size(), 200000u);
        EXPECT_EQ(value.find_first_not_of(value[0]), std::string::npos);
        EXPECT_EQ(log.ErrorCount(), 0) << log.Text();
    }
}

TEST(XmlWriter, FailedWriteKeepsTheFileAndItsBackup) {
    const std::string dir = testing_support::MakeTempDir("full");
    const std::string path = dir + "Storage.xml";
    WriteFile(path, "<s v=\"old\"/>");
    WriteFile(path + ".bak", "<s v=\"older\"/>");
    // With ".new" pointing at /dev/full, the write fails with "No space left on device", and Save
    // reports that text through the failure argument.
    ASSERT_EQ(symlink("/dev/full", (path + ".new").c_str()), 0);
    {
        LogCapture log;
        std::string failure;
        EXPECT_FALSE(Saved("new")->Save(path, &failure));
        EXPECT_TRUE(log.Contains(W("Не удалось записать ") + path + ".new"));
        EXPECT_TRUE(log.Contains("No space left on device")) << log.Text();
        EXPECT_EQ(failure, "No space left on device");
        EXPECT_EQ(ReadFile(path), "<s v=\"old\"/>");
        EXPECT_EQ(ReadFile(path + ".bak"), "<s v=\"older\"/>");
    }
    {
        // Under an assert-throw scope the first report throws; the file is untouched all the same.
        LogCapture log;
        // With the guard in place, the first report throws AssertionFailedException before any
        // rename happens.
        AssertThrowGuard guard;
        EXPECT_THROW(Saved("new")->Save(path), AssertionFailedException);
        EXPECT_EQ(ReadFile(path), "<s v=\"old\"/>");
        EXPECT_EQ(ReadFile(path + ".bak"), "<s v=\"older\"/>");
    }
    // A folder named ".new" that is not empty cannot be opened in "w" mode, so the failure happens
    // at open rather than at write.
    unlink((path + ".new").c_str());
    ASSERT_EQ(mkdir((path + ".new").c_str(), 0700), 0);
    WriteFile(path + ".new/x", "");
    {
        LogCapture log;
        EXPECT_FALSE(Saved("new")->Save(path));
        // Log messages are in the CP1251 code page, so the expected words go through W.
        EXPECT_TRUE(log.Contains(W("Не удалось открыть файл ") + path + ".new" + W(" в режиме w")));
        EXPECT_EQ(ReadFile(path), "<s v=\"old\"/>");
    }
}

TEST(XmlWriter, FailedRenameIsReportedAndLeavesTheNewText) {
    LogCapture log;
    const std::string dir = testing_support::MakeTempDir("rename");
    const std::string path = dir + "Storage.xml";
    // A folder in the file's place can be neither backed up nor replaced.
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    WriteFile(path + "/x", "kept");
    EXPECT_FALSE(Saved("new")->Save(path));
    EXPECT_TRUE(log.Contains(W("Не удалось переименовать ") + path + ".new" + W(" в ") + path));
    EXPECT_EQ(ReadFile(path + "/x"), "kept");
    EXPECT_EQ(ReadFile(path + ".new"), "<s v=\"new\"/>");
}
