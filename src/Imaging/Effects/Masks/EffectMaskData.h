// The mask of an effect or a group: where in the image it applies. Plain values; a copy shares only the immutable
// encoded pixels. Positions are in pixels of the full, unrotated image.
#pragma once

#include "Imaging/Effects/EffectAssetFile.h"
#include "Platform/Geometry.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace Vistaloom {

enum class CustomFillType { Solid = 0, LinearGradient = 1, RadialGradient = 2 };
enum class EffectMaskDataType { None = 0, BitmapA8 = 1 };
enum class EffectMaskCompressionType { None = 0, XpressHuff = 1 };
enum class EffectMaskGpuCompressionType { None = 0, CustomRLE = 1 };

struct CustomFillStop {
    /// Only the alpha counts.
    Vector4 Color;
    float Position = 0;

    bool operator==(const CustomFillStop&) const = default;
};

struct CustomLinearGradientProperties {
    Vector2 StartPoint;
    Vector2 EndPoint;

    bool operator==(const CustomLinearGradientProperties&) const = default;
};

struct CustomRadialGradientProperties {
    Vector2 Center;
    /// From the centre to where the gradient starts, along the axes of the ellipse.
    Vector2 OriginOffset;
    float RadiusX = 0;
    float RadiusY = 0;
    /// Clockwise about the centre, in radians.
    float Rotation = 0;

    bool operator==(const CustomRadialGradientProperties&) const = default;
};

/// How the bytes of a layer are to be read. docs/effects.md describes the formats.
struct EffectMaskEncoding {
    EffectMaskDataType DataType = EffectMaskDataType::None;
    EffectMaskCompressionType CompressionType = EffectMaskCompressionType::None;
    EffectMaskGpuCompressionType GpuCompressionType = EffectMaskGpuCompressionType::None;
    std::uint32_t UncompressedDataSize = 0;
    Vector2 DataDimensions;

    bool operator==(const EffectMaskEncoding&) const = default;
};

struct EffectMaskLayerData : EffectMaskEncoding {
    bool IsEnabled = true;
    QString Name;
    float Opacity = 1;
    float FeatherRadius = 0;
    CustomFillType FillType = CustomFillType::Solid;
    std::vector<CustomFillStop> FillStops;
    CustomLinearGradientProperties FillLinearGradientProperties;
    CustomRadialGradientProperties FillRadialGradientProperties;

    /// The encoded pixels. While it is empty they are read from DataFile.
    QByteArray Data;
    /// A pixel of the data lies at DataOffset + DataScale * pixel.
    Vector2 DataOffset;
    Vector2 DataScale{1, 1};
    /// Its FailedToLoad is also set when Data itself is damaged.
    EffectAssetFile DataFile;
    bool DataFileIsManual = false;

    /// The layer refers to pixels. One that does not covers nothing.
    bool HasMaskData() const;
    void SetData(QByteArray value, bool clearDataFile);
    void SetDataFile(EffectAssetFile file, bool fileIsManual, bool clearData);

    bool operator==(const EffectMaskLayerData&) const = default;
};

struct EffectMaskData {
    bool IsEnabled = true;
    /// Bottom first.
    std::vector<EffectMaskLayerData> Layers;

    bool HasMaskData() const;
    /// A mask that is switched off or has no layers leaves its effect acting everywhere.
    bool IsActive() const { return IsEnabled && !Layers.empty(); }

    std::shared_ptr<EffectMaskData> Clone() const { return std::make_shared<EffectMaskData>(*this); }
    void Load(const EffectMaskData& other) { *this = other; }

    bool operator==(const EffectMaskData&) const = default;
};

} // namespace Vistaloom
