/*
 * Loads particle effect definitions from XML, then simulates them and draws them with Direct3D 8.
 * Each of the ten parameters either changes linearly from a random start at a random rate or
 * follows a per-particle spline whose key values are drawn at every birth. A definition is shared
 * and read-only, while each system owns its particles and their spline keys. Load builds a new
 * definition and remakes the particles, Reset restarts emission, Update ages, rebirths and moves
 * the particles, and Draw writes one square per living particle into a shared vertex batch.
 */
#include "content/ParticleSystem.h"

#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "content/ParticleVertices.h"
#include "core/Assert.h"
#include "core/Random.h"
#include "shell/ImageLoader.h"
#include "shell/RenderDevice.h"

namespace ParticleXml {

// Returns whether the attribute exists; text that does not parse leaves value unchanged but still
// counts as present.
bool ReadFloat(const TiXmlElement* xe, const char* name, float& value) {
    const char* text = xe->Attribute(name);
    if (text == nullptr) return false;
    float read = 0.0f;
    if (std::sscanf(text, "%f", &read) == 1) value = read;
    return true;
}

bool ReadInt(const TiXmlElement* xe, const char* name, int& value) {
    const char* text = xe->Attribute(name);
    if (text == nullptr) return false;
    int read = 0;
    if (std::sscanf(text, "%d", &read) == 1) value = read;
    return true;
}

// Only "true" and "1" read as true; any other present text sets false.
bool ReadBool(const TiXmlElement* xe, const char* name, bool& value) {
    const char* text = xe->Attribute(name);
    if (text == nullptr) return false;
    value = std::strcmp(text, "true") == 0 || std::strcmp(text, "1") == 0;
    return true;
}

}  // namespace ParticleXml

using ParticleXml::ReadBool;
using ParticleXml::ReadFloat;
using ParticleXml::ReadInt;

// ---------------------------------------------------------------------------------------------
// Parameters

namespace {

// A particle file's definitions draw from the random sequence as they are read: a value, a rate and
// the key values. Nothing keeps those draws, but they stay so that the sequence after them does.
void SkipDraws(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) Random::Next();
}

}  // namespace

void ParticleParam::Load(const TiXmlElement* xe) {
    // Every field is reset first, so a parameter that is loaded again keeps nothing from before.
    initial = variation = 0.0f;
    rateInitial = rateVariation = 0.0f;
    curve = false;
    keys.clear();
    ReadFloat(xe, "initial", initial);
    ReadFloat(xe, "variation", variation);
    ReadFloat(xe, "d", rateInitial);
    ReadFloat(xe, "dVariation", rateVariation);

    const TiXmlElement* splineElement = xe->FirstChildElement("spline");
    if (splineElement == nullptr) {
        SkipDraws(2);
        return;
    }
    curve = true;
    int count = 0;
    for (const TiXmlElement* k = splineElement->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) ++count;
    const TiXmlElement* first = splineElement->FirstChildElement("key");
    // Whether the first key has a time decides the mode for all keys; otherwise the keys are
    // spaced evenly, so five keys get 0, 0.25, 0.5, 0.75 and 1.
    const bool timed = first != nullptr && first->Attribute("time") != nullptr;
    const float step = count > 1 ? 1.0f / static_cast<float>(count - 1) : 0.0f;
    float time = 0.0f;
    int index = 0;
    for (const TiXmlElement* k = first; k; k = k->NextSiblingElement("key"), ++index) {
        ParamKey key;
        ReadFloat(k, "initial", key.initial);
        ReadFloat(k, "variation", key.variation);
        ReadBool(k, "offset", key.offset);
        if (timed) {
            ReadFloat(k, "time", key.time);
        } else {
            // The last key is set to exactly 1 rather than summed, so float steps cannot leave it
            // short of the end.
            key.time = index == count - 1 ? 1.0f : time;
            time += step;
        }
        keys.push_back(key);
    }
    // Keys in time order, as the curve of every particle takes them.
    TimedSpline::SortByTime(keys);
    // Skips two draws for the value and rate plus one per key, the same draws ResetParticle takes
    // for a curve parameter.
    SkipDraws(2 + keys.size());
}

namespace {

// New key values of a curve for one particle (offset keys add to the key before), then its tangents.
void DrawKeyValues(const ParticleParam& param, TimedSpline::Key* keys) {
    const std::size_t n = param.keys.size();
    for (std::size_t i = 0; i < n; ++i) {
        const ParamKey& key = param.keys[i];
        float value =
            RandomFloatRange(param.scale * (key.initial - key.variation), param.scale * (key.initial + key.variation));
        // An offset key builds on the value just drawn for the key before it, so a curve can climb
        // by random steps; the first key has nothing before it to build on.
        if (key.offset && i > 0) value += keys[i - 1].value;
        keys[i].value = value;
        keys[i].time = key.time;
    }
    TimedSpline::Tangents(keys, n);
}

}  // namespace

void ParticleSystemDefinition::PlaceCurveKeys() {
    // Gives each curve parameter a start in a per-particle block: if only size has 3 keys and
    // alpha has 4, size starts at 0, alpha at 3, and each particle needs 7.
    curveKeys = 0;
    for (ParticleParam& param : params) {
        param.firstKey = curveKeys;
        if (param.curve) curveKeys += static_cast<int>(param.keys.size());
    }
}

// ---------------------------------------------------------------------------------------------
// Texture cache

namespace ParticleTextures {

namespace {
std::map<std::string, OldTexture>& Cache() {
    static std::map<std::string, OldTexture> cache;
    return cache;
}
}  // namespace

bool Get(const std::string& path, OldTexture& texture) {
    // Textures stay cached by path until ReleaseAll; a failed load is not cached, so it is tried
    // again on the next request.
    auto found = Cache().find(path);
    if (found != Cache().end()) {
        texture = found->second;
        return true;
    }
    OldTexture loaded;
    ImageLoader::Load(loaded.image, path);
    // An image with no size counts as a failure, and the caller's texture is left as it was.
    if (loaded.image.width <= 0 || loaded.image.height <= 0) return false;
    loaded._linearFilter = 1;
    loaded.Upload();
    Cache()[path] = loaded;
    texture = loaded;
    return true;
}

void ReleaseAll() {
    // Each cached texture is released before the entries are dropped.
    for (auto& entry : Cache()) entry.second.Release();
    Cache().clear();
}

}  // namespace ParticleTextures

// ---------------------------------------------------------------------------------------------
// System

namespace {

const char* const PARAM_NAMES[PARAM_COUNT] = {"x", "y", "size", "angle", "v", "spin", "red", "green", "blue", "alpha"};

// Returns -1 for a missing or unknown name, and Load skips such parameters.
int ParamIndex(const char* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < PARAM_COUNT; ++i) {
        if (std::strcmp(name, PARAM_NAMES[i]) == 0) return i;
    }
    return -1;
}

constexpr float HALF_PI = 1.5707964f;
constexpr float TWO_PI = 6.2831855f;

unsigned char ColorByte(float value) {
    // Truncates, then clamps to 0..255: 12.9 gives 12, 300 gives 255 and -4 gives 0.
    const int v = static_cast<int>(value);
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

std::shared_ptr<const ParticleSystemDefinition> EmptyDefinition() {
    // One shared default lets a default-built system always point at a definition; no particles
    // are made for it.
    static const std::shared_ptr<const ParticleSystemDefinition> empty = std::make_shared<ParticleSystemDefinition>();
    return empty;
}

}  // namespace

ParticleSystem::ParticleSystem() : _definition(EmptyDefinition()) {}

ParticleSystem::ParticleSystem(std::shared_ptr<const ParticleSystemDefinition> definition)
    : _definition(std::move(definition)) {
    MakeParticles();
}

void ParticleSystem::MakeParticles() {
    _particles.assign(static_cast<std::size_t>(_definition->count), Particle());
    _curveKeys.assign(_particles.size() * static_cast<std::size_t>(_definition->curveKeys), TimedSpline::Key());
}

float ParticleSystem::DrawLife() const {
    return RandomFloatRange(_definition->lifeInitial - _definition->lifeVariation,
                            _definition->lifeInitial + _definition->lifeVariation);
}

void ParticleSystem::Load(const TiXmlElement* xe, const std::string& name) {
    // The new definition starts as a copy of the current one, so settings the XML omits keep their
    // previous values, except those reset below; it replaces the current one only at the end.
    auto loaded = std::make_shared<ParticleSystemDefinition>(*_definition);
    ParticleSystemDefinition& d = *loaded;
    // The angle and spin values, like the emitter angles below, are read in degrees and scaled by
    // DEGREE.
    d.params[PARAM_ANGLE].scale = DEGREE;
    d.params[PARAM_SPIN].scale = DEGREE;
    for (const TiXmlElement* p = xe->FirstChildElement("Param"); p; p = p->NextSiblingElement("Param")) {
        const int index = ParamIndex(p->Attribute("name"));
        if (index >= 0) d.params[index].Load(p);
    }
    d.PlaceCurveKeys();

    std::string texturePath;
    if (const char* text = xe->Attribute("texture")) {
        texturePath = text;
        // Names that do not start with textures are looked up in the particle texture folder.
        if (texturePath.compare(0, 8, "textures") != 0) texturePath = "textures\\Particles\\" + texturePath;
    }

    // Additive blending and a point emitter are the defaults when their attributes are absent.
    d.additive = true;
    ReadFloat(xe, "lifeInitial", d.lifeInitial);
    ReadFloat(xe, "lifeVariation", d.lifeVariation);
    ReadFloat(xe, "startTime", d.startTime);
    ReadBool(xe, "linkedParticles", d.linkedParticles);
    ReadBool(xe, "additive", d.additive);
    ReadBool(xe, "orientParticles", d.orientParticles);
    ReadBool(xe, "isVelocity", d.isVelocity);
    ReadBool(xe, "isEqual", d.isEqual);
    const char* type = xe->Attribute("emitterType");
    d.emitterType = EMITTER_POINT;
    if (type != nullptr) {
        if (std::strcmp(type, "line") == 0) d.emitterType = EMITTER_LINE;
        if (std::strcmp(type, "rect") == 0) d.emitterType = EMITTER_RECT;
        if (std::strcmp(type, "ellipse") == 0) d.emitterType = EMITTER_ELLIPSE;
    }
    ReadFloat(xe, "emitterAngle", d.emitterAngle);
    ReadFloat(xe, "emitterRange", d.emitterRange);
    ReadFloat(xe, "emitterOrientation", d.emitterOrientation);
    d.emitterAngle *= DEGREE;
    d.emitterRange *= DEGREE;
    d.emitterOrientation *= DEGREE;
    switch (d.emitterType) {
        case EMITTER_ELLIPSE:
            ReadFloat(xe, "ellipseRHor", d.emitterSizes[0]);
            ReadFloat(xe, "ellipseRVert", d.emitterSizes[1]);
            ReadFloat(xe, "ellipseThickness", d.emitterSizes[2]);
            break;
        case EMITTER_LINE: ReadFloat(xe, "lineLength", d.emitterSizes[0]); break;
        case EMITTER_RECT:
            ReadFloat(xe, "rectWidth", d.emitterSizes[0]);
            ReadFloat(xe, "rectHeight", d.emitterSizes[1]);
            break;
        default: break;
    }

    if (!texturePath.empty()) d.hasTexture = ParticleTextures::Get(texturePath, d.texture);

    int count = 0;
    // A missing or negative count is reported and treated as zero; larger counts are capped at
    // MAX_PARTICLES.
    if (!ReadInt(xe, "numOfParticles", count)) {
        ReportError("Particle system " + name + " has no numOfParticles");
        count = 0;
    } else if (count < 0) {
        ReportError("Particle system " + name + " has a negative numOfParticles");
        count = 0;
    }
    d.count = count > MAX_PARTICLES ? MAX_PARTICLES : count;
    _definition = std::move(loaded);
    MakeParticles();
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle& particle = _particles[i];
        // Each particle waits a random time, up to startTime, before its first life, so births are
        // staggered.
        particle.age = -RandomFloatRange(0.0f, _definition->startTime);
        particle.life = DrawLife();
        ResetParticle(i);
    }
}

void ParticleSystem::ResetParticle(std::size_t i) {
    Particle& particle = _particles[i];
    particle.travelled[0] = particle.travelled[1] = 0.0f;
    particle.direction = 0.0f;
    // For each parameter it draws the value, then the rate, then each key value, in that order.
    for (int k = 0; k < PARAM_COUNT; ++k) {
        const ParticleParam& param = _definition->params[k];
        ParamState& state = particle.params[k];
        state.value = RandomFloatRange(param.scale * (param.initial - param.variation),
                                       param.scale * (param.initial + param.variation));
        state.rate = RandomFloatRange(param.scale * (param.rateInitial - param.rateVariation),
                                      param.scale * (param.rateInitial + param.rateVariation));
        if (param.curve) {
            TimedSpline::Key* keys = _curveKeys.data() + FirstKey(i, k);
            DrawKeyValues(param, keys);
            // A curve parameter starts at its first key, replacing the linear start value.
            if (!param.keys.empty()) state.value = keys[0].value;
        }
    }
}

void ParticleSystem::Birth(std::size_t i) {
    const ParticleSystemDefinition& d = *_definition;
    Particle& particle = _particles[i];
    particle.origin[0] = emitterX;
    particle.origin[1] = emitterY;
    particle.offset[0] = particle.offset[1] = 0.0f;
    // Point and rect emitters add no offset and give a base heading of 0.
    float baseHeading = 0.0f;
    const float c = std::cos(d.emitterOrientation);
    const float s = std::sin(d.emitterOrientation);
    if (d.emitterType == EMITTER_LINE) {
        // A line emitter places the particle anywhere along its length, centred on the emitter and
        // turned by the orientation, and aims the particle across the line.
        const float t = RandomFloatRange(-d.emitterSizes[0] / 2.0f, d.emitterSizes[0] / 2.0f);
        particle.offset[0] = t * c;
        particle.offset[1] = t * s;
        baseHeading = d.emitterOrientation + HALF_PI;
    } else if (d.emitterType == EMITTER_ELLIPSE) {
        // An ellipse emitter places the particle on the rim at a random angle, turned by the
        // orientation, and aims it outward along that angle.
        const float a = RandomFloatRange(0.0f, TWO_PI);
        const float ex = std::cos(a) * d.emitterSizes[0];
        const float ey = std::sin(a) * d.emitterSizes[1];
        particle.offset[0] = ex * c - ey * s;
        particle.offset[1] = ex * s + ey * c;
        baseHeading = a + d.emitterOrientation;
    }
    ResetParticle(i);
    const float low = d.emitterAngle - d.emitterRange / 2.0f;
    // An equal spread gives particle i a fixed share of the range: an angle of 90 with range 60
    // and 4 particles gives 60, 75, 90 and 105 degrees, so the top end is never used.
    if (d.isEqual) {
        particle.direction =
            baseHeading + low + d.emitterRange * static_cast<float>(i) / static_cast<float>(_particles.size());
    } else {
        particle.direction = baseHeading + RandomFloatRange(low, d.emitterAngle + d.emitterRange / 2.0f);
    }
}

void ParticleSystem::Reset() {
    // Restarts emission and staggers every particle again as Load does, which also revives
    // particles that had died.
    time = 0.0f;
    stopping = false;
    deadCount = 0;
    emitting = true;
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle& particle = _particles[i];
        particle.age = -RandomFloatRange(0.0f, _definition->startTime);
        particle.life = DrawLife();
        particle.alive = true;
        Birth(i);
    }
}

void ParticleSystem::UpdateParam(std::size_t i, int param, float dt, float relTime) {
    const ParticleParam& definition = _definition->params[param];
    ParamState& state = _particles[i].params[param];
    if (definition.curve) {
        state.value = TimedSpline::ValueAt(_curveKeys.data() + FirstKey(i, param), definition.keys.size(), relTime);
    } else {
        state.value += state.rate * dt;
    }
}

// Returns the rate of change: the fixed rate for linear parameters and the spline slope for
// curves; Draw uses it to turn particles along their path.
float ParticleSystem::GetMotion(std::size_t i, int param, float relTime) const {
    const ParticleParam& definition = _definition->params[param];
    if (!definition.curve) return _particles[i].params[param].rate;
    return TimedSpline::GradientAt(_curveKeys.data() + FirstKey(i, param), definition.keys.size(), relTime);
}

void ParticleSystem::Update(float dt) {
    time += dt;
    const bool velocity = _definition->isVelocity;
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        // A particle still waiting to be born follows the emitter.
        if (p.age < 0.0f) {
            p.origin[0] = emitterX;
            p.origin[1] = emitterY;
        }
        p.age += dt;
        // A life of zero or less never ends; while stopping, each expiry of a living particle is
        // counted, and with emission off the particle stays dead.
        if (p.age >= p.life && p.life > 0.0f) {
            if (stopping && p.alive) ++deadCount;
            p.age = 0.0f;
            if (emitting) {
                p.life = DrawLife();
                Birth(i);
            } else {
                p.alive = false;
            }
        }
        if (p.age < 0.0f || !p.alive) continue;
        const float relTime = p.RelTime();
        // In velocity mode x and y are unused: the particle moves along its direction plus spin at
        // speed v, using the v and spin values from before this update.
        if (velocity) {
            for (int k : {PARAM_SIZE, PARAM_ANGLE, PARAM_RED, PARAM_GREEN, PARAM_BLUE, PARAM_ALPHA}) {
                UpdateParam(i, k, dt, relTime);
            }
            const float heading = p.direction + p.params[PARAM_SPIN].value;
            p.travelled[0] += dt * p.params[PARAM_V].value * std::cos(heading);
            p.travelled[1] += dt * p.params[PARAM_V].value * std::sin(heading);
            UpdateParam(i, PARAM_V, dt, relTime);
            UpdateParam(i, PARAM_SPIN, dt, relTime);
        } else {
            // Otherwise x and y are themselves the offset from the particle's origin and offset.
            for (int k : {PARAM_X, PARAM_Y, PARAM_SIZE, PARAM_ANGLE, PARAM_RED, PARAM_GREEN, PARAM_BLUE, PARAM_ALPHA}) {
                UpdateParam(i, k, dt, relTime);
            }
        }
    }
}

void ParticleSystem::Draw() {
    IDirect3DDevice8* device = Render::device._d3dDevice;
    if (device == nullptr) return;
    const ParticleSystemDefinition& d = *_definition;
    if (d.hasTexture) {
        d.texture.Bind();
    } else {
        device->SetTexture(0, nullptr);
        Render::device._currentTexture = nullptr;
    }
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, d.additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);

    ParticleVertexBatch& batch = GetParticleVertexBatch();
    // Each particle takes six vertices, and particles beyond the batch's room are not drawn this
    // frame.
    const std::size_t capacity = batch.vertices.size() / 6;
    std::size_t n = 0;
    for (std::size_t i = 0; i < _particles.size(); ++i) {
        Particle& p = _particles[i];
        if (p.age < 0.0f || !p.alive) continue;
        if (n >= capacity) break;
        const ParamState* q = p.params;
        float alpha = q[PARAM_ALPHA].value;
        alpha = alpha < 0.0f ? 0.0f : (alpha > 255.0f ? 255.0f : alpha);
        // Packs alpha, red, green and blue into one byte each: alpha 128, red 255, green 64 and
        // blue 0 give 0x80FF4000.
        const D3DCOLOR color = (static_cast<D3DCOLOR>(static_cast<int>(alpha)) << 24) |
                               (static_cast<D3DCOLOR>(ColorByte(q[PARAM_RED].value)) << 16) |
                               (static_cast<D3DCOLOR>(ColorByte(q[PARAM_GREEN].value)) << 8) |
                               static_cast<D3DCOLOR>(ColorByte(q[PARAM_BLUE].value));
        // Linked particles are moved with the emitter at every draw, so the whole effect follows
        // it.
        if (d.linkedParticles) {
            p.origin[0] = emitterX;
            p.origin[1] = emitterY;
        }
        float rotation = 0.0f;
        if (d.orientParticles) {
            if (d.isVelocity) {
                rotation = p.direction + q[PARAM_SPIN].value;
            } else {
                const float relTime = p.RelTime();
                const float dx = GetMotion(i, PARAM_X, relTime);
                const float dy = GetMotion(i, PARAM_Y, relTime);
                // A particle at rest keeps its square unturned.
                if (dx != 0.0f || dy != 0.0f) {
                    rotation = std::atan2(dy, dx);
                    // atan2 returns a value from -π to π, and adding a full turn keeps the
                    // rotation within 0 to 2π.
                    if (rotation < 0.0f) rotation += TWO_PI;
                }
            }
        }
        float cx, cy;
        if (d.isVelocity) {
            cx = p.travelled[0] + p.origin[0] + p.offset[0];
            cy = p.travelled[1] + p.origin[1] + p.offset[1];
        } else {
            cx = q[PARAM_X].value + p.origin[0] + p.offset[0];
            cy = q[PARAM_Y].value + p.origin[1] + p.offset[1];
        }
        const float half = q[PARAM_SIZE].value;  // the side is twice the size
        // The angle parameter is added on top of any orientation.
        rotation += q[PARAM_ANGLE].value;
        WriteParticleSquare(&batch.vertices[n * 6], cx, cy, half, half, rotation, color);
        ++n;
    }
    if (n > 0) {
        batch.vertexCount = static_cast<int>(n * 6);
        Render::device.FillVertexBuffer(batch);
        Render::device.DrawVertexBuffer(batch);
    }
    // The blend state is set back to plain alpha blending for whatever is drawn next.
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}
