#pragma once
// A frame animation: frame textures that are loaded only while somebody uses the animation.

#include <string>

#include "core/ObjectSmartPointer.h"

class Texture;

// What keeps a picture's frames from being drawn whole: the file at fault and why, in words that
// follow its name ("cannot be read"). No file when nothing does.
struct DrawingFault {
    std::string file;
    std::string why;
    bool IsNone() const { return file.empty(); }
};

class Animation : public Interface {
public:
    Animation() = default;
    // Reports an animation destroyed while still in use.
    ~Animation() override;

    // Uses of the animation, counted; the first starts using the frames, the last lets them go.
    void AddReference();
    void RemoveReference();

    // Make the frames available; let them go.
    virtual void StartUsing() = 0;
    virtual void StopUsing() = 0;
    // Only while in use: a further use of the frame's texture, held by the caller.
    virtual UsingPointer<Texture> GetFrame(int index) = 0;
    virtual int size() = 0;
    // The fault of its frames: a picture that cannot be read (Texture::UnreadableFile; its pixels
    // read now when readPixels and no load has read them, Texture::CheckPixels), a frame layout that
    // cannot be used, a picture too small for its frames.
    virtual DrawingFault Fault(bool /*readPixels*/) { return DrawingFault(); }
    // Has its pictures' pixels that no load has read yet decoded on the side for a Fault with
    // readPixels soon to come (Texture::AskPixels); false when there are none to read.
    virtual bool AskPixels() { return false; }

    int GetReferenceCount() const { return _referenceCount; }

protected:
    int _referenceCount = 0;
};
