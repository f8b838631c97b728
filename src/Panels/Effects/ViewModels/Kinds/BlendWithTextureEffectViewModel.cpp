/*
 * Keeps three things in step for a blended texture: whether it is built in, the chosen catalogue
 * item and the key written to the effect. Choosing an item stores its key and asks the editor for
 * the file, which comes back through the file row. Key and item are held apart because an effect
 * may name a texture that the catalogue does not list, or not yet.
 */
#include "Panels/Effects/ViewModels/Kinds/BlendWithTextureEffectViewModel.h"

namespace Vistaloom {

BlendWithTextureEffectViewModel::BlendWithTextureEffectViewModel(QObject* parent) : EffectViewModelOf(parent) {
    builtInItems.push_back({PlaceholderText(), QStringLiteral(""), QStringLiteral("")});
}

// The pointer leads into builtInItems and is valid until that list changes, so callers copy the
// item at once.
const BuiltInTextureDisplayItem* BlendWithTextureEffectViewModel::FindBuiltIn(const QString& key) const {
    const auto found = std::ranges::find(builtInItems, key, &BuiltInTextureDisplayItem::Value);
    return found != builtInItems.end() ? &*found : nullptr;
}

void BlendWithTextureEffectViewModel::SetIsTextureTypeBuiltInSelected(bool value) {
    if (value == isBuiltIn)
        return;
    isBuiltIn = value;
    NotifyChanged();
    // The file belonged to the type that was just left.
    TextureFile.Clear();
    if (value && builtInItem && !builtInItem->Value.isEmpty())
        Q_EMIT LoadBuiltInTextureFileRequested();
}

void BlendWithTextureEffectViewModel::SetBuiltInTextureItem(std::optional<BuiltInTextureDisplayItem> item) {
    // An item whose key is not in the present list counts as no choice.
    if (item && !FindBuiltIn(item->Value))
        item.reset();
    if (item == builtInItem)
        return;
    builtInItem = std::move(item);
    NotifyChanged();
    if (!isBuiltIn)
        return;
    bool assetsChanged = false;
    if (builtInItem && !builtInItem->Value.isEmpty()) {
        textureKey = builtInItem->Value;
        Q_EMIT LoadBuiltInTextureFileRequested();
    } else {
        textureKey = QStringLiteral("");
        // The result of Clear goes into the one update below, which tells whether the assets
        // changed.
        assetsChanged = TextureFile.Clear(false);
    }
    OnEffectUpdated(assetsChanged);
}

void BlendWithTextureEffectViewModel::SetBuiltInTextureItems(const std::vector<BuiltInTextureDisplayItem>& textures) {
    builtInItems.clear();
    builtInItems.push_back({PlaceholderText(), QStringLiteral(""), QStringLiteral("")});
    for (const BuiltInTextureDisplayItem& texture : textures)
        if (!texture.Value.isEmpty())
            builtInItems.push_back(texture);
    NotifyChanged();
    // The key of an effect that was loaded before the catalogue, or that the catalogue lacks, stays with its file:
    // the texture is chosen again once the catalogue names it.
    const QString key = isBuiltIn ? textureKey : builtInItem ? builtInItem->Value : QString("");
    // Only the selection is set here: the arrival of a catalogue does not count as an edit, so
    // OnEffectUpdated is not called.
    const BuiltInTextureDisplayItem* found = FindBuiltIn(key);
    builtInItem = found ? std::optional(*found) : std::nullopt;
}

void BlendWithTextureEffectViewModel::Load(const BlendWithTextureEffectData& effect) {
    textureKey = effect.BuiltInTextureKey.isNull() ? QStringLiteral("") : effect.BuiltInTextureKey;
    // The type is not stored in the effect: a key means built in, none means a custom file. Update
    // keeps to this by writing an empty key for a custom file.
    isBuiltIn = !textureKey.isEmpty();
    const BuiltInTextureDisplayItem* found = FindBuiltIn(textureKey);
    builtInItem = found ? std::optional(*found) : std::nullopt;
    NotifyChanged();
}

void BlendWithTextureEffectViewModel::Update(BlendWithTextureEffectData& effect) {
    effect.BuiltInTextureKey = isBuiltIn ? textureKey : QStringLiteral("");
}

} // namespace Vistaloom
