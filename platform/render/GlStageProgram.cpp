// Stage 0 (the texture's operations) as a GLSL program: the combiner's arithmetic of the fixed
// function (GlDeviceState.cpp) written out as shader text, compiled and linked. The two must draw
// the same picture: MARIVEL_GL_FIXED_FUNCTION switches between them, and the fixed function
// draws every batch under GL's own fog. Without perspective (w the same at every vertex, as in 2D
// drawing) the varyings are interpolated linearly, which the software rasteriser does in fewer
// steps per pixel.

#include "platform/render/GlBackend.h"

#include <cstdlib>
#include <string>

namespace render_layer {
namespace gl {
namespace {

// An argument of a stage operation: "t.rgb", "vec3(color.a)", "(1.0 - factor.a)".
std::string ArgumentText(bool alpha, DWORD arg) {
    const DWORD select = arg & D3DTA_SELECTMASK;
    const std::string source = select == D3DTA_TEXTURE ? "t" : select == D3DTA_TFACTOR ? "factor" : "color";
    std::string value = source + (alpha || (arg & D3DTA_ALPHAREPLICATE) ? ".a" : ".rgb");
    if (!alpha && (arg & D3DTA_ALPHAREPLICATE)) value = "vec3(" + value + ")";
    if (arg & D3DTA_COMPLEMENT) value = (alpha ? "(1.0 - " : "(vec3(1.0) - ") + value + ")";
    return value;
}

// One channel group of the stage, unclamped, as the combiner modes of ApplyStage0 compute it.
std::string CombineText(bool alpha, DWORD op, DWORD arg1, DWORD arg2) {
    if (op == D3DTOP_DISABLE) return ArgumentText(alpha, D3DTA_DIFFUSE);
    const std::string a = ArgumentText(alpha, arg1);
    const std::string b = ArgumentText(alpha, arg2);
    switch (op) {
        case D3DTOP_SELECTARG1: return a;
        case D3DTOP_SELECTARG2: return b;
        case D3DTOP_MODULATE2X: return a + " * " + b + " * 2.0";
        case D3DTOP_MODULATE4X: return a + " * " + b + " * 4.0";
        case D3DTOP_ADD:
        case D3DTOP_ADDSMOOTH: return a + " + " + b;
        case D3DTOP_ADDSIGNED: return a + " + " + b + " - 0.5";
        case D3DTOP_ADDSIGNED2X: return "(" + a + " + " + b + " - 0.5) * 2.0";
        case D3DTOP_SUBTRACT: return a + " - " + b;
        case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + b + ", " + a + ", color.a)";
        case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + b + ", " + a + ", t.a)";
        default: break;
    }
    return a + " * " + b;
}

// Operations whose result stays within 0..1 for arguments within 0..1 (every argument is).
bool StaysInRange(DWORD op) {
    switch (op) {
        case D3DTOP_DISABLE:
        case D3DTOP_SELECTARG1:
        case D3DTOP_SELECTARG2:
        case D3DTOP_MODULATE:
        case D3DTOP_BLENDDIFFUSEALPHA:
        case D3DTOP_BLENDTEXTUREALPHA: return true;
        default: break;
    }
    return false;
}

// The combined value, clamped to 0..1 where the operation can leave that range.
std::string Clamped(DWORD op, const std::string& value) {
    if (StaysInRange(op)) return value;
    return "clamp(" + value + ", 0.0, 1.0)";
}

GLuint CompileShader(GLenum kind, const std::string& text) {
    const GLuint shader = glCreateShader(kind);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint BuildStageProgram(bool linear, DWORD colorOp, DWORD colorArg1, DWORD colorArg2, DWORD alphaOp, DWORD alphaArg1,
                         DWORD alphaArg2) {
    const std::string interpolation = linear ? "noperspective" : "smooth";
    const std::string varyings = interpolation + " VARY vec4 color;\n" + interpolation + " VARY vec2 uv;\n" +
                                 interpolation + " VARY vec3 fogColor;\n" + interpolation + " VARY float fog;\n";
    auto with = [&varyings](const char* word) {
        std::string text = varyings;
        for (std::size_t at = text.find("VARY"); at != std::string::npos; at = text.find("VARY", at)) {
            text.replace(at, 4, word);
        }
        return text;
    };
    const std::string vertex = "#version 130\n" + with("out") +
                               "void main() {\n"
                               "    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
                               "    gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;\n"
                               "    color = gl_Color;\n"
                               "    uv = gl_MultiTexCoord0.xy;\n"
                               "    fogColor = gl_SecondaryColor.rgb;\n"
                               "    fog = gl_FogCoord;\n"
                               "}\n";
    std::string fragment = "#version 130\n" + with("in") + "uniform sampler2D tex;\nuniform vec4 factor;\nvoid main() {\n";
    fragment += "    vec4 t = texture(tex, uv);\n    vec4 c = vec4(" +
                Clamped(colorOp, CombineText(false, colorOp, colorArg1, colorArg2)) + ", " +
                Clamped(alphaOp, CombineText(true, alphaOp, alphaArg1, alphaArg2)) + ");\n";
    // The fog factor is tested, not clamped: a comparison makes the driver's own passes drop the
    // sampler reference its sampler lowering leaves unused, before any variant is filed. Left in,
    // it went with the program's first compiled variant, changing the shader cache's keys of the
    // later ones, which come from the program's code: a start that found the first in the cache
    // missed the rest and compiled them again.
    fragment += "    gl_FragColor = vec4(fog >= 1.0 ? c.rgb : mix(fogColor, c.rgb, max(fog, 0.0)), c.a);\n}\n";
    const GLuint vs = CompileShader(GL_VERTEX_SHADER, vertex);
    const GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragment);
    GLuint program = 0;
    if (vs != 0 && fs != 0) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (ok != GL_TRUE) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vs != 0) glDeleteShader(vs);
    if (fs != 0) glDeleteShader(fs);
    return program;
}

bool HasGlsl130() {
    const char* text = reinterpret_cast<const char*>(glGetString(GL_SHADING_LANGUAGE_VERSION));
    if (text == nullptr) return false;
    char* end = nullptr;
    const long major = std::strtol(text, &end, 10);
    const long minor = end != nullptr && *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    return major > 1 || (major == 1 && minor >= 30);
}

}  // namespace gl
}  // namespace render_layer
