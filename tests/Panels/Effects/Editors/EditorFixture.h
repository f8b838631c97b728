// An effect's editor as its card holds it: made by the built-in table, in a real window, with the panel's shared
// context, loaded from a new effect of its kind, and its reported edits counted.
#pragma once

#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/Editors/BuiltInEffectEditors.h"
#include "Panels/Effects/Editors/EffectFormEditor.h"
#include "Support/Window/Input.h"
#include "Support/Window/TestWindow.h"

namespace Vistaloom::Testing {

struct EditorUnderTest {
    explicit EditorUnderTest(const EffectDescriptor& kind, QSize size = {460, 1900}, bool isDark = true)
        : effect(kind.Create()), window(size, isDark) {
        RegisterBuiltInEffectEditors(registry);
        auto made = registry.CreateEditor(*effect);
        editor = dynamic_cast<EffectFormEditor*>(made.get());
        if (!editor)
            return;
        window.Add(made.release());
        QObject::connect(editor, &StandardEffectComponentBase::EffectUpdated, &root,
                         [this](auto*, const EffectDataPtr&, bool assetsChanged) {
                             ++updates;
                             assetUpdates += assetsChanged;
                             lastAssetsChanged = assetsChanged;
                         });
        editor->SetEffectData(effect);
        editor->SetRootViewModel(&root);
        editor->LoadFromEffectData();
        Settle();
    }

    bool IsShown(const EffectEditorForm::FormRow& row) const { return row.Widget->isVisibleTo(&window); }

    EffectEditorRegistry registry;
    EffectDataPtr effect;
    TestWindow window;
    EffectRootViewModel root;
    EffectFormEditor* editor = nullptr;
    int updates = 0;
    /// Of those, the edits that replaced a file.
    int assetUpdates = 0;
    bool lastAssetsChanged = false;
};

/// The same, as the editor class of the kind.
template <class Editor, class Kind = typename Editor::Kind>
struct TypedEditor : EditorUnderTest {
    TypedEditor() : EditorUnderTest(Kind::Describe()) {}
    Editor& Get() const { return dynamic_cast<Editor&>(*editor); }
    Kind& Effect() const { return static_cast<Kind&>(*effect); }
};

} // namespace Vistaloom::Testing
