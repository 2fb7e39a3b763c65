/*
 * A zoom control whose factor moves toward a destination at a steady rate. Names from "namedZooms"
 * map to positive factors, and a "change zoom to <name>" message sets the destination. Each Update
 * steps the current factor by speed times dt without passing the destination, applies it to both
 * axes, then updates the children.
 */
#include "controls/ZoomChangeControl.h"

#include <algorithm>

#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/String.h"
#include "core/XmlElement.h"

ZoomChangeControl::ZoomChangeControl(const ObjectWeakPointer<Control>& parent,
                                     const ObjectWeakPointer<XmlElement>& xml)
    : CommonZoomControl(parent, xml), MessageReceiver(xml) {
    if (xml != NULL) {
        _currentZoom = xml->GetFloatAttribute("zoom");
        _speed = xml->GetFloatAttribute("speed");
    }
    Assert(_currentZoom > 0.0f, "current-zoom-above-0-0");
    Assert(_speed > 0.0f, "speed-above-0-0");
    // Starts at rest: nothing moves until a message names a different zoom.
    _destinationZoom = _currentZoom;
    const ObjectWeakPointer<XmlElement> namedZooms = GetNeededChild(xml, "namedZooms");
    if (namedZooms != NULL) {
        ObjectWeakPointer<XmlElement> oneZoomXml = namedZooms->GetFirstChildElement();
        Assert(oneZoomXml != NULL, "one-zoom-xml-not-null");
        for (; oneZoomXml != NULL; oneZoomXml = oneZoomXml->GetNextElement()) {
            Assert(oneZoomXml->GetName() == "zoom", "one-zoom-xml-get-name-is-zoom");
            const std::string name = oneZoomXml->GetStringAttribute("name");
            const float zoom = oneZoomXml->GetFloatAttribute("value");
            Assert(_zooms.find(name) == _zooms.end(), "zooms-find-name-is-zooms-end");
            Assert(zoom > 0.0f, "zoom-above-0-0");
            _zooms.insert(std::make_pair(name, zoom));
        }
    }
    SetZoom(_currentZoom, _currentZoom);
}

ZoomChangeControl::~ZoomChangeControl() = default;

void ZoomChangeControl::OnMessage(std::string message) {
    std::string destinationName = message;
    // When the message starts with the prefix, the rest is the zoom name; an unknown name is
    // reported and the destination stays.
    if (String::IsHeadCut(destinationName, "change zoom to ")) {
        const auto found = _zooms.find(destinationName);
        Assert(_zooms.find(destinationName) != _zooms.end(), "zooms-find-destination-name-not-zooms");
        if (found != _zooms.end()) {
            _destinationZoom = found->second;
        }
        return;
    }
    MessageReceiver::OnMessage(message);
}

void ZoomChangeControl::Update(float dt) {
    Assert(dt > 0.0f);
    if (_currentZoom < _destinationZoom) {
        // The clamp stops on the destination: at 1.98 heading to 2, with speed 0.5 and dt 0.1, the
        // step of 0.05 ends at 2, not 2.03.
        _currentZoom = std::min(_currentZoom + dt * _speed, _destinationZoom);
        SetZoom(_currentZoom, _currentZoom);
    } else if (_currentZoom > _destinationZoom) {
        _currentZoom = std::max(_currentZoom - dt * _speed, _destinationZoom);
        SetZoom(_currentZoom, _currentZoom);
    } else {
        Assert(_currentZoom == _destinationZoom);
    }
    FixedChildrenListControl::Update(dt);
}
