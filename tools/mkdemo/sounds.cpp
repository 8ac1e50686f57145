// Synthesised sounds: small recipes of tones (with gliding pitch, partials
// and vibrato), filtered noise bursts and formant-filtered pulse trains for
// voices, mixed into a track, scaled to a peak for their kind and written as
// 22,050 Hz 16-bit mono wave files by the game's SaveWaveFile. Every recipe is
// deterministic, so the data set is the same on every run.
#include "tools/mkdemo/sounds.h"

#include "engine/audio.h"
#include "engine/riff_wave.h"
#include "world/equipment.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace mkdemo {

const char* const kDemoVoiceFiles[kDemoVoiceCount] = {"voice1.wav", "voice2.wav", "voice3.wav", "voice4.wav"};

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

constexpr int kClickSound = 1;
constexpr int kFirstPowerSound = 4001;
constexpr int kPowerSounds = 12;
// Fire sounds are 100 + the unit class, move sounds 200 + the way of moving,
// death sounds 300 (flesh) and 301 (machines) in the demo equipment file;
// other numbers get a sound of their own family by their hundreds.
constexpr int kFireBase = 100;
constexpr int kMoveBase = 200;
constexpr int kDeathBase = 300;

// Peak levels by kind, so a click is not as loud as an explosion.
constexpr double kClickPeak = 0.45;
constexpr double kEffectPeak = 0.75;
constexpr double kLoopPeak = 0.4;
constexpr double kMusicPeak = 0.5;
constexpr double kVoicePeak = 0.7;

// A deterministic noise source in -1..1.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<double>((state_ >> 8) & 0xFFFF) / 32768.0 - 1.0;
    }

private:
    uint32_t state_;
};

// Samples of a sound being made. A looping track wraps what runs past its
// end to its start, so it repeats without a seam.
struct Track {
    std::vector<double> s;
    bool loop;
    Track(double seconds, bool looping) : s(static_cast<size_t>(seconds * kRate)), loop(looping) {}
    void Add(long i, double v) {
        const long n = static_cast<long>(s.size());
        if (loop) i = ((i % n) + n) % n;
        if (i >= 0 && i < n) s[static_cast<size_t>(i)] += v;
    }
};

// Rises linearly over `attack` seconds, then decays by e every `decay` seconds.
double Envelope(double t, double attack, double decay) {
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

struct Partial {
    double ratio;
    double gain;
};

// A tone from `start` for `length` seconds whose pitch glides from f0 to f1.
void Tone(Track& track, double start, double length, double f0, double f1, double amp, double attack, double decay,
          std::initializer_list<Partial> partials = {{1, 1}}, double vibratoHz = 0, double vibratoDepth = 0) {
    const long first = static_cast<long>(start * kRate);
    const long count = static_cast<long>(length * kRate);
    std::vector<Partial> parts(partials);
    double phase = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double f = f0 * std::pow(f1 / f0, t / length);
        if (vibratoHz > 0) f *= 1 + vibratoDepth * std::sin(2 * kPi * vibratoHz * t);
        phase += 2 * kPi * f / kRate;
        double v = 0;
        for (const Partial& p : parts) v += p.gain * std::sin(phase * p.ratio);
        track.Add(first + i, amp * Envelope(t, attack, decay) * v);
    }
}

// A steady tone over the whole track with a tremolo; with whole-number
// frequencies over a one-second loop it repeats exactly.
void Hum(Track& track, double f, double amp, std::initializer_list<Partial> partials, double tremoloHz, double depth) {
    for (size_t i = 0; i < track.s.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (const Partial& p : partials) v += p.gain * std::sin(2 * kPi * f * p.ratio * t);
        track.s[i] += amp * (1 - depth + depth * std::sin(2 * kPi * tremoloHz * t)) * v;
    }
}

// Noise through a one-pole filter whose corner glides from c0 to c1 Hz:
// low-pass, or the noise above the corner when `high`.
void NoiseBurst(Track& track, Noise& noise, double start, double length, double c0, double c1, double amp,
                double attack, double decay, bool high = false) {
    const long first = static_cast<long>(start * kRate);
    const long count = static_cast<long>(length * kRate);
    double low = 0;
    for (long i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double corner = c0 * std::pow(c1 / c0, t / length);
        const double a = 1 - std::exp(-2 * kPi * corner / kRate);
        const double x = noise.Next();
        low += a * (x - low);
        track.Add(first + i, amp * Envelope(t, attack, decay) * (high ? x - low : low));
    }
}

// A two-pole band-pass resonator (a voice's formant).
class Resonator {
public:
    Resonator(double f, double bandwidth) {
        const double w = 2 * kPi * f / kRate;
        const double alpha = std::sin(w) * std::sinh(std::log(2.0) / 2 * (bandwidth / f) * w / std::sin(w));
        const double a0 = 1 + alpha;
        b0_ = alpha / a0;
        a1_ = -2 * std::cos(w) / a0;
        a2_ = (1 - alpha) / a0;
    }
    double Step(double x) {
        const double y = b0_ * x - b0_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct Vowel {
    char name;
    double f1, f2;
};
constexpr Vowel kVowels[] = {{'a', 730, 1090}, {'e', 530, 1840}, {'i', 270, 2290}, {'o', 570, 840}, {'u', 300, 870}};

// Speech-like syllables: a pulse train at a falling pitch through two
// formants per vowel, some syllables opened by a breath of noise.
void Speech(Track& track, Noise& noise, double f0, const char* vowels) {
    const double syllable = 0.19;
    const double gap = 0.06;
    const size_t count = std::char_traits<char>::length(vowels);
    double phase = 0;
    for (size_t k = 0; k < count; ++k) {
        const Vowel* v = &kVowels[0];
        for (const Vowel& candidate : kVowels) {
            if (candidate.name == vowels[k]) v = &candidate;
        }
        Resonator r1(v->f1, 90);
        Resonator r2(v->f2, 120);
        const double start = static_cast<double>(k) * (syllable + gap);
        const long first = static_cast<long>(start * kRate);
        const long n = static_cast<long>(syllable * kRate);
        const bool breath = noise.Next() > 0;
        for (long i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double phrase = (start + t) / (static_cast<double>(count) * (syllable + gap));
            const double f = f0 * (1.15 - 0.3 * phrase) * (1 + 0.05 * std::sin(2 * kPi * 3 * (start + t)));
            phase += f / kRate;
            phase -= std::floor(phase);
            const double pulse = 2 * phase - 1;
            double x = r1.Step(pulse) + 0.6 * r2.Step(pulse);
            if (breath && t < 0.04) x += 0.5 * noise.Next() * (1 - t / 0.04);
            const double env = std::min({1.0, t / 0.02, (syllable - t) / 0.04});
            track.Add(first + i, env * x);
        }
    }
}

double NoteHz(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

void Bell(Track& track, double start, double f, double amp, double decay) {
    Tone(track, start, decay * 4, f, f, amp, 0.002, decay, {{1, 1}, {2.76, 0.35}, {5.4, 0.15}});
}

void Brass(Track& track, double start, double length, double f, double amp) {
    Tone(track, start, length, f, f, amp, 0.03, length * 0.8, {{1, 1}, {2, 0.6}, {3, 0.45}, {4, 0.3}, {5, 0.2}}, 5,
         0.004);
}

void Kick(Track& track, double start, double amp) { Tone(track, start, 0.25, 120, 45, amp, 0.001, 0.07); }

void Snare(Track& track, Noise& noise, double start, double amp) {
    NoiseBurst(track, noise, start, 0.15, 5000, 2000, amp, 0.001, 0.04, /*high=*/true);
}

Track Click() {
    Track t(0.04, /*looping=*/false);
    Noise noise(kClickSound);
    Tone(t, 0, 0.03, 1800, 1500, 0.8, 0.001, 0.006, {{1, 1}, {2.01, 0.4}});
    NoiseBurst(t, noise, 0, 0.01, 6000, 3000, 0.3, 0.0005, 0.002);
    return t;
}

Track Fire(int id) {
    Noise noise(static_cast<uint32_t>(id));
    switch (id - kFireBase) {
        case 1: {  // aerial: a rushing bolt
            Track t(0.5, /*looping=*/false);
            NoiseBurst(t, noise, 0, 0.45, 4000, 600, 1, 0.02, 0.15);
            Tone(t, 0, 0.4, 900, 300, 0.3, 0.01, 0.12);
            return t;
        }
        case 2: {  // assault: a burst of three shots
            Track t(0.4, /*looping=*/false);
            for (int k = 0; k < 3; ++k) {
                NoiseBurst(t, noise, k * 0.09, 0.12, 5000, 1500, 1, 0.001, 0.025);
                Tone(t, k * 0.09, 0.08, 180, 90, 0.5, 0.001, 0.02);
            }
            return t;
        }
        case 3: {  // devastator: a heavy blast
            Track t(1.0, /*looping=*/false);
            Tone(t, 0, 0.9, 90, 35, 1, 0.002, 0.25);
            NoiseBurst(t, noise, 0, 0.9, 2500, 200, 0.9, 0.001, 0.18);
            return t;
        }
        case 4: {  // war machine: a cannon
            Track t(0.75, /*looping=*/false);
            NoiseBurst(t, noise, 0, 0.7, 6000, 400, 1, 0.001, 0.08);
            Tone(t, 0, 0.7, 120, 50, 0.9, 0.002, 0.15);
            return t;
        }
        case 5: {  // tactical: a falling zap
            Track t(0.35, /*looping=*/false);
            Tone(t, 0, 0.3, 1800, 250, 0.8, 0.002, 0.1, {{1, 1}, {3, 0.3}, {5, 0.12}});
            return t;
        }
        case 6: {  // scout: two light cracks
            Track t(0.3, /*looping=*/false);
            for (int k = 0; k < 2; ++k)
                NoiseBurst(t, noise, k * 0.07, 0.08, 8000, 3000, 0.7, 0.0005, 0.015, /*high=*/true);
            return t;
        }
        case 7: {  // artillery: a deep boom with its echoes
            Track t(1.2, /*looping=*/false);
            const double gains[] = {1, 0.45, 0.2};
            for (int e = 0; e < 3; ++e) {
                Tone(t, e * 0.18, 0.6, 70, 30, gains[e], 0.003, 0.2);
                NoiseBurst(t, noise, e * 0.18, 0.6, 1500, 150, 0.8 * gains[e], 0.002, 0.15);
            }
            return t;
        }
        case 8: {  // thaumer: a shimmering arcane bolt
            Track t(0.65, /*looping=*/false);
            Tone(t, 0, 0.6, 880, 880, 0.5, 0.01, 0.2, {{1, 1}, {1.5, 0.6}, {2, 0.3}}, 7, 0.01);
            NoiseBurst(t, noise, 0, 0.5, 9000, 4000, 0.15, 0.005, 0.1, /*high=*/true);
            return t;
        }
        default: {  // a plain shot
            Track t(0.35, /*looping=*/false);
            NoiseBurst(t, noise, 0, 0.3, 4000, 800, 1, 0.001, 0.06);
            Tone(t, 0, 0.2, 200 + 10.0 * (id % 20), 80, 0.4, 0.001, 0.04);
            return t;
        }
    }
}

// One-second loops.
Track Move(int id) {
    Track t(1.0, /*looping=*/true);
    Noise noise(static_cast<uint32_t>(id));
    switch (id - kMoveBase) {
        case 0:  // open order: footsteps
            for (int k = 0; k < 4; ++k) {
                const double a = k % 2 ? 0.7 : 0.9;
                NoiseBurst(t, noise, k * 0.25, 0.15, 900, 300, a, 0.003, 0.035);
                Tone(t, k * 0.25, 0.12, 90, 70, 0.5 * a, 0.002, 0.03);
            }
            break;
        case 1:  // formation: a marching drum and rattling kit
            for (int k = 0; k < 4; ++k) {
                Tone(t, k * 0.25, 0.2, 110, 80, k % 2 ? 0.5 : 0.9, 0.002, 0.06);
                NoiseBurst(t, noise, k * 0.25, 0.1, 1200, 400, 0.4, 0.001, 0.03);
                NoiseBurst(t, noise, k * 0.25 + 0.12, 0.05, 7000, 5000, 0.12, 0.001, 0.01, /*high=*/true);
            }
            break;
        case 2:  // hover: a pulsing hum
            Hum(t, 110, 0.5, {{1, 1}, {2, 0.5}, {3, 0.25}}, 4, 0.3);
            break;
        case 3:  // motorised: an engine
            Hum(t, 55, 0.5, {{1, 1}, {2, 0.5}, {3, 0.33}, {4, 0.25}, {5, 0.2}, {6, 0.16}}, 10, 0.25);
            NoiseBurst(t, noise, 0, 1.0, 300, 300, 0.3, 0.001, 1e9);
            break;
        case 4:  // flying: wing beats
            for (int k = 0; k < 4; ++k) NoiseBurst(t, noise, k * 0.25, 0.25, 1500, 500, 0.8, 0.06, 0.08);
            break;
        case 5:  // walker: clanking steps and hydraulics
            for (int k = 0; k < 2; ++k) {
                Tone(t, k * 0.5, 0.4, 523, 523, 0.5, 0.001, 0.08, {{1, 1}, {2.67, 0.6}, {5.04, 0.35}});
                NoiseBurst(t, noise, k * 0.5 + 0.1, 0.3, 3000, 2000, 0.25, 0.05, 0.08);
                Tone(t, k * 0.5, 0.2, 70, 50, 0.7, 0.002, 0.05);
            }
            break;
        default:
            Hum(t, 80 + id % 40, 0.5, {{1, 1}, {2, 0.3}}, 2, 0.4);
            break;
    }
    return t;
}

Track Death(int id) {
    Noise noise(static_cast<uint32_t>(id));
    if (id % 2 == 0) {  // flesh: a falling cry
        Track t(0.9, /*looping=*/false);
        Tone(t, 0, 0.8, 320, 90, 0.8, 0.02, 0.3, {{1, 1}, {2, 0.4}, {3, 0.2}}, 6, 0.03);
        NoiseBurst(t, noise, 0, 0.6, 1500, 500, 0.2, 0.05, 0.2);
        return t;
    }
    Track t(1.5, /*looping=*/false);  // machines: an explosion with debris
    NoiseBurst(t, noise, 0, 1.4, 3000, 100, 1, 0.002, 0.35);
    Tone(t, 0, 1.4, 60, 28, 0.9, 0.003, 0.4);
    Tone(t, 0.25, 0.2, 1800, 1800, 0.25, 0.001, 0.04, {{1, 1}, {2.7, 0.5}});
    Tone(t, 0.45, 0.2, 2400, 2400, 0.18, 0.001, 0.04, {{1, 1}, {2.7, 0.5}});
    return t;
}

Track Power(int id) {
    const int power = id - kFirstPowerSound + 1;
    Noise noise(static_cast<uint32_t>(id));
    Track t(1.3, /*looping=*/false);
    switch (power) {
        case 1:    // Fortune: rising bells
        case 2:    // Executioner: bells and a strike
        case 3:    // Doom: falling bells over a drone
        case 4: {  // Eldritch Storm: bells in crackling air
            const double base = NoteHz(3 + 2 * power);
            const double steps[] = {1, 1.25, 1.5, 2};
            for (int k = 0; k < 4; ++k) Bell(t, k * 0.09, base * steps[power == 3 ? 3 - k : k], 0.5, 0.3);
            if (power == 2) Tone(t, 0.36, 0.5, 110, 60, 0.8, 0.002, 0.12);
            if (power == 3) Tone(t, 0, 1.2, 73.4, 73.4, 0.35, 0.1, 0.6, {{1, 1}, {1.5, 0.5}});
            if (power == 4) {
                for (int k = 0; k < 10; ++k) {
                    NoiseBurst(t, noise, 0.05 + 0.1 * k + 0.04 * noise.Next(), 0.03, 8000, 6000, 0.3, 0.001, 0.005,
                               /*high=*/true);
                }
            }
            break;
        }
        case 5:  // Aura of Fire: a roar around a rising tone
            NoiseBurst(t, noise, 0, 1.1, 2500, 800, 0.8, 0.15, 0.4);
            Tone(t, 0, 1.0, 220, 330, 0.3, 0.1, 0.4, {{1, 1}, {2, 0.4}});
            break;
        case 6:  // Wind Storm: two gusts
            NoiseBurst(t, noise, 0, 0.7, 400, 3000, 0.8, 0.25, 0.3);
            NoiseBurst(t, noise, 0.45, 0.8, 3000, 500, 0.7, 0.2, 0.3);
            break;
        case 7:  // Lightning Arc: crackles and a zap
            for (int k = 0; k < 12; ++k) {
                NoiseBurst(t, noise, 0.05 * k + 0.02 * noise.Next() + 0.02, 0.03, 9000, 7000, 0.5, 0.0005, 0.006,
                           /*high=*/true);
            }
            Tone(t, 0, 0.6, 2000, 200, 0.5, 0.002, 0.2, {{1, 1}, {3, 0.3}});
            break;
        case 8:  // Holocaust: a great blast and rising fire
            NoiseBurst(t, noise, 0, 1.25, 4000, 150, 1, 0.002, 0.45);
            Tone(t, 0, 1.25, 55, 25, 0.9, 0.003, 0.5);
            NoiseBurst(t, noise, 0.3, 0.9, 800, 2500, 0.4, 0.2, 0.4);
            break;
        case 9:  // Hypnotic Gaze: beating tones swaying slowly
            Tone(t, 0, 1.25, 330, 330, 0.5, 0.2, 0.8, {{1, 1}}, 1.5, 0.02);
            Tone(t, 0, 1.25, 333, 333, 0.5, 0.2, 0.8, {{1, 1}, {2, 0.2}}, 1.5, 0.02);
            break;
        case 10:  // The Horror: a low trembling cluster
            for (double f : {98.0, 104.0, 139.0})
                Tone(t, 0, 1.25, f, f * 0.97, 0.4, 0.15, 0.7, {{1, 1}, {2, 0.3}}, 5, 0.01);
            break;
        case 11:  // Psychic Scream: a rising shriek
            Tone(t, 0, 1.1, 400, 2400, 0.6, 0.05, 0.6, {{1, 1}, {2, 0.5}, {3, 0.3}}, 9, 0.02);
            break;
        default:  // Catalyst: bubbling blips, rising
            for (int k = 0; k < 10; ++k) {
                const double f = 300 * std::pow(1.12, k);
                Tone(t, 0.1 * k, 0.12, f, f * 1.5, 0.5, 0.002, 0.03);
            }
            break;
    }
    return t;
}

Track TitleMusic() {
    Track t(8.0, /*looping=*/false);
    // C, A minor, F, G: two seconds each, a bass note and rising arpeggios.
    const int chords[4][3] = {{-9, -5, -2}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
    const int bass[4] = {-21, -24, -28, -26};
    for (int c = 0; c < 4; ++c) {
        const double start = 2.0 * c;
        Tone(t, start, 2.0, NoteHz(bass[c]), NoteHz(bass[c]), 0.5, 0.02, 1.2, {{1, 1}, {2, 0.3}});
        for (int k = 0; k < 8; ++k) Bell(t, start + 0.25 * k, NoteHz(chords[c][k % 3] + 12 * (k / 3)), 0.3, 0.25);
    }
    return t;
}

Track BattleMusic() {
    Track t(8.0, /*looping=*/false);
    Noise noise(2);
    // A minor, F, G, E minor over a drum pulse and a low ostinato.
    const int roots[4] = {-24, -28, -26, -29};
    for (int bar = 0; bar < 4; ++bar) {
        for (int k = 0; k < 8; ++k) {
            const double at = 2.0 * bar + 0.25 * k;
            if (k % 2 == 0)
                Kick(t, at, 0.8);
            else
                Snare(t, noise, at, 0.3);
            const int note = roots[bar] + (k % 4 == 3 ? 7 : 0);
            Tone(t, at, 0.24, NoteHz(note), NoteHz(note), 0.35, 0.005, 0.12, {{1, 1}, {2, 0.5}, {3, 0.3}});
        }
        Brass(t, 2.0 * bar, 1.9, NoteHz(roots[bar] + 24), 0.2);
    }
    return t;
}

Track VictoryMusic() {
    Track t(5.0, /*looping=*/false);
    const int notes[] = {3, -2, 3, 7, 10};
    const double starts[] = {0, 0.3, 0.6, 0.9, 1.2};
    const double lengths[] = {0.28, 0.28, 0.28, 0.28, 1.6};
    for (int k = 0; k < 5; ++k) Brass(t, starts[k], lengths[k], NoteHz(notes[k]), 0.4);
    for (int n : {3, 7, 10, 15}) Brass(t, 3.0, 2.0, NoteHz(n), 0.2);
    Kick(t, 3.0, 0.6);
    return t;
}

Track Voice(int n) {
    const double pitches[kDemoVoiceCount] = {105, 125, 150, 180};
    const char* phrases[kDemoVoiceCount] = {"aeoiaue", "oaeiouae", "iaoeuai", "euaoiea"};
    Track t(0.3 + 0.25 * static_cast<double>(std::char_traits<char>::length(phrases[n])), /*looping=*/false);
    Noise noise(static_cast<uint32_t>(100 + n));
    Speech(t, noise, pitches[n], phrases[n]);
    return t;
}

// Scales the track to the peak, fades a one-shot sound's ends (a loop keeps
// its ends as they are, so it joins itself), and writes it.
bool Write(Track track, double peak, const std::string& path) {
    double high = 0;
    for (double v : track.s) high = std::max(high, std::fabs(v));
    const double scale = high > 0 ? peak / high : 0;
    const size_t n = track.s.size();
    const size_t fadeIn = std::min<size_t>(n / 4, kRate * 3 / 1000);
    const size_t fadeOut = std::min<size_t>(n / 4, kRate * 10 / 1000);
    std::vector<double> samples(n);
    for (size_t i = 0; i < n; ++i) {
        double v = track.s[i] * scale;
        if (!track.loop && i < fadeIn) v *= static_cast<double>(i) / static_cast<double>(fadeIn);
        if (!track.loop && i >= n - fadeOut) v *= static_cast<double>(n - 1 - i) / static_cast<double>(fadeOut);
        samples[i] = v;
    }
    const int32_t result = WriteMonoWave(path, samples, kRate);
    return result == WAVE_OK;
}

bool WriteEffect(const std::filesystem::path& wavs, int id) {
    const std::string path = (wavs / (std::to_string(id) + ".wav")).string();
    if (id == kClickSound) return Write(Click(), kClickPeak, path);
    if (id >= kFirstPowerSound && id < kFirstPowerSound + kPowerSounds) return Write(Power(id), kEffectPeak, path);
    switch (id / 100) {
        case kMoveBase / 100:
            return Write(Move(id), kLoopPeak, path);
        case kDeathBase / 100:
            return Write(Death(id), kEffectPeak, path);
        default:
            return Write(Fire(id), kEffectPeak, path);
    }
}

}  // namespace

int32_t WriteMonoWave(const std::string& path, const std::vector<double>& samples, int rate) {
    std::vector<uint8_t> bytes(samples.size() * 2);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto v = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0, 1.0) * 32767));
        bytes[2 * i] = static_cast<uint8_t>(v & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
    WaveFormatEx format{};
    format.formatTag = 1;
    format.channels = 1;
    format.samplesPerSec = static_cast<uint32_t>(rate);
    format.blockAlign = 2;
    format.avgBytesPerSec = static_cast<uint32_t>(rate * 2);
    format.bitsPerSample = 16;
    const int32_t result = SaveWaveFile(path.c_str(), static_cast<uint32_t>(bytes.size()),
                                        static_cast<uint32_t>(samples.size()), &format, bytes.data());
    if (result != WAVE_OK) std::fprintf(stderr, "mkdemo: cannot write %s: %s\n", path.c_str(), WaveResultText(result));
    return result;
}

bool WriteDemoSounds(const std::string& programFolder) {
    const std::filesystem::path folder(programFolder);
    const std::filesystem::path wavs = folder / "wavs";
    const std::filesystem::path mp3s = folder / "mp3s";
    std::error_code ec;
    std::filesystem::create_directories(wavs, ec);
    std::filesystem::create_directories(mp3s, ec);
    if (!LoadEquipmentFile((folder / "DemoEqp.eqp").string().c_str())) {
        std::fprintf(stderr, "mkdemo: the sounds need DemoEqp.eqp in %s\n", programFolder.c_str());
        return false;
    }
    std::set<int> ids = {kClickSound};
    for (int p = 0; p < kPowerSounds; ++p) ids.insert(kFirstPowerSound + p);
    for (int i = 1; i < gNumEquipment && i < kMaxEquipment; ++i) {
        const EquipRecord& e = gEquipment[i];
        if (!(e.unitFlags & EQUIP_IN_USE)) continue;
        for (int id : {e.fireSound, e.moveSound, e.deathSound}) {
            if (id != 0) ids.insert(id);
        }
    }
    bool ok = true;
    for (int id : ids) ok = WriteEffect(wavs, id) && ok;
    // The music files under the names the audio module lists them by.
    ok = Write(TitleMusic(), kMusicPeak, (mp3s / gMusicFileNames[0]).string()) && ok;
    ok = Write(BattleMusic(), kMusicPeak, (mp3s / gMusicFileNames[1]).string()) && ok;
    ok = Write(VictoryMusic(), kMusicPeak, (mp3s / gMusicFileNames[2]).string()) && ok;
    for (int n = 0; n < kDemoVoiceCount; ++n)
        ok = Write(Voice(n), kVoicePeak, (mp3s / kDemoVoiceFiles[n]).string()) && ok;
    return ok;
}

}  // namespace mkdemo
