// The resource list readers of the resource manager: one per section of a "Resources" element.
#include "content/FrameAnimations.h"
#include "content/ResourceListDirectory.h"
#include "content/ResourceManager.h"
#include "content/ResourceManagerServices.h"
#include "content/Template.h"
#include "content/TemplateLib.h"
#include "core/Assert.h"
#include "core/Bool.h"
#include "core/FileWrapper.h"
#include "core/String.h"
#include "shell/BitmapFont.h"
#include "shell/RenderDeviceFonts.h"
#include "shell/SoundSystem.h"
#include "shell/TextureFactory.h"

namespace {
using Element = ObjectWeakPointer<XmlElement>;

// The child elements of a section, each announced to the entry observer before it is read.
template <class F>
void ForEachEntry(const Element& section, F f) {
    // Every child element is visited whatever its name. The observer hears of each one before the
    // reader runs, so anything reported while reading is tied to that entry.
    for (Element child = section->GetFirstChildElement(); child != NULL; child = child->GetNextElement()) {
        ContentLoad::EntryStarted(child);
        f(child);
    }
}
}  // namespace

// Reads one Resources tree. Section readers run in document order, so a later section can alias or
// replace what an earlier one registered. Visited marks are cleared over the whole tree first, so
// the final check concerns only this pass. LoadForEachFile calls back in here with a copy of its
// template, which is a tree of its own.
void ResourceManager::LoadResources(const ObjectWeakPointer<XmlElement>& root) {
    Assert(root != NULL);
    if (root == NULL) return;
    root->ResetVisitedTree();
    root->MarkVisited();
    Assert(root->GetName() == "Resources");
    for (Element section = root->GetFirstChildElement(); section != NULL; section = section->GetNextElement()) {
        ContentLoad::EntryStarted(section);
        const std::string name = section->GetName();
        if (name == "Fonts") {
            LoadFonts(section);
        } else if (name == "Textures") {
            LoadTextures(section);
        } else if (name == "Animations") {
            LoadAnimations(section);
        } else if (name == "Music") {
            LoadMusic(section);
        } else if (name == "Sounds") {
            LoadSounds(section);
        } else if (name == "Strings") {
            LoadStrings(section);
        } else if (name == "ForEachFile") {
            LoadForEachFile(section);
        } else if (name == "Textures2D") {
            LoadTextures2D(section);
        } else if (name == "FrameAnimations") {
            LoadFrameAnimations(section);
        } else if (name == "OldAnimations") {
            LoadOldAnimations(section);
        } else {
            // An unknown section asserts and is read no further; its element stays unvisited for
            // the check below.
            Assert(false);
        }
    }
    // The root becomes the current entry again before the check, rather than the last entry of the
    // last section.
    ContentLoad::EntryStarted(root);
    root->CheckVisited();
    // Reported once: the tree's destruction must not report the unread parts again.
    root->MarkVisitedTree();
}

// Each entry is a font that either names another font through aliasOf or is built from name, track
// and spaceSize; a missing spaceSize gives -1. Only built fonts count as a load step.
void ResourceManager::LoadFonts(const ObjectWeakPointer<XmlElement>& section) {
    ForEachEntry(section, [](const Element& fontXml) {
        Assert(fontXml->GetName() == "font");
        const std::string name = fontXml->GetStringAttribute("name");
        // An alias registers only the name and stops here, so track and spaceSize of an alias
        // entry are never read.
        if (fontXml->HasAttribute("aliasOf")) {
            Render::fonts.AddFontAlias(name, fontXml->GetStringAttribute("aliasOf"));
            return;
        }
        const int track = fontXml->GetIntAttribute("track");
        const int spaceSize = fontXml->GetIntAttributeOrDef("spaceSize", -1);
        Render::fonts.AddFont(BitmapFont(name, track, spaceSize));
        ContentLoad::Step();
    });
}

// Only children named texture are read and announced; other children of the section are passed
// over. A repeated id is reported but still loaded, so the later entry wins. Every texture that
// lands in the map is mirrored into the texture registry right away.
void ResourceManager::LoadTextures(const ObjectWeakPointer<XmlElement>& section) {
    auto& textures = Self()._textures;
    for (Element textureXml = section->GetFirstChildElement("texture"); textureXml != NULL;
         textureXml = textureXml->GetNextElement("texture")) {
        ContentLoad::EntryStarted(textureXml);
        const std::string id = textureXml->GetStringAttribute("id");
        if (textures.find(id) != textures.end()) ReportError("Texture '" + id + "' already loaded");
        if (textureXml->HasAttribute("aliasOf")) {
            const std::string aliasOf = textureXml->GetStringAttribute("aliasOf");
            Assert(textures.find(aliasOf) != textures.end(), "textures-find-alias-of-not-textures-end");
            // An alias of nothing registers nothing.
            if (textures.find(aliasOf) != textures.end()) {
                textures[id] = textures[aliasOf];
                MirrorTexture(id);
            }
            continue;
        }
        // Attributes of the section act as settings for every texture entry. Each is copied onto
        // the entry before the texture is built, overwriting the entry's own value of the same
        // name. Each is also marked visited so the check does not flag it.
        for (ObjectWeakPointer<XmlAttribute> a = section->GetFirstAttribute(); a != NULL; a = a->GetNextAttribute()) {
            a->MarkVisited();
            const std::string attributeName = a->GetName();
            Assert(!textureXml->HasAttribute(attributeName), "not-texture-xml-has-attribute-name");
            if (textureXml->HasAttribute(attributeName)) {
                textureXml->ReplaceAttribute(attributeName, a->GetValue());
            } else {
                textureXml->AddAttribute(ObjectSmartPointer<XmlAttribute>(new XmlAttribute(attributeName, a->GetValue())));
            }
        }
        // For these two ids a missing file is no error: the entry is marked read and nothing is
        // registered, though it still counts as a step.
        if ((id == "vrn_logo_active" || id == "vrn_logo_normal") &&
            !FileExists(textureXml->GetStringAttribute("path"))) {
            textureXml->MarkVisitedTree();  // an optional picture that is not there
        } else {
            ObjectSmartPointer<Texture> texture = TextureFactory::Create(textureXml);
            // The replaced texture leaves the map before it goes.
            ObjectSmartPointer<Texture> old = textures[id];
            textures[id] = texture;
            // Mirrored after the map holds the new texture, so a replaced id makes MirrorTexture
            // refill the registry.
            MirrorTexture(id);
        }
        ContentLoad::Step();
    }
}

// Every child is read as an animation whatever its name. A repeated id is reported; when
// CreateAnimation yields NULL, an earlier animation of that id stays registered. Each entry counts
// as a step either way.
void ResourceManager::LoadAnimations(const ObjectWeakPointer<XmlElement>& section) {
    auto& animations = Self()._animations;
    ForEachEntry(section, [&animations](const Element& animationXml) {
        const std::string id = animationXml->GetStringAttribute("id");
        if (animations.find(id) != animations.end()) ReportError("Animation '" + id + "' already loaded");
        ObjectSmartPointer<Animation> animation = CreateAnimation(animationXml);
        if (animation != NULL) {
            // As with textures, old keeps the replaced animation alive until the new one is in the
            // map.
            ObjectSmartPointer<Animation> old = animations[id];
            animations[id] = animation;
        }
        ContentLoad::Step();
    });
}

// Each track is handed to the sound system with its id, tag and path; an untagged track goes to
// the Common tag. Tracks count no load steps.
void ResourceManager::LoadMusic(const ObjectWeakPointer<XmlElement>& section) {
    ForEachEntry(section, [](const Element& trackXml) {
        Assert(trackXml->GetName() == "track");
        const std::string id = trackXml->GetStringAttribute("id");
        const std::string path = trackXml->GetStringAttribute("path");
        const std::string tag = trackXml->GetStringAttributeOrDef("tag", "Common");
        Sound::soundSystem.AddTrack(id, tag, path);
    });
}

// An aliasOf entry is accepted under any element name; other entries must be sample or sampleEx. A
// sampleEx adds a volume and takes pan -101 and panFactor 1 when these are absent. Sounds count no
// load steps.
void ResourceManager::LoadSounds(const ObjectWeakPointer<XmlElement>& section) {
    ForEachEntry(section, [](const Element& sampleXml) {
        const std::string id = sampleXml->GetStringAttribute("id");
        if (sampleXml->HasAttribute("aliasOf")) {
            sampleXml->MarkVisited();
            Sound::soundSystem.AddSampleAlias(id, sampleXml->GetStringAttribute("aliasOf"));
            return;
        }
        const std::string name = sampleXml->GetName();
        if (name != "sample" && name != "sampleEx") {
            Assert(false);
            return;
        }
        const std::string path = sampleXml->GetStringAttribute("path");
        const int mix = sampleXml->GetIntAttribute("mix");
        if (name == "sampleEx") {
            const int volume = sampleXml->GetIntAttribute("volume");
            const int pan = sampleXml->GetIntAttributeOrDef("pan", -101);
            const float panFactor = sampleXml->GetFloatAttributeOrDef("panFactor", 1.0f);
            Sound::soundSystem.AddSampleEx(id, path, mix, volume, pan, panFactor);
        } else {
            Sound::soundSystem.AddSample(id, path, mix);
        }
    });
}

// A string element maps a name to a value; a repeated name is reported and then overwritten. A div
// element becomes a Template kept in the registry, which drops its templates before anything else
// when it goes.
void ResourceManager::LoadStrings(const ObjectWeakPointer<XmlElement>& section) {
    Registry& self = Self();
    ForEachEntry(section, [&self](const Element& stringXml) {
        const std::string name = stringXml->GetName();
        if (name == "string") {
            const std::string stringName = stringXml->GetStringAttribute("name");
            const std::string value = stringXml->GetStringAttribute("value");
            if (self._strings.find(stringName) != self._strings.end()) {
                ReportError("String resource '" + stringName + "' already loaded");
            }
            self._strings[stringName] = value;
        } else if (name == "div") {
            self._stringTemplates.push_back(ObjectSmartPointer<Template>(new Template(stringXml)));
        } else {
            Assert(false);
        }
    });
}

// Builds one Resources tree per file of a directory from the section's first child, which
// therefore must itself be a Resources element. The listing filters entries by their directory and
// hidden attribute bits. Names are lowered first: Wood_Plank.PNG gives name wood_plank and ext
// png, and a name without a dot gives the whole lowered name for both. Each filled copy is checked
// for full instantiation and loaded like a file of its own.
void ResourceManager::LoadForEachFile(const ObjectWeakPointer<XmlElement>& section) {
    const std::string directory = section->GetStringAttribute("directory");
    const std::vector<std::string> files = DirectoryListing::GetFileNames(
        directory + "\\*",
        FileAttributesCondition(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, 0));
    Assert(files.size() != 0, "files-size-not-0");
    Element templateXml = section->GetFirstChildElement();
    Assert(templateXml != NULL);
    if (templateXml == NULL) return;
    // The template itself is never loaded; marking it read keeps the check of the outer tree from
    // reporting it.
    templateXml->MarkVisitedTree();
    for (const std::string& file : files) {
        const std::string lower = ToLower(file);
        const std::size_t extPos = lower.rfind('.');
        Assert(extPos != std::string::npos);
        const std::string name = extPos == std::string::npos ? lower : lower.substr(0, extPos);
        const std::string ext = extPos == std::string::npos ? lower : lower.substr(extPos + 1);
        ObjectSmartPointer<XmlElement> copy(new XmlElement(templateXml));
        TemplateLib::DefineText(copy, "[directory]", directory);
        TemplateLib::DefineText(copy, "[name]", name);
        TemplateLib::DefineText(copy, "[ext]", ext);
        TemplateLib::CheckFullyInstantiated(copy);
        LoadResources(copy);
        // The inner load left its own root as the current entry, so the section is announced again
        // for the next file.
        ContentLoad::EntryStarted(section);
    }
}

// Each entry makes a RectangleTexture whose info is read from path at once. needInMemory defaults
// to true, and only then is opacityLevel read: it defaults to 128 and is asserted to lie within 0
// to 256. The texture is added under id, path and group (default Common), and is uploaded now only
// if the map accepted it and upload is not false.
void ResourceManager::LoadTextures2D(const ObjectWeakPointer<XmlElement>& section) {
    auto& map = Self()._rectangleTextures;
    ForEachEntry(section, [&map](const Element& textureXml) {
        const std::string id = textureXml->GetStringAttribute("id");
        RectangleTexture* res = new RectangleTexture();
        res->LoadInfo(textureXml->GetStringAttribute("path"));
        res->_needInMemory = textureXml->GetBoolAttributeOrDef("needInMemory", true);
        if (res->_needInMemory) {
            res->_opacityLevel = textureXml->GetIntAttributeOrDef("opacityLevel", 128);
            Assert(0 <= res->_opacityLevel && res->_opacityLevel <= 256, "0-upto-res-opacity-level-and-res");
        }
        Assert(res != NULL);
        const std::string path = textureXml->GetStringAttribute("path");
        const bool upload = textureXml->GetBoolAttributeOrDef("upload", true);
        const std::string group = textureXml->GetStringAttributeOrDef("group", "Common");
        if (map.Add(std::make_pair(id, res), path, group) && upload) map.Upload(id);
    });
}

// Each entry makes a FileSequenceAnimation with one empty frame texture per key. The frames are
// read from files only when the map uploads the animation, which happens at once unless upload is
// false.
void ResourceManager::LoadFrameAnimations(const ObjectWeakPointer<XmlElement>& section) {
    auto& map = Self()._fileSequenceAnimations;
    ForEachEntry(section, [&map](const Element& animationXml) {
        const std::string id = animationXml->GetStringAttribute("id");
        FileSequenceAnimation* res = new FileSequenceAnimation(
            animationXml->GetStringAttribute("path"), animationXml->GetStringAttribute("prefix"),
            animationXml->GetStringAttribute("format"), animationXml->GetIntAttribute("keys"),
            animationXml->GetIntAttribute("start"), animationXml->GetIntAttribute("step"),
            animationXml->GetBoolAttributeOrDef("needTexturesInMemory", false));
        Assert(res != NULL);
        const std::string path = animationXml->GetStringAttribute("path");
        const bool upload = animationXml->GetBoolAttributeOrDef("upload", true);
        const std::string group = animationXml->GetStringAttributeOrDef("group", "Common");
        if (map.Add(std::make_pair(id, res), path, group) && upload) map.Upload(id);
    });
}

// Each entry builds a sprite-sheet animation whose frames are cells of one picture. A texture name
// beginning with # names a shared 2D texture by the rest of the name. Any other name is a path,
// read and uploaded into a picture of the animation's own, which it deletes along with itself.
// Entries join the map with path None and group Common.
void ResourceManager::LoadOldAnimations(const ObjectWeakPointer<XmlElement>& section) {
    Registry& self = Self();
    ForEachEntry(section, [&self](const Element& animationXml) {
        const std::string id = animationXml->GetStringAttribute("id");
        OldAnimation* res = new OldAnimation();
        const std::string textureName = animationXml->GetStringAttribute("texture");
        if (!textureName.empty() && textureName[0] == '#') {
            res->texture = GetRectangleTexture(textureName);
            // The shared picture is made resident through its registry entry, never twice.
            self._rectangleTextures.Upload(textureName.substr(1));
        } else {
            res->texture = GetRectangleTexture(textureName);
            res->ownsTexture = true;
        }
        // frames is read before playback for two reasons: count must be set before first and last
        // are checked against it, and playback starts from first or last.
        Element frames = animationXml->GetFirstChildElement("frames");
        if (frames != NULL) {
            res->width = frames->GetIntAttribute("width");
            res->height = frames->GetIntAttribute("height");
            res->_iFramesCount = frames->GetIntAttribute("count");
            res->SetLastFrame(frames->GetIntAttribute("last"));
            res->SetFirstFrame(frames->GetIntAttribute("first"));
        }
        Element playback = animationXml->GetFirstChildElement("playback");
        if (playback != NULL) {
            const int fps = playback->GetIntAttribute("fps");
            Assert(fps > 0);
            // Example: fps 25 gives a frame time of 0.04 seconds; a non-positive fps gives 0.
            res->frameTime = fps > 0 ? 1.0f / static_cast<float>(fps) : 0.0f;
            res->play = Bool::ParseZeroOne(playback->GetStringAttribute("play"));
            if (Bool::ParseZeroOne(playback->GetStringAttribute("loop"))) res->flags |= OldAnimation::FLAG_LOOP;
            // Forward play starts at the first frame and moves up. Otherwise the backward flag is
            // set and play starts at the last frame and moves down.
            if (Bool::ParseZeroOne(playback->GetStringAttribute("forward"))) {
                res->direction = 1;
                res->currentFrame = res->first;
            } else {
                res->flags |= OldAnimation::FLAG_BACKWARD;
                res->direction = -1;
                res->currentFrame = res->last;
            }
            if (Bool::ParseZeroOne(playback->GetStringAttribute("pingpong"))) res->flags |= OldAnimation::FLAG_PINGPONG;
        }
        // Frame size is a share of the picture: 64 by 32 frames on a 256 by 128 picture give 0.25
        // by 0.25. Without a known picture size these stay as they were.
        if (res->texture != nullptr && res->texture->_textureWidth > 0 && res->texture->_textureHeight > 0) {
            res->frameWidth = static_cast<float>(res->width) / static_cast<float>(res->texture->_textureWidth);
            res->frameHeight = static_cast<float>(res->height) / static_cast<float>(res->texture->_textureHeight);
        }
        Assert(res != NULL);
        self._oldAnimations.Add(std::make_pair(id, res), "None", "Common");
    });
}
