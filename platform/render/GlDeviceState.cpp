// The GL state of a batch, from its draw key: viewport, projection, clip planes, blending, alpha
// and depth tests, culling, GL's own fog, and stage 0 (its texture with the sampler settings,
// the fixed-function combiner, or the stage's program). Only what differs from _applied is given
// to GL; a batch without a texture that a program draws samples one white texel.
//
// Sections: GL's names of the states, the fixed-function combiner, the batch's state, stage 0.

#include "platform/render/GlDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace render_layer {
namespace gl {
namespace {

// Stage programs (linear, colour op and arguments, alpha op and arguments) that 2D drawing takes
// from its first frames: the default stage, texture times vertex colour, and its form for text,
// the vertex colour with the texture's alpha.
constexpr std::array<std::array<DWORD, 7>, 2> FIRST_STAGE_PROGRAMS = {{
    {1, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
    {1, D3DTOP_MODULATE, D3DTA_DIFFUSE, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT},
}};

// ---- GL's names of the states

float FloatOf(DWORD bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, 4);
    return value;
}

GLenum BlendFactor(DWORD blend) {
    switch (blend) {
        case D3DBLEND_ZERO: return GL_ZERO;
        case D3DBLEND_ONE: return GL_ONE;
        case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
        case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
        case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
        case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
        case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
        case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
        case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
        case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
        case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    }
    return GL_ONE;
}

GLenum CompareFunction(DWORD cmp) {
    switch (cmp) {
        case D3DCMP_NEVER: return GL_NEVER;
        case D3DCMP_LESS: return GL_LESS;
        case D3DCMP_EQUAL: return GL_EQUAL;
        case D3DCMP_LESSEQUAL: return GL_LEQUAL;
        case D3DCMP_GREATER: return GL_GREATER;
        case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
        case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    }
    return GL_ALWAYS;
}

GLint AddressMode(DWORD mode) {
    switch (mode) {
        case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
        case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
        case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    }
    return GL_REPEAT;
}

GLint Filter(DWORD filter) { return SamplesBetweenTexels(filter) ? GL_LINEAR : GL_NEAREST; }

// ---- the fixed-function combiner

GLint Source(DWORD arg) {
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_TEXTURE: return GL_TEXTURE;
        case D3DTA_TFACTOR: return GL_CONSTANT;
    }
    return GL_PRIMARY_COLOR;  // diffuse, and current on the first stage
}

GLint ColorOperand(DWORD arg) {
    const bool alpha = (arg & D3DTA_ALPHAREPLICATE) != 0;
    if (arg & D3DTA_COMPLEMENT) return alpha ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE_MINUS_SRC_COLOR;
    return alpha ? GL_SRC_ALPHA : GL_SRC_COLOR;
}

GLint AlphaOperand(DWORD arg) { return (arg & D3DTA_COMPLEMENT) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA; }

// One channel group (colour or alpha) of the combiner from a stage operation.
void Combine(bool alpha, DWORD op, DWORD arg1, DWORD arg2) {
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum source0 = alpha ? GL_SRC0_ALPHA : GL_SRC0_RGB;
    const GLenum source1 = alpha ? GL_SRC1_ALPHA : GL_SRC1_RGB;
    const GLenum source2 = alpha ? GL_SRC2_ALPHA : GL_SRC2_RGB;
    const GLenum operand0 = alpha ? GL_OPERAND0_ALPHA : GL_OPERAND0_RGB;
    const GLenum operand1 = alpha ? GL_OPERAND1_ALPHA : GL_OPERAND1_RGB;
    const GLenum operand2 = alpha ? GL_OPERAND2_ALPHA : GL_OPERAND2_RGB;
    const GLenum scale = alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE;
    auto operand = [alpha](DWORD arg) { return alpha ? AlphaOperand(arg) : ColorOperand(arg); };
    GLint mode = GL_MODULATE;
    GLfloat factor = 1.0f;
    switch (op) {
        case D3DTOP_DISABLE:
            mode = GL_REPLACE;
            arg1 = D3DTA_DIFFUSE;
            break;
        case D3DTOP_SELECTARG1: mode = GL_REPLACE; break;
        case D3DTOP_SELECTARG2:
            mode = GL_REPLACE;
            arg1 = arg2;
            break;
        case D3DTOP_MODULATE2X: factor = 2.0f; break;
        case D3DTOP_MODULATE4X: factor = 4.0f; break;
        case D3DTOP_ADD:
        case D3DTOP_ADDSMOOTH: mode = GL_ADD; break;
        case D3DTOP_ADDSIGNED: mode = GL_ADD_SIGNED; break;
        case D3DTOP_ADDSIGNED2X:
            mode = GL_ADD_SIGNED;
            factor = 2.0f;
            break;
        case D3DTOP_SUBTRACT: mode = GL_SUBTRACT; break;
        case D3DTOP_BLENDDIFFUSEALPHA:
        case D3DTOP_BLENDTEXTUREALPHA: mode = GL_INTERPOLATE; break;
        default: break;
    }
    glTexEnvi(GL_TEXTURE_ENV, combine, mode);
    glTexEnvi(GL_TEXTURE_ENV, source0, Source(arg1));
    glTexEnvi(GL_TEXTURE_ENV, operand0, operand(arg1));
    glTexEnvi(GL_TEXTURE_ENV, source1, Source(arg2));
    glTexEnvi(GL_TEXTURE_ENV, operand1, operand(arg2));
    glTexEnvi(GL_TEXTURE_ENV, source2, op == D3DTOP_BLENDTEXTUREALPHA ? GL_TEXTURE : GL_PRIMARY_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, operand2, GL_SRC_ALPHA);
    glTexEnvf(GL_TEXTURE_ENV, scale, factor);
}

}  // namespace

// ---- the batch's state

bool GlDevice::ScissorOfPlanes(const DrawKey& key, DWORD planeMask, GLint box[4]) const {
    const D3DXMATRIX m = key.view * key.projection;
    // Screen x from world x alone and screen y from world y alone, with no division.
    if (m._12 != 0 || m._21 != 0 || m._31 != 0 || m._32 != 0 || m._14 != 0 || m._24 != 0 || m._34 != 0 ||
        m._44 != 1 || m._11 == 0 || m._22 == 0) {
        return false;
    }
    const D3DVIEWPORT8& vp = key.viewport;
    // The viewport's corner in window pixels (GL's rows go up).
    const double origin[2] = {static_cast<double>(vp.X), DrawableHeight() - static_cast<double>(vp.Y) - vp.Height};
    // Window columns and rows by their pixel's centre: the first kept and the one past the last.
    double lo[2] = {origin[0], origin[1]};
    double hi[2] = {origin[0] + vp.Width, origin[1] + vp.Height};
    for (DWORD i = 0; i < MAX_USER_CLIP_PLANES; ++i) {
        if (!(planeMask & (1u << i))) continue;
        const float* p = key.clipPlanes[i];
        const int axis = p[0] != 0 ? 0 : 1;
        if (p[2] != 0 || (p[0] != 0 && p[1] != 0)) return false;
        if (p[axis] == 0) {
            if (p[3] < 0) hi[0] = lo[0];  // keeps nothing
            continue;
        }
        const double scale = axis == 0 ? m._11 : m._22;
        const double offset = axis == 0 ? m._41 : m._42;
        const double size = axis == 0 ? vp.Width : vp.Height;
        // The column or row whose pixel centre lies on the plane, with ApplyState's half-pixel
        // shift (a column right, a row down).
        const double at = (scale * (-p[3] / p[axis]) + offset + 1.0) * size / 2.0 + origin[axis] - axis;
        if (!std::isfinite(at)) return false;
        // A centre on the plane stays inside a lower bound and not an upper one, as the
        // rasteriser treats the clipped edges.
        if ((p[axis] > 0) == (scale > 0)) {
            lo[axis] = std::max(lo[axis], std::ceil(at));
        } else {
            hi[axis] = std::min(hi[axis], std::ceil(at));
        }
    }
    for (int axis = 0; axis < 2; ++axis) {
        lo[axis] = std::min(lo[axis], origin[axis] + (axis == 0 ? vp.Width : vp.Height));
        hi[axis] = std::max(hi[axis], lo[axis]);
    }
    box[0] = static_cast<GLint>(lo[0]);
    box[1] = static_cast<GLint>(lo[1]);
    box[2] = static_cast<GLint>(hi[0] - lo[0]);
    box[3] = static_cast<GLint>(hi[1] - lo[1]);
    return true;
}

void GlDevice::ApplyState(const DrawKey& key) {
    const DWORD* rs = key.renderStates;
    const D3DVIEWPORT8& vp = key.viewport;
    const int height = DrawableHeight();
    const bool viewportChanged = !_applied.valid || height != _applied.drawableHeight ||
                                 std::memcmp(&vp, &_applied.viewport, sizeof(vp)) != 0;
    if (viewportChanged) {
        glViewport(static_cast<GLint>(vp.X), height - static_cast<GLint>(vp.Y + vp.Height),
                   static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
        glDepthRange(vp.MinZ, vp.MaxZ);
    }
    if (viewportChanged || key.projection != _applied.projection) {
        // Depth 0..1 becomes -1..1, and pixel centres move from integers to halves.
        D3DXMATRIX depth;
        D3DXMatrixIdentity(&depth);
        depth._33 = 2.0f;
        depth._43 = -1.0f;
        D3DXMATRIX shift;
        D3DXMatrixIdentity(&shift);
        shift._41 = 1.0f / static_cast<float>(std::max<DWORD>(vp.Width, 1));
        shift._42 = -1.0f / static_cast<float>(std::max<DWORD>(vp.Height, 1));
        const D3DXMATRIX m = key.projection * depth * shift;
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixf(&m._11);
    }
    const DWORD asked = rs[D3DRS_CLIPPLANEENABLE] & ((1u << MAX_USER_CLIP_PLANES) - 1);
    // Planes upright on the screen cut by the scissor: no program of the driver's depends on it.
    GLint box[4] = {};
    const bool scissor = asked != 0 && ScissorOfPlanes(key, asked, box);
    const DWORD planeMask = scissor ? 0 : asked;
    bool planesChanged = !_applied.valid || key.view != _applied.view || planeMask != _applied.planeMask;
    for (DWORD i = 0; i < MAX_USER_CLIP_PLANES && !planesChanged; ++i) {
        planesChanged = (planeMask & (1u << i)) && std::memcmp(key.clipPlanes[i], _applied.planes[i], 16) != 0;
    }
    if (planesChanged) {
        // Vertices arrive in world space; the planes are given in world space under the view.
        // Clipping enables every plane, those not asked for keeping everything: the driver makes
        // one program for any number of planes instead of one for each.
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixf(&key.view._11);
        const float keepAll[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (DWORD i = 0; i < MAX_USER_CLIP_PLANES; ++i) {
            if (planeMask != 0) {
                const float* p = planeMask & (1u << i) ? key.clipPlanes[i] : keepAll;
                const GLdouble equation[4] = {p[0], p[1], p[2], p[3]};
                glClipPlane(GL_CLIP_PLANE0 + i, equation);
                glEnable(GL_CLIP_PLANE0 + i);
            } else {
                glDisable(GL_CLIP_PLANE0 + i);
            }
            std::memcpy(_applied.planes[i], key.clipPlanes[i], 16);
        }
        _applied.view = key.view;
        _applied.planeMask = planeMask;
    }
    if (!_applied.valid || scissor != _applied.scissor ||
        (scissor && std::memcmp(box, _applied.box, sizeof(box)) != 0)) {
        if (scissor) {
            glScissor(box[0], box[1], box[2], box[3]);
            glEnable(GL_SCISSOR_TEST);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        _applied.scissor = scissor;
        std::memcpy(_applied.box, box, sizeof(box));
    }
    if (Changed(key, {D3DRS_ALPHABLENDENABLE, D3DRS_SRCBLEND, D3DRS_DESTBLEND})) {
        if (rs[D3DRS_ALPHABLENDENABLE]) {
            glEnable(GL_BLEND);
        } else {
            glDisable(GL_BLEND);
        }
        glBlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]));
    }
    if (Changed(key, {D3DRS_ALPHATESTENABLE, D3DRS_ALPHAFUNC, D3DRS_ALPHAREF})) {
        if (rs[D3DRS_ALPHATESTENABLE] && rs[D3DRS_ALPHAFUNC] != D3DCMP_ALWAYS) {
            glEnable(GL_ALPHA_TEST);
        } else {
            glDisable(GL_ALPHA_TEST);
        }
        glAlphaFunc(CompareFunction(rs[D3DRS_ALPHAFUNC]), static_cast<GLclampf>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    }
    // A depth buffer that holds nothing but the cleared far value passes every fragment
    // that LESSEQUAL or ALWAYS tests and no draw writes it: the test can stay off.
    const DWORD zFunc = rs[D3DRS_ZFUNC];
    const bool depthTest = rs[D3DRS_ZENABLE] && !(_depthPristine && !rs[D3DRS_ZWRITEENABLE] &&
                                                  (zFunc == D3DCMP_LESSEQUAL || zFunc == D3DCMP_ALWAYS));
    if (Changed(key, {D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_ZFUNC}) || depthTest != _applied.depthTest) {
        if (depthTest) {
            glEnable(GL_DEPTH_TEST);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
        _depthMaskStale = true;
        glDepthFunc(CompareFunction(zFunc));
        _applied.depthTest = depthTest;
    }
    if (Changed(key, {D3DRS_CULLMODE})) {
        // Clockwise on the screen (rows downwards) is counter-clockwise in GL's window space.
        const DWORD cull = rs[D3DRS_CULLMODE];
        if (cull == D3DCULL_CW || cull == D3DCULL_CCW) {
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    // GL's own fog only where the vertices do not carry it (their keys leave it out).
    if (Changed(key, {D3DRS_FOGENABLE, D3DRS_FOGTABLEMODE, D3DRS_FOGSTART, D3DRS_FOGEND, D3DRS_FOGDENSITY,
                      D3DRS_FOGCOLOR})) {
        const DWORD mode = rs[D3DRS_FOGTABLEMODE];
        if (rs[D3DRS_FOGENABLE] && mode != D3DFOG_NONE) {
            glEnable(GL_FOG);
            glFogi(GL_FOG_MODE, mode == D3DFOG_LINEAR ? GL_LINEAR : mode == D3DFOG_EXP ? GL_EXP : GL_EXP2);
            glFogf(GL_FOG_START, FloatOf(rs[D3DRS_FOGSTART]));
            glFogf(GL_FOG_END, FloatOf(rs[D3DRS_FOGEND]));
            glFogf(GL_FOG_DENSITY, FloatOf(rs[D3DRS_FOGDENSITY]));
            GLfloat c[4];
            ColorOf(rs[D3DRS_FOGCOLOR], c);
            glFogfv(GL_FOG_COLOR, c);
        } else {
            glDisable(GL_FOG);
        }
    }
    ApplyStage0(key);
    UseStageProgram(key);
    std::memcpy(_applied.renderStates, rs, sizeof(_applied.renderStates));
    _applied.viewport = vp;
    _applied.drawableHeight = height;
    _applied.projection = key.projection;
    _applied.valid = true;
}

// ---- stage 0

void GlDevice::ApplyStage0(const DrawKey& key) {
    const DWORD* stage = key.stage0;
    const bool textured = key.texture != nullptr;
    // A batch without a texture that a program draws samples a white texel: every program
    // then takes the same inputs, and the driver makes one triangle setup for all of them
    // instead of a second one (a compile and about 2 MB).
    const bool white = !textured && DrawsByProgram(key);
    GlPage* page = textured && key.textureGroup != key.texture ? static_cast<GlPage*>(const_cast<void*>(key.textureGroup))
                                                               : nullptr;
    const GLuint id = page != nullptr ? page->id
                      : textured      ? static_cast<GlTexture*>(key.texture)->OwnId()
                      : white         ? WhiteTexel()
                                      : 0;
    bool stageChanged = !_applied.valid || textured != _applied.textured || id != _applied.texture ||
                        _context->deletions != _applied.deletions ||
                        key.renderStates[D3DRS_TEXTUREFACTOR] != _applied.renderStates[D3DRS_TEXTUREFACTOR];
    for (DWORD i = 0; i < D3DTSS_COUNT && !stageChanged; ++i) stageChanged = stage[i] != _applied.stage0[i];
    if (!stageChanged) return;
    if (white) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, id);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else if (!textured) {
        glDisable(GL_TEXTURE_2D);
    } else {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, id);
        const GLint filters[2] = {Filter(stage[D3DTSS_MINFILTER]), Filter(stage[D3DTSS_MAGFILTER])};
        const GLenum filterNames[2] = {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER};
        if (page != nullptr) {
            for (int i = 0; i < 2; ++i) {
                if (page->applied[i] != filters[i]) {
                    glTexParameteri(GL_TEXTURE_2D, filterNames[i], filters[i]);
                    page->applied[i] = filters[i];
                }
            }
        } else {
            GlTexture* gl = static_cast<GlTexture*>(key.texture);
            const GLint wanted[4] = {AddressMode(stage[D3DTSS_ADDRESSU]), AddressMode(stage[D3DTSS_ADDRESSV]),
                                     filters[0], filters[1]};
            const GLenum names[4] = {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, filterNames[0], filterNames[1]};
            for (int i = 0; i < 4; ++i) {
                if (gl->applied[i] != wanted[i]) {
                    glTexParameteri(GL_TEXTURE_2D, names[i], wanted[i]);
                    gl->applied[i] = wanted[i];
                }
            }
        }
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        GLfloat factor[4];
        ColorOf(key.renderStates[D3DRS_TEXTUREFACTOR], factor);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
        Combine(false, stage[D3DTSS_COLOROP], stage[D3DTSS_COLORARG1], stage[D3DTSS_COLORARG2]);
        Combine(true, stage[D3DTSS_ALPHAOP], stage[D3DTSS_ALPHAARG1], stage[D3DTSS_ALPHAARG2]);
    }
    std::memcpy(_applied.stage0, stage, sizeof(_applied.stage0));
    _applied.textured = textured;
    _applied.texture = id;
    _applied.deletions = _context->deletions;
}

void GlDevice::UseStageProgram(const DrawKey& key) {
    const DWORD* rs = key.renderStates;
    const StageProgram* program = DrawsByProgram(key) ? StageProgramOf(key) : nullptr;
    const GLuint id = program != nullptr ? program->id : 0;
    if (id != _usedProgram) {
        glUseProgram(id);
        _usedProgram = id;
    }
    if (program != nullptr && program->factor >= 0) {
        GLfloat factor[4];
        ColorOf(rs[D3DRS_TEXTUREFACTOR], factor);
        glUniform4fv(program->factor, 1, factor);
    }
}

const StageProgram* GlDevice::StageProgramOf(const DrawKey& key) {
    // Clip-space w is the same at every vertex when the view and projection leave it so.
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &key.view, &key.projection);
    const bool linear = m._14 == 0.0f && m._24 == 0.0f && m._34 == 0.0f;
    // Without a texture: the white texel modulated by the diffuse colour, which is that colour.
    if (key.texture == nullptr) {
        return StageProgramFor({linear, D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_CURRENT, D3DTOP_MODULATE,
                                D3DTA_TEXTURE, D3DTA_CURRENT});
    }
    return StageProgramFor({linear, key.stage0[D3DTSS_COLOROP], key.stage0[D3DTSS_COLORARG1],
                            key.stage0[D3DTSS_COLORARG2], key.stage0[D3DTSS_ALPHAOP], key.stage0[D3DTSS_ALPHAARG1],
                            key.stage0[D3DTSS_ALPHAARG2]});
}

const StageProgram* GlDevice::StageProgramFor(const std::array<DWORD, 7>& key) {
    auto found = _stagePrograms.find(key);
    if (found == _stagePrograms.end()) {
        // The compiler makes its own tables (several MB) for a build and keeps them until it is
        // released. So the first build also builds what every 2D screen draws with: the tables
        // are made once, in the first screen, and not again in the next one's first frame.
        if (_stagePrograms.empty()) {
            for (const std::array<DWORD, 7>& first : FIRST_STAGE_PROGRAMS) AddStageProgram(first);
            found = _stagePrograms.find(key);
        }
        if (found == _stagePrograms.end()) found = AddStageProgram(key);
        // The tables go before the driver turns the programs into machine code, which takes that
        // memory up again; a later build makes them anew (5-15 ms on the software rasteriser:
        // programs are few and built early).
        if (_canReleaseCompiler) glReleaseShaderCompiler();
    }
    return found->second.id != 0 ? &found->second : nullptr;
}

std::map<std::array<DWORD, 7>, StageProgram>::iterator GlDevice::AddStageProgram(const std::array<DWORD, 7>& key) {
    StageProgram program;
    program.id = BuildStageProgram(key[0] != 0, key[1], key[2], key[3], key[4], key[5], key[6]);
    if (program.id != 0) {
        glUseProgram(program.id);
        glUniform1i(glGetUniformLocation(program.id, "tex"), 0);
        program.factor = glGetUniformLocation(program.id, "factor");
        glUseProgram(_usedProgram);
    }
    return _stagePrograms.emplace(key, program).first;
}

GLuint GlDevice::WhiteTexel() {
    if (_whiteTexel == 0) {
        const std::uint32_t white = 0xFFFFFFFFu;
        glGenTextures(1, &_whiteTexel);
        glBindTexture(GL_TEXTURE_2D, _whiteTexel);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    }
    return _whiteTexel;
}

}  // namespace gl
}  // namespace render_layer
