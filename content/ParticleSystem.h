#pragma once
// A pool of at most 300 particles with one texture and one set of parameter definitions, drawn as
// rotated, coloured squares in one draw call through the shared particle vertex batch. Copies of a
// system share its definition and own their particles.

#include <memory>
#include <string>
#include <vector>

#include "content/Spline.h"
#include "shell/OldTexture.h"

class TiXmlElement;

// One key of a parameter curve, as read from the file.
struct ParamKey {
    float time = 0.0f;
    float initial = 0.0f;
    float variation = 0.0f;
    bool offset = false;
};

// How one particle property is drawn: an initial value with a spread and a rate, or a curve over
// life whose key values are drawn for every particle.
struct ParticleParam {
    float initial = 0.0f;
    float variation = 0.0f;
    float scale = 1.0f;
    float rateInitial = 0.0f;
    float rateVariation = 0.0f;
    bool curve = false;
    std::vector<ParamKey> keys;  // in time order
    int firstKey = 0;            // where a particle's keys of this curve begin among its curve keys

    // Reads a "Param" element over this parameter.
    void Load(const TiXmlElement* xe);
};

enum ParticleParamIndex {
    PARAM_X,
    PARAM_Y,
    PARAM_SIZE,
    PARAM_ANGLE,
    PARAM_V,
    PARAM_SPIN,
    PARAM_RED,
    PARAM_GREEN,
    PARAM_BLUE,
    PARAM_ALPHA,
    PARAM_COUNT
};

// A particle's own value of one property, and its rate without a curve.
struct ParamState {
    float value = 0.0f;
    float rate = 0.0f;
};

struct Particle {
    float life = 0.0f;
    float age = 0.0f;  // negative while waiting to be born
    float offset[2] = {0.0f, 0.0f};
    float origin[2] = {0.0f, 0.0f};
    float travelled[2] = {0.0f, 0.0f};
    float direction = 0.0f;
    bool alive = true;
    ParamState params[PARAM_COUNT];

    // Life time share 0..1; 0 for a particle without a positive life.
    float RelTime() const { return life > 0.0f ? age / life : 0.0f; }
};

enum EmitterType { EMITTER_POINT = 0, EMITTER_LINE = 1, EMITTER_RECT = 2, EMITTER_ELLIPSE = 3 };

// What a loaded system is: read once, never changed after, shared by every copy of the system.
struct ParticleSystemDefinition {
    int count = 0;  // particles
    float lifeInitial = 0.0f;
    float lifeVariation = 0.0f;
    float startTime = 0.0f;
    OldTexture texture;
    bool hasTexture = false;
    bool additive = true;
    int emitterType = EMITTER_POINT;
    float emitterAngle = 0.0f;
    float emitterRange = 0.0f;
    float emitterOrientation = 0.0f;
    float emitterSizes[3] = {0.0f, 0.0f, 0.0f};
    ParticleParam params[PARAM_COUNT];
    bool linkedParticles = false;
    bool orientParticles = false;
    bool isVelocity = false;
    bool isEqual = false;
    int curveKeys = 0;  // keys of all curves, for one particle

    // Sets each curve's first key and the count of curve keys.
    void PlaceCurveKeys();
};

class ParticleSystem {
public:
    static constexpr int MAX_PARTICLES = 300;
    static constexpr float DEGREE = 0.017453292f;

    // An empty definition: no particles.
    ParticleSystem();
    // The definition's count of particles, drawn at the next Reset.
    explicit ParticleSystem(std::shared_ptr<const ParticleSystemDefinition> definition);

    // Reads a "ParticleSystem" element over this system's definition into a new definition (what
    // the element leaves out stays as it was); name is used in reports.
    void Load(const TiXmlElement* xe, const std::string& name);
    void Reset();
    void Update(float dt);
    void Draw();

    const ParticleSystemDefinition& Definition() const { return *_definition; }
    const std::vector<Particle>& GetParticles() const { return _particles; }
    int GetParticleCount() const { return static_cast<int>(_particles.size()); }

    float time = 0.0f;
    bool emitting = true;
    bool stopping = false;
    int deadCount = 0;
    float emitterX = 0.0f;
    float emitterY = 0.0f;

    // Kept by the effect's copy of the system.
    float bornTime = 0.0f;
    bool needStartDeadCounter = false;
    float deadCountTime = 0.0f;
    bool waiting = true;
    bool dead = false;

private:
    float DrawLife() const;
    // New values, rates and curve keys for every property of particle i.
    void ResetParticle(std::size_t i);
    void Birth(std::size_t i);
    void UpdateParam(std::size_t i, int param, float dt, float relTime);
    // Slope of the curve at relTime, or the rate without a curve.
    float GetMotion(std::size_t i, int param, float relTime) const;
    // Where particle i's keys of a curve begin among the curve keys.
    std::size_t FirstKey(std::size_t i, int param) const {
        const ParticleSystemDefinition& d = *_definition;
        return i * static_cast<std::size_t>(d.curveKeys) + static_cast<std::size_t>(d.params[param].firstKey);
    }
    // Sizes the particles and their curve keys after the definition.
    void MakeParticles();

    std::shared_ptr<const ParticleSystemDefinition> _definition;
    std::vector<Particle> _particles;
    std::vector<TimedSpline::Key> _curveKeys;  // the definition's curve keys for each particle in turn
};

// The particle texture cache: a path is read and uploaded once; systems hold copies.
namespace ParticleTextures {
// True when the picture could be read; texture then shares the cached device texture.
bool Get(const std::string& path, OldTexture& texture);
// Gives every cached device texture back and empties the cache (before the device goes).
void ReleaseAll();
}  // namespace ParticleTextures

// Reads XML attributes the way particle files are read: floats "%f", ints "%d", bools "true" or "1".
namespace ParticleXml {
bool ReadFloat(const TiXmlElement* xe, const char* name, float& value);
bool ReadInt(const TiXmlElement* xe, const char* name, int& value);
bool ReadBool(const TiXmlElement* xe, const char* name, bool& value);
}  // namespace ParticleXml
