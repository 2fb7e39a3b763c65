// The names of played profiles against the declarations of every layer's StoredValues.h.
#include <gtest/gtest.h>

#include <string>

#include "aquarium/StoredValues.h"
#include "controls/StoredValues.h"
#include "core/DeclaredValue.h"
#include "core/StoredValues.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "match3/StoredValues.h"
#include "shell/StoredValues.h"
#include "tests/support/TestSupport.h"
#include "widgets/StoredValues.h"

namespace {

// The "type" of a stored value of the declared default's type.
const char* StoredType(const ValueDeclaration& declaration) {
    const char* types[] = {"int", "bool", "float", "string", "xml"};
    return types[declaration.defaultValue.index()];
}

}  // namespace

// Every value of a profile the game has written is declared, by its name or by the pattern it is
// built from (a tank's number, a kind), in its scope and as the type it holds, and is one its
// declaration can use: the load keeps aside a value of another type, or one it cannot use, only
// where it knows the declaration. The profiles are those the campaign's runs and the shop's left;
// the records (XML) are checked by their readers.
TEST(StoredNames, EveryValueOfAPlayedProfileIsDeclaredAsTheTypeItHolds) {
    for (const char* fixture : {"game/fixtures/campaign/before-level12.xml", "game/fixtures/every-kind-storage.xml"}) {
        SCOPED_TRACE(fixture);
        ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(testing_support::FixturePath(fixture)));
        const ObjectWeakPointer<XmlElement> root = document->GetRoot();
        ASSERT_TRUE(root != NULL);
        root->MarkVisitedTree();
        int checked = 0;
        for (ObjectWeakPointer<XmlElement> owner = root->GetFirstChildElement(); owner != NULL;
             owner = owner->GetNextElement()) {
            const bool global = owner->GetName() == "Globals";
            for (ObjectWeakPointer<XmlElement> value = owner->GetFirstChildElement("Variable"); value != NULL;
                 value = value->GetNextElement("Variable")) {
                const std::string name = value->GetStringAttribute("name");
                const std::string type = value->GetStringAttribute("type");
                if (type == "xml") continue;
                const ValueDeclaration* declaration = DeclaredValues::Find(name);
                ++checked;
                EXPECT_TRUE(declaration != nullptr) << "'" << name << "' is declared nowhere";
                if (declaration == nullptr) continue;
                EXPECT_TRUE(global ? declaration->isGlobal : declaration->isLocal) << name;
                EXPECT_EQ(type, StoredType(*declaration)) << name;
                // What the game wrote, the load keeps: it is usable under its declaration.
                if (declaration->isUsable && type == "int") {
                    EXPECT_TRUE(declaration->isUsable(value->GetIntAttribute("value"))) << name;
                } else if (declaration->isUsable && type == "string") {
                    EXPECT_TRUE(declaration->isUsable(value->GetStringAttribute("value"))) << name;
                }
            }
        }
        EXPECT_GT(checked, 20);
    }
}
