/*
 * Keeps one registry, built on first use, of textures, animations, strings, string templates and
 * three resource maps, together with what is needed to blame a resource list for a missing
 * picture. LoadResourceList reads a list and records, for every name it added, the family of that
 * name (its words before the last) under the list's file; lists that cannot be used go to a list
 * of broken lists. Lookups that miss go through ReportMissing, which blames the family's list,
 * else the first broken list, else reports a plain error. MirrorTexture keeps the texture registry
 * in step with the texture map, and ReleaseAll empties all of it.
 */
#include "content/ResourceManager.h"

#include <algorithm>
#include <set>

#include "content/ResourceManagerServices.h"
#include "content/Template.h"
#include "core/Assert.h"
#include "core/HtmlLog.h"
#include "core/Int.h"
#include "core/PlayerNotice.h"
#include "core/String.h"
#include "core/XmlDocument.h"
#include "core/XmlRead.h"
#include "shell/ScriptMap.h"
#include "shell/TextureRegistry.h"

ResourceManager::Registry::~Registry() {
    // Templates unregister first; textures and animations leave their maps before they go.
    while (!_stringTemplates.empty()) _stringTemplates.pop_back();
    while (!_animations.empty()) {
        ObjectSmartPointer<Animation> animation = _animations.begin()->second;
        _animations.erase(_animations.begin());
    }
    while (!_textures.empty()) {
        ObjectSmartPointer<Texture> texture = _textures.begin()->second;
        _textures.erase(_textures.begin());
    }
}

ResourceManager::Registry& ResourceManager::Self() {
    // A function-local static: it is built at the first call and destroyed at program exit.
    static Registry registry;
    return registry;
}

ResourceMap<RectangleTexture>& ResourceManager::RectangleTextures() { return Self()._rectangleTextures; }

ResourceMap<FileSequenceAnimation>& ResourceManager::FileSequenceAnimations() {
    return Self()._fileSequenceAnimations;
}

ResourceMap<OldAnimation>& ResourceManager::OldAnimations() { return Self()._oldAnimations; }

// A missing id is reported through ReportMissing and gives an empty pointer.
ObjectWeakPointer<Texture> ResourceManager::GetTexture(const std::string& id) {
    auto found = Self()._textures.find(id);
    if (found == Self()._textures.end()) {
        ReportMissing("Texture '" + id + "'", id);
        return ObjectWeakPointer<Texture>();
    }
    return found->second;
}

ObjectWeakPointer<Animation> ResourceManager::GetAnimation(const std::string& id) {
    auto found = Self()._animations.find(id);
    if (found == Self()._animations.end()) {
        ReportMissing("Animation '" + id + "'", id);
        return ObjectWeakPointer<Animation>();
    }
    return found->second;
}

UsingPointer<Animation> ResourceManager::UseAnimation(const std::string& id) {
    return UsingPointer<Animation>(GetAnimation(id));
}

// A missing name is reported and gives an empty string, so only HasString tells a missing name
// from an empty value.
std::string ResourceManager::GetString(const std::string& name) {
    auto found = Self()._strings.find(name);
    if (found == Self()._strings.end()) {
        ReportMissing("String resource '" + name + "'", name);
        return std::string();
    }
    return found->second;
}

// For animation_frame:fire/3, the animation fire is looked for, while the texture is looked for
// under the whole id. A texture is given only when no animation matched, so an animation shadows a
// texture of the same id. Either pointer is null when nothing matched.
void ResourceManager::FindPicture(const std::string& id, Animation*& animation, Texture*& texture) {
    std::string name = id;
    if (String::IsHeadCut(name, "animation_frame:")) name = name.substr(0, name.find('/'));
    const auto foundAnimation = Self()._animations.find(name);
    animation = foundAnimation == Self()._animations.end() ? nullptr : foundAnimation->second.Get();
    const auto foundTexture = Self()._textures.find(id);
    texture = animation != nullptr || foundTexture == Self()._textures.end() ? nullptr : foundTexture->second.Get();
}

// An animation judges itself. A texture fails when its file (or, with readPixels, its pixels)
// cannot be read, or when its known height is positive but below minHeight; a height of 0 is not
// judged. A name found nowhere is blamed on its own family's list, else on a broken list, else on
// the list with the nearest family.
DrawingFault ResourceManager::PictureFault(const std::string& id, bool readPixels, int minHeight) {
    Animation* animation = nullptr;
    Texture* texture = nullptr;
    FindPicture(id, animation, texture);
    if (animation != nullptr) return animation->Fault(readPixels);
    if (texture != nullptr) {
        const std::string unreadable = readPixels ? texture->CheckPixels() : texture->UnreadableFile();
        if (!unreadable.empty()) return DrawingFault{unreadable, "cannot be read"};
        const Rect size = texture->GetKnownRectangle();
        if (size.height > 0 && size.height < minHeight) return DrawingFault{texture->FileName(), "is too small"};
        return DrawingFault();
    }
    const DrawingFault missing = MissingFault(id);
    return missing.IsNone() ? KinFault(id) : missing;
}

namespace {
// The words of a resource's name before its last one, with the separator; empty for a name of one word.
std::string FamilyOf(const std::string& id) {
    // Example: menu_button_ok gives menu_button_; logo gives empty, and so does _logo, whose only
    // separator is its first character.
    const std::size_t last = id.rfind('_');
    return last == std::string::npos || last == 0 ? std::string() : id.substr(0, last + 1);
}

// How many leading words (each with its separator) two families share.
int SharedWords(const std::string& a, const std::string& b) {
    int words = 0;
    for (std::size_t k = 0; k < a.size() && k < b.size() && a[k] == b[k]; ++k) {
        if (a[k] == '_') ++words;
    }
    return words;
}
}  // namespace

// Takes the known family that shares the most leading words. A tie keeps the one met first, and no
// shared word gives no fault.
DrawingFault ResourceManager::KinFault(const std::string& id) {
    std::string name = id;
    if (String::IsHeadCut(name, "animation_frame:")) name = name.substr(0, name.find('/'));
    const std::string family = FamilyOf(name);
    const std::string* nearest = nullptr;
    int most = 0;
    for (const auto& known : Self()._families) {
        const int shared = SharedWords(family, known.first);
        if (shared > most) {
            most = shared;
            nearest = &known.second;
        }
    }
    return nearest == nullptr ? DrawingFault() : DrawingFault{*nearest, "does not list " + name};
}

// Only an exact family match blames a list, and the empty family never does. Without a match, the
// first list that could not be used takes the blame.
DrawingFault ResourceManager::MissingFault(const std::string& id) {
    std::string name = id;
    if (String::IsHeadCut(name, "animation_frame:")) name = name.substr(0, name.find('/'));
    const auto family = Self()._families.find(FamilyOf(name));
    if (family != Self()._families.end() && !family->first.empty()) {
        return DrawingFault{family->second, "does not list " + name};
    }
    if (!Self()._brokenLists.empty()) return Self()._brokenLists.front();
    return DrawingFault();
}

// Without anyone to blame this is a plain error. Otherwise it goes to the HTML log in orange, and
// the player is told only the first time a given file and shown screen tree come together.
void ResourceManager::ReportMissing(const std::string& what, const std::string& id) {
    const DrawingFault fault = MissingFault(id);
    if (fault.IsNone()) {
        ReportError(what + " not found");
        return;
    }
    HtmlLog::WriteLineColor(what + " not found: " + fault.file + " " + fault.why, "DarkOrange");
    const std::string screen = ScriptMap::ShownTree();
    if (!PlayerNotice::IsFirst("missing resources\n" + fault.file + "\n" + screen)) return;
    const std::string lacking =
        screen.empty() ? std::string("what needs it is left out") : screen + " is shown without what it should list";
    PlayerNotice::TellFileFault(fault.file, "the file " + fault.why + "; " + lacking);
}

bool ResourceManager::AskPicturePixels(const std::string& id) {
    Animation* animation = nullptr;
    Texture* texture = nullptr;
    FindPicture(id, animation, texture);
    if (animation != nullptr) return animation->AskPixels();
    return texture != nullptr && texture->AskPixels();
}

bool ResourceManager::HasTexture(const std::string& id) { return Self()._textures.count(id) != 0; }

bool ResourceManager::HasAnimation(const std::string& id) { return Self()._animations.count(id) != 0; }

std::vector<std::string> ResourceManager::GetTextureIds() {
    std::vector<std::string> ids;
    for (const auto& item : Self()._textures) ids.push_back(item.first);
    return ids;
}

std::vector<std::string> ResourceManager::GetAnimationIds() {
    std::vector<std::string> ids;
    for (const auto& item : Self()._animations) ids.push_back(item.first);
    return ids;
}

bool ResourceManager::HasString(const std::string& name) { return Self()._strings.count(name) != 0; }

void ResourceManager::ForgetStrings() { Self()._strings.clear(); }

// An animation_frame:name/N id gives frame N of animation name, and a negative N counts from the
// end: with 8 frames, -1 gives 7 and 8 gives nothing. N must read back unchanged, so 03, +3 or 3x
// give nothing. Any other id is a plain texture lookup.
UsingPointer<Texture> ResourceManager::GetTextureOrFrame(const std::string& textureId) {
    std::string rest = textureId;
    if (!String::IsHeadCut(rest, "animation_frame:")) return UsingPointer<Texture>(GetTexture(textureId));
    const std::size_t semicolonPos = rest.find('/');
    Assert(semicolonPos != std::string::npos);
    if (semicolonPos == std::string::npos) return UsingPointer<Texture>();
    const std::string frameText = rest.substr(semicolonPos + 1);
    const int frame = Int::Parse(frameText);
    if (Int::ToString(frame) != frameText) return UsingPointer<Texture>();  // reported by the parser
    UsingPointer<Animation> animation = UseAnimation(rest.substr(0, semicolonPos));
    if (animation == NULL) return UsingPointer<Texture>();
    const int size = animation->size();
    const int index = frame >= 0 ? frame : size + frame;
    Assert(0 <= index && index < size);
    if (index < 0 || index >= size) return UsingPointer<Texture>();
    return animation->GetFrame(index);
}

// #name gives the shared 2D texture registered as name. Any other name is a path: a new texture is
// made and uploaded on each call and belongs to the caller.
RectangleTexture* ResourceManager::GetRectangleTexture(const std::string& name) {
    if (!name.empty() && name[0] == '#') return Self()._rectangleTextures.Get(name.substr(1));
    RectangleTexture* texture = new RectangleTexture(name);
    texture->Upload();
    return texture;
}

FileSequenceAnimation* ResourceManager::GetFileSequenceAnimation(const std::string& id) {
    return Self()._fileSequenceAnimations.Get(id);
}

namespace {
// The group's 2D textures and animations now, its textures by the given group operation.
void UploadGroupBy(const std::string& groupName, void (*uploadTextures)(const std::string&)) {
    ContentLoad::TimePauser pauser;
    ResourceManager::RectangleTextures().UploadGroup(groupName);
    ResourceManager::FileSequenceAnimations().UploadGroup(groupName);
    if (Texture::HasGroup(groupName)) {
        uploadTextures(groupName);  // reports and ignores a group uploaded already
    } else if (!ResourceManager::RectangleTextures().HasGroup(groupName) &&
               !ResourceManager::FileSequenceAnimations().HasGroup(groupName)) {
        ReportFailure("Assertion failed", "_groupMembers.find(groupName) != _groupMembers.end()", __FILE__,
                      __LINE__);
    }
}
}  // namespace

void ResourceManager::UploadGroup(const std::string& groupName) { UploadGroupBy(groupName, &Texture::UploadGroup); }

void ResourceManager::UploadGroupInSteps(const std::string& groupName) {
    UploadGroupBy(groupName, &Texture::UploadGroupInSteps);
}

// Uses the same three stores as uploading, with the same report for a group that none of them
// knows.
void ResourceManager::ReleaseGroup(const std::string& groupName) {
    ContentLoad::TimePauser pauser;
    Registry& self = Self();
    self._rectangleTextures.ReleaseGroup(groupName);
    self._fileSequenceAnimations.ReleaseGroup(groupName);
    if (Texture::HasGroup(groupName)) {
        Texture::ReleaseGroup(groupName);  // reports and ignores a group not uploaded
    } else if (!self._rectangleTextures.HasGroup(groupName) && !self._fileSequenceAnimations.HasGroup(groupName)) {
        ReportFailure("Assertion failed", "_groupMembers.find(groupName) != _groupMembers.end()", __FILE__,
                      __LINE__);
    }
}

// Three cases record the file as a broken list, at most once per file name: no root (cannot be
// read), a root other than Resources (no resource list), or an empty Resources (lists nothing).
// Otherwise the names present before loading are kept, so each texture or animation id the load
// added gives its family to this file. emplace leaves a family already claimed by an earlier file
// with that file.
void ResourceManager::LoadResourceList(const std::string& fileName, const ObjectWeakPointer<XmlElement>& root) {
    Registry& self = Self();
    DrawingFault broken{fileName, "cannot be read"};
    if (root != NULL && root->NameRef() != "Resources") {
        root->MarkVisitedTree();
        PlayerNotice::TellFileFault(fileName, "the file begins with the element \"" +
                                                  PlayerNotice::ShownText(root->NameRef(), false) +
                                                  "\" where Resources belongs; nothing of it is read");
        broken.why = "is no resource list";
    } else if (root != NULL && root->GetFirstChildElement() == NULL) {
        root->MarkVisitedTree();
        PlayerNotice::TellFileFault(fileName, "the file lists nothing (its Resources is empty)");
        broken.why = "lists nothing";
    } else if (root != NULL) {
        // The families of the pictures it registers: a name of one of them that it does not list is its fault.
        std::set<std::string> known;
        for (const auto& texture : self._textures) known.insert(texture.first);
        for (const auto& animation : self._animations) known.insert(animation.first);
        LoadResources(root);
        const auto note = [&](const std::string& id) {
            if (known.count(id) == 0) self._families.emplace(FamilyOf(id), fileName);
        };
        for (const auto& texture : self._textures) note(texture.first);
        for (const auto& animation : self._animations) note(animation.first);
        // Names of one word have the empty family, which is never kept.
        self._families.erase(std::string());
        return;
    }
    const auto same = [&fileName](const DrawingFault& f) { return f.file == fileName; };
    if (std::find_if(self._brokenLists.begin(), self._brokenLists.end(), same) == self._brokenLists.end()) {
        self._brokenLists.push_back(broken);
    }
}

// A NULL root is recorded as a list that cannot be read.
void ResourceManager::LoadResourceFile(const std::string& fileName) {
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(fileName));
    LoadResourceList(fileName, document->GetRoot());
}

// A new id is registered and remembered, and an id already mirrored with the same object needs
// nothing. When an id now holds another object, as after replacing or aliasing a loaded id, the
// whole registry is rebuilt from the texture map.
void ResourceManager::MirrorTexture(const std::string& id) {
    Registry& self = Self();
    auto texture = self._textures.find(id);
    if (texture == self._textures.end()) return;
    auto mirrored = self._mirrored.find(id);
    if (mirrored == self._mirrored.end()) {
        TextureRegistry::Register(id, texture->second);
        self._mirrored[id] = texture->second.Get();
        return;
    }
    if (mirrored->second == texture->second.Get()) return;
    // The texture registry keeps the first of an id: fill it again.
    TextureRegistry::Clear();
    self._mirrored.clear();
    for (const auto& item : self._textures) {
        TextureRegistry::Register(item.first, item.second);
        self._mirrored[item.first] = item.second.Get();
    }
}

// The texture registry is cleared first, then the maps are released; pictures owned by
// sprite-sheet animations are released before their map releases the animations. Then animations,
// textures and templates are dropped, and the blame records are forgotten.
void ResourceManager::ReleaseAll() {
    Registry& self = Self();
    TextureRegistry::Clear();
    self._mirrored.clear();
    self._rectangleTextures.ReleaseAll();
    self._fileSequenceAnimations.ReleaseAll();
    // Private pictures of sprite-sheet animations leave the device too.
    self._oldAnimations.ForEach([](const std::string&, ResourceMap<OldAnimation>::Entry& entry) {
        if (entry.resource != nullptr && entry.resource->ownsTexture && entry.resource->texture != nullptr) {
            entry.resource->texture->Release();
        }
    });
    self._oldAnimations.ReleaseAll();
    while (!self._animations.empty()) {
        ObjectSmartPointer<Animation> animation = self._animations.begin()->second;
        self._animations.erase(self._animations.begin());
    }
    while (!self._textures.empty()) {
        ObjectSmartPointer<Texture> texture = self._textures.begin()->second;
        self._textures.erase(self._textures.begin());
    }
    while (!self._stringTemplates.empty()) self._stringTemplates.pop_back();
    self._brokenLists.clear();
    self._families.clear();
}
