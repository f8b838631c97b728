// The texture blend editor: a built-in texture or a file of the user's, how it is blended, and where and how large it
// is laid. A built-in texture's file is looked up when it is chosen, and taken only if it is still the one chosen.
// Interface thread.
#pragma once

#include "Panels/Effects/Editors/EffectFormEditor.h"
#include "Panels/Effects/ViewModels/Kinds/BlendWithTextureEffectViewModel.h"

namespace Vistaloom {

class EffectFileRow;

class BlendWithTextureEffectEditor : public EffectFormEditor {
    Q_OBJECT

public:
    using Kind = BlendWithTextureEffectData;

    explicit BlendWithTextureEffectEditor(QWidget* parent = nullptr);

    BlendWithTextureEffectViewModel& Model() const {
        return static_cast<BlendWithTextureEffectViewModel&>(ViewModel());
    }
    EffectFileRow* TextureFileRow() const { return fileRow; }
    /// Completes once the catalogue of built-in textures is listed.
    const Task<>& BuiltInTexturesListed() const { return listing; }
    /// Completes once the last lookup of a built-in texture's file has ended.
    const Task<>& BuiltInTextureLookedUp() const { return lookup; }

private:
    Task<> ListBuiltInTextures();
    Task<> LookUpBuiltInTexture(QString key);

    EffectFileRow* fileRow;
    Task<> listing;
    Task<> lookup;
};

} // namespace Vistaloom
