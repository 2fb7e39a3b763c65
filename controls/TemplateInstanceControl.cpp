/*
 * Builds a single child from XML found elsewhere. TemplateInstanceControl takes the template named
 * by the child "base", either as registered or as a copy with the child "changes" applied, and
 * checks that it is fully instantiated before building. XmlFileControl reads a file inside the
 * game's folder and builds from its root while the file's "use" value is in force.
 */
#include "controls/TemplateInstanceControl.h"

#include "content/TemplateLib.h"
#include "controls/ControlFactory.h"
#include "core/Assert.h"
#include "core/PlayerNotice.h"
#include "core/XmlDocument.h"
#include "core/XmlElement.h"
#include "core/XmlRead.h"
#include "platform/FilePort.h"

TemplateInstanceControl::TemplateInstanceControl(const ObjectWeakPointer<Control>& parent,
                                                 const ObjectWeakPointer<XmlElement>& xml)
    : SingleChildControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> base = xml->GetFirstChildElement("base");
    Assert(base != NULL);
    const ObjectWeakPointer<XmlElement> changes = xml->GetFirstChildElement("changes");
    // Without a base there is nothing to instantiate; the changes are still marked visited, as
    // when the named template cannot be copied.
    if (base == NULL) {
        if (changes != NULL) changes->MarkVisitedTree();
        return;
    }
    const std::string templateName = base->GetStringAttribute("templateName");
    if (changes == NULL) {
        // With no changes, the child is built directly from the registered tree, with no copy.
        const ObjectWeakPointer<XmlElement> element = TemplateLib::GetTemplate(templateName);
        if (element == NULL) {
            return;
        }
        TemplateLib::CheckFullyInstantiated(element);
        CreateChild(element);
        return;
    }
    // With changes, an owned copy is altered, so the registered template stays as it is.
    const ObjectSmartPointer<XmlElement> copy = TemplateLib::CopyTemplate(templateName);
    if (copy == NULL) {
        // Nothing to change: the changes count as read.
        changes->MarkVisitedTree();
        return;
    }
    TemplateLib::ApplyChanges(copy, changes);
    TemplateLib::CheckFullyInstantiated(copy);
    CreateChild(copy);
}

XmlFileControl::XmlFileControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : SingleChildControl(parent, xml) {
    const ObjectWeakPointer<XmlElement> file = xml->GetFirstChildElement("file");
    Assert(file != NULL);
    if (file == NULL) {
        return;
    }
    // Content reads the game's own files: one named outside its folder is refused.
    const std::string name = file->GetStringAttribute("name");
    if (!FilePort::IsInsideFolder(name)) {
        const std::string what = "the file lies outside the game's folder; it is not read";
        ReportError(name + ": " + what);
        PlayerNotice::TellFileFault(name, what);
        return;
    }
    const ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(name));
    const ObjectWeakPointer<XmlElement> root = document->GetRoot();
    if (root == NULL) {
        return;
    }
    // The scope lives until the constructor returns, so the "use" value (empty by default) holds
    // exactly while the child is built.
    const ControlFactory::FileUseScope use(file->GetStringAttributeOrDef("use", ""));
    CreateChild(root);
}
