/*
 * A drop basket. While a captured drag hovers over its opaque pixels it turns active, plays a
 * sound and opens its animation, and it shows the dragged item's icon at the mouse on each frame
 * it is told the texture. "freeze" pins that icon where it was dropped. "play animation then
 * receiver/message" flies the frozen icon into the basket with IntoBasketMover, handing it the
 * receiver and message, or queues the message for the next Update when nothing can fly. Its open
 * state and icon are queried and set by dragged items through messages.
 */
#include "aquarium/BasketControl.h"

#include <algorithm>

#include "aquarium/StoredValues.h"
#include "content/Animation.h"
#include "content/MotionChangers.h"
#include "content/ResourceManager.h"
#include "content/TemplateLib.h"
#include "controls/MouseEvents.h"
#include "controls/MutableChildrenListControl.h"
#include "core/Assert.h"
#include "core/Bool.h"
#include "core/MessageServer.h"
#include "core/PermanentStorage.h"
#include "core/String.h"
#include "core/XmlElement.h"
#include "shell/SoundSystem.h"
#include "shell/Texture.h"

namespace {
// The pan that keeps the sample's own.

bool IsLocalTrue(const std::string& name) {
    // An undefined name counts as false without being read.
    return PermanentStorage::IsLocalNameDefined(name) && PermanentStorage::GetLocalBool(name);
}
}  // namespace

BasketControl::BasketControl(const ObjectWeakPointer<Control>& parent, const ObjectWeakPointer<XmlElement>& xml)
    : MouseTransparentControl(parent, xml), MessageReceiver(xml) {
    // The animation, textures, placing and help children are all used without null checks, so the
    // XML must have each of them.
    const ObjectWeakPointer<XmlElement> animation = xml->GetFirstChildElement("animation");
    _animation = ResourceManager::UseAnimation(animation->GetStringAttribute("animationId"));
    _animationTime = animation->GetFloatAttribute("time");
    Assert(_animationTime > 0.0f);
    const ObjectWeakPointer<XmlElement> textures = xml->GetFirstChildElement("textures");
    _backTexture = ResourceManager::GetTextureOrFrame(textures->GetStringAttribute("backId"));
    _frontTexture = ResourceManager::GetTextureOrFrame(textures->GetStringAttribute("frontId"));
    _mover = ObjectSmartPointer<IntoBasketMover>(new IntoBasketMover(xml->GetFirstChildElement("placing")));
    // The help flag name is derived from this basket's receiver name, so each basket shows its
    // help once.
    _helpShownName = Values::HELP_SHOWN.For(GetReceiverName()).Name();
    _helpTemplateName = xml->GetFirstChildElement("help")->GetStringAttribute("templateName");
}

BasketControl::~BasketControl() {
    _help = nullptr;
    _mover = nullptr;
}

// Hover.

void BasketControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    SetMousePos(event->GetMousePos());
    const bool was = _isActive;
    // Activity is recomputed on every move. It holds only while a captured drag that no other
    // control handled is over an opaque pixel of the closed frame 0 or of the back texture.
    _isActive = false;
    if (event->IsMouseCaptured() && !event->IsMouseHandled()) {
        const Point p = event->GetMousePos() - GetAbsolutePos();
        bool isOver = false;
        if (_animation != NULL && _animation->size() > 0) {
            const UsingPointer<Texture> closed = _animation->GetFrame(0);
            isOver = closed != NULL && closed->IsPointOpaque(p);
        }
        if (!isOver && _backTexture != NULL) isOver = _backTexture->IsPointOpaque(p);
        if (isOver) {
            event->SetMouseHandled();
            _isActive = true;
        }
    }
    // The sound plays only on the change from inactive to active, not on every move.
    if (_isActive && !was) Sound::soundSystem.PlaySampleEx("basket_open", Sound::DEFAULT_PAN, false);
}

// Frames.

void BasketControl::Update(float dt) {
    if (_animationTime > 0.0f) {
        if (_isActive) {
            // _time is the open fraction. E.g. with time 0.5 and dt 0.1 it rises by 0.2 per
            // update, so the basket opens fully in five updates.
            _time = std::min(1.0f, _time + dt / _animationTime);
        } else if (_frozenTexture == NULL) {
            _time = std::max(0.0f, _time - dt / _animationTime);
        }
    }
    // A queued report goes out on the next update, not inside the OnMessage call that asked for
    // it.
    if (_hasPendingReport) {
        _hasPendingReport = false;
        SendMessage(_pendingReceiver, _pendingMessage);
    }
    _mover->Update(dt);
    if (_help != NULL) _help->Update(dt);
}

// Closed maps to frame 0 and fully open to the last frame. Values in between map to frames 1 to
// count-2. E.g. 6 frames and _time 0.5 give 1 + int(4 * 0.5) = frame 3.
int BasketControl::GetFrameIndex() {
    if (_time <= 0.0f) return 0;
    const int count = _animation != NULL ? _animation->size() : 0;
    if (_time >= 1.0f) return count - 1;
    Assert(0.0f < _time && _time < 1.0f);
    Assert(_animation->size() >= 2);
    const int keyId = 1 + static_cast<int>(static_cast<float>(count - 2) * _time);
    Assert(0 < keyId && keyId < _animation->size());
    return std::min(std::max(keyId, 0), count - 1);
}

void BasketControl::DrawCentred(const UsingPointer<Texture>& texture, const Point& centre) {
    const Rect r = texture->GetRectangle();
    texture->Draw(Point(centre.x - r.width / 2, centre.y - r.height / 2));
}

void BasketControl::Draw() {
    const Point position = GetAbsolutePos();
    UsingPointer<Texture> frame;
    const int index = GetFrameIndex();
    // The range check drops the frame when the index falls outside the animation.
    if (_animation != NULL && 0 <= index && index < _animation->size()) frame = _animation->GetFrame(index);

    if (_backTexture != NULL) _backTexture->Draw(position);
    // While the icon flies, the open frame is drawn beneath it. The drawing order of icon and
    // front texture switches once the mover's time passes its range.
    if (_mover->IsMoving()) {
        if (frame != NULL) frame->Draw(position);
        // Past the range the icon has sunk below the rim.
        if (_mover->_time > _mover->_range) {
            _mover->Draw(FPoint(position.x, position.y));
            if (_frontTexture != NULL) _frontTexture->Draw(position);
        } else {
            if (_frontTexture != NULL) _frontTexture->Draw(position);
            _mover->Draw(FPoint(position.x, position.y));
        }
    } else {
        // At rest the frame is drawn over the front texture, and the mouse icon and frozen icon go
        // on top of both.
        if (_frontTexture != NULL) _frontTexture->Draw(position);
        if (frame != NULL) frame->Draw(position);
        if (_iconTexture != NULL) {
            DrawCentred(_iconTexture, GetMousePos());
            // The icon is cleared after each draw. It shows only while "texture" messages keep
            // arriving, which BottomControl sends on each move over an active basket.
            _iconTexture = UsingPointer<Texture>();
        }
        if (_frozenTexture != NULL) DrawCentred(_frozenTexture, _frozenPoint);
    }
    if (_help != NULL) _help->Draw();
}

// Messages.

std::string BasketControl::OnMessageReply(std::string message) {
    // BottomControl::IsTargetActive parses this reply as a bool.
    if (message == "Is active?") return Bool::ToString(_isActive);
    return MessageReceiver::OnMessageReply(message);
}

void BasketControl::OnMessage(std::string message) {
    if (String::IsHeadCut(message, "texture ")) {
        // The rest of the message after "texture " is used as the texture id.
        _iconTexture = ResourceManager::GetTextureOrFrame(message);
    } else if (message == "freeze") {
        Assert(_iconTexture != NULL, "icon-texture-not-null");
        Assert(_frozenTexture == NULL);
        _frozenTexture = _iconTexture;
        // The mouse position at freeze time becomes the centre of the frozen icon and the start
        // point of the flight.
        _frozenPoint = GetMousePos();
    } else if (message == "unfreeze") {
        Assert(_frozenTexture != NULL, "frozen-texture-not-null");
        _frozenTexture = UsingPointer<Texture>();
    } else if (String::IsHeadCut(message, "play animation then ")) {
        PlayAnimationThen(message);
    } else if (message == "show help") {
        ShowHelp();
    } else if (message == "hide help") {
        _help = nullptr;
    } else {
        MessageReceiver::OnMessage(message);
    }
}

void BasketControl::PlayAnimationThen(const std::string& request) {
    // Splits at the first slash, so the message part may itself hold slashes. E.g. "shop/sold"
    // sends "sold" to "shop".
    const std::size_t slashPos = request.find('/');
    Assert(slashPos != std::string::npos);
    if (slashPos == std::string::npos) return;
    const std::string receiver = request.substr(0, slashPos);
    Assert(!receiver.empty());
    const std::string message = request.substr(slashPos + 1);
    if (_frozenTexture == NULL || _mover->IsMoving()) {
        // Nothing to fly: the waiting sender hears at once, so its input blocker goes.
        Assert(_frozenTexture != NULL, "frozen-texture-not-null");
        Assert(!_mover->IsMoving());
        _pendingReceiver = receiver;
        _pendingMessage = message;
        _hasPendingReport = true;
        return;
    }
    const Rect r = _frozenTexture->GetRectangle();
    // The flight starts at the frozen icon's top-left corner, relative to the basket.
    const Point corner = Point(_frozenPoint.x - r.width / 2, _frozenPoint.y - r.height / 2) - GetAbsolutePos();
    _mover->Start(_frozenTexture, FPoint(corner.x, corner.y), receiver, message);
}

void BasketControl::ShowHelp() {
    // Help is skipped when it was shown before or the tutorial is wanted. The flag is stored
    // before the help is built, so later requests do nothing.
    if (IsLocalTrue(_helpShownName) || IsLocalTrue(Values::WANT_TUTORIAL.Name())) return;
    PermanentStorage::SetLocalBool(_helpShownName, true);
    _help = TemplateCommands::BuildControl(ObjectWeakPointer<Control>(this), TemplateLib::GetTemplate(_helpTemplateName));
}
