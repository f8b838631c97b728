/*
 * Turns a saved effect mask into JSON and back, and tells whether a saved mask still matches a
 * live one. Both directions go layer by layer, and within a layer stop by stop. A layer's bytes
 * travel inline as Base64 only if it has no file path; otherwise the path alone is used.
 * Exceptions raised while reading are not caught here, so no half-read mask is returned.
 */
#include "Storage/SavedEffects/EffectMaskSavedData.h"

#include "Platform/Json.h"

namespace Vistaloom {

namespace {

// A document can hold a value that the enum does not define. Replacing it costs just that setting,
// where an exception would cost the whole mask.
template <class E>
void RepairMember(E& value, E fallback) {
    if (!IsEnumDefined(value))
        value = fallback;
}

Json StopToJson(const CustomFillStop& stop) {
    return {{"Color", ToJson(stop.Color)}, {"Position", ToJson(stop.Position)}};
}

CustomFillStop StopFromJson(const Json& value) {
    CustomFillStop stop;
    // RequireObject checks the value once, and the second read relies on that.
    ReadMember(RequireObject(value), "Color", stop.Color);
    ReadMember(value, "Position", stop.Position);
    return stop;
}

Json LayerToJson(const EffectMaskLayerSavedData& layer) {
    const std::filesystem::path path = layer.DataFile.Path();
    // Without stops this remains null instead of an empty array, and LayerFromJson reads null back
    // as no stops.
    Json stops;
    if (!layer.FillStops.empty()) {
        stops = Json::array();
        for (const auto& stop : layer.FillStops)
            stops.push_back(StopToJson(stop));
    }
    const auto& linear = layer.FillLinearGradientProperties;
    const auto& radial = layer.FillRadialGradientProperties;
    Json object = {
        {"IsEnabled", layer.IsEnabled},
        {"Name", ToJson(layer.Name)},
        {"Opacity", ToJson(layer.Opacity)},
        {"FeatherRadius", ToJson(layer.FeatherRadius)},
        {"FillType", ToJson(layer.FillType)},
        {"FillStops", std::move(stops)},
        {"FillLinearGradientProperties",
         {{"StartPoint", ToJson(linear.StartPoint)}, {"EndPoint", ToJson(linear.EndPoint)}}},
        {"FillRadialGradientProperties",
         {{"Center", ToJson(radial.Center)},
          {"OriginOffset", ToJson(radial.OriginOffset)},
          {"RadiusX", ToJson(radial.RadiusX)},
          {"RadiusY", ToJson(radial.RadiusY)},
          {"Rotation", ToJson(radial.Rotation)}}},
        {"DataType", ToJson(layer.DataType)},
        {"CompressionType", ToJson(layer.CompressionType)},
        {"GpuCompressionType", ToJson(layer.GpuCompressionType)},
        {"UncompressedDataSize", ToJson(layer.UncompressedDataSize)},
    };
    // Bytes that no file holds are written inline, whatever happened to the layer before: the document is then the
    // only place that keeps them.
    if (path.empty() && !layer.Data.isEmpty())
        object["DataString"] = layer.Data.toBase64().toStdString();
    object["DataOffset"] = ToJson(layer.DataOffset);
    object["DataScale"] = ToJson(layer.DataScale);
    object["DataDimensions"] = ToJson(layer.DataDimensions);
    object["DataFilePath"] = ToJson(path);
    object["DataFileIsManual"] = layer.DataFileIsManual;
    return object;
}

// Walks the members in the order the document yields them and matches names through
// JsonNamesMatch. If two members match the same name, the later one wins; a member that matches
// none is skipped.
EffectMaskLayerSavedData LayerFromJson(const Json& object) {
    EffectMaskLayerSavedData layer;
    // The members of the engine's new layer are the defaults of the saved form too.
    std::filesystem::path path;
    // Set aside until the loop ends, since DataString may come before or after DataFilePath and
    // counts only when the path is empty.
    QString dataText;
    for (const auto& [key, value] : RequireObject(object).items()) {
        const auto is = [&key](std::string_view name) { return JsonNamesMatch(key, name); };
        if (is("IsEnabled"))
            layer.IsEnabled = FromJson<bool>(value);
        else if (is("Name"))
            layer.Name = FromJson<QString>(value);
        else if (is("Opacity"))
            layer.Opacity = FromJson<float>(value);
        else if (is("FeatherRadius"))
            layer.FeatherRadius = FromJson<float>(value);
        else if (is("FillType"))
            layer.FillType = FromJson<CustomFillType>(value);
        else if (is("FillStops")) {
            // Removes the stops the layer has so far, be they defaults or from an earlier match,
            // so that the document's list replaces them. Null then means no stops.
            layer.FillStops.clear();
            if (!value.is_null())
                for (const Json& stop : RequireArray(value))
                    if (!stop.is_null())
                        layer.FillStops.push_back(StopFromJson(stop));
        } else if (is("FillLinearGradientProperties")) {
            ReadMember(RequireObject(value), "StartPoint", layer.FillLinearGradientProperties.StartPoint);
            ReadMember(value, "EndPoint", layer.FillLinearGradientProperties.EndPoint);
        } else if (is("FillRadialGradientProperties")) {
            auto& radial = layer.FillRadialGradientProperties;
            ReadMember(RequireObject(value), "Center", radial.Center);
            ReadMember(value, "OriginOffset", radial.OriginOffset);
            ReadMember(value, "RadiusX", radial.RadiusX);
            ReadMember(value, "RadiusY", radial.RadiusY);
            ReadMember(value, "Rotation", radial.Rotation);
        } else if (is("DataType"))
            layer.DataType = FromJson<EffectMaskDataType>(value);
        else if (is("CompressionType"))
            layer.CompressionType = FromJson<EffectMaskCompressionType>(value);
        else if (is("GpuCompressionType"))
            layer.GpuCompressionType = FromJson<EffectMaskGpuCompressionType>(value);
        else if (is("UncompressedDataSize"))
            layer.UncompressedDataSize = FromJson<std::uint32_t>(value);
        else if (is("DataString"))
            dataText = FromJson<QString>(value);
        else if (is("DataOffset"))
            layer.DataOffset = FromJson<Vector2>(value);
        else if (is("DataScale"))
            layer.DataScale = FromJson<Vector2>(value);
        else if (is("DataDimensions"))
            layer.DataDimensions = FromJson<Vector2>(value);
        else if (is("DataFilePath"))
            path = FromJson<std::filesystem::path>(value);
        else if (is("DataFileIsManual"))
            layer.DataFileIsManual = FromJson<bool>(value);
    }

    // The repair waits until the loop is over, when the four enums have their final values. The
    // fallbacks come from a fresh live layer, so a repaired setting equals that of a new one.
    const EffectMaskLayerData defaults;
    RepairMember(layer.FillType, defaults.FillType);
    RepairMember(layer.DataType, defaults.DataType);
    RepairMember(layer.CompressionType, defaults.CompressionType);
    RepairMember(layer.GpuCompressionType, defaults.GpuCompressionType);

    // With an empty path the inline text is tried next. "AQID" gives the bytes 1, 2 and 3; a
    // character outside Base64, as in "AQ*D", makes the decoder refuse the whole text, and Data is
    // left as it was.
    layer.DataFile.FilePath = path;
    // A layer with a file never takes inline bytes beside it.
    if (path.empty() && !dataText.isEmpty())
        if (auto decoded = QByteArray::fromBase64Encoding(dataText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors))
            layer.Data = std::move(decoded.decoded);
    return layer;
}

// Compares identity, not content: arrays match when they share one buffer, which spares a
// comparison of all the bytes. Equal bytes in separate buffers count as different, so a match can
// be missed but not invented. Two empty arrays match whether or not they share anything.
bool IsSameBuffer(const QByteArray& a, const QByteArray& b) {
    return (a.isEmpty() && b.isEmpty()) || a.isSharedWith(b);
}

bool IsLayerEqualTo(const EffectMaskLayerSavedData& saved, const EffectMaskLayerData& live) {
    // The two layer types differ, so the casts bring both to their common base, and `a == b` below
    // compares the encoding settings.
    const auto& a = static_cast<const EffectMaskEncoding&>(saved);
    const auto& b = static_cast<const EffectMaskEncoding&>(live);
    return saved.IsEnabled == live.IsEnabled && saved.Name == live.Name && saved.Opacity == live.Opacity &&
           saved.FeatherRadius == live.FeatherRadius && saved.FillType == live.FillType &&
           saved.FillStops == live.FillStops &&
           saved.FillLinearGradientProperties == live.FillLinearGradientProperties &&
           saved.FillRadialGradientProperties == live.FillRadialGradientProperties && a == b &&
           IsSameBuffer(saved.Data, live.Data) && saved.DataOffset == live.DataOffset &&
           saved.DataScale == live.DataScale && saved.DataFile.Path() == live.DataFile.Path() &&
           saved.DataFileIsManual == live.DataFileIsManual;
}

} // namespace

// Layers is written as an array even when there are none, unlike FillStops, which becomes null.
Json SavedMaskToJson(const EffectMaskSavedData& mask) {
    Json layers = Json::array();
    for (const auto& layer : mask.Layers)
        layers.push_back(LayerToJson(layer));
    return {{"IsEnabled", mask.IsEnabled}, {"Layers", std::move(layers)}};
}

// Null gives no mask at all. That differs from a mask without layers, which comes from an object
// whose Layers is missing, null or empty.
std::shared_ptr<EffectMaskSavedData> SavedMaskFromJson(const Json& value) {
    if (value.is_null())
        return nullptr;
    auto mask = std::make_shared<EffectMaskSavedData>();
    // Set before the read, so that the struct's own default cannot show through when the document
    // has no IsEnabled.
    mask->IsEnabled = false;
    ReadMember(RequireObject(value), "IsEnabled", mask->IsEnabled);
    if (const Json* layers = FindMember(value, "Layers"); layers && !layers->is_null())
        for (const Json& layer : RequireArray(*layers))
            if (!layer.is_null())
                mask->Layers.push_back(LayerFromJson(layer));
    return mask;
}

// Layers are compared in pairs and in order: two layers do not equal three, and swapping two
// different layers breaks the match.
bool IsSavedMaskEqualTo(const EffectMaskSavedData& saved, const EffectMaskData& live) {
    return saved.IsEnabled == live.IsEnabled && std::ranges::equal(saved.Layers, live.Layers, IsLayerEqualTo);
}

// Inline bytes or a file will do; a layer that has only a fill has neither.
bool HasLayerBitmap(const EffectMaskLayerSavedData& layer) {
    return !layer.Data.isEmpty() || !layer.DataFile.IsEmpty();
}

} // namespace Vistaloom
