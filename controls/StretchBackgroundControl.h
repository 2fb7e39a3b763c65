#pragma once
// A picture stretched over the whole screen. Takes no input.

#include "controls/Control.h"
#include "core/MessageReceiver.h"
#include "shell/Texture.h"

class StretchBackgroundControl : public MouseTransparentControl, public MessageReceiver {
public:
    // Reads the child "texture" with its attribute "id", and the attribute "atPosition" (default
    // false): the screen-sized picture then lies with its corner at the control's position, so a
    // mover can carry it.
    StretchBackgroundControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml);
    ~StretchBackgroundControl() override;

    void Draw() override;
    void Update(float dt) override;

private:
    UsingPointer<Texture> _texture;
    bool _atPosition = false;
};
