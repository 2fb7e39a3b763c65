/*
 * Builds template collections from XML. The common base takes a copy of a named template or of the
 * "base" element and applies "changes" to it. An abstract collection registers that tree under its
 * name. A final collection instantiates the tree's definitions and resources, either once or once
 * for each "changes" child of "foreach".
 */
#include "controls/TemplateCollections.h"

#include "content/ResourceManager.h"
#include "content/Template.h"
#include "content/TemplateLib.h"
#include "controls/ControlFactory.h"
#include "core/Assert.h"
#include "core/XmlElement.h"

namespace {

// Stands for the pointer check of an access through an empty element pointer.
void ReportEmptyPointer(const char* path, int line) {
    ReportFailure("Assertion failed", "_object != NULL", path, line);
}

}  // namespace

CommonTemplateCollection::CommonTemplateCollection(const ObjectWeakPointer<XmlElement>& xml) : Definition(xml) {
    if (xml == NULL) {
        return;
    }
    const ObjectWeakPointer<XmlElement> baseXml = xml->GetFirstChildElement("base");
    if (baseXml == NULL) {
        ReportEmptyPointer(__FILE__, __LINE__);
        return;
    }
    if (baseXml->HasAttribute("collectionName")) {
        // With "collectionName" the base starts from a copy of that registered template, otherwise
        // from a copy of the "base" element itself, so the applied changes never touch the source.
        _collectionXml = TemplateLib::CopyTemplate(baseXml->GetStringAttribute("collectionName"));
        Assert(baseXml->GetName() == "base");
    } else {
        _collectionXml = ObjectSmartPointer<XmlElement>(new XmlElement(baseXml));
    }
    if (_collectionXml != NULL) {
        TemplateLib::ApplyChanges(_collectionXml, xml->GetFirstChildElement("changes"));
    }
}

ObjectSmartPointer<XmlElement> CommonTemplateCollection::TakeCollectionXml() {
    Assert(_collectionXml != NULL);
    // Hands over the only stored reference; a second call gets an empty pointer.
    ObjectSmartPointer<XmlElement> taken = _collectionXml;
    _collectionXml = nullptr;
    return taken;
}

AbstractTemplateCollection::AbstractTemplateCollection(const ObjectWeakPointer<XmlElement>& xml)
    : CommonTemplateCollection(xml) {
    if (xml == NULL) {
        return;
    }
    _collectionName = xml->GetStringAttribute("collectionName");
    const ObjectSmartPointer<XmlElement> tree = TakeCollectionXml();
    _registered = tree;
    TemplateLib::AddTemplate(tree, _collectionName);
}

AbstractTemplateCollection::~AbstractTemplateCollection() {
    // A later collection of the same name took the entry over (reported when it registered):
    // the name is that collection's now.
    if (!TemplateLib::HasTemplate(_collectionName)) {
        return;
    }
    // Removes the entry only while it is still this collection's own tree.
    if (_registered == NULL || TemplateLib::GetTemplate(_collectionName).Get() != _registered.Get()) {
        return;
    }
    TemplateLib::RemoveTemplate(_collectionName);
}

FinalTemplateCollection::FinalTemplateCollection(const ObjectWeakPointer<XmlElement>& xml)
    : CommonTemplateCollection(xml) {
    if (xml == NULL) {
        return;
    }
    const ObjectSmartPointer<XmlElement> tree = TakeCollectionXml();
    if (tree == NULL) {
        ReportEmptyPointer(__FILE__, __LINE__);
        return;
    }
    const ObjectWeakPointer<XmlElement> foreachXml = xml->GetFirstChildElement("foreach");
    if (foreachXml == NULL) {
        Build(tree);
    } else {
        ObjectWeakPointer<XmlElement> changesXml = foreachXml->GetFirstChildElement();
        if (changesXml == NULL) {
            ReportEmptyPointer(__FILE__, __LINE__);
        }
        for (; changesXml != NULL; changesXml = changesXml->GetNextElement()) {
            Assert(changesXml->GetName() == "changes", "changes-xml-get-name-is-changes");
            // Every instance starts from a fresh copy of the unchanged tree, so one instance's
            // changes do not reach the next.
            const ObjectSmartPointer<XmlElement> instance(new XmlElement(tree));
            TemplateLib::ApplyChanges(instance, changesXml);
            Build(instance);
        }
    }
    // Checks the tree as a whole after all instances have been built.
    tree->CheckVisited();
}

FinalTemplateCollection::~FinalTemplateCollection() {
    for (ObjectSmartPointer<Definition>& definition : _definitions) {
        // Releases the definitions first to last, before the vector itself is destroyed.
        definition = nullptr;
    }
}

void FinalTemplateCollection::Build(const ObjectWeakPointer<XmlElement>& tree) {
    if (tree == NULL) {
        ReportEmptyPointer(__FILE__, __LINE__);
        return;
    }
    // Resets the visited marks for the whole tree, so the check at the end covers only this build.
    tree->ResetVisitedTree();
    ObjectWeakPointer<XmlElement> childXml = tree->GetFirstChildElement();
    Assert(childXml != NULL, "child-xml-not-null");
    for (; childXml != NULL; childXml = childXml->GetNextElement()) {
        const std::string name = childXml->GetName();
        if (name == "Template") {
            // The tree is this collection's own: the template takes its body out of it.
            _definitions.push_back(ObjectSmartPointer<Definition>(new Template(childXml, Template::TAKE_BODY)));
        } else if (name == "FinalTemplateCollection" || name == "AbstractTemplateCollection") {
            _definitions.push_back(ControlFactory::CreateDefinition(childXml));
        } else if (name == "Resources") {
            // Resources must be fully instantiated before they are loaded.
            TemplateLib::CheckFullyInstantiated(childXml);
            ResourceManager::LoadResources(childXml);
        } else {
            Assert(false);
        }
    }
    tree->CheckVisited();
}
