// Parts of a set-aside file taken back into the profile: the file keeps them until the profile
// holding them is saved, then it goes and the rest stand in a file of their own; a stop at any
// instant of that leaves each part in the profile or in one file, never in neither and never
// taken back twice.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/PermanentStorage.h"
#include "core/SetAsideFile.h"
#include "core/SetAsideReturns.h"
#include "core/StoredValues.h"
#include "core/XmlElement.h"
#include "tests/core/StorageFixture.h"

using testing_support::CountOf;
using testing_support::ReadFile;
using testing_support::WriteFile;

namespace {

class SetAsideReturnsTest : public StorageFixture {
protected:
    // Ann's profile, with the note given, and a set-aside file of four parts beside it: its name.
    std::string Prepare(const std::string& note = std::string()) {
        const std::string globals =
            note.empty() ? "<Globals/>"
                         : "<Globals><Variable name=\"" + Values::SET_ASIDE_RETURNED.Name() + "\" type=\"string\" value=\"" +
                               note + "\"/></Globals>";
        Seed("<Storage>" + globals + "<Player name=\"Ann\"/><ActivePlayer name=\"Ann\"/></Storage>");
        std::vector<SetAsideFile::Part> parts;
        for (int i = 0; i < 4; ++i) {
            SetAsideFile::Part part;
            part.element = "Player \"Ann\" / Variable \"tank\" / record " + std::to_string(i + 1) + " <Item>";
            part.reason = "cannot be built";
            part.copy = ObjectSmartPointer<XmlElement>(new XmlElement("Item"));
            part.copy->SetIntAttribute("n", i);
            parts.push_back(part);
        }
        // Written, or found written before.
        const SetAsideFile::Result kept = SetAsideFile::Keep(StoragePath(), parts);
        EXPECT_FALSE(kept.file.empty());
        digest = SetAsideFile::DigestOf(kept.file);
        return kept.file;
    }

    // How often each part stands in the set-aside files beside the profile.
    static std::vector<int> InFiles() {
        std::vector<int> counts(4, 0);
        for (const std::string& file : SetAsideFile::FilesBeside(StoragePath())) {
            for (int i = 0; i < 4; ++i) counts[i] += CountOf(ReadFile(file), "<Item n=\"" + std::to_string(i) + "\"/>");
        }
        return counts;
    }

    std::string digest;
};

// Parts 0 and 2 taken back: the file stays whole until a save, then holds 1 and 3 alone, once.
TEST_F(SetAsideReturnsTest, APartLeavesItsFileOnlyOnceTheProfileHoldingItIsSaved) {
    const std::string file = Prepare();
    const std::string whole = ReadFile(file);
    PermanentStorage::Load();
    SetAsideReturns::Note(file, digest, 0);
    SetAsideReturns::Note(file, digest, 2);
    EXPECT_TRUE(SetAsideReturns::IsNoted(file, digest, 2));
    EXPECT_FALSE(SetAsideReturns::IsNoted(file, digest, 1));
    // Not saved: the profile that holds them is not on the disk, nor the note.
    EXPECT_EQ(whole, ReadFile(file));
    PermanentStorage::Discard();
    PermanentStorage::Load();
    EXPECT_FALSE(SetAsideReturns::IsNoted(file, digest, 0));
    EXPECT_EQ(whole, ReadFile(file));

    SetAsideReturns::Note(file, digest, 0);
    SetAsideReturns::Note(file, digest, 2);
    ASSERT_TRUE(PermanentStorage::Save());
    EXPECT_FALSE(testing_support::FileExists(file));
    EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), InFiles());
    const std::vector<std::string> files = SetAsideFile::FilesBeside(StoragePath());
    ASSERT_EQ(1u, files.size());
    // The rest as written, under their own names and reasons.
    std::string restDigest;
    std::vector<SetAsideFile::Part> rest;
    ASSERT_TRUE(SetAsideFile::Read(files[0], restDigest, rest));
    ASSERT_EQ(2u, rest.size());
    EXPECT_EQ("Player \"Ann\" / Variable \"tank\" / record 4 <Item>", rest[1].element);
    EXPECT_EQ("cannot be built", rest[1].reason);
    EXPECT_NE(digest, restDigest);
    EXPECT_FALSE(Values::SET_ASIDE_RETURNED.IsDefined());

    // Every part taken back: the file goes and none comes.
    SetAsideReturns::Note(files[0], restDigest, 0);
    SetAsideReturns::Note(files[0], restDigest, 1);
    ASSERT_TRUE(PermanentStorage::Save());
    EXPECT_TRUE(SetAsideFile::FilesBeside(StoragePath()).empty());
}

// The program stopped at each instant after the profile with the note was saved: the next load
// finishes the work, and the parts are where they belong, once.
TEST_F(SetAsideReturnsTest, ALoadFinishesWhatAStopCutShort) {
    const struct {
        const char* what;
        // What the stop left beside the profile (the note is saved in it).
        bool restWritten;
        bool fileGone;
    } cases[] = {
        {"before the rest was written", false, false},
        {"after the rest was written", true, false},
        {"after the file went", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& file : SetAsideFile::FilesBeside(StoragePath())) std::remove(file.c_str());
        const std::string file = Prepare();
        const std::string whole = ReadFile(file);
        if (c.restWritten) {
            // As the save that the stop followed did it.
            PermanentStorage::Load();
            SetAsideReturns::Note(file, digest, 0);
            SetAsideReturns::Note(file, digest, 2);
            ASSERT_TRUE(PermanentStorage::Save());
            PermanentStorage::Discard();
            if (!c.fileGone) WriteFile(file, whole);
        }
        const std::string note = file.substr(file.rfind('/') + 1) + " " + digest + " 0,2";
        Prepare(note);
        if (c.fileGone) std::remove(file.c_str());
        PermanentStorage::Load();
        EXPECT_EQ((std::vector<int>{0, 1, 0, 1}), InFiles());
        EXPECT_FALSE(Values::SET_ASIDE_RETURNED.IsDefined());
        PermanentStorage::Discard();
    }
}

// A profile that could not be read whole may lack the parts its note names: the note goes and the
// file keeps them.
TEST_F(SetAsideReturnsTest, ANoteOfAProfileNotReadWholeLeavesTheFileAlone) {
    const std::string file = Prepare();
    const std::string whole = ReadFile(file);
    const std::string note = file.substr(file.rfind('/') + 1) + " " + digest + " 0,2";
    Seed("<Storage><Globals><Variable name=\"" + Values::SET_ASIDE_RETURNED.Name() + "\" type=\"string\" value=\"" + note +
         "\"/></Globals><Player name=\"Ann\"><Variable name=\"tank\" type=\"xml\"><Tank><Item n=\"0\"/>");
    testing_support::LogCapture log;
    PermanentStorage::Load();
    EXPECT_FALSE(Values::SET_ASIDE_RETURNED.IsDefined());
    EXPECT_EQ(whole, ReadFile(file));
}

}  // namespace
