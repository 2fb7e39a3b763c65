/*
 * Builds frame animations from XML. The owning kinds make one texture per frame: from a numbered
 * texture template, from a grid cut from one picture, or from a packed picture laid out by a side
 * XML file. The subset and cut-join kinds borrow frames from animations looked up by name. Use is
 * bracketed: StartUsing takes use of the frames, GetFrame and size expect that to have happened,
 * and StopUsing lets them go. Frames that cannot be cut from their picture become views beside it
 * that draw nothing. They are counted as empty and reported once in words, and Fault reports
 * unreadable files or a broken layout later. CreateAnimation picks the kind by element name.
 */
#include "content/FrameAnimations.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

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
    // Only asserts; a kind that made no frames is reported, not stopped.
    const int size = static_cast<int>(_textures.size());
    Assert(size > 0, "size-above-0");
}

void OwningAnimation::StartUsing() {
    // The clear after the assert keeps exactly one entry per texture even if StartUsing is called
    // twice, so _using[i] always matches _textures[i].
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

// Before StartUsing _using is empty, so every index takes the range check below and gives an empty
// pointer.
UsingPointer<Texture> OwningAnimation::GetFrame(int index) {
    Assert(_using.size() > 0);
    Assert(0 <= index && index < static_cast<int>(_using.size()));
    if (index < 0 || index >= static_cast<int>(_using.size())) return UsingPointer<Texture>();
    return _using[static_cast<std::size_t>(index)];
}

// Returns the texture count, which equals the _using count between StartUsing and StopUsing.
int OwningAnimation::size() {
    Assert(_using.size() > 0);
    return static_cast<int>(_textures.size());
}

// Checks in order: a layout fault, then the cut picture, then each separate texture. The lambda
// returns a file name, empty when that texture has no problem.
DrawingFault OwningAnimation::Fault(bool readPixels) {
    if (!_layoutFault.IsNone()) return _layoutFault;
    const auto unreadable = [readPixels](Texture& texture) {
        return readPixels ? texture.CheckPixels() : texture.UnreadableFile();
    };
    if (_picture != NULL) {
        const std::string file = unreadable(*_picture);
        if (!file.empty()) return DrawingFault{file, "cannot be read"};
        // Reached only when the picture passed the read check, so empty frames here are cells that
        // did not fit on it.
        if (GetEmptyFrameCount() > 0) return DrawingFault{_picture->FileName(), "is too small for its frames"};
        return DrawingFault();
    }
    for (const ObjectSmartPointer<Texture>& texture : _textures) {
        const std::string file = unreadable(*texture);
        if (!file.empty()) return DrawingFault{file, "cannot be read"};
    }
    return DrawingFault();
}

bool OwningAnimation::AskPixels() {
    if (_picture != NULL) return _picture->AskPixels();
    bool asked = false;
    // The call comes before "|| asked" so that every texture is asked, even after one already
    // returned true.
    for (const ObjectSmartPointer<Texture>& texture : _textures) asked = texture->AskPixels() || asked;
    return asked;
}

// TextureSetAnimation

std::vector<std::string> TextureSetAnimation::FrameIds(int start, int step, int count) {
    // The first pass finds the longest decimal id. For example, start 8, step 1, count 3 gives 8,
    // 9 and 10, so the length is 2 and the ids are "08", "09" and "10".
    std::size_t len = 0;
    for (int i = 0; i < count; ++i) {
        const int frameId = start + i * step;
        Assert(frameId >= 0);
        len = std::max(len, Int::ToString(frameId).length());
    }
    Assert(len > 0);
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) {
        // A negative step counts down; start 10, step -5, count 3 gives "10", "05" and "00".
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
    // The template itself is never given to the factory, only its copies, so it is marked visited
    // to keep its attributes from being reported as unused.
    textureXml->MarkVisitedTree();
    for (const std::string& frameId : FrameIds(start, step, count)) {
        // A fresh copy per frame keeps the "[frameId]" substitution from changing the template for
        // later frames.
        ObjectSmartPointer<XmlElement> copy(new XmlElement(textureXml));
        TemplateLib::DefineText(copy, "[frameId]", frameId);
        // Resetting after the substitution makes the following CheckVisited reflect only what
        // TextureFactory::Create read from this copy.
        copy->ResetVisitedTree();
        ObjectSmartPointer<Texture> texture = TextureFactory::Create(copy);
        copy->CheckVisited();
        // Textures the factory could not make are left out, so there can be fewer frames than
        // count; CheckFramesMade asserts at least one.
        if (texture != NULL) _textures.push_back(texture);
    }
    CheckFramesMade();
}

// OneTextureAnimation

std::vector<Rect> OneTextureAnimation::Cells(int w, int h, int frameWidth, int frameHeight, int count) {
    // Frames are cut in rows from the top, y counting up. For example, a 100 x 64 picture with 32
    // x 32 frames and count 5 gives y 32 with x 0, 32 and 64, then y 0 with x 0 and 32.
    std::vector<Rect> cells;
    // Frame sizes of zero or below would keep the loops from advancing, so they give no cells.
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
    // A size known from the header needs no use of the texture.
    const Rect known = texture->GetKnownRectangle();
    if (known.width > 0 && known.height > 0) return known;
    // Takes use only for this read; the use ends after the return value has been computed.
    UsingPointer<Texture> use{ObjectWeakPointer<Texture>(texture)};
    return texture->GetRectangle();
}

bool IsInside(const Rect& rect, const Rect& picture) {
    // Compares against the room left after the offset, so x + width is never formed and cannot
    // overflow. In a 64 x 64 picture, (32, 0, 32, 32) is inside, while (48, 0, 32, 32) is not,
    // since 32 > 16.
    return rect.x >= 0 && rect.y >= 0 && rect.width <= picture.width - rect.x && rect.height <= picture.height - rect.y;
}

// A frame that lies outside its picture: a view beside the picture, which draws nothing.
ObjectSmartPointer<Texture> FrameBeside(const ObjectSmartPointer<Texture>& base, const Rect& picture, int width,
                                        int height) {
    // The view starts at the picture's far corner (its width and height), so it lies wholly past
    // the picture.
    return ObjectSmartPointer<Texture>(new PartialTexture(base, Rect(picture.width, picture.height, width, height)));
}

// Tells in words, once, that the picture is too small for the frames cut from it; a picture that
// could not be read at all was told of by its load.
void TellTooSmall(const std::string& picture, const Rect& size, const std::string& what) {
    if (size.width <= 0 || size.height <= 0) return;
    const std::string words = "the picture (" + std::to_string(size.width) + " x " + std::to_string(size.height) +
                              " pixels) is too small for its frames: " + what;
    // Goes both to the error report and to the player, both naming the picture.
    ReportError(picture + ": " + words);
    PlayerNotice::TellFileFault(picture, words);
}
}  // namespace

// Every attribute is read and asserted before the null check, so all missing ones are reported
// together.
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
    // With no base texture, no frames are made and the animation stays empty.
    if (base == NULL) return;
    _picture = base;
    Rect picture = UsedRectangle(base);
    if (!base->UnreadableFile().empty()) {
        // A picture that cannot be read (told by its load) still gets its frames, in a row, each
        // drawing nothing.
        picture = Rect(0, 0, static_cast<int>(std::min<long long>(INT_MAX, 1LL * frameWidth * count)), frameHeight);
    }
    // For an unreadable picture the row above makes Cells give every frame; for example, 32 x 16
    // frames with count 4 give a 128 x 16 row and four cells. The 1LL product keeps a large width
    // from overflowing int.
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
        // Padding with views beside the picture keeps the frame count equal to count, so frame
        // indices stay valid.
        for (int i = made; i < count; ++i) _textures.push_back(FrameBeside(base, picture, frameWidth, frameHeight));
        _emptyFrames = count - made;
    }
    // When the picture cannot be read, every frame counts as empty, including those cut from the
    // made-up row.
    if (!base->UnreadableFile().empty()) _emptyFrames = static_cast<int>(_textures.size());
    CheckFramesMade();
}

// PackedOneTextureAnimation

namespace {
// The whole number of the attribute, read without a failed check; false when it is missing or no
// whole number.
bool LayoutNumber(const ObjectWeakPointer<XmlElement>& element, const char* name, int& value) {
    // Reads the text itself so a bad value gives false instead of the failed check GetIntAttribute
    // would make.
    if (!element->HasAttribute(name)) return false;
    const std::string text = element->GetStringAttribute(name);
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text.c_str(), &end, 10);
    // Rejects empty text, trailing characters ("12px"), overflow reported through errno, and
    // values outside int on platforms where long is wider.
    if (text.empty() || end != text.c_str() + text.size() || errno != 0 || number < INT_MIN || number > INT_MAX) {
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

// The whole numbers of a frame of the side file; its sizes may not be below 0.
const struct {
    // Each entry is checked on every frame element; entries marked as sizes must also be 0 or
    // more.
    const char* name;
    bool isSize;
} FRAME_NUMBERS[] = {{"x", false},         {"y", false},          {"width", true},   {"height", true},
                     {"frameWidth", true}, {"frameHeight", true}, {"innerX", false}, {"innerY", false}};
// Empty frames made for a side file that cannot be used, at most.
constexpr int MAX_EMPTY_FRAMES = 1024;

// What keeps the side file's frames from being used, in words, or empty; the frames it counts and
// the frames it lists (0 where it has no count above 0).
std::string LayoutProblem(const ObjectWeakPointer<XmlElement>& root, int& count, int& frames) {
    // Both outputs are reset first, so callers get 0 for any number the layout does not give.
    count = 0;
    frames = 0;
    if (!LayoutNumber(root, "count", count) || count <= 0) {
        count = 0;
        return "the frame layout holds no count of its frames above 0";
    }
    std::string problem;
    // Frames are still counted after a problem is found, so the listed number is complete when
    // sizing the empty frames.
    for (ObjectWeakPointer<XmlElement> frame = root->GetFirstChildElement("frame"); frame != NULL;
         frame = frame->GetNextElement("frame")) {
        ++frames;
        for (const auto& number : FRAME_NUMBERS) {
            int value = 0;
            const bool isNumber = LayoutNumber(frame, number.name, value);
            // Only the first problem is kept, so the message names the earliest bad frame and
            // number.
            if (problem.empty() && (!isNumber || (number.isSize && value < 0))) {
                problem = "frame " + std::to_string(frames) + " of the layout holds " +
                          (isNumber ? std::string("\"") + number.name + "\" below 0"
                                    : std::string("no whole number as \"") + number.name + "\"");
            }
        }
    }
    // A count mismatch is told only when every frame is well formed; for example, count 3 with two
    // frame elements gives "the layout places 2 frames where it counts 3".
    if (problem.empty() && frames != count) {
        problem = "the layout places " + std::to_string(frames) + (frames == 1 ? " frame" : " frames") +
                  " where it counts " + std::to_string(count);
    }
    return problem;
}
}  // namespace

PackedOneTextureAnimation::PackedOneTextureAnimation(const ObjectWeakPointer<XmlElement>& xml) {
    ObjectWeakPointer<XmlElement> textureXml = xml->GetFirstChildElement("texture");
    Assert(textureXml != NULL);
    if (textureXml == NULL) return;
    const std::string path = textureXml->GetStringAttribute("path");
    const std::size_t dotPos = path.rfind('.');
    Assert(dotPos != std::string::npos);
    // The side file replaces the text from the last dot onward with ".xml", so "art/pack.png"
    // gives "art/pack.xml"; a path without a dot just gains ".xml".
    const std::string sideFile = (dotPos == std::string::npos ? path : path.substr(0, dotPos)) + ".xml";
    // The picture is made before the side file is read, so even a bad layout has a base for its
    // empty frames.
    ObjectSmartPointer<Texture> base = TextureFactory::Create(textureXml);
    if (base == NULL) return;
    _picture = base;
    Rect picture = UsedRectangle(base);
    const bool unreadable = !base->UnreadableFile().empty();
    ObjectSmartPointer<XmlDocument> document(new XmlDocumentRead(sideFile));
    ObjectWeakPointer<XmlElement> root = document->GetRoot();
    int count = 0;
    int listed = 0;
    // A side file that cannot be read was told by its reader.
    const std::string problem = root == NULL ? std::string() : LayoutProblem(root, count, listed);
    if (root == NULL || !problem.empty()) {
        if (!problem.empty()) {
            const std::string words = problem + "; the frames of " + path + " are drawn empty";
            ReportError(sideFile + ": " + words);
            PlayerNotice::TellFileFault(sideFile, words);
            // Marks the whole broken layout as visited so its unused attributes are not reported
            // again when the document goes.
            root->MarkVisitedTree();
        }
        // Fault returns this before looking at the picture, so the layout is what gets reported.
        _layoutFault = DrawingFault{sideFile, root == NULL ? "cannot be read" : "is broken"};
        // Makes as many empty frames as the layout counts or lists, at least one and at most
        // MAX_EMPTY_FRAMES; count 4 with three frames listed gives 4. When the count itself is
        // bad, count and listed are both 0, which gives one frame.
        const int frames = std::min(std::max({count, listed, 1}), MAX_EMPTY_FRAMES);
        for (int i = 0; i < frames; ++i) _textures.push_back(FrameBeside(base, picture, 1, 1));
        _emptyFrames = static_cast<int>(_textures.size());
        return;
    }
    // Marks the root element itself; the frame elements are read below and checked together by
    // CheckVisited at the end.
    root->MarkVisited();
    if (unreadable) {
        // A picture that cannot be read (told by its load) still gets its frames, of the side
        // file's sizes, each drawing nothing.
        for (ObjectWeakPointer<XmlElement> frame = root->GetFirstChildElement("frame"); frame != NULL;
             frame = frame->GetNextElement("frame")) {
            // Grows the made-up picture to cover every frame's far edge, so each frame fits and
            // gets a view that draws nothing.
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
        // The layout's y counts from the top and Rect's from the bottom; for example, in a
        // 256-high picture y 10 with height 32 gives 214.
        const Rect rect(x, picture.height - y - height, width, height);
        const bool isInside = IsInside(rect, picture);
        outside += isInside ? 0 : 1;
        const ObjectSmartPointer<Texture> part = isInside ? ObjectSmartPointer<Texture>(new PartialTexture(base, rect))
                                                          : FrameBeside(base, picture, width, height);
        // Places the part inside a transparent frameWidth x frameHeight frame, with innerY flipped
        // the same way; frameHeight 64, innerY 8 and height 32 give 24.
        _textures.push_back(ObjectSmartPointer<Texture>(new TransparentExtensionTexture(
            part, Rect(innerX, frameHeight - innerY - height, width, height), Rect(0, 0, frameWidth, frameHeight))));
    }
    // When the picture cannot be read, every frame is empty; otherwise only the frames that lay
    // outside it are.
    _emptyFrames = unreadable ? i : outside;
    if (outside > 0) {
        TellTooSmall(path, picture,
                     std::to_string(outside) + " of the " + std::to_string(i) + " frames that " + sideFile +
                         " places in it lie outside it; they are drawn empty");
    }
    root->CheckVisited();
    CheckFramesMade();
}

// SubsetAnimation

SubsetAnimation::SubsetAnimation(const ObjectWeakPointer<XmlElement>& xml) {
    // The base is looked up by name and may be null; Fault and AskPixels check for that.
    _base = ResourceManager::GetAnimation(xml->GetStringAttribute("base"));
    _start = xml->GetIntAttribute("start");
    Assert(_start >= 0);
    _count = xml->GetIntAttribute("count");
    Assert(_count > 0);
}

void SubsetAnimation::StartUsing() {
    Assert(_using == NULL);
    // Using the base keeps its frames in use while this subset is in use.
    _using = UsingPointer<Animation>(_base);
}

void SubsetAnimation::StopUsing() {
    Assert(_using != NULL);
    _using = UsingPointer<Animation>();
}

UsingPointer<Texture> SubsetAnimation::GetFrame(int index) {
    Assert(0 <= index && index < _count);
    if (_using == NULL || index < 0 || index >= _count) return UsingPointer<Texture>();
    // Index i maps to base frame start + i; with start 4, index 2 is base frame 6.
    return _using->GetFrame(_start + index);
}

// Returns the declared count without checking it against the base's size.
int SubsetAnimation::size() {
    Assert(_using != NULL);
    return _count;
}

DrawingFault SubsetAnimation::Fault(bool readPixels) { return _base == NULL ? DrawingFault() : _base->Fault(readPixels); }

bool SubsetAnimation::AskPixels() { return _base != NULL && _base->AskPixels(); }

// CutJoinAnimation

CutJoinAnimation::CutJoinAnimation(const ObjectWeakPointer<XmlElement>& xml) {
    // Parts are kept in element order, which is the order their frames are joined in.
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
        // Uses the base only for this part; _using keeps copies of the frames' UsingPointers,
        // which outlive this local use.
        UsingPointer<Animation> base(part.base);
        const int baseSize = base->size();
        // For example, parts (A, 0, 2) and (B, 5, 1) give the frames A0, A1 and B5, so index 2 is
        // B5.
        for (int k = part.start; k < part.start + part.count; ++k) {
            Assert(0 <= k && k < baseSize);
            // Frames outside the base are reported and left out, so size can be below the sum of
            // the counts.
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

bool CutJoinAnimation::AskPixels() {
    bool asked = false;
    // Every part is asked; the call comes before "|| asked" so none is skipped.
    for (const Part& part : _parts) asked = (part.base != NULL && part.base->AskPixels()) || asked;
    return asked;
}

DrawingFault CutJoinAnimation::Fault(bool readPixels) {
    for (const Part& part : _parts) {
        // The first fault of the parts, in order, is returned; parts with no base add none.
        const DrawingFault fault = part.base == NULL ? DrawingFault() : part.base->Fault(readPixels);
        if (!fault.IsNone()) return fault;
    }
    return DrawingFault();
}

ObjectSmartPointer<Animation> CreateAnimation(const ObjectWeakPointer<XmlElement>& xml) {
    const std::string name = xml->GetName();
    if (name == "SubsetAnimation") return ObjectSmartPointer<Animation>(new SubsetAnimation(xml));
    if (name == "TextureSetAnimation") return ObjectSmartPointer<Animation>(new TextureSetAnimation(xml));
    if (name == "OneTextureAnimation") return ObjectSmartPointer<Animation>(new OneTextureAnimation(xml));
    if (name == "PackedOneTextureAnimation") return ObjectSmartPointer<Animation>(new PackedOneTextureAnimation(xml));
    if (name == "CutJoinAnimation") return ObjectSmartPointer<Animation>(new CutJoinAnimation(xml));
    // Any other element name is reported here and gives an empty pointer.
    Assert(false);
    return ObjectSmartPointer<Animation>();
}
