// The texture blend editor: a built-in texture chosen by key or a file of the user's, and how it is blended, sized,
// placed, tiled and turned. A change of the texture's file changes the effect's assets.
#pragma once

#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Panels/Effects/ViewModels/EffectViewModelCommon.h"
#include "Panels/Effects/ViewModels/Rows/ChoiceRow.h"
#include "Panels/Effects/ViewModels/Rows/FileRow.h"
#include "Panels/Effects/ViewModels/Rows/SwitchRow.h"
#include "Panels/Effects/ViewModels/Rows/UniformPairRow.h"

namespace Vistaloom {

class BlendWithTextureEffectViewModel final : public EffectViewModelOf<BlendWithTextureEffectData> {
    Q_OBJECT

public:
    static constexpr EffectNonUniformSliderMapping TextureScaleSliderMapping{0, 100, 200, 1000};
    static constexpr double TextureSliderScaleMaxValue = TextureScaleSliderMapping.MaxValueUnmapped;
    /// The first item of the built-in textures, which stands for none.
    static QString PlaceholderText() { return QStringLiteral("Select texture"); }

    explicit BlendWithTextureEffectViewModel(QObject* parent = nullptr);

    bool IsTextureTypeBuiltInSelected() const { return isBuiltIn; }
    bool IsTextureTypeCustomSelected() const { return !isBuiltIn; }
    /// Either way, the file is cleared; a built-in texture with a key then asks for its file.
    void SetIsTextureTypeBuiltInSelected(bool value);
    void SetIsTextureTypeCustomSelected(bool value) { SetIsTextureTypeBuiltInSelected(!value); }

    /// The placeholder, then the catalogue's textures.
    const std::vector<BuiltInTextureDisplayItem>& BuiltInTextureItems() const { return builtInItems; }
    /// Keeps the chosen texture when the new catalogue has its key; a key that it lacks stays as it was.
    void SetBuiltInTextureItems(const std::vector<BuiltInTextureDisplayItem>& textures);
    const std::optional<BuiltInTextureDisplayItem>& BuiltInTextureItem() const { return builtInItem; }
    /// While a built-in texture is chosen: one with a key asks for its file, the placeholder clears it.
    void SetBuiltInTextureItem(std::optional<BuiltInTextureDisplayItem> item);
    /// The key that is written while a built-in texture is chosen.
    const QString& BuiltInTextureKey() const { return textureKey; }

    /// The user picked a file, the editor fetched a built-in texture's, or the file was cleared.
    void SetTextureFile(StorageFilePtr file, std::filesystem::path path, DateTimeOffset timeStamp, bool failedToLoad) {
        TextureFile.SetFile(std::move(file), std::move(path), timeStamp, failedToLoad);
    }

    FileRow TextureFile{*this, "TextureFile"};
    ChoiceRow<BlendEffectBlendMode> BlendMode{*this, "BlendMode",
                                              EffectViewModelCommon::GetBlendEffectBlendModeItemList()};
    SwitchRow TextureBelow{*this, "TextureBelow"};
    SwitchRow TextureGrayscale{*this, "TextureGrayscale"};
    SwitchRow TextureInvert{*this, "TextureInvert"};
    SwitchRow TextureConvertToAlphaMask{*this, "TextureConvertToAlphaMask"};
    NumberRow TextureOpacity{*this, {.Parameter = "TextureOpacity", .Scale = NumberScale::Percent()}};
    ChoiceRow<CompositeEffectTileMode> TextureTileHorizontal{
        *this, "TextureTileHorizontal", EffectViewModelCommon::GetCompositeEffectTileModeItemList()};
    ChoiceRow<CompositeEffectTileMode> TextureTileVertical{*this, "TextureTileVertical",
                                                           EffectViewModelCommon::GetCompositeEffectTileModeItemList()};
    ChoiceRow<CompositeEffectHorizontalAlignMode> TextureHorizontalAlign{
        *this, "TextureHorizontalAlign", EffectViewModelCommon::GetCompositeEffectHorizontalAlignModeItemList()};
    ChoiceRow<CompositeEffectVerticalAlignMode> TextureVerticalAlign{
        *this, "TextureVerticalAlign", EffectViewModelCommon::GetCompositeEffectVerticalAlignModeItemList()};
    ChoiceRow<CompositeEffectSizeMode> TextureSizeMode{*this, "TextureSizeMode",
                                                       EffectViewModelCommon::GetCompositeEffectSizeModeItemList()};
    NumberRow TextureScaledSizeWidth{*this, ScaledSize(0)};
    NumberRow TextureScaledSizeHeight{*this, ScaledSize(1)};
    UniformPairRow TextureScale{*this,
                                {.Parameter = "TextureScale",
                                 .Scale = NumberScale::Percent(),
                                 .Min = 0,
                                 .Max = 100000,
                                 .SliderPattern = u"0.#",
                                 .Mapping = TextureScaleSliderMapping}};
    NumberRow TextureOffsetX{*this, {.Parameter = "TextureOffset", .Part = 0}};
    NumberRow TextureOffsetY{*this, {.Parameter = "TextureOffset", .Part = 1}};
    ChoiceRow<CustomEffectRotation> TextureRotation{*this, "TextureRotation",
                                                    EffectViewModelCommon::GetCustomEffectRotationItemList()};
    ChoiceRow<CustomEffectFlip> TextureFlip{*this, "TextureFlip", EffectViewModelCommon::GetCustomEffectFlipItemList()};
    NumberRow CurrentImageOpacity{*this, {.Parameter = "CurrentImageOpacity", .Scale = NumberScale::Percent()}};
    SwitchRow ClampInput{*this, "ClampInput"};

    bool TextureSizeSpecifyPixelsVisibility() const {
        return TextureSizeMode.Value() == CompositeEffectSizeMode::SpecifyPixels;
    }
    bool TextureSizeSpecifyScaleVisibility() const {
        return TextureSizeMode.Value() == CompositeEffectSizeMode::SpecifyScale;
    }

Q_SIGNALS:
    /// The editor is to fetch the file of the chosen built-in texture and hand it to SetTextureFile.
    void LoadBuiltInTextureFileRequested();

private:
    static NumberRowSpec ScaledSize(int part) {
        return {.Parameter = "TextureScaledSize", .Part = part, .Min = 0, .Max = 100000, .IsEmptyForZero = true};
    }
    const BuiltInTextureDisplayItem* FindBuiltIn(const QString& key) const;

    void Load(const BlendWithTextureEffectData& effect) override;
    void Update(BlendWithTextureEffectData& effect) override;

    bool isBuiltIn = false;
    std::vector<BuiltInTextureDisplayItem> builtInItems;
    std::optional<BuiltInTextureDisplayItem> builtInItem;
    QString textureKey = QStringLiteral("");
};

} // namespace Vistaloom
