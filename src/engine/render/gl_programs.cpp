#include "engine/render/gl_backend.h"

#include <GLES3/gl3.h>

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/material.h"

namespace Engine {

namespace {

constexpr const char* Version = "#version 300 es\n";

void Attach(GLuint program, GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    char message[2048] = "";
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    glGetShaderInfoLog(shader, sizeof message, nullptr, message);
    glAttachShader(program, shader);
    glDeleteShader(shader); // It lasts as long as the program.
    if (!compiled) {
        throw std::runtime_error(message);
    }
}

GLuint Link(const std::string& fragmentSource) {
    const GLuint program = glCreateProgram();
    try {
        Attach(program, GL_VERTEX_SHADER, Version + Shader::ReadSource("engine/vertex"));
        Attach(program, GL_FRAGMENT_SHADER, fragmentSource);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        char message[2048] = "";
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        glGetProgramInfoLog(program, sizeof message, nullptr, message);
        if (!linked) {
            throw std::runtime_error(message);
        }
    } catch (...) {
        glDeleteProgram(program);
        throw;
    }
    glUseProgram(program);
    for (int slot = 0; slot < static_cast<int>(Batch::MaxTextures); ++slot) {
        glUniform1i(glGetUniformLocation(program, Format("uTexture{0}", slot).c_str()), slot);
    }
    glUniform1i(glGetUniformLocation(program, "uMaskTexture"), MaskTextureUnit);
    return program;
}

std::string FragmentSource(const Material* material, size_t textureCount, bool hasMaskTexture) {
    std::string source = Version + Format("#define TEXTURE_COUNT {0}\n", textureCount);
    source += hasMaskTexture ? "#define HAS_MASK_TEXTURE\n" : "";
    source += Shader::ReadSource("engine/common") + Shader::ReadSource("engine/text");
    if (material) {
        source += "#define HAS_EFFECT\n";
        for (const std::string& keyword : material->keywords) {
            if (!material->shader->PicksValue(keyword)) {
                source += "#define " + keyword + "\n";
            }
        }
        source += "#line 1\n" + material->shader->SourceForDrawing() + "\n";
    }
    return source + Shader::ReadSource("engine/main");
}

} // namespace

GlPrograms::~GlPrograms() {
    for (const auto& [key, program] : programs) {
        glDeleteProgram(program.name);
    }
}

bool GlPrograms::ReleaseUnused() {
    secondsDrawn += Time::UnscaledDelta();
    const double idleSince = secondsDrawn - GlTextures::IdleSeconds;
    const bool released = std::erase_if(programs, [idleSince](const auto& entry) {
                              const Program& program = entry.second;
                              const bool unused = program.name != 0 && program.lastUsed < idleSince;
                              if (unused) {
                                  glDeleteProgram(program.name);
                              }
                              return unused;
                          }) > 0;
    if (holdsCompiler && secondsDrawn - lastCompiled >= CompilerIdleSeconds) {
        glReleaseShaderCompiler();
        holdsCompiler = false;
        return true;
    }
    return released;
}

unsigned GlPrograms::Use(const Batch& batch) {
    // Choosing among fewer textures is quicker, above all without a graphics card.
    const size_t textureCount = batch.textures.size();
    const bool hasMaskTexture = bool(batch.maskTexture);
    GLuint program = batch.material ? Find(batch.material, textureCount, hasMaskTexture) : 0;
    if (!program) {
        program = Find(nullptr, textureCount, hasMaskTexture);
    }
    glUseProgram(program);
    return program;
}

unsigned GlPrograms::Find(const Material* material, size_t textureCount, bool hasMaskTexture) {
    key.assign({static_cast<char>(textureCount), hasMaskTexture});
    if (material) {
        key += material->shader->address;
        for (const std::string& keyword : material->keywords) {
            if (!material->shader->PicksValue(keyword)) {
                (key += ' ') += keyword;
            }
        }
    }
    if (const auto known = programs.find(key); known != programs.end()) {
        known->second.lastUsed = secondsDrawn;
        return known->second.name;
    }
    holdsCompiler = true;
    lastCompiled = secondsDrawn;
    try {
        const GLuint program = Link(FragmentSource(material, textureCount, hasMaskTexture));
        programs[key] = {program, secondsDrawn};
        return program;
    } catch (const std::runtime_error& error) {
        if (!material) {
            throw std::runtime_error(Format("The default shader does not compile: {0}", error.what()));
        }
        Log::Error("shaders/{0}.glsl: {1}", material->shader->address, error.what());
        programs[key] = {0, secondsDrawn};
        return 0;
    }
}

} // namespace Engine
