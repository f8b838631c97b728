#include "Storage/Effects/BuiltInEffectAssetsManager.h"

#include "Platform/EnumNames.h"
#include "Platform/File.h"
#include "Platform/Json.h"
#include "Platform/Pool.h"

#include <QCoreApplication>

namespace Vistaloom {

std::optional<BlendEffectBlendMode> BuiltInEffectAssetData::SuggestedBlendModeValue() const {
    const std::string name = SuggestedBlendMode.toStdString();
    for (const auto& row : EnumNames(BlendEffectBlendMode{}))
        if (row.Name == name)
            return row.Value;
    return std::nullopt;
}

std::filesystem::path BuiltInEffectResourcesCommon::BuiltInEffectResourcesFolderPath() {
    const std::filesystem::path program = QCoreApplication::applicationDirPath().toStdString();
    return program.parent_path() / "share" / "vistaloom" / "effects";
}

BuiltInEffectAssetsManager& BuiltInEffectAssetsManager::AppManager() {
    static BuiltInEffectAssetsManager manager(BuiltInEffectResourcesCommon::BuiltInEffectResourcesFolderPath());
    return manager;
}

BuiltInEffectAssetsManager::BuiltInEffectAssetsManager(std::filesystem::path folder) : folder(std::move(folder)) {}

Task<> BuiltInEffectAssetsManager::EnsureDataLoaded() {
    if (!loading)
        loading = EnsureDataLoadedDirect();
    return *loading;
}

bool BuiltInEffectAssetsManager::HasDataLoaded() const {
    return hasDataLoaded;
}

std::vector<BuiltInEffectAssetData> BuiltInEffectAssetsManager::Textures() const {
    return textures;
}

Task<StorageFilePtr> BuiltInEffectAssetsManager::GetTextureFileByKey(QString key) {
    if (key.isEmpty())
        co_return nullptr;
    co_await EnsureDataLoaded();
    QString path;
    {
        if (const auto found = texturesMap.find(key); found != texturesMap.end())
            path = textures[found->second].Path;
    }
    if (path.isEmpty())
        co_return nullptr;
    co_return StorageFile::FromPath(folder / path.toStdString());
}

Task<> BuiltInEffectAssetsManager::EnsureDataLoadedDirect() {
    const std::filesystem::path file = folder / BuiltInEffectAssetsFileName;
    std::vector<BuiltInEffectAssetData> read = co_await RunOnPool([file] {
        try {
            return ParseCatalogue(ReadFile(file, 16 << 20));
        } catch (const std::exception&) {
            return std::vector<BuiltInEffectAssetData>();
        }
    });
    SetTextures(std::move(read));
    hasDataLoaded = true;
}

std::vector<BuiltInEffectAssetData> BuiltInEffectAssetsManager::ParseCatalogue(const QByteArray& text) {
    std::vector<BuiltInEffectAssetData> entries;
    try {
        const Json document = ParseJson(text);
        const Json* list = document.is_object() ? FindMember(document, "Textures") : nullptr;
        if (!list || !list->is_array())
            return entries;
        for (const Json& item : *list) {
            if (!item.is_object())
                continue;
            const auto text = [&](std::string_view name) {
                const Json* value = FindMember(item, name);
                return value && value->is_string() ? QString::fromStdString(value->get<std::string>()) : QString();
            };
            entries.push_back(
                {text("Key"), text("Name"), text("SuggestedBlendMode"), text("Path"), text("OriginalSource")});
        }
    } catch (const std::exception&) {
        entries.clear();
    }
    return entries;
}

void BuiltInEffectAssetsManager::SetTextures(std::vector<BuiltInEffectAssetData> list) {
    std::map<QString, std::size_t> map;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (!list[i].Key.isEmpty())
            map.insert_or_assign(list[i].Key, i);
    textures = std::move(list);
    texturesMap = std::move(map);
}

} // namespace Vistaloom
