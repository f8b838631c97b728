#pragma once

#include <QString>

#include <filesystem>
#include <memory>

namespace Vistaloom {

class StorageItem;

/// A file or folder that the user chose for a setting. Only its access token is stored; an item chosen in this run is
/// carried here until the next save gives it one. "Settings/Files/RememberedItems.h" finds the file or folder again.
struct RememberedItem {
    QString Token;
    std::shared_ptr<StorageItem> Item;
    /// False while the token does not yet stand for the current choice.
    bool HasSaved = true;

    bool HasValue() const { return (HasSaved && !Token.isEmpty()) || Item; }

    /// Takes the user's choice; none clears the setting.
    void Choose(std::shared_ptr<StorageItem> item) {
        Item = std::move(item);
        HasSaved = false;
    }

    /// Whether both stand for the same choice. A copy made before the choice had its token still does.
    bool IsSameChoice(const RememberedItem& other) const {
        return HasValue() == other.HasValue() &&
               ((HasSaved && other.HasSaved && Token == other.Token) || Item == other.Item);
    }
};

} // namespace Vistaloom
