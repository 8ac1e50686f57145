/*
 * Reads a rectangle of 16-bit pixels in two independent ways: WritePicture turns it into an 8-bit
 * RGB PNG through libpng, and PictureChecksum hashes the raw values. Both step from row to row by
 * the surface's width in pixels, not the rectangle's. WritePicture refuses a rectangle that leaves
 * the surface; for PictureChecksum the caller has to keep it inside.
 */
#include "tests/support/pictures.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <vector>

std::string WritePicture(const std::string& name, const plat::Surface* surface, int left, int top, int width,
                         int height) {
    if (surface == nullptr || width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > surface->Width() ||
        top + height > surface->Height()) {
        return {};
    }
    const std::filesystem::path folder = std::filesystem::path(VELMAR_BINARY_DIR) / "pictures";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = (folder / (name + ".png")).string();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return {};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to setjmp, so its failures further down also land in
    // this branch. png is tested first, since png_jmpbuf needs a valid pointer.
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return {};
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; ++y) {
        const uint16_t* in = surface->Pixels() + static_cast<size_t>(top + y) * surface->Width() + left;
        for (int x = 0; x < width; ++x) {
            const uint16_t p = in[x];
            const int r = (p >> 11) & 0x1F;
            const int g = (p >> 5) & 0x3F;
            const int b = p & 0x1F;
            // The top bits are repeated in the low bits so that full intensity reaches 255: r = 31
            // gives 248 | 7 = 255, and r = 16 gives 128 | 4 = 132.
            row[static_cast<size_t>(x) * 3] = static_cast<png_byte>((r << 3) | (r >> 2));
            row[static_cast<size_t>(x) * 3 + 1] = static_cast<png_byte>((g << 2) | (g >> 4));
            row[static_cast<size_t>(x) * 3 + 2] = static_cast<png_byte>((b << 3) | (b >> 2));
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return path;
}

uint64_t PictureChecksum(const plat::Surface* surface, int left, int top, int width, int height) {
    uint64_t hash = 14695981039346656037ull;
    for (int y = 0; y < height; ++y) {
        const uint16_t* in = surface->Pixels() + static_cast<size_t>(top + y) * surface->Width() + left;
        for (int x = 0; x < width; ++x) {
            // Low byte first by arithmetic, so the host's byte order does not matter. The size is
            // not hashed: 2 x 1 and 1 x 2 rectangles with the same pixels give the same value.
            hash = (hash ^ (in[x] & 0xFF)) * 1099511628211ull;
            hash = (hash ^ (in[x] >> 8)) * 1099511628211ull;
        }
    }
    return hash;
}
