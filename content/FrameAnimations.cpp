#include "content/FrameAnimations.h"

#include <algorithm>
#include <climits>

#include "content/ResourceManager.h"
#include "content/TemplateLib.h"
#include "core/Assert.h"
#include "core/Int.h"
#include "core/PlayerNotice.h"
#include "core/XmlDocument.h"
#include "core/XmlRead.h"
#include "shell/PartialTexture.h"
#include "shell/TextureFactory.h"

// OwningAnimation

void OwningAnimation::CheckFramesMade() {
    const int size = static_cast<int>(_textures.size());
    Assert(size > 0, "size-above-0");
}

void OwningAnimation::StartUsing() {
    Assert(_using.size() == 0);
    _using.clear();
    for (const ObjectSmartPointer<Texture>& texture : _textures) {
        _using.push_back(UsingPointer<Texture>(ObjectWeakPointer<Texture>(texture)));
    }
}

void OwningAnimation::StopUsing() {
    Assert(_using.size() > 0);
    _using.clear();
}

UsingPointer<Texture> OwningAnimation::GetFrame(int index) {
    Assert(_using.size() > 0);
    Assert(0 <= index && index < static_cast<int>(_using.size()));
    if (index < 0 || index >= static_cast<int>(_using.size())) return UsingPointer<Texture>();
    return _using[static_cast<std::size_t>(index)];
}

int OwningAnimation::size() {
    Assert(_using.size() > 0);
    return static_cast<int>(_textures.size());
}

std::string OwningAnimation::UnreadableFile() {
    if (_picture != NULL) return _picture->UnreadableFile();
    for (const ObjectSmartPointer<Texture>& texture : _textures) {
        const std::string file = texture->UnreadableFile();
        if (!file.empty()) return file;
    }
    return std::string();
}

// TextureSetAnimation

std::vector<std::string> TextureSetAnimation::FrameIds(int start, int step, int count) {
    std::size_t len = 0;
    for (int i = 0; i < count; ++i) {
        const int frameId = start + i * step;
        Assert(frameId >= 0);
        len = std::max(len, Int::ToString(frameId).length());
    }
    Assert(len > 0);
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) {
        std::string frameId = Int::ToString(start + i * step);
        while (frameId.length() < len) frameId = "0" + frameId;
        Assert(frameId.length() == len);
        result.push_back(frameId);
    }
    return result;
}

TextureSetAnimation::TextureSetAnimation(const ObjectWeakPointer<XmlElement>& xml) {
    const int start = xml->GetIntAttribute("start");
    Assert(start >= 0);
    const int step = xml->GetIntAttribute("step");
    Assert(step != 0, "step-not-0");
    const int count = xml->GetIntAttribute("count");
    Assert(count > 0);
    ObjectWeakPointer<XmlElement> textureXml = xml->GetFirstChildElement("texture");
    Assert(textureXml != NULL);
    if (textureXml == NULL) return;
    textureXml->MarkVisitedTree();
    for (const std::string& frameId : FrameIds(start, step, count)) {
        ObjectSmartPointer<XmlElement> copy(new XmlElement(textureXml));
        TemplateLib::DefineText(copy, "[frameId]", frameId);
        copy->ResetVisitedTree();
        ObjectSmartPointer<Texture> texture = TextureFactory::Create(copy);
        copy->CheckVisited();
        if (texture != NULL) _textures.push_back(texture);
    }
    CheckFramesMade();
}

// OneTextureAnimation

std::vector<Rect> OneTextureAnimation::Cells(int w, int h, int frameWidth, int frameHeight, int count) {
    std::vector<Rect> cells;
    if (frameWidth <= 0 || frameHeight <= 0) return cells;
    for (int y = h - frameHeight; y >= 0 && static_cast<int>(cells.size()) < count; y -= frameHeight) {
        for (int x = 0; x <= w - frameWidth && static_cast<int>(cells.size()) < count; x += frameWidth) {
            cells.push_back(Rect(x, y, frameWidth, frameHeight));
        }
    }
    return cells;
}

namespace {
// The picture's size: from its header when known, else read while the texture is in use.
Rect UsedRectangle(const ObjectSmartPointer<Texture>& texture) {
    // One that cannot be read was told of when it was tried.
    if (texture == NULL || !texture->UnreadableFile().empty()) return Rect();
    const Rect known = texture->GetKnownRectangle();
    if (known.width > 0 && known.height > 0) return known;
    UsingPointer<Texture> use{ObjectWeakPointer<Texture>(texture)};
    return texture->GetRectangle();
}

bool IsInside(const Rect& rect, const Rect& picture) {
    return rect.x >= 0 && rect.y >= 0 && rect.width <= picture.width - rect.x && rect.height <= picture.height - rect.y;
}

// A frame that lies outside its picture: a view beside the picture, which draws nothing.
ObjectSmartPointer<Texture> FrameBeside(const ObjectSmartPointer<Texture>& base, const Rect& picture, int width,
                                        int height) {
    return ObjectSmartPointer<Texture>(new PartialTexture(base, Rect(picture.width, picture.height, width, height)));
}

// Tells in words, once, that the picture is too small for the frames cut from it; a picture that
// could not be read at all was told of by its load.
void TellTooSmall(const std::string& picture, const Rect& size, const std::string& what) {
    if (size.width <= 0 || size.height <= 0) return;
    const std::string words = "the picture (" + std::to_string(size.width) + " x " + std::to_string(size.height) +
                              " pixels) is too small for its frames: " + what;
    ReportError(picture + ": " + words);
    PlayerNotice::TellFileFault(picture, words);
}
}  // namespace

OneTextureAnimation::OneTextureAnimation(const ObjectWeakPointer<XmlElement>& xml) {
    ObjectWeakPointer<XmlElement> textureXml = xml->GetFirstChildElement("texture");
    Assert(textureXml != NULL);
    const int frameWidth = xml->GetIntAttribute("frameWidth");
    Assert(frameWidth > 0);
    const int frameHeight = xml->GetIntAttribute("frameHeight");
    Assert(frameHeight > 0);
    const int count = xml->GetIntAttribute("count");
    Assert(count > 0);
    if (textureXml == NULL) return;
    ObjectSmartPointer<Texture> base = TextureFactory::Create(textureXml);
    if (base == NULL) return;
    _picture = base;
    Rect picture = UsedRectangle(base);
    if (!base->UnreadableFile().empty()) {
        // A picture that cannot be read (told by its load) still gets its frames, in a row, each
        // drawing nothing.
        picture = Rect(0, 0, static_cast<int>(std::min<long long>(INT_MAX, 1LL * frameWidth * count)), frameHeight);
    }
    const std::vector<Rect> cells = Cells(picture.width, picture.height, frameWidth, frameHeight, count);
    for (const Rect& cell : cells) _textures.push_back(ObjectSmartPointer<Texture>(new PartialTexture(base, cell)));
    const int made = static_cast<int>(cells.size());
    if (made < count && frameWidth > 0 && frameHeight > 0) {
        // A sheet that is a view of another texture has no file of its own.
        const std::string name = textureXml->HasAttribute("path")
                                     ? textureXml->GetStringAttribute("path")
                                     : "The animation \"" + xml->GetStringAttributeOrDef("id", "") + "\"";
        TellTooSmall(name, picture,
                     "it holds " + std::to_string(made) + " of the " + std::to_string(count) + " frames of " +
                         std::to_string(frameWidth) + " x " + std::to_string(frameHeight) +
                         " pixels cut from it; the others are drawn empty");
        for (int i = made; i < count; ++i) _textures.push_back(FrameBeside(base, picture, frameWidth, frameHeight));
        _emptyFrames = count - made;
    }
    if (!base->UnreadableFile().empty()) _emptyFrames = static_cast<int>(_textures.size());
    CheckFramesMade();
}

// PackedOneTextureAnimation

PackedOneTextureAnimation::PackedOneTextureAnimation(const ObjectWeakPointer<XmlElement>& xml) {
    ObjectWeakPointer<XmlElement> textureXml = xml->GetFirstChildElement("texture");
    Assert(textureXml != NULL);
    if (textureXml == NULL) return;
    const std::string path = textureXml->GetStringAttribute("path");
    const std::size_t dotPos = path.rfind('.');
    Assert(dotPos != std::string::npos);
    const std::string sideFile = (dotPos == std::string::npos ? path : path.substr(0, dotPos)) + ".xml";
    ObjectSmartPointer<Texture> base = TextureFactory::Create(textureXml);
    if (base == NULL) return;
    _picture = base;
    Rect picture = UsedRectangle(base);
    const bool unreadable = !base->UnreadableFile().empty();
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(sideFile));
    ObjectWeakPointer<XmlElement> root = document->GetRoot();
    if (root == NULL) return;
    root->MarkVisited();
    const int count = root->GetIntAttribute("count");
    Assert(count > 0);
    if (unreadable) {
        // A picture that cannot be read (told by its load) still gets its frames, of the side
        // file's sizes, each drawing nothing.
        for (ObjectWeakPointer<XmlElement> frame = root->GetFirstChildElement("frame"); frame != NULL;
             frame = frame->GetNextElement("frame")) {
            picture.width = std::max(picture.width, frame->GetIntAttributeOrDef("x", 0) + frame->GetIntAttributeOrDef("width", 0));
            picture.height = std::max(picture.height, frame->GetIntAttributeOrDef("y", 0) + frame->GetIntAttributeOrDef("height", 0));
        }
    }
    int i = 0;
    int outside = 0;
    for (ObjectWeakPointer<XmlElement> frame = root->GetFirstChildElement("frame"); frame != NULL;
         frame = frame->GetNextElement("frame"), ++i) {
        const int x = frame->GetIntAttribute("x");
        const int y = frame->GetIntAttribute("y");
        const int width = frame->GetIntAttribute("width");
        const int height = frame->GetIntAttribute("height");
        const int frameWidth = frame->GetIntAttribute("frameWidth");
        const int frameHeight = frame->GetIntAttribute("frameHeight");
        const int innerX = frame->GetIntAttribute("innerX");
        const int innerY = frame->GetIntAttribute("innerY");
        const Rect rect(x, picture.height - y - height, width, height);
        const bool isInside = IsInside(rect, picture);
        outside += isInside ? 0 : 1;
        const ObjectSmartPointer<Texture> part = isInside ? ObjectSmartPointer<Texture>(new PartialTexture(base, rect))
                                                          : FrameBeside(base, picture, width, height);
        _textures.push_back(ObjectSmartPointer<Texture>(new TransparentExtensionTexture(
            part, Rect(innerX, frameHeight - innerY - height, width, height), Rect(0, 0, frameWidth, frameHeight))));
    }
    _emptyFrames = unreadable ? i : outside;
    if (outside > 0) {
        TellTooSmall(path, picture,
                     std::to_string(outside) + " of the " + std::to_string(i) + " frames that " + sideFile +
                         " places in it lie outside it; they are drawn empty");
    }
    Assert(i == count, "i-is-count");
    root->CheckVisited();
    CheckFramesMade();
}

// SubsetAnimation

SubsetAnimation::SubsetAnimation(const ObjectWeakPointer<XmlElement>& xml) {
    _base = ResourceManager::GetAnimation(xml->GetStringAttribute("base"));
    _start = xml->GetIntAttribute("start");
    Assert(_start >= 0);
    _count = xml->GetIntAttribute("count");
    Assert(_count > 0);
}

void SubsetAnimation::StartUsing() {
    Assert(_using == NULL);
    _using = UsingPointer<Animation>(_base);
}

void SubsetAnimation::StopUsing() {
    Assert(_using != NULL);
    _using = UsingPointer<Animation>();
}

UsingPointer<Texture> SubsetAnimation::GetFrame(int index) {
    Assert(0 <= index && index < _count);
    if (_using == NULL || index < 0 || index >= _count) return UsingPointer<Texture>();
    return _using->GetFrame(_start + index);
}

int SubsetAnimation::size() {
    Assert(_using != NULL);
    return _count;
}

std::string SubsetAnimation::UnreadableFile() { return _base == NULL ? std::string() : _base->UnreadableFile(); }

// CutJoinAnimation

CutJoinAnimation::CutJoinAnimation(const ObjectWeakPointer<XmlElement>& xml) {
    for (ObjectWeakPointer<XmlElement> partXml = xml->GetFirstChildElement("part"); partXml != NULL;
         partXml = partXml->GetNextElement("part")) {
        Part part;
        part.base = ResourceManager::GetAnimation(partXml->GetStringAttribute("base"));
        part.start = partXml->GetIntAttribute("start");
        Assert(part.start >= 0);
        part.count = partXml->GetIntAttribute("count");
        Assert(part.count > 0);
        _parts.push_back(part);
    }
    Assert(_parts.size() > 0);
}

void CutJoinAnimation::StartUsing() {
    Assert(_using.size() == 0);
    _using.clear();
    for (const Part& part : _parts) {
        if (part.base == NULL) continue;  // reported when it was looked up
        UsingPointer<Animation> base(part.base);
        const int baseSize = base->size();
        for (int k = part.start; k < part.start + part.count; ++k) {
            Assert(0 <= k && k < baseSize);
            if (0 <= k && k < baseSize) _using.push_back(base->GetFrame(k));
        }
    }
    Assert(_using.size() > 0);
}

void CutJoinAnimation::StopUsing() {
    Assert(_using.size() > 0);
    _using.clear();
}

UsingPointer<Texture> CutJoinAnimation::GetFrame(int index) {
    Assert(0 <= index && index < (int)_using.size());
    if (index < 0 || index >= static_cast<int>(_using.size())) return UsingPointer<Texture>();
    return _using[static_cast<std::size_t>(index)];
}

int CutJoinAnimation::size() {
    Assert(_using.size() > 0);
    return static_cast<int>(_using.size());
}

std::string CutJoinAnimation::UnreadableFile() {
    for (const Part& part : _parts) {
        const std::string file = part.base == NULL ? std::string() : part.base->UnreadableFile();
        if (!file.empty()) return file;
    }
    return std::string();
}

ObjectSmartPointer<Animation> CreateAnimation(const ObjectWeakPointer<XmlElement>& xml) {
    const std::string name = xml->GetName();
    if (name == "SubsetAnimation") return ObjectSmartPointer<Animation>(new SubsetAnimation(xml));
    if (name == "TextureSetAnimation") return ObjectSmartPointer<Animation>(new TextureSetAnimation(xml));
    if (name == "OneTextureAnimation") return ObjectSmartPointer<Animation>(new OneTextureAnimation(xml));
    if (name == "PackedOneTextureAnimation") return ObjectSmartPointer<Animation>(new PackedOneTextureAnimation(xml));
    if (name == "CutJoinAnimation") return ObjectSmartPointer<Animation>(new CutJoinAnimation(xml));
    Assert(false);
    return ObjectSmartPointer<Animation>();
}
