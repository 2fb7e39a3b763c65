/*
 * Checks FilePort's path handling against a real temporary folder. Names written with backslashes
 * or in another case resolve to what exists on disk, and Open and Exists go through that
 * resolution. Move and AddName refuse to replace an existing target under each file-call set that
 * FileSystems() gives. Text writes turn line ends into CR LF, and listings come back sorted with
 * attribute bits. The fixture's tests start from a fresh textures/, textures/sub/ and
 * textures/fish.png.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/FilePort.h"
#include "tests/support/FileSystems.h"
#include "tests/support/TestSupport.h"

using testing_support::MakeTempDir;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

class FilePortTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = MakeTempDir("fileport");
        mkdir((_dir + "textures").c_str(), 0755);
        mkdir((_dir + "textures/sub").c_str(), 0755);
        WriteFile(_dir + "textures/fish.png", "png");
    }
    std::string _dir;
};

TEST_F(FilePortTest, NormaliserFindsContentPathsInAnyCase) {
    EXPECT_EQ(FilePort::NormalizePath(_dir + "Textures\\Fish.PNG"), _dir + "textures/fish.png");
    EXPECT_EQ(FilePort::NormalizePath(_dir + "TEXTURES/Sub\\"), _dir + "textures/sub/");
    // A doubled slash or a "." part leaves the whole path unchanged, even though the folders it
    // names exist.
    EXPECT_EQ(FilePort::NormalizePath(_dir + "textures//./fish.png"), _dir + "textures//./fish.png");
    // A new name below an existing folder keeps its own spelling.
    EXPECT_EQ(FilePort::NormalizePath(_dir + "Textures\\New\\File.xml"), _dir + "textures/New/File.xml");
    // A relative path under no existing folder only has its backslashes turned into slashes.
    EXPECT_EQ(FilePort::NormalizePath("a\\b"), "a/b");
    EXPECT_EQ(FilePort::NormalizePath(""), "");

    std::FILE* f = FilePort::Open(_dir + "TEXTURES\\FISH.png", "rb");
    ASSERT_NE(f, nullptr);
    char buffer[4] = {};
    EXPECT_EQ(std::fread(buffer, 1, 3, f), 3u);
    EXPECT_STREQ(buffer, "png");
    std::fclose(f);
}

// Content names the game's own files: a path that leaves the folder it is read from is told apart.
TEST(FilePortPaths, AContentPathIsInsideItsFolderUnlessAbsoluteOrClimbingAboveIt) {
    // A drive-letter name, a name that merely starts with "..", and the empty path all count as
    // inside.
    for (const char* inside : {"screens\\tank_content.xml", "screens/../tanks.xml", "a\\b\\..\\..\\c.xml", "./x.xml",
                               "C:\\x.xml", "..x.xml", ""}) {
        EXPECT_TRUE(FilePort::IsInsideFolder(inside)) << inside;
    }
    // "screens/./../.." climbs one level above its start, because "." does not add a level.
    for (const char* outside : {"..\\outside.xml", "../outside.xml", "screens\\..\\..\\x.xml", "a/../../x.xml",
                                "/etc/passwd", "\\etc\\passwd", "..", "screens/./../.."}) {
        EXPECT_FALSE(FilePort::IsInsideFolder(outside)) << outside;
    }
}

TEST_F(FilePortTest, ExactNameWinsAndTiesTakeTheFirstInByteOrder) {
    WriteFile(_dir + "textures/Fish.png", "upper");
    WriteFile(_dir + "textures/FISH.PNG", "all");
    EXPECT_EQ(FilePort::NormalizePath(_dir + "textures/Fish.png"), _dir + "textures/Fish.png");
    // No name matches "fIsh.png" exactly. Of FISH.PNG, Fish.png and fish.png, FISH.PNG sorts first
    // in byte order because 'I' (0x49) comes before 'i' (0x69).
    EXPECT_EQ(FilePort::NormalizePath(_dir + "textures/fIsh.png"), _dir + "textures/FISH.PNG");
}

TEST_F(FilePortTest, FolderIsNotOpenedAsFile) {
    // errno is cleared so that the EISDIR check below can only pass if Open set it.
    errno = 0;
    EXPECT_EQ(FilePort::Open(_dir + "Textures", "rb"), nullptr);
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(FilePort::Exists(_dir + "Textures"));
    EXPECT_FALSE(FilePort::Exists(_dir + "missing"));
}

// On this file system, on one without the no-replace rename and on one without hard links either
// (the copy by exclusive create): a move and a second name never replace a target.
TEST_F(FilePortTest, MoveNeverReplacesAnExistingTargetOnEveryFileSystem) {
    for (const testing_support::FileSystem& system : testing_support::FileSystems()) {
        SCOPED_TRACE(system.what);
        // Removes the names left by the previous file system's round, so each round starts with
        // just a.txt and b.txt.
        for (const char* name : {"a.txt", "b.txt", "c.txt", "e.txt"}) ::unlink((_dir + name).c_str());
        WriteFile(_dir + "a.txt", "A");
        WriteFile(_dir + "b.txt", "B");
        FilePort::SetFileCalls(system.calls);
        errno = 0;
        // The target resolves case-insensitively to the existing b.txt, so the move is refused
        // rather than overwriting it.
        EXPECT_FALSE(FilePort::Move(_dir + "a.txt", _dir + "B.TXT"));  // B.TXT names b.txt
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(ReadFile(_dir + "b.txt"), "B");
        EXPECT_EQ(ReadFile(_dir + "a.txt"), "A");
        EXPECT_FALSE(FilePort::AddName(_dir + "a.txt", _dir + "b.txt"));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(ReadFile(_dir + "b.txt"), "B");
        // "A.txt" resolves to the existing a.txt, so the move succeeds and frees the source name.
        EXPECT_TRUE(FilePort::Move(_dir + "A.txt", _dir + "c.txt"));
        EXPECT_EQ(ReadFile(_dir + "c.txt"), "A");
        EXPECT_FALSE(testing_support::FileExists(_dir + "a.txt"));
        EXPECT_FALSE(FilePort::Move(_dir + "a.txt", _dir + "d.txt"));
        EXPECT_EQ(errno, ENOENT);
        EXPECT_FALSE(testing_support::FileExists(_dir + "d.txt"));
        EXPECT_TRUE(FilePort::AddName(_dir + "c.txt", _dir + "e.txt"));
        EXPECT_EQ(ReadFile(_dir + "c.txt"), "A");
        EXPECT_EQ(ReadFile(_dir + "e.txt"), "A");
        // Resets to a default-constructed FileCalls so that later rounds and tests do not run on
        // this round's calls.
        FilePort::SetFileCalls(FilePort::FileCalls());
    }
}

TEST_F(FilePortTest, CrLfOutput) {
    // An existing "\r\n" is kept, and each lone "\n" gets a "\r" before it: "a\nb\r\n\n" becomes
    // "a\r\nb\r\n\r\n".
    EXPECT_EQ(FilePort::ToCrLf("a\nb\r\n\n"), "a\r\nb\r\n\r\n");
    EXPECT_EQ(FilePort::ToCrLf("\n"), "\r\n");
    ASSERT_TRUE(FilePort::WriteTextCrLf(_dir + "Out.txt", "<a>\n\t<b/>\n</a>\n"));
    EXPECT_EQ(ReadFile(_dir + "Out.txt"), "<a>\r\n\t<b/>\r\n</a>\r\n");
    // The write reports failure when the parent folder does not exist.
    EXPECT_FALSE(FilePort::WriteTextCrLf(_dir + "missing/Out.txt", "x"));
}

TEST_F(FilePortTest, SortedListingWithAttributes) {
    WriteFile(_dir + "textures/b.png", "");
    WriteFile(_dir + "textures/A.png", "");
    WriteFile(_dir + "textures/.hidden", "");
    const std::vector<FilePort::DirectoryEntry> entries = FilePort::ListDirectory(_dir + "Textures");
    ASSERT_EQ(entries.size(), 5u);
    // The order is byte order: '.' (0x2E) < 'A' < 'b' < 'f' < 's'.
    const char* names[] = {".hidden", "A.png", "b.png", "fish.png", "sub"};
    for (std::size_t k = 0; k < entries.size(); ++k) EXPECT_EQ(entries[k].name, names[k]);
    // The leading dot alone marks ".hidden" with the hidden attribute.
    EXPECT_EQ(entries[0].attributes & FILE_ATTRIBUTE_HIDDEN, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(entries[1].attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY), 0u);
    EXPECT_EQ(entries[4].attributes & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(FilePort::ListDirectory(_dir + "missing").empty());
    EXPECT_EQ(FilePort::GetAttributes(_dir + "missing"), INVALID_FILE_ATTRIBUTES);
}

TEST(FilePortDirectory, ReportsLengthThenCopies) {
    // With a null buffer and a size of zero, the call returns the length including the terminator.
    // With room to copy, it returns the length without it, hence needed - 1 below.
    const std::size_t needed = FilePort::GetCurrentDirectory(nullptr, 0);
    ASSERT_GT(needed, 1u);
    std::vector<char> buffer(needed);
    EXPECT_EQ(FilePort::GetCurrentDirectory(buffer.data(), buffer.size()), needed - 1);
    char expected[4096];
    ASSERT_NE(getcwd(expected, sizeof expected), nullptr);
    EXPECT_STREQ(buffer.data(), expected);
}

}  // namespace
