// The demo movies, in the program's own movie format: the opening movie
// "cine\OpenPt1.bik" (640 x 272, four seconds at 15 frames a second: a sun rising over
// hills, a column of soldiers marching across and the game's name fading
// in, with a fanfare) and the intro movie "place.smk" (320 x 240 at 10
// frames a second: a war-table map on which a banner advances, with a drum
// roll). Frames are painted on the demo canvas and reduced to a fixed
// palette of 6 x 7 x 6 colours with an ordered dither that depends only on
// the pixel's place, so what does not move codes as unchanged.
#include "engine/riff_wave.h"
#include "tools/mkdemo/canvas.h"
#include "tools/mkdemo/modules.h"
#include "tools/mkdemo/sounds.h"
#include "tools/movie_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace mkdemo {
namespace {

constexpr int kLevelsR = 6;
constexpr int kLevelsG = 7;
constexpr int kLevelsB = 6;
constexpr int kSoundRate = 11025;
constexpr double kPi = 3.14159265358979323846;

// The palette: the colour cube, index 0 black.
std::vector<uint8_t> CubePalette() {
    std::vector<uint8_t> palette(768, 0);
    for (int r = 0; r < kLevelsR; ++r) {
        for (int g = 0; g < kLevelsG; ++g) {
            for (int b = 0; b < kLevelsB; ++b) {
                const size_t i =
                    (static_cast<size_t>(r) * kLevelsG + static_cast<size_t>(g)) * kLevelsB + static_cast<size_t>(b);
                palette[i * 3] = static_cast<uint8_t>(r * 255 / (kLevelsR - 1));
                palette[i * 3 + 1] = static_cast<uint8_t>(g * 255 / (kLevelsG - 1));
                palette[i * 3 + 2] = static_cast<uint8_t>(b * 255 / (kLevelsB - 1));
            }
        }
    }
    return palette;
}

int Level(int value, int levels, int threshold) {
    const int scaled = value * (levels - 1) * 16 + threshold * 255;
    return std::clamp(scaled / (255 * 16), 0, levels - 1);
}

// The canvas's 565 pixels as cube indexes, with a 4 x 4 ordered dither.
std::vector<uint8_t> Quantise(const Canvas& cv) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    std::vector<uint8_t> out(static_cast<size_t>(cv.Width()) * cv.Height());
    for (int y = 0; y < cv.Height(); ++y) {
        for (int x = 0; x < cv.Width(); ++x) {
            const uint16_t c = cv.Get(x, y);
            const int r = ((c >> 11) & 31) * 255 / 31;
            const int g = ((c >> 5) & 63) * 255 / 63;
            const int b = (c & 31) * 255 / 31;
            const int t = kBayer[y & 3][x & 3];
            const int i = (Level(r, kLevelsR, t) * kLevelsG + Level(g, kLevelsG, t)) * kLevelsB + Level(b, kLevelsB, t);
            out[static_cast<size_t>(y) * cv.Width() + x] = static_cast<uint8_t>(i);
        }
    }
    return out;
}

// A wave image of synthesised samples (-1..1), 16-bit mono, written
// through the game's wave writer.
std::vector<uint8_t> WaveImage(const Output& out, const std::vector<double>& samples, const std::string& name) {
    const std::filesystem::path path = out.folder / ".mkdemo" / name;
    if (WriteMonoWave(path.string(), samples, kSoundRate) != WAVE_OK) {
        Fail("cannot write " + path.string());
    }
    return ReadBytes(path);
}

// A note of a few harmonics with a soft attack and release.
void Note(std::vector<double>& s, double start, double length, double hz, double amp) {
    const auto from = static_cast<size_t>(start * kSoundRate);
    const auto count = static_cast<size_t>(length * kSoundRate);
    for (size_t i = 0; i < count && from + i < s.size(); ++i) {
        const double t = static_cast<double>(i) / kSoundRate;
        const double env = std::min({1.0, t / 0.03, (length - t) / 0.15});
        double v = 0;
        for (int h = 1; h <= 4; ++h) v += std::sin(2 * kPi * hz * h * t) / (h * h);
        s[from + i] += amp * std::max(env, 0.0) * v;
    }
}

std::vector<double> Fanfare(double seconds) {
    std::vector<double> s(static_cast<size_t>(seconds * kSoundRate));
    const double c4 = 261.63, e4 = 329.63, g4 = 392.0, c5 = 523.25;
    Note(s, 0.2, 0.4, g4, 0.25);
    Note(s, 0.6, 0.3, g4, 0.25);
    Note(s, 0.9, 0.5, c5, 0.3);
    Note(s, 1.5, 1.3, c4, 0.2);
    Note(s, 1.5, 1.3, e4, 0.2);
    Note(s, 1.5, 1.3, g4, 0.2);
    Note(s, 1.5, 1.3, c5, 0.2);
    return s;
}

std::vector<double> DrumRoll(double seconds) {
    std::vector<double> s(static_cast<size_t>(seconds * kSoundRate));
    uint32_t noise = 12345;
    for (int hit = 0; hit * 0.1 < seconds - 0.1; ++hit) {
        const auto from = static_cast<size_t>(hit * 0.1 * kSoundRate);
        for (size_t i = 0; i < kSoundRate / 10 && from + i < s.size(); ++i) {
            noise = noise * 1664525u + 1013904223u;
            const double n = static_cast<double>((noise >> 8) & 0xFFFF) / 32768.0 - 1.0;
            const double t = static_cast<double>(i) / kSoundRate;
            s[from + i] += 0.35 * std::exp(-t / 0.03) * (n * 0.6 + 0.4 * std::sin(2 * kPi * 110 * t));
        }
    }
    return s;
}

// A soldier's dark figure with a spear, its feet at (x, y), in step `step`.
void Soldier(Canvas& cv, float x, float y, int step, uint16_t c) {
    const float swing = (step % 2 == 0) ? 5.f : -5.f;
    FillEllipse(cv, x, y - 40, 5, 5, c);
    FillRect(cv, static_cast<int>(x) - 5, static_cast<int>(y) - 34, 10, 18, c);
    Line(cv, x - 2, y - 16, x - 2 + swing, y, 3, c);
    Line(cv, x + 2, y - 16, x + 2 - swing, y, 3, c);
    Line(cv, x + 8, y - 60, x + 8, y - 4, 2, c);
    FillPolygon(cv, {{x + 5, y - 60}, {x + 8, y - 68}, {x + 11, y - 60}}, c);
}

void PaintOpening(Canvas& cv, int frame, int frames) {
    const int w = cv.Width(), h = cv.Height();
    Gradient(cv, 0, 0, w, h, Rgb(14, 18, 52), Rgb(214, 120, 54));
    // The sun rises behind the hills.
    const float sunY = 230.f - 110.f * static_cast<float>(frame) / static_cast<float>(frames - 1);
    FillEllipse(cv, 560, sunY, 46, 46, Rgb(255, 214, 96));
    FillEllipse(cv, 560, sunY, 34, 34, Rgb(255, 240, 170));
    const uint16_t hill = Rgb(30, 26, 34);
    FillPolygon(cv, {{0, 200}, {110, 176}, {230, 196}, {360, 170}, {520, 192}, {640, 178}, {640, 272}, {0, 272}}, hill);
    FillRect(cv, 0, 236, w, h - 236, Rgb(24, 20, 28));
    // A column of soldiers marches from left to right.
    for (int i = 0; i < 5; ++i) {
        Soldier(cv, static_cast<float>(frame * 9 - 40 - i * 34), 236.f, frame + i, Rgb(8, 8, 12));
    }
    // The name fades in over the sky.
    const int fade = std::clamp((frame - 12) * 256 / 18, 0, 256);
    if (fade > 0) {
        const uint16_t gold = Mix(Rgb(40, 40, 80), Rgb(240, 200, 90), fade);
        Text(cv, 0, 24, w, 80, "VELMAR", 72, gold, fade > 128 ? Rgb(20, 10, 10) : kKey);
    }
    if (frame >= frames * 2 / 3) Text(cv, 0, 104, w, 30, "A war of hexes and banners", 22, Rgb(250, 236, 200));
}

void PaintPlace(Canvas& cv, int frame, int frames) {
    const int w = cv.Width(), h = cv.Height();
    FillRect(cv, 0, 0, w, h, Rgb(222, 204, 158));
    // The hexes of the war table.
    const uint16_t ink = Rgb(92, 62, 34);
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 9; ++col) {
            const float cx = 20.f + col * 36.f + (row % 2) * 18.f, cy = 18.f + row * 28.f;
            for (int k = 0; k < 6; ++k) {
                const double a0 = kPi / 6 + k * kPi / 3, a1 = a0 + kPi / 3;
                Line(cv, cx + 20 * static_cast<float>(std::cos(a0)), cy + 20 * static_cast<float>(std::sin(a0)),
                     cx + 20 * static_cast<float>(std::cos(a1)), cy + 20 * static_cast<float>(std::sin(a1)), 1, ink);
            }
        }
    }
    FillEllipse(cv, 250, 70, 40, 26, Rgb(90, 130, 180));  // a lake
    // The banner advances along the road.
    const float t = static_cast<float>(frame) / static_cast<float>(frames - 1);
    const float x = 40.f + 230.f * t, y = 200.f - 120.f * t;
    Line(cv, 40, 200, 270, 80, 3, Rgb(150, 110, 60));
    Line(cv, x, y, x, y - 34, 3, Rgb(40, 30, 20));
    FillPolygon(cv, {{x, y - 34}, {x + 24, y - 28}, {x, y - 20}}, Rgb(180, 30, 30));
}

template <typename Paint>
std::vector<uint8_t> MakeMovie(int width, int height, uint32_t frameMicros, int frames, Paint paint,
                               std::vector<uint8_t> sound) {
    tools::MovieWriter writer(width, height, frameMicros);
    const std::vector<uint8_t> palette = CubePalette();
    for (int f = 0; f < frames; ++f) {
        Canvas cv(width, height, Rgb(0, 0, 0));
        paint(cv, f, frames);
        writer.AddFrame(Quantise(cv), f == 0 ? palette.data() : nullptr);
    }
    writer.SetSound(std::move(sound));
    return writer.Finish();
}

}  // namespace

void WriteMovies(Output& out) {
    std::error_code ec;
    std::filesystem::create_directories(out.folder / "cine", ec);
    if (ec) Fail("cannot create " + (out.folder / "cine").string());
    constexpr int kOpeningFrames = 60;
    WriteBytes(out.folder / "cine" / "OpenPt1.bik",
               MakeMovie(640, 272, 66667, kOpeningFrames, PaintOpening,
                         WaveImage(out, Fanfare(kOpeningFrames / 15.0), "openpt1.wav")));
    constexpr int kPlaceFrames = 20;
    WriteBytes(out.folder / "place.smk", MakeMovie(320, 240, 100000, kPlaceFrames, PaintPlace,
                                                   WaveImage(out, DrumRoll(kPlaceFrames / 10.0), "place.wav")));
}

}  // namespace mkdemo
