// Draws the built-in textures of the texture effect into a folder. Every pixel follows from fixed seeds, so each build
// writes the same files; those that tile are periodic, so that their edges meet.
//
//     vistaloom-texture-generator FOLDER
#include <QColor>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

namespace {

constexpr int Side = 3000;

/// A number in [0, 1) for each lattice point of a seed.
double Hash(std::int64_t x, std::int64_t y, std::uint64_t seed) {
    std::uint64_t h = seed * 0x9E3779B97F4A7C15ULL ^ std::uint64_t(x) * 0xBF58476D1CE4E5B9ULL ^
                      std::uint64_t(y) * 0x94D049BB133111EBULL;
    h ^= h >> 31;
    h *= 0xD6E8FEB86659FD93ULL;
    h ^= h >> 32;
    return double(h >> 11) / double(std::uint64_t{1} << 53);
}

double Smooth(double t) {
    return t * t * t * (t * (t * 6 - 15) + 10);
}

/// Value noise in [0, 1) with a whole number of lattice cells across each side, wrapped so that it tiles.
double Noise(double x, double y, int cellsX, int cellsY, std::uint64_t seed) {
    const double u = x / Side * cellsX;
    const double v = y / Side * cellsY;
    const auto x0 = std::int64_t(std::floor(u));
    const auto y0 = std::int64_t(std::floor(v));
    const double fx = Smooth(u - double(x0));
    const double fy = Smooth(v - double(y0));
    const auto at = [&](std::int64_t i, std::int64_t j) {
        return Hash(((i % cellsX) + cellsX) % cellsX, ((j % cellsY) + cellsY) % cellsY, seed);
    };
    const double top = std::lerp(at(x0, y0), at(x0 + 1, y0), fx);
    const double bottom = std::lerp(at(x0, y0 + 1), at(x0 + 1, y0 + 1), fx);
    return std::lerp(top, bottom, fy);
}

double Noise(double x, double y, int cells, std::uint64_t seed) {
    return Noise(x, y, cells, cells, seed);
}

/// Octaves of noise, each with twice the cells of the one before, weighted by `gain`.
double Fractal(double x, double y, int cellsX, int cellsY, int octaves, double gain, std::uint64_t seed) {
    double sum = 0;
    double weight = 1;
    double total = 0;
    for (int octave = 0; octave < octaves; ++octave) {
        sum += weight * Noise(x, y, cellsX << octave, cellsY << octave, seed + std::uint64_t(octave));
        total += weight;
        weight *= gain;
    }
    return sum / total;
}

double Fractal(double x, double y, int cells, int octaves, double gain, std::uint64_t seed) {
    return Fractal(x, y, cells, cells, octaves, gain, seed);
}

int Byte(double value) {
    return std::clamp(int(std::lround(value * 255)), 0, 255);
}

QRgb Gray(double value) {
    const int v = Byte(value);
    return qRgb(v, v, v);
}

QRgb Rgb(double r, double g, double b) {
    return qRgb(Byte(r), Byte(g), Byte(b));
}

/// Fills the image row by row on a few threads, which a build shares with others; each pixel depends on its place alone.
QImage Paint(const std::function<QRgb(int x, int y)>& pixel) {
    QImage image(Side, Side, QImage::Format_RGB32);
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, 3U);
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int y = int(t); y < Side; y += int(threads)) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                for (int x = 0; x < Side; ++x)
                    line[x] = pixel(x, y);
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    return image;
}

/// Round spots placed by a seed.
struct Spot {
    double X, Y, Radius, Strength, Hue;
};

std::vector<Spot> Spots(int count, double minRadius, double maxRadius, std::uint64_t seed) {
    std::vector<Spot> spots;
    for (int i = 0; i < count; ++i) {
        const double size = Hash(i, 3, seed);
        spots.push_back({Hash(i, 1, seed) * Side, Hash(i, 2, seed) * Side,
                         minRadius + (maxRadius - minRadius) * size * size * size, 0.4 + 0.6 * Hash(i, 4, seed),
                         Hash(i, 5, seed)});
    }
    return spots;
}

/// Finds the spots that cover a pixel through a grid, so that the cost does not grow with their count. Spots that wrap
/// cross the edges, so that the picture tiles. `shade` gets the spot, the distance relative to its radius, and the
/// offset from its centre.
class SpotField {
public:
    SpotField(std::vector<Spot> spots, bool wraps) : spots(std::move(spots)), wraps(wraps) {
        for (std::size_t i = 0; i < this->spots.size(); ++i) {
            const Spot& s = this->spots[i];
            const int reach = int(std::ceil(s.Radius / Cell)) + 1;
            const int cx = int(s.X / Cell);
            const int cy = int(s.Y / Cell);
            for (int dy = -reach; dy <= reach; ++dy)
                for (int dx = -reach; dx <= reach; ++dx) {
                    int gx = cx + dx;
                    int gy = cy + dy;
                    if (wraps) {
                        gx = (gx % Cells + Cells) % Cells;
                        gy = (gy % Cells + Cells) % Cells;
                    } else if (gx < 0 || gy < 0 || gx >= Cells || gy >= Cells) {
                        continue;
                    }
                    grid[std::size_t(gy * Cells + gx)].push_back(i);
                }
        }
    }

    template <class Shade>
    void ForEachNear(int x, int y, Shade shade) const {
        for (const std::size_t i : grid[std::size_t((y / Cell) * Cells + x / Cell)]) {
            const Spot& s = spots[i];
            double dx = x - s.X;
            double dy = y - s.Y;
            if (wraps) {
                dx -= Side * std::round(dx / Side);
                dy -= Side * std::round(dy / Side);
            }
            const double distance = std::hypot(dx, dy) / s.Radius;
            if (distance < 1)
                shade(s, distance, dx, dy);
        }
    }

private:
    static constexpr int Cell = 100;
    static constexpr int Cells = Side / Cell;
    std::vector<Spot> spots;
    bool wraps;
    std::vector<std::vector<std::size_t>> grid{std::size_t(Cells * Cells)};
};

QImage PaperTexture() {
    return Paint([](int x, int y) {
        const double cloud = Fractal(x, y, 6, 5, 0.55, 11);
        const double fibre = Fractal(x, y, 15, 60, 3, 0.5, 12);
        const double tone = 0.90 + 0.06 * (cloud - 0.5) + 0.05 * (fibre - 0.5);
        return Rgb(tone, tone * 0.985, tone * 0.94);
    });
}

QImage CanvasTexture() {
    constexpr int threads = 500; // across the side, so that the weave tiles
    return Paint([](int x, int y) {
        const double u = 2 * std::numbers::pi * threads * x / Side;
        const double v = 2 * std::numbers::pi * threads * y / Side;
        const double warp = 0.5 + 0.5 * std::sin(u) * std::cos(v * 0.5);
        const double weft = 0.5 + 0.5 * std::cos(u * 0.5) * std::sin(v);
        const double weave = 0.5 * (warp + weft);
        const double slub = Fractal(x, y, 150, 30, 2, 0.5, 21);
        const double tone = 0.80 + 0.12 * (weave - 0.5) + 0.08 * (slub - 0.5) + 0.04 * (Fractal(x, y, 8, 3, 0.5, 22) - 0.5);
        return Rgb(tone, tone * 0.97, tone * 0.9);
    });
}

QImage FilmGrainTexture() {
    return Paint([](int x, int y) {
        // Three uniform numbers sum to a bell, around mid grey.
        const double n = (Hash(x, y, 31) + Hash(x, y, 32) + Hash(x, y, 33)) / 3 - 0.5;
        const double clump = Noise(x, y, 1500, 34) - 0.5;
        return Gray(0.5 + 0.35 * n + 0.15 * clump);
    });
}

QImage DustTexture() {
    const SpotField specks(Spots(9000, 1.5, 9, 41), true);
    const SpotField hairs(Spots(120, 30, 90, 42), true);
    return Paint([&](int x, int y) {
        double light = 0;
        specks.ForEachNear(x, y, [&](const Spot& s, double d, double, double) {
            light = std::max(light, s.Strength * (1 - d * d));
        });
        hairs.ForEachNear(x, y, [&](const Spot& s, double d, double dx, double dy) {
            // A hair is a thin ring segment.
            const double ring = 1 - std::abs(d - 0.8) * 40;
            const double angle = std::atan2(dy, dx) / (2 * std::numbers::pi) + 0.5;
            if (ring > 0 && std::abs(angle - s.Hue) < 0.18)
                light = std::max(light, 0.7 * s.Strength * ring);
        });
        return Gray(light);
    });
}

QImage ScratchesTexture() {
    return Paint([](int x, int y) {
        double light = 0;
        for (int i = 0; i < 40; ++i) {
            // A scratch runs down the whole side, wandering a little, and fades in and out.
            const double column = Hash(i, 1, 51) * Side + 14 * (Noise(x, y, 3, 52 + std::uint64_t(i)) - 0.5);
            const double width = 0.6 + 1.8 * Hash(i, 2, 51);
            const double distance = std::abs(std::remainder(x - column, double(Side)));
            const double along = Noise(0, y, 4, 60 + std::uint64_t(i));
            if (distance < width && along > 0.45)
                light = std::max(light, (1 - distance / width) * (along - 0.45) * 1.8);
        }
        return Gray(light);
    });
}

QImage LightLeakTexture() {
    // Warm light from the left edge and a corner, on black; made to be stretched, not tiled.
    return Paint([](int x, int y) {
        const double fx = double(x) / Side;
        const double fy = double(y) / Side;
        const double drift = Fractal(x, y, 3, 3, 0.5, 71);
        const double edge = std::exp(-fx * fx * 9) * (0.6 + 0.6 * drift);
        const double corner = std::exp(-(std::pow(1 - fx, 2) + fy * fy) * 6) * 0.8;
        const double light = edge + corner;
        return Rgb(light * 1.1, light * (0.45 + 0.25 * drift), light * 0.15);
    });
}

QImage BokehTexture() {
    const SpotField discs(Spots(260, 40, 170, 81), false);
    return Paint([&](int x, int y) {
        double r = 0, g = 0, b = 0;
        discs.ForEachNear(x, y, [&](const Spot& s, double d, double, double) {
            // A soft disc with a brighter rim, as an out-of-focus light looks.
            const double body = (1 - Smooth(std::clamp((d - 0.85) / 0.15, 0.0, 1.0))) * (0.55 + 0.45 * d * d);
            const QColor tint = QColor::fromHsvF(float(0.05 + 0.15 * s.Hue), 0.6F, 1.0F);
            const double a = 0.35 * s.Strength * body;
            r += a * tint.redF();
            g += a * tint.greenF();
            b += a * tint.blueF();
        });
        return Rgb(r, g, b);
    });
}

QImage StoneTexture() {
    return Paint([](int x, int y) {
        const double body = Fractal(x, y, 5, 7, 0.6, 91);
        const double pits = Noise(x, y, 300, 92) > 0.93 ? 0.12 : 0;
        const double tone = 0.35 + 0.45 * body - pits;
        return Rgb(tone, tone * 0.98, tone * 0.95);
    });
}

QImage WatercolorTexture() {
    return Paint([](int x, int y) {
        const double wash = Fractal(x, y, 4, 6, 0.55, 101);
        const double pigment = Fractal(x, y, 12, 4, 0.5, 102);
        // Pigment gathers where a wash dries: darker edges along the contours.
        const double edge = std::exp(-std::pow((wash - 0.5) * 18, 2)) * 0.12;
        const double tone = 0.93 - 0.12 * pigment - edge;
        return Rgb(tone * 0.97, tone * 0.99, tone);
    });
}

QImage CrumpledPaperTexture() {
    return Paint([](int x, int y) {
        // Ridges where the noise crosses its middle, lit from the upper left.
        const auto height = [](double px, double py) { return 1 - std::abs(2 * Fractal(px, py, 8, 5, 0.5, 111) - 1); };
        const double h = height(x, y);
        const double slope = (h - height(x - 2, y - 2)) * 40;
        const double tone = 0.78 + 0.12 * (h - 0.5) + std::clamp(slope, -0.25, 0.25);
        return Gray(tone);
    });
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const struct {
        const char* File;
        QImage (*Draw)();
    } textures[] = {
        {"paper.jpg", PaperTexture},         {"canvas.jpg", CanvasTexture},
        {"film-grain.jpg", FilmGrainTexture}, {"dust.jpg", DustTexture},
        {"scratches.jpg", ScratchesTexture}, {"light-leak.jpg", LightLeakTexture},
        {"bokeh.jpg", BokehTexture},         {"stone.jpg", StoneTexture},
        {"watercolor.jpg", WatercolorTexture}, {"crumpled-paper.jpg", CrumpledPaperTexture},
    };
    for (const auto& texture : textures) {
        QImageWriter writer(folder + '/' + texture.File, "jpeg");
        writer.setQuality(90);
        writer.setOptimizedWrite(true);
        if (!writer.write(texture.Draw())) {
            std::fprintf(stderr, "%s: %s\n", texture.File, qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
