// The lists of choices that the effect editors offer, in the order in which they are shown. A null name is a dividing
// line below the item before it. Each call builds a new list.
#pragma once

#include "Foundation/Option.h"
#include "Imaging/Effects/BuiltIn/BlendWithTextureEffectData.h"
#include "Imaging/Effects/EffectValues.h"

namespace Vistaloom {

/// A built-in texture as the texture editor lists it; Value is its key, empty for the placeholder.
struct BuiltInTextureDisplayItem {
    QString Name;
    QString SuggestedBlendMode;
    QString Value;

    bool operator==(const BuiltInTextureDisplayItem&) const = default;
};

namespace EffectViewModelCommon {

Options<BlendEffectBlendMode> GetBlendEffectBlendModeItemList();
Options<CompositeEffectSizeMode> GetCompositeEffectSizeModeItemList();
Options<CompositeEffectVerticalAlignMode> GetCompositeEffectVerticalAlignModeItemList();
Options<CompositeEffectHorizontalAlignMode> GetCompositeEffectHorizontalAlignModeItemList();
Options<CompositeEffectTileMode> GetCompositeEffectTileModeItemList();
Options<CustomEffectColorSpaceGamma> GetCustomEffectColorSpaceGammaItemList();
/// The short names are those of narrow editors.
Options<CustomEffectRotation> GetCustomEffectRotationItemList();
QString ShortName(CustomEffectRotation rotation);
Options<CustomEffectFlip> GetCustomEffectFlipItemList();
QString ShortName(CustomEffectFlip flip);
Options<CustomRenderingIntentOption> GetCustomEffectRenderingIntentItemList();
/// Without XyzD50, which is no space to edit in.
Options<BuiltInColorSpaceSetting> GetColorManagementRelatedEffectBuiltInColorSpaceItemList();
/// The spaces of the pipeline, "Custom", a divider, then the built-in spaces.
Options<ColorManagementRelatedEffectColorSpaceWithExtra> GetColorManagementRelatedEffectColorSpaceItemList();
Options<HdrToneMappingOption> GetColorManagementRelatedEffectHdrToneMappingItemList();
Options<HdrToneMappingPrecision> GetColorManagementRelatedEffectHdrToneMappingPrecisionItemList();

template <class Texture>
    requires requires(const Texture& t) { t.Key; }
const Texture* TextureOf(const Texture& texture) {
    return &texture;
}
template <class Pointer>
    requires requires(const Pointer& p) { p->Key; }
auto TextureOf(const Pointer& texture) {
    return texture ? &*texture : nullptr;
}

/// The none item (named "None" when `noneText` is empty), then each texture that has a key. A texture is anything
/// with `Key`, `Name` and `SuggestedBlendMode`, or a pointer to one; null entries are skipped.
template <class Textures>
std::vector<BuiltInTextureDisplayItem> GetBuiltInTextureDisplayItemList(const Textures* textures, bool includeNone,
                                                                        const QString& noneText = {}) {
    std::vector<BuiltInTextureDisplayItem> items;
    if (includeNone)
        items.push_back({noneText.isEmpty() ? QStringLiteral("None") : noneText, QString(""), QString("")});
    if (!textures)
        return items;
    for (const auto& entry : *textures) {
        const auto* texture = TextureOf(entry);
        if (!texture || texture->Key.isEmpty())
            continue;
        items.push_back({texture->Name.isNull() ? QString("") : texture->Name,
                         texture->SuggestedBlendMode.isNull() ? QString("") : texture->SuggestedBlendMode,
                         texture->Key});
    }
    return items;
}

} // namespace EffectViewModelCommon

} // namespace Vistaloom
