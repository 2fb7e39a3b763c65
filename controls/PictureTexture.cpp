/*
 * Looks up a picture's texture through the resource manager, fetches a child element that must
 * exist, and moves a picture's corner so the whole picture stays inside the logical screen.
 */
#include "controls/PictureTexture.h"

#include <algorithm>

#include "core/Assert.h"
#include "core/XmlElement.h"
#include "content/ResourceManager.h"
#include "shell/RenderDevice.h"

UsingPointer<Texture> GetPictureTexture(const std::string& textureId) {
    return ResourceManager::GetTextureOrFrame(textureId);
}

ObjectWeakPointer<XmlElement> GetNeededChild(const ObjectWeakPointer<XmlElement>& xml, const std::string& name) {
    if (xml == NULL) {
        return ObjectWeakPointer<XmlElement>();
    }
    const ObjectWeakPointer<XmlElement> child = xml->GetFirstChildElement(name);
    if (child == NULL) {
        ReportFailure("Assertion failed", "_object != NULL", __FILE__, __LINE__);
    }
    return child;
}

Point KeptOnScreen(const Point& corner, const Rect& size) {
    // The largest x that keeps the picture whole; max with 0 keeps std::clamp's bounds ordered, so
    // a picture wider than the screen goes to x 0.
    const int right = std::max(0, RenderDevice::LOGICAL_WIDTH - size.width);
    const int top = std::max(0, RenderDevice::LOGICAL_HEIGHT - size.height);
    return Point(std::clamp(corner.x, 0, right), std::clamp(corner.y, 0, top));
}
