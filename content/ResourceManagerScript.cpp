/*
 * Fills the shared script services with callbacks that forward to TemplateLib and ResourceManager.
 * The callbacks cover registering a template under a name, reading a resource list from a file
 * name and its root, and uploading, releasing or step-uploading a load group by name.
 */
#include "content/ResourceManagerScript.h"

#include "content/ResourceManager.h"
#include "content/TemplateLib.h"
#include "shell/ScriptServices.h"

void ConnectResourceScriptServices() {
    ScriptServices& services = GetScriptServices();
    services.addTemplate = [](const std::string& name, const ObjectSmartPointer<XmlElement>& element) {
        // The name and element swap places here, because AddTemplate takes the element first.
        TemplateLib::AddTemplate(element, name);
    };
    services.loadResources = [](const std::string& fileName, const ObjectWeakPointer<XmlElement>& root) {
        ResourceManager::LoadResourceList(fileName, root);
    };
    services.uploadResourceGroup = [](const std::string& name) { ResourceManager::UploadGroup(name); };
    services.releaseResourceGroup = [](const std::string& name) { ResourceManager::ReleaseGroup(name); };
    services.uploadResourceGroupInSteps = [](const std::string& name) { ResourceManager::UploadGroupInSteps(name); };
}
