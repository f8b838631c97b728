// Decoding 12 megapixels of the rarer formats, in the program and in workers.
#include "Imaging/Codecs/DecodeImage.h"
#include "Support/Media/FormatFixtures.h"
#include "Support/Media/MediaFixtures.h"
#include "Support/TemporaryFolder.h"

#include <random>

#include <benchmark/benchmark.h>

namespace Vistaloom::Testing {
namespace {

// Times DecodeImage on pictures built on the spot at one shared size. Each case passes a maker to
// Decode, which runs it once, writes the bytes to a temporary folder and decodes that one input in
// every round, so the making stays out of the time. The TIFF and DDS cases are filled with Noise,
// the AVIF and HEIC ones with an encoded test card.
constexpr QSize size{4000, 3000};

std::string Noise(std::size_t bytes) {
    // Counts whole words, so a remainder below 4 bytes is dropped. The generator has its default
    // seed, which gives the same bytes in every run.
    std::vector<std::uint32_t> words(bytes / 4);
    std::ranges::generate(words, std::mt19937());
    return BytesOf(words);
}

/// From a file, as a user's pictures are read.
void Decode(benchmark::State& state, const std::function<std::string()>& make) {
    const TemporaryFolder folder;
    const MediaInput input = MediaInput::Open(folder.Write("picture", make()));
    for ([[maybe_unused]] auto _ : state)
        benchmark::DoNotOptimize(DecodeImage(input).Frame);
}

std::string Tiff(std::uint16_t photometric, std::uint16_t samples, std::uint16_t bits) {
    return MakeTiff({{size,
                      photometric,
                      samples,
                      bits,
                      {Noise(std::size_t{1} * size.width() * size.height() * samples * bits / 8)}}});
}

BENCHMARK_CAPTURE(Decode, TiffRgb8, [] { return Tiff(2, 3, 8); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, TiffRgb16, [] { return Tiff(2, 3, 16); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, TiffGray16, [] { return Tiff(1, 1, 16); })->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Avif, [] {
    return MakeHeif(MakePng(TestCard(size)), ".avif", {"-p", "speed=9"});
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, Heic, [] {
    return MakeHeif(MakePng(TestCard(size)), ".heic");
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, DdsBc1, [] {
    // Half a byte a pixel: 4000 x 3000 / 2 = 6,000,000 bytes.
    return MakeDds(size, 71, Noise(std::size_t{1} * size.width() * size.height() / 2));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Decode, DdsRgba8, [] {
    return MakeDds(size, 28, Noise(std::size_t{4} * size.width() * size.height()));
})->Unit(benchmark::kMillisecond);

} // namespace
} // namespace Vistaloom::Testing
