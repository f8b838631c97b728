/*
 * Checks the saved records of effects: made from a live effect, written to JSON, read back,
 * compared and turned into live effects again. Helpers move each parameter off its default, so
 * that a value lost on the way shows up. Table rows then feed damaged or older documents to the
 * reader and state what it must make of them. The remaining tests cover groups, mask layers, whose
 * bytes are shared and compared by buffer, and file references, which are kept by path and may be
 * missing or moved.
 */
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/BuiltIn/ExposureEffectData.h"
#include "Imaging/Effects/BuiltIn/GeneralColorManagementEffectData.h"
#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Platform/Json.h"
#include "Settings/Files/StorageItemGetters.h"
#include "Storage/SavedEffects/SavedEffectsJson.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <gmock/gmock.h>

namespace Vistaloom {
namespace {

using namespace Testing;
using testing::ElementsAre;
using testing::ElementsAreArray;

/// A number within the parameter's limits that is not its default.
double OffDefault(const EffectParameter& parameter, double defaults, int part) {
    // Part 1 is the Y or Height of a pair, whose lower limit may be higher than that of part 0.
    // The upper limit is the same for both.
    const double min = part == 1 ? std::max(parameter.Min, parameter.MinY) : parameter.Min;
    const double max = parameter.Max;
    // Limits of 0 and 1 give 0.75, a lower limit of 0 alone gives 2.5, an upper limit of 5 alone
    // gives 2.5, and no limits give 0.375.
    double candidate = std::isfinite(min) && std::isfinite(max) ? min + 0.75 * (max - min)
                       : std::isfinite(min)                     ? min + 2.5
                       : std::isfinite(max)                     ? max - 2.5
                                                                : 0.375;
    // If that is the default already, limits of 0 and 1 give 0.25 instead. Otherwise 1 is added,
    // which still keeps to a lone upper limit, as the candidate lies 2.5 below it.
    if (candidate == defaults)
        candidate = std::isfinite(min) && std::isfinite(max) ? min + 0.25 * (max - min) : candidate + 1;
    return candidate;
}

// Picks a new value by the type that the parameter holds. The last branch depends on T, so it
// fails the build only when a type without a case gets there. As std::visit instantiates this for
// each alternative of EffectValue, a new alternative needs a branch here.
template <class T>
void MoveOff(const EffectParameter& parameter, T& value) {
    // bool and the two integer types come before the arithmetic branch, which would accept them as
    // well.
    if constexpr (std::is_same_v<T, bool>)
        value = !value;
    else if constexpr (std::is_same_v<T, std::int32_t>) {
        // Takes the last choice, or the first if the last is the value already held, since only
        // listed choices outlive reading.
        if (!parameter.Choices.empty())
            value = parameter.Choices.back() != value ? parameter.Choices.back() : parameter.Choices.front();
        else
            value = static_cast<std::int32_t>(OffDefault(parameter, value, 0));
    } else if constexpr (std::is_same_v<T, std::uint32_t>)
        value = 4294967295U;
    else if constexpr (std::is_arithmetic_v<T>)
        value = static_cast<T>(OffDefault(parameter, value, 0));
    else if constexpr (std::is_same_v<T, Vector2>)
        value = {OffDefault(parameter, value.X, 0), OffDefault(parameter, value.Y, 1)};
    else if constexpr (std::is_same_v<T, Size>)
        value = {OffDefault(parameter, value.Width, 0), OffDefault(parameter, value.Height, 1)};
    else if constexpr (std::is_same_v<T, Vector3>)
        value = {0.1F, 0.6F, 0.3F};
    else if constexpr (std::is_same_v<T, Vector4>)
        value = {0.2F, 1.5F, -0.25F, 0.5F};
    else if constexpr (std::is_same_v<T, std::optional<CanvasColorSpace>>)
        value = value == CanvasColorSpace::ScRgb ? CanvasColorSpace::Srgb : CanvasColorSpace::ScRgb;
    else if constexpr (std::is_same_v<T, ColorManagementRelatedEffectColorSpaceWithExtra>)
        value = {ColorManagementRelatedEffectColorSpace::Custom, BuiltInColorSpaceSetting::AdobeRgb};
    else if constexpr (std::is_same_v<T, QString>)
        value = QStringLiteral("Tönung \"7\"");
    else if constexpr (std::is_same_v<T, EffectAssetFile>)
        value = {.FilePath = "/nowhere/Ü profile.icc"};
    else if constexpr (std::is_same_v<T, EffectCurve>)
        value = {{0, 0.125F}, {0.5F, 0.625F}, {1, 0.875F}};
    else if constexpr (std::is_same_v<T, std::vector<HueSaturationEffectAdjustmentData>>)
        value = {{.Channel = HueSaturationEffectChannel::Custom, .CustomChannelIndex = 3, .HueAmount = -0.5}};
    else
        static_assert(sizeof(T) == 0, "a parameter type without a case");
}

/// A live effect with one parameter off its default; a file is made to count.
EffectDataPtr WithParameterOff(const EffectDescriptor& kind, const EffectParameter& parameter) {
    EffectDataPtr effect = kind.Create();
    // This is a copy of the value; the effect changes only with Set below.
    EffectValue value = parameter.Get(*effect);
    std::visit([&](auto& held) { MoveOff(parameter, held); }, value);
    parameter.Set(*effect, value);
    // A profile file is kept only while its colour space is Custom, so that space is changed too.
    // "SourceColorProfileFile" is cut at "Profile" and becomes "SourceColorSpace". A name without
    // "Profile" stays whole, and with "Space" added it finds no parameter.
    if (std::holds_alternative<EffectAssetFile>(value))
        if (const auto* space =
                kind.FindParameter(std::string(parameter.Name.substr(0, parameter.Name.find("Profile"))) + "Space")) {
            EffectValue custom = space->Get(*effect);
            MoveOff(*space, std::get<ColorManagementRelatedEffectColorSpaceWithExtra>(custom));
            space->Set(*effect, custom);
        }
    return effect;
}

// Goes through text and not just a Json object, so that the writer and the parser are covered as
// well. The result is null if the record cannot be read.
SavedEffectPtr RoundTrip(const SavedEffectDataBase& record) {
    return ReadSavedEffect(ParseJson(WriteJson(record.ToJson())));
}

std::vector<std::string> KeysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.push_back(key);
    return keys;
}

TEST(SavedEffectRecords, EveryParameterOfEveryKindSurvivesJsonInDescriptorOrder) {
    for (const EffectDescriptor* kind : BuiltInEffects()) {
        // The expected order is the type id, the parameters as the descriptor lists them, and then
        // the four members that all records share. A file parameter is written under its name with
        // "Path" added.
        std::vector<std::string> keys{"EffectTypeId"};
        for (const auto& parameter : kind->Parameters)
            keys.push_back(std::string(parameter.Name) +
                           (std::holds_alternative<EffectAssetFile>(parameter.Default()) ? "Path" : ""));
        keys.insert(keys.end(), {"ListId", "IsEnabled", "ProcessingTarget", "EffectMask"});

        for (const auto& parameter : kind->Parameters) {
            SCOPED_TRACE(std::string(kind->Kind) + "." + std::string(parameter.Name));
            const EffectDataPtr live = WithParameterOff(*kind, parameter);
            // A default value would survive even a reader that skips the parameter, so the checks
            // below would prove nothing.
            ASSERT_FALSE(live->IsEqualTo(*kind->Create())) << "the value is its default";
            const SavedEffectPtr record = CreateSavedEffectDataFromEffectData(*live);
            ASSERT_TRUE(record);
            EXPECT_THAT(KeysOf(record->ToJson()), ElementsAreArray(keys));

            const SavedEffectPtr read = RoundTrip(*record);
            ASSERT_TRUE(read);
            EXPECT_TRUE(read->IsEqualToEffectData(*live));
            // Guards against a comparison that calls everything equal.
            EXPECT_FALSE(read->IsEqualToEffectData(*kind->Create()));
            EXPECT_EQ(read->ToJson(), record->ToJson());
            // The asset file used here does not exist, but without looking for files the path
            // alone makes the effects equal.
            EXPECT_TRUE(read->CreateEffectDataWithoutFiles()->IsEqualTo(*live));
        }
    }
}

TEST(SavedEffectRecords, BaseValuesAndCopiesAreKept) {
    auto live = std::make_shared<ExposureEffectData>();
    live->IsEnabled = false;
    live->ProcessingTarget = EffectProcessingTarget::Display;
    live->Amount = 2;
    const SavedEffectPtr record = CreateSavedEffectDataFromEffectData(*live);
    // The id belongs to the record and not to the live effect. It goes through JSON, but a clone
    // starts without one, so that two records never share an id.
    record->SetListId(Guid::NewGuid());

    const SavedEffectPtr read = RoundTrip(*record);
    EXPECT_TRUE(read->IsEqualToEffectData(*live));
    EXPECT_EQ(read->ListId(), record->ListId());

    const SavedEffectPtr copy = record->Clone();
    EXPECT_TRUE(copy->IsEqualToEffectData(*live));
    EXPECT_FALSE(copy->ListId());
    // The first call makes the id and later calls return the same one.
    const Guid id = copy->EnsureListId();
    EXPECT_EQ(copy->EnsureListId(), id);
    EXPECT_NE(id, *record->ListId());

    // The record holds values of its own, so a later change to the live effect parts the two.
    live->IsEnabled = true;
    EXPECT_FALSE(record->IsEqualToEffectData(*live));
    EXPECT_FALSE(record->IsEqualToEffectData(GroupedEffectData()));
}

/// A record of the kind read from these members, and what it then holds.
struct RepairRow {
    // Kind is looked up among the built-in descriptors. Members is the inside of a JSON object,
    // without braces, and Expected is a whole object with only the keys to be checked.
    const char* Kind;
    const char* Members;
    const char* Expected;
};

// Picks from the written record just the keys that the row expects. A key that is absent becomes
// the text "not written", so a row can also demand that an older key is gone.
Json ValuesOf(const SavedEffectDataBase& record, const Json& expected) {
    const Json written = record.ToJson();
    Json values;
    for (const auto& [key, value] : expected.items())
        values[key] = written.contains(key) ? written[key] : Json("not written");
    return values;
}

// Numbers beyond a limit move to it: Amount 9 becomes 5 and RedValueCount 900 becomes 256. An end
// below its start is raised: ClampRedEnd 0.2 becomes 0.8. An unlisted option usually falls back to
// a fixed choice, as ProcessingTarget 5 does to 0, but BlendMode 30 becomes 26 while 29 is kept.
// Unknown members are ignored, and a null adjustment is dropped.
TEST(SavedEffectRecords, DocumentValuesAreRepairedAndOlderKeysReadInFileOrder) {
    // The older key EffectColorSpace sets EffectColorSpaceGamma. If a document has both, the later
    // one wins: 1 then 2 gives 2, and 2 then 1 gives 1. The older InputMaxLuminance is also
    // converted: 400 becomes 5.0, a division by 80.
    const RepairRow rows[] = {
        {"Exposure", R"("Amount": 9)", R"({"Amount": 5.0})"},
        {"Exposure", R"("ProcessingTarget": 5, "IsEnabled": false)", R"({"ProcessingTarget": 0, "IsEnabled": false})"},
        {"Exposure", R"("Unknown": [1, 2])", R"({"Amount": 0.0})"},
        {"Levels", R"("RedStartPointMapping": {"X": -0.2, "Y": 1.3}, "RedEndPointMapping": {"X": 0.5, "Y": 0.4})",
         R"({"RedStartPointMapping": {"X": 0.0, "Y": 1.0}, "RedEndPointMapping": {"X": 0.5, "Y": 1.0}})"},
        {"Levels", R"("GreenGamma": -3, "BlueGamma": 25)", R"({"GreenGamma": 0.0, "BlueGamma": 25.0})"},
        {"Levels", R"("EffectColorSpace": 3)", R"({"EffectColorSpaceGamma": 3, "EffectColorSpace": "not written"})"},
        {"Curves", R"("EffectColorSpaceGamma": 1, "EffectColorSpace": 2)", R"({"EffectColorSpaceGamma": 2})"},
        {"Curves", R"("EffectColorSpace": 2, "EffectColorSpaceGamma": 1)", R"({"EffectColorSpaceGamma": 1})"},
        {"Curves", R"("RedCurve": null, "GreenCurve": [{"X": 0.5, "Y": 0.25}])",
         R"({"RedCurve": [], "GreenCurve": [{"X": 0.5, "Y": 0.25}]})"},
        {"Posterize", R"("RedValueCount": 900, "EffectColorSpace": 2)",
         R"({"RedValueCount": 256, "EffectColorSpaceGamma": 2})"},
        {"WhiteLevelScale", R"("AmountRatio": {"X": -1, "Y": 0}, "EffectColorSpaceGamma": 9)",
         R"({"AmountRatio": {"X": 0.0, "Y": 0.0001}, "EffectColorSpaceGamma": 0})"},
        {"HdrToneMapExtra", R"("EffectColorSpaceGamma": 2, "InputMaxLuminance": 400)",
         R"({"InputMaxPcsLuminance": 5.0, "EffectColorSpaceGamma": 0, "InputMaxLuminance": "not written"})"},
        {"HdrToneMapExtra", R"("OutputMaxLuminance": -4, "OutputMaxPcsLuminance": -2)",
         R"({"OutputMaxPcsLuminance": 0.0, "EffectColorSpaceGamma": 3})"},
        {"HdrToneMapExtra", R"("ToneMapEffectType": 9)", R"({"ToneMapEffectType": 0})"},
        {"Clamp", R"("ClampRedStart": 0.8, "ClampRedEnd": 0.2)", R"({"ClampRedStart": 0.8, "ClampRedEnd": 0.8})"},
        {"Grayscale", R"("GrayscaleRgbWeights": {"X": 1.5, "Y": -0.2, "Z": 0.3})",
         R"({"GrayscaleRgbWeights": {"X": 1.0, "Y": 0.0, "Z": 0.3}})"},
        {"BlendWithTexture",
         R"("BlendMode": 30, "TextureOpacity": 1.7, "TextureScaledSize": {"Width": -5, "Height": 30})",
         R"({"BlendMode": 26, "TextureOpacity": 1.0, "TextureScaledSize": {"Width": 0.0, "Height": 30.0}})"},
        {"BlendWithTexture", R"("TextureOffset": {"X": -5, "Y": -7}, "BlendMode": 29)",
         R"({"TextureOffset": {"X": -5.0, "Y": -7.0}, "BlendMode": 29})"},
        {"Saturation", R"("TargetColorColorSpace": null, "AmountG": 99)",
         R"({"TargetColorColorSpace": null, "AmountG": 3.0})"},
        {"Saturation", R"("TargetColorColorSpace": 7)", R"({"TargetColorColorSpace": 1})"},
        {"AddNoise", R"("NoiseSeed": 4294967295, "NoiseBlurRadius": 400)",
         R"({"NoiseSeed": 4294967295, "NoiseBlurRadius": 100.0})"},
        {"Morphology", R"("Mode": 7)", R"({"Mode": 0})"},
        {"GeneralColorManagement",
         R"("SourceColorSpace": {"Option": 42, "BuiltInColorSpace": 3}, "BlackPointCompensation": -1)",
         R"({"SourceColorSpace": {"Option": 0, "BuiltInColorSpace": 3}, "BlackPointCompensation": 0.0})"},
        {"HueSaturation",
         R"("Adjustments": [null, {"HueFeatherStart": 0.5, "HueStart": 0.2, "HueEnd": 0.9, "HueFeatherEnd": 0.8, "HueAmount": -2}])",
         R"({"Adjustments": [{"Channel": 65535, "CustomChannelIndex": 0, "HueRangeCenterHue": 0.0, "HueFeatherStart": 0.5,
             "HueStart": 0.5, "HueEnd": 0.9, "HueFeatherEnd": 0.9, "HueAmount": -1.0, "SaturationAmount": 0.0,
             "LightnessAmount": 0.0}]})"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.Kind) + ": " + row.Members);
        // The end is taken from a second call, so BuiltInEffects must give the same list each
        // time.
        const auto kind = std::ranges::find(BuiltInEffects(), std::string_view(row.Kind), &EffectDescriptor::Kind);
        ASSERT_NE(kind, BuiltInEffects().end());
        // The reader goes by type id, not by kind, so the id of the descriptor is put in front of
        // the row's members.
        const std::string text =
            R"({"EffectTypeId": ")" + (*kind)->TypeId.ToString().toStdString() + R"(", )" + row.Members + "}";
        const SavedEffectPtr record = ReadSavedEffect(ParseJson(QByteArray::fromStdString(text)));
        ASSERT_TRUE(record);
        const Json expected = ParseJson(row.Expected);
        EXPECT_EQ(ValuesOf(*record, expected), expected);
    }
}

// A number out of range is repaired, but a member of the wrong JSON type spoils the whole entry.
// So does a type id that is missing, empty, all zeros or not known, and an entry that is no
// object.
TEST(SavedEffectRecords, AnEntryThatCannotBeReadIsNull) {
    const QString exposure = ExposureEffectData::StaticEffectTypeId().ToString();
    // remove changes the string in place, so it works on a copy and leaves exposure with its
    // hyphens.
    const QString bare = QString(exposure).remove('-');
    for (const QString& text : {
             QString(R"({"EffectTypeId": "%1", "Amount": "much"})").arg(exposure),
             QString(R"({"EffectTypeId": "%1", "EffectMask": 3})").arg(exposure),
             QString(R"({"EffectTypeId": "00000000-0000-0000-0000-000000000000"})"),
             QString(R"({"EffectTypeId": "4e1f8a30-0000-4000-8000-000000000000"})"),
             QString(R"({"EffectTypeId": ""})"),
             QString(R"({"Amount": 1})"),
             QString(R"([1])"),
             QString(R"(null)"),
         }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(ReadSavedEffect(ParseJson(text.toUtf8())));
    }
    // The id may also stand in braces, lack its hyphens or be in upper case.
    for (const QString& id : {"{" + exposure + "}", bare, exposure.toUpper()})
        EXPECT_TRUE(ReadSavedEffect(ParseJson(QString(R"({"EffectTypeId": "%1"})").arg(id).toUtf8())));
}

TEST(SavedEffectRecords, AGroupDropsWhatItCannotReadAndNeverWritesNull) {
    const QString exposure = ExposureEffectData::StaticEffectTypeId().ToString();
    const QString group = GroupedEffectData::StaticEffectTypeId().ToString();
    // Of the six entries, null, 7 and the unknown type id are dropped. The inner group stays
    // although its list is null, which leaves three in their old order.
    const QString text = QString(R"({"EffectTypeId": "%1", "Name": "Warm", "EffectList": [
        {"EffectTypeId": "%2", "Amount": 1}, null, 7, {"EffectTypeId": "4e1f8a30-0000-4000-8000-000000000000"},
        {"EffectTypeId": "%1", "EffectList": null}, {"EffectTypeId": "%2", "Amount": 2}]})")
                             .arg(group, exposure);
    const GroupedSavedEffectPtr read = ReadGroupedSavedEffect(ParseJson(text.toUtf8()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Name, "Warm");
    ASSERT_EQ(read->EffectList.size(), 3U);
    const Json written = read->ToJson();
    EXPECT_EQ(written["EffectList"][0]["Amount"], 1.0);
    // The null list was read as an empty one, and it is written as an empty array.
    EXPECT_EQ(written["EffectList"][1]["EffectList"], Json::array());
    EXPECT_EQ(written["EffectList"][2]["Amount"], 2.0);

    // A list drops entries that are not groups, and reads null as no groups.
    const QString list = QString(R"([null, 3, {"EffectTypeId": "%1"}, %2])").arg(exposure, text);
    // Null, a number and a single effect are not groups, so only the last entry is left.
    EXPECT_EQ(ReadSavedEffectList(ParseJson(list.toUtf8())).size(), 1U);
    EXPECT_TRUE(ReadSavedEffectList(Json()).empty());
}

TEST(SavedEffectRecords, GroupsMirrorLiveGroupsDeeply) {
    auto inner = std::make_shared<GroupedEffectData>();
    inner->Name = "inner";
    inner->SetEffectList({std::make_shared<ExposureEffectData>()});
    auto outer = std::make_shared<GroupedEffectData>();
    outer->Name = "outer";
    outer->SetEffectList({inner, std::make_shared<ExposureEffectData>()});

    const GroupedSavedEffectPtr record = CreateGroupedSavedEffectData(*outer);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->IsEqualToEffectData(*outer));
    // The Json object is read directly here, without going through text.
    EXPECT_TRUE(ReadSavedEffect(record->ToJson())->IsEqualToEffectData(*outer));
    EXPECT_TRUE(record->CreateEffectDataWithoutFiles()->IsEqualTo(*outer));

    const GroupedSavedEffectPtr copy = record->CloneGroup();
    // Changes an effect two levels down in the copy. If the copy shared any child with the record,
    // the record would no longer equal the live group below.
    static_cast<SavedEffectData&>(*static_cast<GroupedSavedEffectData&>(*copy->EffectList[0]).EffectList[0])
        .Values()
        .IsEnabled = false;
    copy->EffectList[0]->IsEnabled = false;
    EXPECT_TRUE(record->IsEqualToEffectData(*outer));
    EXPECT_FALSE(copy->IsEqualToEffectData(*outer));

    // The outer group holds this same inner object, so the change shows through it. A difference
    // in case alone makes the names differ.
    inner->Name = "Inner";
    EXPECT_FALSE(record->IsEqualToEffectData(*outer));
    // The name is put back first, so that the next inequality can come only from the emptied list.
    inner->Name = "inner";
    inner->SetEffectList({});
    EXPECT_FALSE(record->IsEqualToEffectData(*outer));
}

// Makes a layer one row high and as wide as there are bytes, so that dimensions, size and data
// agree: three bytes give 3 by 1. Stops and rotation are filled in so that their loss would be
// noticed. The bytes are moved last, as their size is read before.
EffectMaskLayerData BitmapLayer(QByteArray bytes) {
    EffectMaskLayerData layer;
    layer.DataType = EffectMaskDataType::BitmapA8;
    layer.DataDimensions = {static_cast<float>(bytes.size()), 1};
    layer.UncompressedDataSize = static_cast<std::uint32_t>(bytes.size());
    layer.FillStops = {{{0, 0, 0, 1}, 0}, {{0, 0, 0, 0.5F}, 1}};
    layer.FillRadialGradientProperties.Rotation = 0.5F;
    layer.Data = std::move(bytes);
    return layer;
}

TEST(SavedEffectRecords, MaskBytesAreOneSharedBufferAndStayInlineWithoutAFile) {
    auto live = std::make_shared<ExposureEffectData>();
    live->EffectMask = std::make_shared<EffectMaskData>();
    live->EffectMask->Layers = {BitmapLayer("\x01\x02\x03"), EffectMaskLayerData()};
    const SavedEffectPtr record = CreateSavedEffectDataFromEffectData(*live);
    // Checks for the same buffer, not equal bytes: making a record must not copy the mask data.
    EXPECT_TRUE(record->EffectMask->Layers[0].Data.isSharedWith(live->EffectMask->Layers[0].Data));
    EXPECT_TRUE(record->IsEqualToEffectData(*live));

    const Json written = record->ToJson();
    // "AQID" is base64 for the bytes 1, 2 and 3. The second layer has no bytes, so it gets no
    // DataString at all.
    EXPECT_EQ(written["EffectMask"]["Layers"][0]["DataString"], "AQID");
    EXPECT_FALSE(written["EffectMask"]["Layers"][1].contains("DataString"));

    // Bytes read from the document are written again, as the only copy there is.
    const SavedEffectPtr read = RoundTrip(*record);
    EXPECT_EQ(read->EffectMask->Layers[0].Data, QByteArray("\x01\x02\x03"));
    EXPECT_EQ(read->ToJson(), written);
    // A copy of the bytes is not the same buffer, so it is not the live mask.
    EXPECT_FALSE(read->IsEqualToEffectData(*live));
    const EffectDataPtr made = read->CreateEffectDataWithoutFiles();
    // The live effect takes over the buffer of the record, and this is why the comparison below
    // succeeds where the one with the first effect failed. A clone keeps the same buffer too.
    EXPECT_TRUE(made->EffectMask->Layers[0].Data.isSharedWith(read->EffectMask->Layers[0].Data));
    EXPECT_TRUE(read->IsEqualToEffectData(*made));
    EXPECT_TRUE(read->Clone()->IsEqualToEffectData(*made));

    // The layer's other values are compared as well, so a shared buffer alone does not make two
    // masks equal.
    live->EffectMask->Layers[0].FillRadialGradientProperties.Rotation = 0.25F;
    EXPECT_FALSE(record->IsEqualToEffectData(*live));
}

TEST(SavedEffectRecords, MaskLayersFromDocumentsAreRepaired) {
    // The first layer has both inline bytes and a file, and the file wins. The second has text
    // that is not base64, which leaves it without bytes but does not reject the record. The null
    // layer is dropped, so two remain.
    const QString text = QString(R"({"EffectTypeId": "%1", "EffectMask": {"IsEnabled": true, "Layers": [
        {"DataType": 1, "FillType": 9, "CompressionType": 4, "DataString": "AQID", "DataFilePath": "/masks/a.qlvbin"},
        {"DataType": 1, "GpuCompressionType": 7, "DataString": "not*base64"}, null]}})")
                             .arg(ExposureEffectData::StaticEffectTypeId().ToString());
    const SavedEffectPtr read = ReadSavedEffect(ParseJson(text.toUtf8()));
    ASSERT_TRUE(read);
    const auto& layers = read->EffectMask->Layers;
    ASSERT_EQ(layers.size(), 2U);
    // Fill type 9 and the compression types 4 and 7 are not known and fall back to Solid and None.
    EXPECT_EQ(layers[0].FillType, CustomFillType::Solid);
    EXPECT_EQ(layers[0].CompressionType, EffectMaskCompressionType::None);
    EXPECT_TRUE(layers[0].Data.isEmpty()) << "a layer with a file takes no inline bytes";
    EXPECT_EQ(layers[0].DataFile.Path(), "/masks/a.qlvbin");
    EXPECT_EQ(layers[1].GpuCompressionType, EffectMaskGpuCompressionType::None);
    EXPECT_TRUE(layers[1].Data.isEmpty());
    EXPECT_FALSE(read->ToJson()["EffectMask"]["Layers"][0].contains("DataString"));
}

TEST(SavedEffectRecords, FileReferencesAreKeptByPathAndOnlyWhileInUse) {
    GeneralColorManagementEffectData live;
    // The target space is not Custom, so the path set next is a leftover. It is written as null,
    // and the comparison ignores it.
    live.TargetColorSpace = {ColorManagementRelatedEffectColorSpace::Display};
    live.TargetColorProfileFile.FilePath = "/profiles/left over.icc";
    live.SourceColorSpace = {ColorManagementRelatedEffectColorSpace::Custom};
    // Set as a file and not as a path; the record takes the path from the file.
    live.SourceColorProfileFile.File = StorageFile::FromPath("/profiles/source.icc");
    const SavedEffectPtr record = CreateSavedEffectDataFromEffectData(live);
    const Json written = record->ToJson();
    EXPECT_EQ(written["SourceColorProfileFilePath"], "/profiles/source.icc");
    EXPECT_TRUE(written["TargetColorProfileFilePath"].is_null());
    EXPECT_TRUE(record->IsEqualToEffectData(live));

    // For a profile in use, a different path is enough to make the two unequal.
    live.SourceColorProfileFile = {.FilePath = "/profiles/other.icc"};
    EXPECT_FALSE(record->IsEqualToEffectData(live));

    BlendWithTextureEffectData texture;
    // With a key for a built-in texture the path is not needed. It is neither written nor listed
    // as an asset, and the record still equals the effect.
    texture.BuiltInTextureKey = "Paper";
    texture.TextureFile.FilePath = "/usr/share/vistaloom/effects/paper.jpg";
    const SavedEffectPtr keyed = CreateSavedEffectDataFromEffectData(texture);
    EXPECT_TRUE(keyed->ToJson()["TextureFilePath"].is_null());
    EXPECT_TRUE(keyed->GetAssetFileInfoList().empty());
    EXPECT_TRUE(keyed->IsEqualToEffectData(texture));
}

TEST(SavedEffectRecords, CreatingALiveEffectFindsFilesAgainAndReportsTheMissing) {
    TemporaryFolder folder;
    const auto found = folder.Write("found.icc", "profile");
    GeneralColorManagementEffectData live;
    live.SourceColorSpace = live.TargetColorSpace = {ColorManagementRelatedEffectColorSpace::Custom};
    live.SourceColorProfileFile.FilePath = folder / "missing.icc";
    live.TargetColorProfileFile.FilePath = found;
    auto group = std::make_shared<GroupedEffectData>();
    auto mask = std::make_shared<EffectMaskData>();
    mask->Layers = {BitmapLayer("\x05")};
    // A relative path is reported as missing, just like an absolute one with no file behind it.
    mask->Layers[0].DataFile.FilePath = "relative/mask.qlvbin";
    group->EffectMask = mask;
    group->SetEffectList({live.Clone()});
    const GroupedSavedEffectPtr record = CreateGroupedSavedEffectData(*group);

    // Passed by pointer, so it must live until the task has been awaited.
    StorageItemGetterWithTokenManager getter(nullptr);
    const auto result = Await(record->CreateEffectData(&getter));
    // Missing files do not stop the creation. The group's own mask is reported before the files of
    // its children.
    EXPECT_THAT(result.FailedToLoadAssetPaths,
                ElementsAre(std::filesystem::path("relative/mask.qlvbin"), folder / "missing.icc"));
    const auto& made = static_cast<const GroupedEffectData&>(*result.EffectData);
    const auto& child = static_cast<const GeneralColorManagementEffectData&>(*made.EffectList()[0]);
    // The lost file keeps its path next to the mark, so the reference is not forgotten and the
    // record still equals the new effect at the end.
    EXPECT_TRUE(child.SourceColorProfileFile.FailedToLoad);
    EXPECT_EQ(child.SourceColorProfileFile.Path(), folder / "missing.icc");
    ASSERT_TRUE(child.TargetColorProfileFile.File);
    EXPECT_EQ(child.TargetColorProfileFile.Path(), found);
    // A file that is found also brings its modification time.
    EXPECT_EQ(child.TargetColorProfileFile.TimeStamp, GetFileStatus(found).DateModified);
    EXPECT_TRUE(made.EffectMask->Layers[0].DataFile.FailedToLoad);
    EXPECT_TRUE(record->IsEqualToEffectData(made));
}

TEST(SavedEffectRecords, AssetListsAndCorrections) {
    auto live = std::make_shared<GroupedEffectData>();
    auto mask = std::make_shared<EffectMaskData>();
    // One layer with inline bytes and no file, one with a file that is not marked manual, and one
    // with a file that is.
    mask->Layers = {BitmapLayer("\x05"), BitmapLayer({}), BitmapLayer({})};
    mask->Layers[1].DataFile.FilePath = "/old/a~auto~X.qlvbin";
    mask->Layers[2].DataFile.FilePath = "/mine/manual.qlvbin";
    mask->Layers[2].DataFileIsManual = true;
    live->EffectMask = mask;
    auto texture = std::make_shared<BlendWithTextureEffectData>();
    texture->TextureFile.FilePath = "/old/texture.png";
    live->SetEffectList({texture});
    const GroupedSavedEffectPtr record = CreateGroupedSavedEffectData(*live);

    const auto files = record->GetAssetFileInfoList();
    // Three mask layers come first and then the texture of the child. The inline layer is listed
    // too, with an empty path and its bytes.
    ASSERT_EQ(files.size(), 4U);
    EXPECT_TRUE(files[0].IsAutoGenerated && files[0].Path.empty() && files[0].Data == "\x05");
    EXPECT_TRUE(files[1].IsAutoGenerated && files[1].CanBeInline);
    EXPECT_FALSE(files[2].IsAutoGenerated);
    EXPECT_EQ(files[3].Path, "/old/texture.png");
    EXPECT_FALSE(files[3].IsBuiltIn || files[3].IsAutoGenerated);

    EXPECT_TRUE(record->CorrectAssetFiles({}).empty());
    const auto moved = StorageFile::FromPath("/new/texture.png");
    // The map goes from the old path to the new file or path. Only old paths that the record uses
    // are returned, so "/elsewhere.png" is absent from the result.
    const auto changed = record->CorrectAssetFiles({{"/old/a~auto~X.qlvbin", {nullptr, {}, "/new/a~auto~X.qlvbin"}},
                                                    {"/old/texture.png", {moved, {}, "/new/texture.png"}},
                                                    {"/elsewhere.png", {nullptr, {}, "/x.png"}}});
    EXPECT_THAT(changed, ElementsAre("/old/a~auto~X.qlvbin", "/old/texture.png"));
    // The record itself was changed, both in its mask and in the effect inside the group.
    const Json written = record->ToJson();
    EXPECT_EQ(written["EffectMask"]["Layers"][1]["DataFilePath"], "/new/a~auto~X.qlvbin");
    EXPECT_EQ(written["EffectList"][0]["TextureFilePath"], "/new/texture.png");
}

} // namespace
} // namespace Vistaloom
