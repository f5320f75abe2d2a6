#include "GlApi.h"

namespace Delve::Gl {

bool Load(ProcLoader loader, const char** missing) {
#define DELVE_GL_LOAD(type, name)                            \
    name = reinterpret_cast<type>(loader(#name));            \
    if (!name) {                                             \
        if (missing) *missing = #name;                       \
        return false;                                        \
    }
    DELVE_GL_FUNCTIONS(DELVE_GL_LOAD)
#undef DELVE_GL_LOAD
    return true;
}

}  // namespace Delve::Gl
