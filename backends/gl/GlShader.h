// A linked GL shader program, written once for both desktop GL 3.3 and GLES 3.0: the
// sources come without a #version line, which is added here to suit the context.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // `defines` go right after the version line. False, with the compiler's log, when a
    // stage does not compile or the program does not link.
    bool Build(std::string_view vertex, std::string_view fragment, std::string_view defines, bool gles,
               std::string& error);
    bool Valid() const { return _id != 0; }
    unsigned int Id() const { return _id; }
    void Use() const;
    // Binds the named uniform block to a binding point; false when the program has none.
    bool BindBlock(const char* name, unsigned int binding) const;

    // The version line (and default precision) for the context.
    static std::string Preamble(bool gles);

private:
    void Release();
    unsigned int _id = 0;
};

}  // namespace engine
