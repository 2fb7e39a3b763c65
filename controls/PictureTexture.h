#pragma once
// The texture of a picture control by its content id ("animation_frame:" ids included). An unknown
// id is reported by the registry and gives an empty pointer. Also where a picture stays whole on
// the screen.

#include <string>

#include "core/ObjectSmartPointer.h"
#include "core/Point.h"
#include "core/Rect.h"
#include "shell/Texture.h"

class XmlElement;

UsingPointer<Texture> GetPictureTexture(const std::string& textureId);

// The child element of that name; a missing one is the failed pointer check, and empty.
ObjectWeakPointer<XmlElement> GetNeededChild(const ObjectWeakPointer<XmlElement>& xml, const std::string& name);

// The corner of a picture of that size nearest to the one asked for where the picture lies whole on
// the 800 x 600 screen (at the bottom left of one larger than the screen).
Point KeptOnScreen(const Point& corner, const Rect& size);
