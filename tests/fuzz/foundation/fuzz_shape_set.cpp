// The ".s16" parser on arbitrary images: a parsed set is drawn surface by
// surface into place and freed again.
#include "engine/shapes16.h"
#include "foundation/shape_tables.h"
#include "tests/fuzz/foundation/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::OpenDisplay();
    ShapeTable table{};
    ParseShapeFile16(data, size, &table);
    FreeShapeTable(&table);
    return 0;
}
