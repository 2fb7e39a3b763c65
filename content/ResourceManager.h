#pragma once
// The one registry of content by name: textures, frame animations, texts, the older picture and
// animation kinds, and the "div" templates of string lists. Fonts go to the render device and
// sounds to the sound system. Filled by resource lists, loaded and released in named groups.

#include <map>
#include <string>
#include <vector>

#include "content/Animation.h"
#include "content/ResourceListOldKinds.h"
#include "content/ResourceMap.h"
#include "core/ObjectSmartPointer.h"
#include "core/XmlElement.h"
#include "shell/Texture.h"

class Template;

class ResourceManager {
public:
    // Lookups: an unknown name is reported as an Error and gives an empty result.
    static ObjectWeakPointer<Texture> GetTexture(const std::string& id);
    static ObjectWeakPointer<Animation> GetAnimation(const std::string& id);
    static UsingPointer<Animation> UseAnimation(const std::string& id);
    static std::string GetString(const std::string& name);
    // A texture id, or "animation_frame:" + animation id + "/" + frame (negative: from the last).
    static UsingPointer<Texture> GetTextureOrFrame(const std::string& textureId);
    // "#" + id: the registered 2D texture; any other name: a new texture from that file, owned by the caller.
    static RectangleTexture* GetRectangleTexture(const std::string& name);
    static FileSequenceAnimation* GetFileSequenceAnimation(const std::string& id);

    // What keeps the picture named by an animation id, a texture id or a frame's id (as
    // GetTextureOrFrame takes it) from being drawn whole: the animation's fault (Animation::Fault),
    // a texture's file that cannot be read (its pixels read now when readPixels,
    // Texture::CheckPixels) or that is lower than minHeight pixels; for a name that no list
    // registered, the list that should list it (MissingFault, else KinFault). Else none.
    static DrawingFault PictureFault(const std::string& id, bool readPixels, int minHeight = 0);
    // The resource list that should list a name no list registered (not reported): a list that
    // registered pictures of its family, the words before its last one ("fish_goldfish_" of
    // "fish_goldfish_side"), which "does not list" it; else the first list that "cannot be read",
    // "is no resource list" or "lists nothing". None when there is no such list: the name is
    // nobody's (a record's own fault).
    static DrawingFault MissingFault(const std::string& id);
    // For a name of the player's goods that MissingFault finds nobody's (a whole kind left out of its
    // list, "fish_goldfish_" of "fish_goldfish_side"): the list that registered the family sharing
    // the most leading words with it ("fish_neon_"), which "does not list" it. None when no family
    // shares a word.
    static DrawingFault KinFault(const std::string& id);
    // Has the pixels of the picture named so that no load has read yet decoded on the side for a
    // PictureFault with readPixels soon to come; false when there are none to read.
    static bool AskPicturePixels(const std::string& id);

    static bool HasTexture(const std::string& id);
    static bool HasAnimation(const std::string& id);
    static bool HasString(const std::string& name);
    static std::vector<std::string> GetTextureIds();
    static std::vector<std::string> GetAnimationIds();

    // The 2D textures, file-sequence animations and textures of the named load group.
    static void UploadGroup(const std::string& groupName);
    static void ReleaseGroup(const std::string& groupName);
    // As UploadGroup, but the textures of the group get their use a few at a time after the
    // frames that follow (Texture::GiveGroupUses); its 2D textures and animations load at once.
    static void UploadGroupInSteps(const std::string& groupName);

    // Resource lists. A list's root is empty when the file could not be read (told by its reader);
    // a root of another element than Resources is told and not read, one that holds nothing is
    // told: such a list is remembered for the names it would have registered, and a list read for
    // the families of the pictures it registered (MissingFault). A name looked up that a list should
    // list is told as that list's fault, in the log and once a run for each screen (control tree)
    // that goes without it, where the player sees it; any other missing name is an error.
    static void LoadResources(const ObjectWeakPointer<XmlElement>& root);
    static void LoadResourceList(const std::string& fileName, const ObjectWeakPointer<XmlElement>& root);
    static void LoadResourceFile(const std::string& fileName);

    // At shutdown, before the render device goes: every device texture given back, the
    // registries of textures, animations, templates and older kinds emptied. Texts stay.
    static void ReleaseAll();
    // Every text forgotten (tests: a case starts without the texts of the cases before it).
    static void ForgetStrings();

    // The registries, for the readers and tests.
    static ResourceMap<RectangleTexture>& RectangleTextures();
    static ResourceMap<FileSequenceAnimation>& FileSequenceAnimations();
    static ResourceMap<OldAnimation>& OldAnimations();

private:
    static void LoadFonts(const ObjectWeakPointer<XmlElement>& section);
    static void LoadTextures(const ObjectWeakPointer<XmlElement>& section);
    static void LoadAnimations(const ObjectWeakPointer<XmlElement>& section);
    static void LoadMusic(const ObjectWeakPointer<XmlElement>& section);
    static void LoadSounds(const ObjectWeakPointer<XmlElement>& section);
    static void LoadStrings(const ObjectWeakPointer<XmlElement>& section);
    static void LoadForEachFile(const ObjectWeakPointer<XmlElement>& section);
    static void LoadTextures2D(const ObjectWeakPointer<XmlElement>& section);
    static void LoadFrameAnimations(const ObjectWeakPointer<XmlElement>& section);
    static void LoadOldAnimations(const ObjectWeakPointer<XmlElement>& section);
    // Keeps the texture system's registry (partial textures find their base there) equal to _textures.
    static void MirrorTexture(const std::string& id);
    // The animation or else the texture that a picture's id names (as PictureFault takes it), or none.
    static void FindPicture(const std::string& id, Animation*& animation, Texture*& texture);
    // A lookup of a name that no list registered ("Texture 'x'"): see LoadResources.
    static void ReportMissing(const std::string& what, const std::string& id);

    struct Registry {
        ResourceMap<RectangleTexture> _rectangleTextures;
        ResourceMap<FileSequenceAnimation> _fileSequenceAnimations;
        ResourceMap<OldAnimation> _oldAnimations;
        std::map<std::string, std::string> _strings;
        std::map<std::string, ObjectSmartPointer<Texture>> _textures;
        std::map<std::string, ObjectSmartPointer<Animation>> _animations;
        std::vector<ObjectSmartPointer<Template>> _stringTemplates;
        std::map<std::string, const Texture*> _mirrored;
        // The lists that registered nothing, with why; the list that registered the first picture
        // of each family.
        std::vector<DrawingFault> _brokenLists;
        std::map<std::string, std::string> _families;
        ~Registry();
    };
    static Registry& Self();
};
