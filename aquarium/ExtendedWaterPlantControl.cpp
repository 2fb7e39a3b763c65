/*
 * Builds a water plant from its XML element, then sways, draws, hit-tests and saves its layers.
 * The constructor drops layers past the tank's layer and cell limits, and ReadLayer cuts meshes
 * that are too fine. Each WaterPlantLayer's kind is inferred from which of its fields are filled.
 * Update, Draw, SaveToXml and IsPointInside all branch on GetKind, so they rely on ReadLayer
 * having filled meshes, motions or flare to match. A plant without a disallowed element is fixed:
 * it ignores the mouse, is never under it and saves nothing. The static record checks refuse
 * counts, sizes and tags that the constructor would otherwise cut, drop or assert on.
 */
#include "aquarium/ExtendedWaterPlantControl.h"

#include <algorithm>
#include <cmath>

#include "aquarium/ComfortFlare.h"
#include "aquarium/TankRecords.h"
#include "content/ResourceManager.h"
#include "controls/MouseEvents.h"
#include "controls/PictureTexture.h"
#include "core/Assert.h"
#include "core/FPoint.h"
#include "core/Math.h"
#include "core/Random.h"
#include "core/XmlElement.h"
#include "platform/render/D3D8.h"
#include "shell/RenderDevice.h"
#include "shell/SoundSystem.h"
#include "shell/Texture.h"

namespace {

// Switches Direct3D fog for the draws that follow. Each Draw case that turns fog on turns it off
// again, so it does not reach other drawing. Does nothing while there is no device.
void SetFog(bool on) {
    IDirect3DDevice8* device = Render::device._d3dDevice;
    if (device != nullptr) device->SetRenderState(D3DRS_FOGENABLE, on ? TRUE : FALSE);
}

// Gives the same tag names that ReadLayer reads, so a layer saved by SaveToXml is read back as the
// same kind. A value outside the enum falls back to a static layer.
const char* KindName(WaterPlantLayer::Kind kind) {
    switch (kind) {
        case WaterPlantLayer::MESH: return "mesh";
        case WaterPlantLayer::ROTATION: return "rotation";
        case WaterPlantLayer::FLARE: return "flare";
        case WaterPlantLayer::STATIC: return "static";
    }
    return "static";
}

}  // namespace

// The kind is inferred from filled fields, and the order of the tests matters. A mesh layer holds
// columns + 1 motion lists, which is at least 2 because ReadLayer cuts columns to at least 1. A
// rotation layer holds exactly one list and no flare, a flare layer a flare and no motions, and a
// static layer neither.
WaterPlantLayer::Kind WaterPlantLayer::GetKind() const {
    if (motions.size() >= 2) return MESH;
    if (motions.size() == 1 && flare == nullptr) return ROTATION;
    if (flare != nullptr) return FLARE;
    return STATIC;
}

ExtendedWaterPlantControl::ExtendedWaterPlantControl(const ObjectWeakPointer<Control>& parent,
                                                     const ObjectWeakPointer<XmlElement>& xml)
    : BottomControl(parent, xml) {
    _placementDisallowedTexture = ResourceManager::GetTextureOrFrame("placement_disallowed");
    _canBeMirrored = xml->GetBoolAttributeOrDef("canBeMirrored", false);
    _mirror = xml->GetBoolAttributeOrDef("mirror", false);
    const ObjectWeakPointer<XmlElement> layers = xml->GetFirstChildElement("layers");
    Assert(layers != NULL);
    if (layers != NULL) {
        // The count and cell totals include only the layers that are kept. A dropped layer adds
        // nothing, so a later, smaller layer may still fit.
        int count = 0;
        int cells = 0;
        int dropped = 0;
        for (ObjectWeakPointer<XmlElement> layer = layers->GetFirstChildElement(); layer != NULL;
             layer = layer->GetNextElement()) {
            // A mesh finer than a layer may be is cut when it is read.
            const int layerCells = std::min(PlantLayerCells(*layer.Get()), TankLimits::MAX_MESH_CELLS);
            // A layer that would pass either limit is skipped and its subtree marked visited. It
            // is counted toward one summary error instead of one error per layer.
            if (count + 1 > TankLimits::MAX_PLANT_LAYERS || cells + layerCells > TankLimits::MAX_PLANT_CELLS) {
                layer->MarkVisitedTree();
                ++dropped;
                continue;
            }
            ++count;
            cells += layerCells;
            ReadLayer(layer);
        }
        if (dropped > 0) {
            ReportError("Plant '" + _shopItemId + "': " + std::to_string(dropped) + " layers past " +
                        std::to_string(TankLimits::MAX_PLANT_LAYERS) + " layers or " +
                        std::to_string(TankLimits::MAX_PLANT_CELLS) + " cells are not drawn");
        }
    }
    const ObjectWeakPointer<XmlElement> disallowed = xml->GetFirstChildElement("disallowed");
    // Without a <disallowed> child the plant is fixed: its mouse handlers stop before the base
    // class, IsUnderMouse answers false and SaveToXml writes nothing.
    _isFixed = disallowed == NULL;
    if (disallowed != NULL) {
        _disallowedCenterX = disallowed->GetIntAttribute("centerX");
        _disallowedCenterY = disallowed->GetIntAttribute("centerY");
    }
    const ObjectWeakPointer<XmlElement> dragging = xml->GetFirstChildElement("createInDragging");
    if (dragging != NULL) {
        const Point m(dragging->GetIntAttribute("x"), dragging->GetIntAttribute("y"));
        SetMousePos(m);
        _replyTo = dragging->GetStringAttribute("replyTo");
        Assert(!_replyTo.empty());
        // Centred under the mouse, measured again where the first placing put it (the scale
        // follows the height).
        for (int i = 0; i < 2; ++i) {
            // The floor is the parent's absolute top plus the ground line plus FLOOR_MIN_Y, and
            // std::max keeps the plant's top from rising above it. Without a parent the floor is
            // 0, which only clamps negative y.
            const int floor = GetParent() != NULL ? GetParent()->GetAbsolutePos().y + _groundLine + FLOOR_MIN_Y : 0;
            // Half the scaled size is subtracted to centre the plant on the mouse. With a width of
            // 120 and the mouse at x 400, the left edge lands at 340.
            const int x = m.x + static_cast<int>(GetWidth() / -2.0f);
            const int y = m.y + static_cast<int>(GetHeight() / -2.0f);
            SetAbsolutePos(Point(x, std::max(y, floor)));
        }
        // A mouse-down is fed to the plant's own handler so dragging starts at once. OnMouseDown
        // passes it on only for a plant that is not fixed, so the assert expects a plant created
        // in dragging to have a disallowed element.
        ObjectSmartPointer<MouseDownEvent> down(new MouseDownEvent(false));
        OnMouseDown(ObjectWeakPointer<MouseDownEvent>(down));
        Assert(down->IsMouseCaptured());
    }
}

ExtendedWaterPlantControl::~ExtendedWaterPlantControl() = default;

// Collects the shop item id and one picture per layer that names a textureId, in layer order.
// Non-element nodes and layers without a textureId are skipped.
TankItemRecords::Goods ExtendedWaterPlantControl::RecordGoods(const XmlElement& record) {
    TankItemRecords::Goods goods;
    if (const XmlElement* item = RecordChild(record, "shopItem")) RecordText(*item, "tankItemId", goods.id);
    // Its icon shows only on its way to the basket. A mesh's picture holds its still foot.
    std::string id;
    if (const XmlElement* layers = RecordChild(record, "layers")) {
        for (XmlNode* n = layers->FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
            const XmlElement* layer = dynamic_cast<const XmlElement*>(n);
            if (layer == nullptr || !RecordText(*layer, "textureId", id)) continue;
            double foot = 0.0;
            // A foot counts only for a mesh layer whose bottomStaticLine is above 0 and at most
            // MAX_NUMBER, so the cast to int stays in range. Every other layer records 0.
            const bool hasFoot = layer->NameRef() == "mesh" && RecordNumber(*layer, "bottomStaticLine", foot) &&
                                 foot > 0.0 && foot <= TankLimits::MAX_NUMBER;
            goods.pictures.push_back({id, hasFoot ? static_cast<int>(foot) : 0});
        }
    }
    return goods;
}

// Checks the record without building a control and returns the first problem as text, or an empty
// string. It requires all six children, a position and ground line in -2048..2047, and layers
// within the limits the constructor cuts to.
std::string ExtendedWaterPlantControl::CheckRecord(const ObjectWeakPointer<XmlElement>& record, bool isStored) {
    const XmlElement& plant = *record.Get();
    for (const char* name : {"position", "shopItem", "fog", "ground", "icon", "layers"}) {
        if (RecordChild(plant, name) == nullptr) return std::string("<") + name + "> is missing";
    }
    // Only a plant just bought is made under the mouse; a stored one never is.
    if (isStored && RecordChild(plant, "createInDragging") != nullptr) return "a stored plant holds <createInDragging>";
    const XmlElement& position = *RecordChild(plant, "position");
    for (const char* axis : {"x", "y"}) {
        const std::string problem = CheckRecordRange(position, axis, -2048.0, 2047.0);
        if (!problem.empty()) return problem;
    }
    const std::string ground = CheckRecordRange(*RecordChild(plant, "ground"), "groundLine", -2048.0, 2047.0);
    if (!ground.empty()) return ground;
    int count = 0;
    int cells = 0;
    const XmlElement& layers = *RecordChild(plant, "layers");
    // Non-element nodes between layers are skipped and not counted. The loop ends at the barrier
    // node, not at a null.
    for (XmlNode* n = layers.FirstChildRaw(); !n->IsBarrier(); n = n->NextRaw()) {
        const XmlElement* layer = dynamic_cast<const XmlElement*>(n);
        if (layer == nullptr) continue;
        if (++count > TankLimits::MAX_PLANT_LAYERS) {
            return "more than " + std::to_string(TankLimits::MAX_PLANT_LAYERS) + " layers";
        }
        const std::string& kind = layer->NameRef();
        std::string problem;
        // Width and height are each checked against MAX_MESH_CELLS first, then their product. So a
        // 10 x 10 mesh passes both single checks yet fails whenever the limit is below 100.
        if (kind == "mesh") {
            problem = CheckRecordRange(*layer, "meshWidth", 1.0, TankLimits::MAX_MESH_CELLS);
            if (problem.empty()) problem = CheckRecordRange(*layer, "meshHeight", 1.0, TankLimits::MAX_MESH_CELLS);
            if (problem.empty() && PlantLayerCells(*layer) > TankLimits::MAX_MESH_CELLS) {
                problem = "a mesh of more than " + std::to_string(TankLimits::MAX_MESH_CELLS) + " cells";
            }
        } else if (kind == "flare") {
            problem = CheckRecordTimer(*layer);
        } else if (kind != "static" && kind != "rotation") {
            // Any other tag would reach the Assert in ReadLayer, so it is refused here.
            problem = "<" + TankItemRecords::ShownName(*layer) + "> is no plant layer";
        }
        if (!problem.empty()) return problem;
        // Cells accumulate across layers in order, so the check fails at the first layer whose
        // running total passes MAX_PLANT_CELLS.
        cells += PlantLayerCells(*layer);
        if (cells > TankLimits::MAX_PLANT_CELLS) {
            return "more than " + std::to_string(TankLimits::MAX_PLANT_CELLS) + " cells in its layers";
        }
    }
    return std::string();
}

// Builds one WaterPlantLayer from a layer element and appends it to _layers. The texture's height
// decides where a mesh layer splits into its still and swaying parts.
void ExtendedWaterPlantControl::ReadLayer(const ObjectWeakPointer<XmlElement>& layerXml) {
    const std::string name = layerXml->GetName();
    WaterPlantLayer layer;
    layer.textureId = layerXml->GetStringAttribute("textureId");
    const UsingPointer<Texture> texture = ResourceManager::GetTextureOrFrame(layer.textureId);
    const Rect rect = comfort::Size(texture);
    const float texH = static_cast<float>(rect.height);
    if (name == "mesh") {
        layer.bottomStaticLine = layerXml->GetIntAttribute("bottomStaticLine");
        int columns = layerXml->GetIntAttribute("meshWidth");
        int rows = layerXml->GetIntAttribute("meshHeight");
        // Testing columns > MAX / rows checks the product without multiplying, so huge values
        // cannot overflow. rows < 1 is tested first, so the division never divides by zero. With a
        // limit of 64, a 10 x 8 mesh fails because 10 > 8, and is cut to 10 x min(8, 64 / 10) = 10
        // x 6. A zero or negative side becomes 1 first.
        if (columns < 1 || rows < 1 || columns > TankLimits::MAX_MESH_CELLS / rows) {
            const int cutColumns = std::min(std::max(columns, 1), TankLimits::MAX_MESH_CELLS);
            const int cutRows = std::min(std::max(rows, 1), TankLimits::MAX_MESH_CELLS / cutColumns);
            ReportError("Plant '" + _shopItemId + "': a mesh of " + std::to_string(columns) + " x " +
                        std::to_string(rows) + " cells is cut to " + std::to_string(cutColumns) + " x " +
                        std::to_string(cutRows));
            columns = cutColumns;
            rows = cutRows;
        }
        // A picture lower than its still foot keeps still whole (a tank holds such goods unbuilt:
        // TankItemRecords::FilesFault).
        const float foot = texH > 0 ? static_cast<float>(layer.bottomStaticLine) / texH : 0.0f;
        const float ratio = std::max(0.0f, std::min(foot, 1.0f));
        layer.meshes.push_back(
            std::make_shared<TextureMesh>(texture.GetPointer(), columns, rows, 0.0f, 1.0f, ratio, 1.0f));
        layer.meshes.push_back(std::make_shared<TextureMesh>(texture.GetPointer(), 1, 1, 0.0f, 1.0f, 0.0f, ratio));
        layer.maxShift = layerXml->GetFloatAttribute("maxShift");
        TextureMesh& grid = *layer.meshes[0];
        const float b = static_cast<float>(layer.bottomStaticLine);
        const float h = texH - b;
        // There is one motion list per grid column, each with rows + 1 entries, indexed
        // [column][row] like the vertices. Update reads them the same way.
        layer.motions.resize(static_cast<std::size_t>(grid._columns + 1));
        for (int i = 0; i <= grid._columns; ++i) {
            for (int j = 0; j <= grid._rows; ++j) {
                const FPoint p = grid.GetVertexPosition(i, j);
                RandomCircleMotion motion;
                // p.y > b implies h > b here, so the root has a positive divisor.
                if (p._y > b) {
                    // Sway grows with the square root of the height above the foot, so vertices
                    // near the foot barely move. With maxShift 10, b 20 and h 80, a vertex at y 50
                    // gets r = 10 * sqrt(30 / 60) ≈ 7.1.
                    const float r = layer.maxShift * std::sqrt((p._y - b) / (h - b));
                    motion = RandomCircleMotion(r, r, 0.0f, Math::PI / 2.0f);
                }
                layer.motions[i].push_back(motion);
                // Vertices are offset here so the first Draw already shows the sway, before any
                // Update has run.
                grid.GetVertexOffset(i, j) = FPoint(p._x + motion.offsetX, p._y + motion.offsetY);
            }
        }
    } else if (name == "rotation") {
        layer.meshes.push_back(std::make_shared<TextureMesh>(texture.GetPointer(), 1, 1, 1.0f, 1.0f));
        layer.pivotX = layerXml->GetIntAttribute("pivotX");
        layer.pivotY = layerXml->GetIntAttribute("pivotY");
        layer.maxShift = layerXml->GetFloatAttribute("maxShift");
        layer.cyclic = layerXml->GetBoolAttribute("cyclic");
        layer.angle = 0.0f;
        layer.motions.resize(1);
        // For a swinging layer, the motion's x radius is maxShift and Update uses its offsetX as
        // the angle. A cyclic layer gets radius 0 and turns at its own rate instead.
        layer.motions[0].push_back(
            RandomCircleMotion(layer.cyclic ? 0.0f : layer.maxShift, 0.0f, Math::PI / 6.0f, Math::PI / 2.0f));
    } else if (name == "flare") {
        layer.meshes.push_back(std::make_shared<TextureMesh>(texture.GetPointer(), 1, 1, 1.0f, 1.0f));
        // The flare reads its own timing from the same element, and SaveToXml writes it back
        // through FlarePosition::SaveTo.
        layer.flare = std::make_shared<FlarePosition>(layerXml);
    } else if (name == "static") {
        layer.meshes.push_back(std::make_shared<TextureMesh>(texture.GetPointer(), 1, 1, 1.0f, 1.0f));
    } else {
        // An unknown tag adds no layer. CheckRecord refuses such tags in stored records.
        Assert(false);
        return;
    }
    // x and y are offsets within the plant. Draw applies them after the ground-line shift, and
    // IsPointInside subtracts them again.
    layer.x = layerXml->GetIntAttribute("x");
    layer.y = layerXml->GetIntAttribute("y");
    _layers.push_back(layer);
}

// Input: a fixed plant lets everything through.

void ExtendedWaterPlantControl::OnMouseDown(ObjectWeakPointer<MouseDownEvent> event) {
    if (!_isFixed) BottomControl::OnMouseDown(event);
}

void ExtendedWaterPlantControl::OnMouseUp(ObjectWeakPointer<MouseUpEvent> event) {
    if (!_isFixed) BottomControl::OnMouseUp(event);
}

void ExtendedWaterPlantControl::OnMouseMove(ObjectWeakPointer<MouseMoveEvent> event) {
    if (!_isFixed) BottomControl::OnMouseMove(event);
}

// Sway.

void ExtendedWaterPlantControl::Update(float dt) {
    BottomControl::Update(dt);
    for (WaterPlantLayer& layer : _layers) {
        switch (layer.GetKind()) {
            case WaterPlantLayer::MESH: {
                TextureMesh& grid = *layer.meshes[0];
                for (int i = 0; i <= grid._columns; ++i) {
                    for (int j = 0; j <= grid._rows; ++j) {
                        RandomCircleMotion& motion = layer.motions[i][j];
                        motion.Update(dt);
                        const FPoint p = grid.GetVertexPosition(i, j);
                        // The vertical offset is damped to 0.3 of the motion's, while the
                        // horizontal offset is kept whole.
                        grid.GetVertexOffset(i, j) = FPoint(p._x + motion.offsetX, p._y + 0.3f * motion.offsetY);
                    }
                }
                break;
            }
            case WaterPlantLayer::ROTATION: {
                RandomCircleMotion& motion = layer.motions[0][0];
                motion.Update(dt);
                if (layer.cyclic) {
                    // A cyclic layer turns each frame at a random rate of PI/6..PI/2 times
                    // maxShift degrees per second. With maxShift 20 and dt 0.02, the step is
                    // between about 0.21 and 0.63 degrees.
                    layer.angle += RandomFloatRange(Math::PI / 6.0f, Math::PI / 2.0f) * layer.maxShift * dt;
                    // Wrapped, so hours of turning keep their precision.
                    layer.angle = std::fmod(layer.angle, 360.0f);
                } else {
                    // A swinging layer's angle is the motion's horizontal offset, so it rocks
                    // within its radius either side of upright.
                    layer.angle = motion.offsetX;
                }
                break;
            }
            case WaterPlantLayer::FLARE:
                if (layer.flare->_flareLife > 0.0f) layer.flare->Update(dt);
                break;
            case WaterPlantLayer::STATIC:
                break;
        }
    }
}

// Drawing.

void ExtendedWaterPlantControl::Draw() {
    // Nothing is drawn while the plant is over its target, or while a sale or cancelled buy is
    // showing its icon.
    if (_isOverTarget) return;
    if ((_isSelling || _isBuyCancelling) && _isIconShowing) return;
    RenderDevice& device = Render::device;
    const Point a = GetAbsolutePos();
    const float s = GetScale();
    device.PushMatrix();
    // The fog rate 0..1 is mapped to depth -999.9..999.9, so a rate of 0.5 puts the plant at z 0.
    // This translate comes before the scale, so it is not scaled.
    device.MatrixTranslate(0.0f, 0.0f, GetFogRate() * 1999.8f - 999.9f);
    device.MatrixTranslate(static_cast<float>(a.x), static_cast<float>(a.y), 0.0f);
    // Mirroring flips about the vertical centre line, so a point at x goes to w - x. Here w is the
    // scaled width, since the flip comes before the scale.
    if (_mirror) {
        const float w = GetWidth();
        device.MatrixTranslate(w / 2.0f, 0.0f, 0.0f);
        device.MatrixScale(-1.0f, 1.0f, 1.0f);
        device.MatrixTranslate(-w / 2.0f, 0.0f, 0.0f);
    }
    device.MatrixScale(s, s, 1.0f);
    // The ground line is subtracted in unscaled units, so the layer offsets that follow are
    // measured from it.
    device.MatrixTranslate(0.0f, static_cast<float>(-_groundLine), 0.0f);
    for (WaterPlantLayer& layer : _layers) {
        // Each layer's transform is pushed and popped so its offset and rotation do not reach the
        // next layer.
        device.PushMatrix();
        device.MatrixTranslate(static_cast<float>(layer.x), static_cast<float>(layer.y), 0.0f);
        switch (layer.GetKind()) {
            case WaterPlantLayer::MESH:
                SetFog(true);
                // The still strip is drawn at the layer origin. The origin then moves by
                // bottomStaticLine before the swaying grid is drawn.
                layer.meshes[1]->Draw();
                device.MatrixTranslate(0.0f, static_cast<float>(layer.bottomStaticLine), 0.0f);
                layer.meshes[0]->Draw();
                SetFog(false);
                break;
            case WaterPlantLayer::STATIC:
                SetFog(true);
                layer.meshes[0]->Draw();
                SetFog(false);
                break;
            case WaterPlantLayer::ROTATION:
                SetFog(true);
                // The picture is shifted so its pivot sits at the layer origin, then turned by
                // angle degrees. This is the turn that IsPointInside undoes.
                device.MatrixRotate(Render::Z_AXIS, layer.angle);
                device.MatrixTranslate(static_cast<float>(-layer.pivotX), static_cast<float>(-layer.pivotY), 0.0f);
                layer.meshes[0]->Draw();
                SetFog(false);
                break;
            case WaterPlantLayer::FLARE:
                device.SetBlendMode(2);
                // Alpha follows sin(PI * progress): it is 0 at the start and end of the flare and
                // 1 halfway, so the flare fades in and out. Flares are drawn without fog.
                device.PushAlpha(std::sin(Math::PI * layer.flare->GetProgress()));
                layer.meshes[0]->Draw();
                device.PopAlpha();
                device.SetBlendMode(0);
                break;
        }
        device.PopMatrix();
    }
    device.PopMatrix();
}

// Places the sign centred on the scaled disallowed point. A sign that would pass LOGICAL_HEIGHT is
// pulled up to end there and set left of the pointer, and KeptOnScreen then holds the final
// rectangle on screen.
void ExtendedWaterPlantControl::DrawNotHereSign() {
    if (_placementDisallowedTexture == NULL) return;
    // The pressed hand reaches this far left of its tip.
    static constexpr int POINTER_LEFT = 8;
    const Point a = GetAbsolutePos();
    const float s = GetScale();
    const Rect marker = _placementDisallowedTexture->GetRectangle();
    // For example, a scale of 0.5, a centreX of 100 and a 40-pixel marker give x = a.x + 50 - 20 =
    // a.x + 30.
    int x = a.x + static_cast<int>(s * static_cast<float>(_disallowedCenterX) - marker.width / 2.0f);
    int y = a.y + static_cast<int>(s * static_cast<float>(_disallowedCenterY) - marker.height / 2.0f);
    const int top = RenderDevice::LOGICAL_HEIGHT - marker.height;
    if (y > top) {
        // Carried over the top bar, the plant is above the picture: the sign at its top edge, left
        // of the pointer, which would cover it there.
        y = top;
        // With the mouse at x 500 and a 40-pixel marker, x is at most 500 - 8 - 40 = 452.
        x = std::min(x, GetMousePos().x - POINTER_LEFT - marker.width);
    }
    _placementDisallowedTexture->Draw(KeptOnScreen(Point(x, y), marker));
}

// Tank item operations.

ObjectSmartPointer<XmlElement> ExtendedWaterPlantControl::SaveToXml() {
    // A new plant is not paid for until its first drop; an owned one is saved at its home
    // position even while dragged, so a commit during a drag keeps it.
    if (_isFixed || IsNewItem()) return ObjectSmartPointer<XmlElement>();
    // Common fields come from SaveCommon. Then one element is written per layer, tagged by
    // KindName, so the constructor reads each back through ReadLayer.
    ObjectSmartPointer<XmlElement> element(new XmlElement("ExtendedWaterPlantControl"));
    SaveCommon(element);
    element->SetBoolAttribute("canBeMirrored", _canBeMirrored);
    element->SetBoolAttribute("mirror", _mirror);
    ObjectSmartPointer<XmlElement> layers(new XmlElement("layers"));
    for (const WaterPlantLayer& layer : _layers) {
        const WaterPlantLayer::Kind kind = layer.GetKind();
        ObjectSmartPointer<XmlElement> layerXml(new XmlElement(KindName(kind)));
        if (kind == WaterPlantLayer::FLARE) {
            layer.flare->SaveTo(layerXml);
        } else if (kind == WaterPlantLayer::ROTATION) {
            layerXml->SetFloatAttribute("maxShift", layer.maxShift);
            layerXml->SetBoolAttribute("cyclic", layer.cyclic);
            layerXml->SetIntAttribute("pivotX", layer.pivotX);
            layerXml->SetIntAttribute("pivotY", layer.pivotY);
        } else if (kind == WaterPlantLayer::MESH) {
            layerXml->SetFloatAttribute("maxShift", layer.maxShift);
            layerXml->SetIntAttribute("bottomStaticLine", layer.bottomStaticLine);
            // The mesh size is written from the grid as cut, so a reloaded plant reads a size
            // within the limits.
            layerXml->SetIntAttribute("meshWidth", layer.meshes[0]->_columns);
            layerXml->SetIntAttribute("meshHeight", layer.meshes[0]->_rows);
        }
        // Every kind writes textureId, x and y; a static layer writes nothing else.
        layerXml->SetStringAttribute("textureId", layer.textureId);
        layerXml->SetIntAttribute("x", layer.x);
        layerXml->SetIntAttribute("y", layer.y);
        layers->AppendChild(layerXml);
    }
    element->AppendChild(layers);
    // The disallowed element is always written, and its presence is what makes a plant movable, so
    // a saved plant reloads as not fixed.
    ObjectSmartPointer<XmlElement> disallowed(new XmlElement("disallowed"));
    disallowed->SetIntAttribute("centerX", _disallowedCenterX);
    disallowed->SetIntAttribute("centerY", _disallowedCenterY);
    element->AppendChild(disallowed);
    return element;
}

std::string ExtendedWaterPlantControl::GetKindName() { return WATER_PLANT; }

float ExtendedWaterPlantControl::GetX() { return static_cast<float>(_position.x); }

// The reported y is the stored position raised by the ground line, matching Draw's upward shift by
// _groundLine.
float ExtendedWaterPlantControl::GetY() { return static_cast<float>(_position.y - _groundLine); }

// Returns the unscaled size taken from the first layer with a nonzero extent; the loop stops once
// extent is set. A rotation layer counts half its picture, plus the layer's offset. A 64-wide
// rotation picture at x 10 gives a width of 42.
float ExtendedWaterPlantControl::Extent(bool isWidth) const {
    float extent = 0.0f;
    for (const WaterPlantLayer& layer : _layers) {
        if (extent != 0.0f) break;
        const Rect rect = layer.meshes.empty() ? Rect() : layer.meshes[0]->GetTexture() != NULL
                                                              ? layer.meshes[0]->GetTexture()->GetRectangle()
                                                              : Rect();
        float size = static_cast<float>(isWidth ? rect.width : rect.height);
        if (layer.GetKind() == WaterPlantLayer::ROTATION) size /= 2.0f;
        extent = std::max(extent, size + static_cast<float>(isWidth ? layer.x : layer.y));
    }
    return extent;
}

float ExtendedWaterPlantControl::GetWidth() { return Extent(true) * GetScale(); }

float ExtendedWaterPlantControl::GetHeight() { return Extent(false) * GetScale(); }

bool ExtendedWaterPlantControl::IsUnderMouse() {
    // A fixed plant ignores the mouse: it never takes the position the tank would ask about.
    if (_isFixed) return false;
    const Point d = GetMousePos() - GetAbsolutePos();
    return IsPointInside(d.x, d.y);
}

void ExtendedWaterPlantControl::OnText(const std::string& text) {
    if (text != "mirror") return;
    if (_canBeMirrored) {
        _mirror = !_mirror;
    } else {
        Sound::soundSystem.PlaySample("not_allow");
    }
}

// Tests the layers in order and answers true at the first opaque texture pixel under (dx, dy). A
// layer without a mesh or texture is passed over.
bool ExtendedWaterPlantControl::IsPointInside(int dx, int dy) {
    if (_mirror) {
        const float s = GetScale();
        // Mirroring reverses dx within the unscaled width, the inverse of Draw's flip. With a
        // width of 100 at scale 1, dx 30 becomes 70.
        dx = static_cast<int>(GetWidth() / s) - dx;
    }
    for (const WaterPlantLayer& layer : _layers) {
        if (layer.meshes.empty()) continue;
        const ObjectWeakPointer<Texture> texture = layer.meshes[0]->GetTexture();
        if (texture == NULL) continue;
        const float qx = static_cast<float>(dx - layer.x);
        // Adding _groundLine and removing the layer offset undo Draw's translations, giving a
        // point in the layer's own picture.
        const float qy = static_cast<float>(dy + _groundLine - layer.y);
        if (layer.GetKind() == WaterPlantLayer::ROTATION) {
            // The point is turned back by the layer angle, converted from degrees to radians, then
            // moved by the pivot, reversing Draw's turn about the pivot.
            const FPoint q = FPoint(qx, qy).Rotate(-layer.angle * Math::PI / 180.0f);
            if (texture->IsPointOpaque(Point(static_cast<int>(q._x) + layer.pivotX,
                                             static_cast<int>(q._y) + layer.pivotY))) {
                return true;
            }
        } else if (texture->IsPointOpaque(Point(static_cast<int>(qx), static_cast<int>(qy)))) {
            return true;
        }
    }
    return false;
}
