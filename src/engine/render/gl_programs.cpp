/*
 * Finds, loads or compiles the GL program that a batch needs, and holds each under a key made from
 * what sets its source apart. `Use` asks `Find`, which looks in the map first, then for a kept
 * file, and compiles only when both fail, after which `Keep` writes the result for a later launch.
 * `secondsDrawn` is the clock that ages the entries: `Find` stamps them with it and
 * `ReleaseUnused` alone moves it on, so that is to be called once a frame. A GL context must be
 * current throughout, the destructor included.
 */
#include "engine/render/gl_backend.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/base/digest.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/render/material.h"

namespace Engine {

namespace {

// GLSL ES takes the version only at the very start of a source, so both stages put this ahead of
// their defines.
constexpr const char* Version = "#version 300 es\n";

// Throws the compiler's message if the source does not compile. By then the shader is attached and
// marked for deletion, so the caller has only the program to delete, on failure as on success.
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

/// Compiles and links the two stages. One that is to be kept asks the driver to let its binary be read back.
GLuint Link(const std::string& vertexSource, const std::string& fragmentSource, bool toBeKept) {
    const GLuint program = glCreateProgram();
    try {
        Attach(program, GL_VERTEX_SHADER, vertexSource);
        Attach(program, GL_FRAGMENT_SHADER, fragmentSource);
        if (toBeKept) {
            // The hint takes effect at the next link, so it has to come before `glLinkProgram`.
            glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
        }
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        char message[2048] = "";
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        glGetProgramInfoLog(program, sizeof message, nullptr, message);
        if (!linked) {
            throw std::runtime_error(message);
        }
    } catch (...) {
        // Either stage or the link may have thrown; deleting the program also frees the shaders
        // attached to it.
        glDeleteProgram(program);
        throw;
    }
    return program;
}

/// Points the program's samplers at their units, which a linked program, and one loaded from its binary, start without.
void ChooseUnits(GLuint program) {
    // `glUniform1i` writes to the current program, so this comes first. A sampler that the program
    // lacks has location -1, which GL ignores, so the loop may run over all slots whatever the
    // program's texture count.
    glUseProgram(program);
    for (int slot = 0; slot < static_cast<int>(Batch::MaxTextures); ++slot) {
        glUniform1i(glGetUniformLocation(program, Format("uTexture{0}", slot).c_str()), slot);
    }
    glUniform1i(glGetUniformLocation(program, "uMaskTexture"), MaskTextureUnit);
    glUniform1i(glGetUniformLocation(program, "uMeshValues"), MeshValuesUnit);
}

/// Ends the key of a program for pictures alone. No shader's address begins with it, and the other programs' keys,
/// which name their kept files, stay as they were.
constexpr char PicturesOnlyMark = '\0';

/// What a kept binary was made from: the driver, and both stages' sources.
std::string Identity(const std::string& vertexSource, const std::string& fragmentSource) {
    // The zero byte after each string keeps the boundaries in the digest: without it, "ab" then
    // "c" would hash the same as "a" then "bc".
    Sha256Hash hash;
    for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION}) {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        hash.Add(text ? text : "");
        hash.Add(std::string_view("\0", 1));
    }
    hash.Add(vertexSource);
    hash.Add(std::string_view("\0", 1));
    hash.Add(fragmentSource);
    return hash.Finish();
}

/// A kept program's file: this mark, the identity's 32 bytes, the binary's format in four bytes, the binary's own
/// digest in 32, then the binary. Drivers take some binaries that are not the ones they gave; the digest does not.
constexpr std::string_view KeptMark = "Brisquay linked program 2\n";
// The mark is 26 bytes long, so the identity starts at 26, the format at 58, this digest at 62 and
// the binary at 94.
constexpr size_t KeptDigestAt = KeptMark.size() + 32 + sizeof(uint32_t);
constexpr size_t KeptHeaderSize = KeptDigestAt + 32;

// The defines come before the shared sources, which can then branch on them. Whatever changes the
// text here by batch or material must also be in the key that `Find` builds, or two different
// programs would share one entry.
std::string FragmentSource(const Material* material, size_t textureCount, bool hasMaskTexture, bool picturesOnly) {
    std::string source = Version + Format("#define TEXTURE_COUNT {0}\n", textureCount);
    source += hasMaskTexture ? "#define HAS_MASK_TEXTURE\n" : "";
    source += picturesOnly ? "#define PICTURES_ONLY\n" : "";
    source += Shader::ReadSource("engine/common") + Shader::ReadSource("engine/text");
    if (material) {
        source += "#define HAS_EFFECT\n";
        for (const std::string& keyword : material->keywords) {
            // Left out here and in the key alike, so materials that differ only in such keywords
            // share one program.
            if (!material->shader->PicksValue(keyword)) {
                source += "#define " + keyword + "\n";
            }
        }
        // Restarts the line count, so that a compile error is numbered from the start of the
        // material's source and not from the top of the joined text.
        source += "#line 1\n" + material->shader->SourceForDrawing() + "\n";
    }
    return source + Shader::ReadSource("engine/main");
}

} // namespace

GlPrograms::GlPrograms(std::string keptFolder) {
    GLint formatCount = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formatCount);
    // With no binary format to read back, `folder` stays empty, which is what `Find` goes by to
    // neither load nor keep files.
    if (formatCount > 0 && !keptFolder.empty()) {
        formats.resize(static_cast<size_t>(formatCount));
        glGetIntegerv(GL_PROGRAM_BINARY_FORMATS, formats.data());
        folder = std::move(keptFolder);
    }
}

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
                              // At 12 seconds drawn the limit is 7: a program last used at 6.5
                              // goes, one used at 7 stays. A name of 0 marks a shader that failed,
                              // and stays so that it is not compiled and reported again at each
                              // draw.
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

bool GlPrograms::ReleasePicturesOnly() {
    return std::erase_if(programs, [](const auto& entry) {
               // Without a material a key is two bytes, or three with the mark. Both tests are
               // needed, as a one-letter shader address would also make three.
               const bool picturesOnly = entry.first.size() == 3 && entry.first[2] == PicturesOnlyMark;
               if (picturesOnly) {
                   glDeleteProgram(entry.second.name);
               }
               return picturesOnly;
           }) > 0;
}

unsigned GlPrograms::Use(const Batch& batch, bool picturesOnly) {
    // Choosing among fewer textures is quicker, above all without a graphics card.
    const size_t textureCount = batch.textures.size();
    const bool hasMaskTexture = bool(batch.maskTexture);
    // Gives 0 for a material whose shader failed, now or at an earlier draw, and the default
    // program is then used in its place.
    GLuint program = batch.material ? Find(batch.material, textureCount, hasMaskTexture, false) : 0;
    if (!program) {
        program = Find(nullptr, textureCount, hasMaskTexture, picturesOnly && !batch.material);
    }
    glUseProgram(program);
    return program;
}

unsigned GlPrograms::Find(const Material* material, size_t textureCount, bool hasMaskTexture, bool picturesOnly) {
    // Two textures and a mask picture give the bytes 2 and 1; the mark, or the shader's address
    // and its keywords, follow. The member string is reused, which spares an allocation for most
    // lookups.
    key.assign({static_cast<char>(textureCount), hasMaskTexture});
    if (picturesOnly) {
        key += PicturesOnlyMark;
    }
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
    const std::string vertexSource =
        std::string(Version) + (material ? "#define HAS_EFFECT\n" : "") + Shader::ReadSource("engine/vertex");
    const std::string fragmentSource = FragmentSource(material, textureCount, hasMaskTexture, picturesOnly);
    // The name comes from the key and not from the sources, so a program whose sources or driver
    // changed overwrites its old file. Sixteen hex digits are only part of the digest, but should
    // two keys share a name, the identity inside tells them apart.
    const std::string file = folder.empty() ? "" : Format("{0}/{1}.program", folder, ToHex(Sha256(key)).substr(0, 16));
    const std::string identity = folder.empty() ? "" : Identity(vertexSource, fragmentSource);
    if (const GLuint kept = file.empty() ? 0 : LoadKept(file, identity)) {
        ChooseUnits(kept);
        programs[key] = {kept, secondsDrawn};
        return kept;
    }
    // Reached only when the driver must compile; a program loaded from its file neither counts nor
    // restarts the compiler's idle time.
    holdsCompiler = true;
    lastCompiled = secondsDrawn;
    ++compiles;
    try {
        const GLuint program = Link(vertexSource, fragmentSource, !file.empty());
        if (!file.empty()) {
            Keep(program, file, identity);
        }
        ChooseUnits(program);
        programs[key] = {program, secondsDrawn};
        return program;
    } catch (const std::runtime_error& error) {
        // Nothing can stand in for the default shader, so its failure goes to the caller. A
        // material's is logged and remembered as 0.
        if (!material) {
            throw std::runtime_error(Format("The default shader does not compile: {0}", error.what()));
        }
        Log::Error("shaders/{0}.glsl: {1}", material->shader->address, error.what());
        programs[key] = {0, secondsDrawn};
        return 0;
    }
}

unsigned GlPrograms::LoadKept(const std::string& file, const std::string& identity) const {
    std::ifstream stream(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty and ends here too. Past this test the whole
    // header and at least one byte of binary are present, so the reads below stay within `bytes`.
    if (bytes.size() <= KeptHeaderSize || !bytes.starts_with(KeptMark) ||
        bytes.compare(KeptMark.size(), identity.size(), identity) != 0) {
        return 0;
    }
    uint32_t format = 0;
    // Copied because offset 58 is not aligned for a `uint32_t`.
    std::memcpy(&format, bytes.data() + KeptMark.size() + identity.size(), sizeof format);
    const std::string_view binary = std::string_view(bytes).substr(KeptHeaderSize);
    if (!std::ranges::count(formats, static_cast<GLint>(format)) ||
        bytes.compare(KeptDigestAt, 32, Sha256(binary)) != 0) {
        return 0;
    }
    const GLuint program = glCreateProgram();
    glProgramBinary(program, format, binary.data(), static_cast<GLsizei>(binary.size()));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // The driver may still refuse a binary that matches in every way; 0 then sends `Find` on to
    // compile.
    if (!linked) {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void GlPrograms::Keep(unsigned program, const std::string& file, const std::string& identity) {
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) {
        return;
    }
    std::string bytes(KeptHeaderSize + static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, bytes.data() + KeptHeaderSize);
    if (written <= 0) {
        return;
    }
    // The driver may write less than the length it announced. The cut has to come before the
    // digest is taken, which must cover exactly the bytes that `LoadKept` will read back.
    bytes.resize(KeptHeaderSize + static_cast<size_t>(written));
    bytes.replace(0, KeptMark.size(), KeptMark);
    bytes.replace(KeptMark.size(), identity.size(), identity);
    const auto format32 = static_cast<uint32_t>(format);
    std::memcpy(bytes.data() + KeptMark.size() + identity.size(), &format32, sizeof format32);
    bytes.replace(KeptDigestAt, 32, Sha256(std::string_view(bytes).substr(KeptHeaderSize)));
    // Written beside and then renamed, so that a launch that ends halfway leaves the old file or none.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::string partial = file + ".partial";
    {
        // The inner block closes the stream before the rename. If the folder could not be made,
        // the stream fails to open and the flush reports it, so the program is merely not kept.
        std::ofstream stream(partial, std::ios::binary | std::ios::trunc);
        stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!stream.flush()) {
            std::filesystem::remove(partial, error);
            return;
        }
    }
    std::filesystem::rename(partial, file, error);
}

} // namespace Engine
