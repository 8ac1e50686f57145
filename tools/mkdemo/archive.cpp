// kstdemo.dat: every shape set gathered by the other modules, packed by the
// project's archive writer.
#include "tools/archive_writer.h"
#include "tools/mkdemo/modules.h"

namespace mkdemo {

void WriteArchive(Output& out) {
    std::string error;
    if (!::WriteArchive(GamePath(out, "kstdemo.dat").c_str(), out.members, &error)) Fail("kstdemo.dat: " + error);
}

}  // namespace mkdemo
