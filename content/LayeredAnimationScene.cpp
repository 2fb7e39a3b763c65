/*
 * Builds and runs a layered scene from XML. A LayerSet holds layers in document order, and each
 * layer holds named texture or particle-effect objects. Textures come through a TextureSource
 * callable that also says whether the object owns them. UpdateObjects advances every object, and
 * Draw walks the layers in order, skipping hidden ones and drawing each visible object under its
 * layer's translation and scale. getLayer and getObject return the first match by name as raw
 * pointers that stay owned by the set.
 */
#include "content/LayeredAnimationScene.h"

#include "content/ParticleLibrary.h"
#include "core/Assert.h"
#include "shell/OldTexture.h"
#include "shell/RenderDevice.h"

// Starts centred on the image (half its width and height) with linear filtering. A null texture
// leaves an object whose Draw does nothing.
LoTexture::LoTexture(RectangleTexture* texture, bool owned) : _texture(texture), _owned(owned) {
    // A name the resource manager does not know is reported there; the object draws nothing.
    if (_texture == nullptr) {
        return;
    }
    _texture->_linearFilter = 1;
    _x = static_cast<float>(_texture->_imageWidth) / 2.0f;
    _y = static_cast<float>(_texture->_imageHeight) / 2.0f;
}

LoTexture::~LoTexture() {
    // Only an owned texture is released and deleted; a borrowed one belongs to whoever supplied
    // it.
    if (_owned && _texture != nullptr) {
        _texture->Release();
        delete _texture;
    }
    _texture = nullptr;
}

void LoTexture::Draw() {
    if (_texture == nullptr) {
        return;
    }
    _texture->Bind();
    const float s = _scale;
    float tw = static_cast<float>(_texture->_textureWidth) * s;
    float th = static_cast<float>(_texture->_textureHeight) * s;
    // The quad's corner sits half of the padded image size back from the translated point, while
    // its extent is the full texture size. For an image of 100 x 50 in a 128 x 64 texture, with no
    // rotation offset and scale 1, the quad runs from (-50, -25) to (78, 39), centring the image
    // on the point.
    float w = (static_cast<float>(_texture->_imageWidth) + 2.0f * _rotX) * s;
    float h = (static_cast<float>(_texture->_imageHeight) + 2.0f * _rotY) * s;
    // Negating both the offset size and the extent mirrors the quad about the point.
    if (_wrapH) {
        w = -w;
        tw = -tw;
    }
    if (_wrapV) {
        h = -h;
        th = -th;
    }
    RenderDevice& device = Render::device;
    device.PushMatrix();
    device.MatrixTranslate(_x + _rotX * s, _y + _rotY * s, 0.0f);
    device.MatrixRotate(Render::Z_AXIS, _angle);
    const float x0 = -w / 2.0f;
    const float y0 = -h / 2.0f;
    // Every vertex takes the device's current color, so tinting comes from whatever color was set
    // before Draw.
    const D3DCOLOR color = device.GetCurrentColor();
    Render::Vertex quad[4];
    quad[0] = {x0, y0, 0.0f, color, 0.0f, 0.0f};
    quad[1] = {x0 + tw, y0, 0.0f, color, 1.0f, 0.0f};
    quad[2] = {x0, y0 + th, 0.0f, color, 0.0f, 1.0f};
    quad[3] = {x0 + tw, y0 + th, 0.0f, color, 1.0f, 1.0f};
    // Without a Direct3D device nothing is drawn, but the matrix push and pop stay balanced.
    if (device._d3dDevice != nullptr) {
        device._d3dDevice->SetVertexShader(Render::VERTEX_FVF);
        device._d3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Render::Vertex));
    }
    device.PopMatrix();
}

// Wrapping can only be switched on; any other command is ignored.
void LoTexture::Do(const std::string& command) {
    if (command == "WrapH") {
        _wrapH = true;
    } else if (command == "WrapV") {
        _wrapV = true;
    }
}

LoEffect::LoEffect(const std::string& effectName) : _effect(GetParticleLibrary().GetEffect(effectName)) {
    // Restarted at construction so the effect begins fresh in this scene.
    _effect.Reset();
}

void LoEffect::Draw() {
    // The position is copied on every draw, so changes to _x and _y take effect immediately.
    _effect.x = _x;
    _effect.y = _y;
    _effect.Draw();
}

void LoEffect::Update(float dt) {
    // Hidden effects do not advance, so they resume from where they stopped.
    if (_isVisible) {
        _effect.Update(dt);
    }
}

void LoEffect::Do(const std::string& command) {
    if (command == "Reset") {
        // Moved before the reset so the restarted effect begins at the object's current position.
        _effect.x = _x;
        _effect.y = _y;
        _effect.Reset();
    }
}

// Returns the first object with the name, or null; the pointer stays owned by the layer.
LayerObject* AnimLayer::getObject(const std::string& name) {
    for (const ObjectSmartPointer<LayerObject>& object : _objects) {
        if (object->_name == name) {
            return object.Get();
        }
    }
    return nullptr;
}

LayerSet::LayerSet(const ObjectWeakPointer<XmlElement>& xml, const TextureSource& textures) {
    Assert(xml != NULL);
    if (xml == NULL) {
        return;
    }
    _name = xml->GetStringAttribute("name");
    for (ObjectWeakPointer<XmlElement> layerXml = xml->GetFirstChildElement("Layer"); layerXml != NULL;
         layerXml = layerXml->GetNextElement("Layer")) {
        ObjectSmartPointer<AnimLayer> layer(new AnimLayer());
        layer->_name = layerXml->GetStringAttribute("name");
        for (ObjectWeakPointer<XmlElement> objectXml = layerXml->GetFirstChildElement(); objectXml != NULL;
             objectXml = objectXml->GetNextElement()) {
            const std::string kind = objectXml->GetName();
            ObjectSmartPointer<LayerObject> object;
            if (kind == "Texture") {
                const std::string name = objectXml->GetStringAttribute("name");
                // Each object gets its texture together with whether it owns it, which decides
                // whether LoTexture deletes it.
                const TextureFound found = textures(objectXml->GetStringAttribute("texture"));
                object = ObjectSmartPointer<LayerObject>(new LoTexture(found.texture, found.owned));
                object->_name = name;
            } else if (kind == "Effect") {
                const std::string name = objectXml->GetStringAttribute("name");
                object = ObjectSmartPointer<LayerObject>(new LoEffect(objectXml->GetStringAttribute("effect")));
                object->_name = name;
            } else {
                // Other element names are reported and left out of the layer.
                Assert(false);
                // Reported once here, not again when the document goes.
                objectXml->MarkVisitedTree();
                continue;
            }
            layer->_objects.push_back(object);
        }
        _layers.push_back(layer);
    }
}

// Returns the first layer with the name, or null; the pointer stays owned by the set.
AnimLayer* LayerSet::getLayer(const std::string& name) {
    for (const ObjectSmartPointer<AnimLayer>& layer : _layers) {
        if (layer->_name == name) {
            return layer.Get();
        }
    }
    return nullptr;
}

// Every object is updated whatever its visibility; LoEffect checks its own visibility.
void LayerSet::UpdateObjects(float dt) {
    for (const ObjectSmartPointer<AnimLayer>& layer : _layers) {
        for (const ObjectSmartPointer<LayerObject>& object : layer->_objects) {
            object->Update(dt);
        }
    }
}

void LayerSet::Draw() {
    RenderDevice& device = Render::device;
    for (const ObjectSmartPointer<AnimLayer>& layer : _layers) {
        if (!layer->_isVisible) {
            continue;
        }
        for (const ObjectSmartPointer<LayerObject>& object : layer->_objects) {
            // Each object gets its own push and pop, so its drawing cannot leave matrix changes
            // behind for the next object. The layer's translation is applied before its scale.
            device.PushMatrix();
            device.MatrixTranslate(layer->_x, layer->_y, 0.0f);
            device.MatrixScaleUniform(layer->_scale);
            if (object->_isVisible) {
                object->Draw();
            }
            device.PopMatrix();
        }
    }
}
