/*
 * Turns live effects into records that can be kept, and records back into live effects whose files
 * have been found again. A record loads itself from an effect, compares itself with one, clones
 * itself and writes itself as JSON. On the way back Populate builds the live nodes at once and
 * queues a request for each file; ResolveAssets then looks the files up and passes each result to
 * its request's Apply. SavedEffectData holds its values in an effect of its own kind and walks the
 * descriptor's parameters, while GroupedSavedEffectData holds child records and hands the work
 * down to them.
 */
#include "Storage/SavedEffects/SavedEffectData.h"

#include "Imaging/Effects/BuiltInEffects.h"
#include "Imaging/Effects/EffectDescriptor.h"
#include "Imaging/Effects/GroupedEffectData.h"
#include "Platform/Json.h"
#include "Platform/Pool.h"
#include "Settings/Files/StorageItemGetters.h"
#include "Storage/SavedEffects/SavedEffectValues.h"

namespace Vistaloom {

// A file that a live node still waits for. Populate fills the list, and either ResolveAssets or
// CreateEffectDataWithoutFiles works it off.
struct SavedEffectAssetRequest {
    /// Held by the record, so it needs no look-up.
    StorageFilePtr File;
    // Stays in the live node and is reported as failed when no file is found. Empty for a built-in
    // texture.
    std::filesystem::path Path;
    /// A built-in texture in place of a file.
    QString BuiltInKey;
    /// Puts what was found into the live node.
    std::function<void(EffectAssetFile)> Apply;
};

namespace {

// A reference, so that SetBuiltInTextureFinder can replace the finder in place. Until then the
// finder is empty and a built-in key finds no file.
BuiltInTextureFinder& TextureFinder() {
    static BuiltInTextureFinder finder;
    return finder;
}

/// A reference that the corrections name, taken to its new place: the same rule for masks, textures and profiles.
void CorrectReference(EffectAssetFile& file, const SavedEffectAssetCorrections& corrections,
                      std::vector<std::filesystem::path>& changed) {
    // Copied before anything changes, because it is both the key of the look-up and the path that
    // `changed` reports.
    const std::filesystem::path old = file.Path();
    if (old.empty())
        return;
    // A correction without a new path is no correction: the reference stays as it is.
    const auto found = corrections.find(old);
    if (found == corrections.end() || found->second.Path.empty())
        return;
    const SavedEffectAssetFileInfoCore& to = found->second;
    bool isChanged = false;
    if (to.Path != file.FilePath) {
        file.FilePath = to.Path;
        isChanged = true;
    }
    // Without a file in the correction, a held file from another place is dropped, or it would
    // still stand for the old place. Its time stamp goes with it unless the correction brings one.
    // A held file already at the new path stays.
    if (!to.File) {
        if (file.File && file.File->Path() != to.Path) {
            file.File = nullptr;
            file.TimeStamp = to.FileTimeStamp.value_or(DateTimeOffset());
            isChanged = true;
        }
    } else if (to.File->Path() == to.Path) {
        // The correction's file is taken only when it lies at the corrected path. This counts as a
        // change even if the path was right before, since the file itself may be a newer one.
        file.File = to.File;
        file.TimeStamp = to.FileTimeStamp.value_or(file.TimeStamp);
        isChanged = true;
    }
    // Reported once for each reference, so two layers that name the same file put its path in the
    // list twice.
    if (isChanged)
        changed.push_back(old);
}

/// The reference as a record keeps it: a path, and in memory the file.
EffectAssetFile AsReference(const EffectAssetFile& file) {
    // Built field by field, so that the outcome of an earlier look-up, FailedToLoad, does not get
    // into the record.
    EffectAssetFile reference;
    reference.File = file.File;
    reference.FilePath = file.Path();
    reference.TimeStamp = file.TimeStamp;
    return reference;
}

// Works in three steps: find a file for each request, check on the pool which files are there,
// then fill the live nodes. The requests are taken by value and live as long as the coroutine;
// `getter` is a bare pointer and must outlive the task.
Task<SavedEffectDataCreateEffectDataResult> ResolveAssets(EffectDataPtr effect,
                                                          std::vector<SavedEffectAssetRequest> requests,
                                                          IStorageItemGetter* getter, CancellationToken cancellation) {
    SavedEffectDataCreateEffectDataResult result{std::move(effect), {}};
    // Points into `requests`, which must not grow or shrink from here on.
    std::vector<std::pair<SavedEffectAssetRequest*, StorageFilePtr>> found;
    for (SavedEffectAssetRequest& request : requests) {
        // Asked before each look-up only. Once the loop is done, the check of the files and the
        // filling of the nodes run to the end.
        cancellation.ThrowIfCancellationRequested();
        StorageFilePtr file = request.File;
        // A file already held wins over both look-ups. A request with a key never falls through to
        // its path, even when no finder is set.
        if (!file && !request.BuiltInKey.isEmpty()) {
            if (const auto& finder = TextureFinder())
                file = co_await finder(request.BuiltInKey);
        } else if (!file && getter && request.Path.is_absolute()) {
            // A relative path is never looked up in the working folder.
            const StorageItemPtr item =
                co_await getter->GetStorageItemAsync(request.Path, {.IsFolder = false, .AddToCache = true});
            file = std::dynamic_pointer_cast<StorageFile>(item);
        }
        // A request that found nothing is added too, so `found`, `files` and `statuses` share one
        // index.
        found.emplace_back(&request, std::move(file));
    }

    std::vector<StorageFilePtr> files;
    for (const auto& [request, file] : found)
        files.push_back(file);
    // What the record or a cache still holds may have been moved or deleted since: only a file that is there counts.
    const auto statuses = co_await RunOnPool([files] {
        // An entry stays empty for a request without a file, which the loop below treats like a
        // file that is gone.
        std::vector<std::optional<FileStatus>> read(files.size());
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i])
                read[i] = TryGetFileStatus(files[i]->Path());
        return read;
    });
    for (std::size_t i = 0; i < found.size(); ++i) {
        auto& [request, file] = found[i];
        const std::optional<FileStatus>& status = statuses[i];
        // A folder at the path counts as missing too.
        if (!status || !status->IsRegularFile)
            file = nullptr;
        // A built-in texture has no path to report, so its failure shows only in FailedToLoad.
        if (!file && request->BuiltInKey.isEmpty())
            result.FailedToLoadAssetPaths.push_back(request->Path);
        EffectAssetFile asset;
        asset.File = file;
        // A missing file keeps the requested path, so the live node still names what it lacks.
        asset.FilePath = file ? file->Path() : request->Path;
        asset.TimeStamp = status ? status->DateModified : DateTimeOffset();
        asset.FailedToLoad = !file;
        // Called for failures as well; without it a texture or profile would stay the empty
        // reference that Populate left.
        request->Apply(std::move(asset));
    }
    co_return result;
}

} // namespace

// Replaces the finder for all records. With an empty one, requests for built-in textures end
// without a file.
void SetBuiltInTextureFinder(BuiltInTextureFinder finder) {
    TextureFinder() = std::move(finder);
}

// The base: what every effect has.

Guid SavedEffectDataBase::EffectTypeId() const {
    return Descriptor().TypeId;
}

// Returns a copy made under the lock, so the caller never reads the id while another thread sets
// it.
std::optional<Guid> SavedEffectDataBase::ListId() const {
    const std::scoped_lock lock(listIdMutex);
    return listId;
}

// Setting no value clears the id, and the next EnsureListId then makes a new one.
void SavedEffectDataBase::SetListId(std::optional<Guid> id) {
    const std::scoped_lock lock(listIdMutex);
    listId = id;
}

// Test and creation happen under one lock, so callers that arrive together get the same id.
Guid SavedEffectDataBase::EnsureListId() {
    const std::scoped_lock lock(listIdMutex);
    if (!listId)
        listId = Guid::NewGuid();
    return *listId;
}

void SavedEffectDataBase::LoadFromEffectData(const IEffectData& effect) {
    LoadBaseFrom(effect);
}

// Takes over what all kinds share. The list id belongs to the record and is left alone.
void SavedEffectDataBase::LoadBaseFrom(const IEffectData& effect) {
    IsEnabled = effect.IsEnabled;
    ProcessingTarget = effect.ProcessingTarget;
    // Cleared first, so that a record loaded a second time does not keep the mask of the first.
    EffectMask = nullptr;
    if (effect.EffectMask) {
        // The record gets a mask object of its own, so layers can later be corrected here without
        // touching the live effect.
        EffectMask = std::make_shared<EffectMaskSavedData>(*effect.EffectMask);
        for (auto& layer : EffectMask->Layers)
            layer.DataFile = AsReference(layer.DataFile);
    }
}

bool SavedEffectDataBase::IsEqualToEffectData(const IEffectData& effect) const {
    return IsBaseEqualTo(effect);
}

bool SavedEffectDataBase::IsBaseEqualTo(const IEffectData& effect) const {
    // Kinds are compared by the address of their descriptor, which relies on there being one
    // descriptor object for each kind.
    if (&effect.Descriptor() != &Descriptor() || IsEnabled != effect.IsEnabled ||
        ProcessingTarget != effect.ProcessingTarget)
        return false;
    // Two missing masks are equal; one missing mask is a difference.
    if (!EffectMask || !effect.EffectMask)
        return !EffectMask && !effect.EffectMask;
    return IsSavedMaskEqualTo(*EffectMask, *effect.EffectMask);
}

// A target outside the enumeration falls back to All.
void SavedEffectDataBase::EnsureValidValues() {
    if (!IsEnumDefined(ProcessingTarget))
        ProcessingTarget = EffectProcessingTarget::All;
}

// The mask is copied as an object, so correcting the files of a clone leaves the original as it
// was. The list id is not copied: two records must not answer to the same one.
void SavedEffectDataBase::CopyBaseTo(SavedEffectDataBase& copy) const {
    copy.IsEnabled = IsEnabled;
    copy.ProcessingTarget = ProcessingTarget;
    copy.EffectMask = EffectMask ? std::make_shared<EffectMaskSavedData>(*EffectMask) : nullptr;
}

// Builds the live node without waiting for any file. An override creates its own node, calls
// PopulateBase on it and appends its requests to the same list.
EffectDataPtr SavedEffectDataBase::Populate(std::vector<SavedEffectAssetRequest>& requests) const {
    EffectDataPtr effect = Descriptor().Create();
    PopulateBase(*effect, requests);
    return effect;
}

void SavedEffectDataBase::PopulateBase(IEffectData& effect, std::vector<SavedEffectAssetRequest>& requests) const {
    effect.IsEnabled = IsEnabled;
    effect.ProcessingTarget = ProcessingTarget;
    effect.EffectMask = EffectMask ? std::make_shared<EffectMaskData>(*EffectMask) : nullptr;
    if (!effect.EffectMask)
        return;
    // The requests capture this pointer and an index instead of a reference to the layer. That
    // keeps the mask alive, but no layer may be added or removed before Apply has run.
    const std::shared_ptr<EffectMaskData> mask = effect.EffectMask;
    for (std::size_t i = 0; i < mask->Layers.size(); ++i) {
        EffectAssetFile& file = mask->Layers[i].DataFile;
        const std::filesystem::path path = file.Path();
        // A layer without a path has nothing to look up, so its reference is reset and no request
        // is made.
        if (path.empty()) {
            file = {};
            continue;
        }
        requests.push_back(
            {file.File, path, {}, [mask, i](EffectAssetFile found) { mask->Layers[i].DataFile = std::move(found); }});
    }
}

// The record is read here, before the task is made, and the task works only on the new effect and
// the requests. `getter` may be null: then only held files and built-in textures can be found.
Task<SavedEffectDataCreateEffectDataResult>
SavedEffectDataBase::CreateEffectData(IStorageItemGetter* getter, CancellationToken cancellation) const {
    std::vector<SavedEffectAssetRequest> requests;
    EffectDataPtr effect = Populate(requests);
    return ResolveAssets(std::move(effect), std::move(requests), getter, std::move(cancellation));
}

// Runs the same requests without any look-up. A held file is taken without checking that it still
// exists; everything else, built-in textures included, is marked as failed and keeps its path, if
// it has one.
EffectDataPtr SavedEffectDataBase::CreateEffectDataWithoutFiles() const {
    std::vector<SavedEffectAssetRequest> requests;
    EffectDataPtr effect = Populate(requests);
    for (auto& request : requests) {
        EffectAssetFile file;
        file.File = request.File;
        file.FilePath = request.Path;
        file.FailedToLoad = !request.File;
        request.Apply(std::move(file));
    }
    return effect;
}

// Lists the files of this record and of all records below it, mask layers before the record's own
// files.
std::vector<SavedEffectAssetFileInfo> SavedEffectDataBase::GetAssetFileInfoList() const {
    std::vector<SavedEffectAssetFileInfo> files;
    ForEachRecord([&files](const SavedEffectDataBase& record) {
        if (record.EffectMask)
            for (const auto& layer : record.EffectMask->Layers)
                if (HasLayerBitmap(layer)) {
                    const bool isGenerated = !layer.DataFileIsManual;
                    // A layer that has only bytes is listed too, with an empty path.
                    files.push_back({{layer.DataFile.File, layer.DataFile.TimeStamp, layer.DataFile.Path()},
                                     layer.Data,
                                     false,
                                     isGenerated,
                                     isGenerated});
                }
        record.CollectOwnAssetFiles(files);
    });
    return files;
}

// An override adds only the files of its own record. ForEachRecord visits the children itself, so
// a group that added theirs would list them twice.
void SavedEffectDataBase::CollectOwnAssetFiles(std::vector<SavedEffectAssetFileInfo>&) const {}

// Moves references to their new places throughout the tree and returns the old paths of those that
// changed.
std::vector<std::filesystem::path>
SavedEffectDataBase::CorrectAssetFiles(const SavedEffectAssetCorrections& corrections) {
    std::vector<std::filesystem::path> changed;
    if (corrections.empty())
        return changed;
    ForEachRecord([&](SavedEffectDataBase& record) {
        if (record.EffectMask)
            for (auto& layer : record.EffectMask->Layers)
                CorrectReference(layer.DataFile, corrections, changed);
        record.CorrectOwnAssetFiles(corrections, changed);
    });
    return changed;
}

void SavedEffectDataBase::CorrectOwnAssetFiles(const SavedEffectAssetCorrections&,
                                               std::vector<std::filesystem::path>&) {}

Json SavedEffectDataBase::ToJson() const {
    // The namespace is spelled out because the member ToJson hides the free functions of that
    // name.
    Json object = {{"EffectTypeId", Vistaloom::ToJson(EffectTypeId())}};
    WriteOwnKeys(object);
    // The shared keys are set after the kind's own, so they would replace an own key of the same
    // name.
    object["ListId"] = Vistaloom::ToJson(ListId());
    object["IsEnabled"] = IsEnabled;
    object["ProcessingTarget"] = Vistaloom::ToJson(ProcessingTarget);
    // A missing mask is written as null, so the key is there either way.
    object["EffectMask"] = EffectMask ? SavedMaskToJson(*EffectMask) : Json();
    return object;
}

// Visits the parent before its children, depth first. Children must not be null.
void SavedEffectDataBase::ForEachRecord(const std::function<void(SavedEffectDataBase&)>& visit) {
    visit(*this);
    for (const auto& child : Children())
        child->ForEachRecord(visit);
}

void SavedEffectDataBase::ForEachRecord(const std::function<void(const SavedEffectDataBase&)>& visit) const {
    visit(*this);
    // The children are held as non-const records, so as_const is needed to choose this overload
    // for them.
    for (const auto& child : Children())
        std::as_const(*child).ForEachRecord(visit);
}

// A record of one kind.

SavedEffectData::SavedEffectData(const EffectDescriptor& descriptor) : values(descriptor.Create()) {}

// An effect of another kind is ignored and leaves the record unchanged.
void SavedEffectData::LoadFromEffectData(const IEffectData& effect) {
    if (&effect.Descriptor() != &Descriptor())
        return;
    LoadBaseFrom(effect);
    // Must come before the loop, which asks `values` for the colour space or texture key that
    // decides whether a file is in use.
    values->Load(effect, false);
    for (const auto& parameter : Descriptor().Parameters) {
        const EffectValue value = parameter.Get(effect);
        if (const auto* file = std::get_if<EffectAssetFile>(&value)) {
            // Only a reference in use is kept: a profile of a custom space, a texture without a key.
            const bool inUse = SavedEffectHooks::IsFileInUse(*values, parameter);
            // A profile left over from a time when the space was Custom is replaced by an empty
            // reference, so it is neither stored nor looked up.
            parameter.Set(*values, inUse ? AsReference(*file) : EffectAssetFile());
        }
    }
}

bool SavedEffectData::IsEqualToEffectData(const IEffectData& effect) const {
    // Comes first because it also makes sure that both sides are of one kind, which std::get below
    // relies on.
    if (!IsBaseEqualTo(effect))
        return false;
    return std::ranges::all_of(Descriptor().Parameters, [&](const EffectParameter& parameter) {
        const EffectValue saved = parameter.Get(*values);
        const EffectValue live = parameter.Get(effect);
        if (const auto* file = std::get_if<EffectAssetFile>(&saved)) {
            const bool inUse = SavedEffectHooks::IsFileInUse(*values, parameter);
            // Two files that are both out of use are equal whatever their paths; one in use and
            // one not are different. Time stamps and load failures do not count.
            return inUse == SavedEffectHooks::IsFileInUse(effect, parameter) &&
                   (!inUse || file->Path() == std::get<EffectAssetFile>(live).Path());
        }
        return saved == live;
    });
}

void SavedEffectData::EnsureValidValues() {
    SavedEffectDataBase::EnsureValidValues();
    values->EnsureValidValues();
}

SavedEffectPtr SavedEffectData::Clone() const {
    auto copy = std::make_shared<SavedEffectData>(Descriptor());
    CopyBaseTo(*copy);
    copy->values->Load(*values, false);
    return copy;
}

EffectDataPtr SavedEffectData::Populate(std::vector<SavedEffectAssetRequest>& requests) const {
    EffectDataPtr effect = Descriptor().Create();
    PopulateBase(*effect, requests);
    for (const auto& parameter : Descriptor().Parameters) {
        EffectValue value = parameter.Get(*values);
        auto* file = std::get_if<EffectAssetFile>(&value);
        if (!file) {
            parameter.Set(*effect, value);
            continue;
        }
        // Both are read from `values`, not from the new effect, whose key or colour space may not
        // have been set yet at this point of the loop.
        const QString key = SavedEffectHooks::BuiltInKeyOf(*values, parameter);
        const bool inUse = SavedEffectHooks::IsFileInUse(*values, parameter);
        // Emptied first, so that a parameter without a request does not keep a file from the new
        // effect.
        parameter.Set(*effect, EffectAssetFile());
        // No request for a profile whose space is not Custom, or for a file never chosen. A
        // texture with a key goes on, although its file does not count as in use.
        if (key.isEmpty() && (!inUse || file->IsEmpty()))
            continue;
        // With a key, file and path stay empty, which sends ResolveAssets to the finder. The
        // callback refers to the descriptor's own parameter, so the descriptor must outlive the
        // request.
        requests.push_back({key.isEmpty() ? file->File : nullptr,
                            key.isEmpty() ? file->Path() : std::filesystem::path(), key,
                            [effect, &parameter](EffectAssetFile found) { parameter.Set(*effect, found); }});
    }
    return effect;
}

void SavedEffectData::WriteOwnKeys(Json& object) const {
    const auto& keys = SavedEffectHooks::KeysOf(Descriptor());
    // KeysOf lists the keys in the order of the parameters, so one index serves both.
    for (std::size_t i = 0; i < keys.size(); ++i)
        object[keys[i]] = SavedEffectValueToJson(Descriptor().Parameters[i].Get(*values));
}

// Returns false for a key the kind does not know. Present keys are tried before legacy ones.
bool SavedEffectData::ReadKey(std::string_view key, const Json& value) {
    const auto& keys = SavedEffectHooks::KeysOf(Descriptor());
    if (const std::string* found = FindByJsonName(keys, key, [](const std::string& k) { return k; })) {
        // `found` points into `keys`, so its distance from the start is the index of the
        // parameter.
        const EffectParameter* parameter = &Descriptor().Parameters[found - keys.data()];
        // The copy tells the reader which type to expect. If reading throws, the record keeps its
        // old value, since Set comes after it.
        EffectValue held = parameter->Get(*values);
        ReadSavedEffectValue(value, held);
        parameter->Set(*values, held);
        return true;
    }
    return SavedEffectHooks::ReadLegacyKey(*values, key, value);
}

// Lists every file that is not empty, whether in use or not, and flags a texture that has a
// built-in key.
void SavedEffectData::CollectOwnAssetFiles(std::vector<SavedEffectAssetFileInfo>& files) const {
    for (const auto& parameter : Descriptor().Parameters) {
        const EffectValue value = parameter.Get(*values);
        if (const auto* file = std::get_if<EffectAssetFile>(&value); file && !file->IsEmpty())
            files.push_back({{file->File, std::nullopt, file->Path()},
                             {},
                             !SavedEffectHooks::BuiltInKeyOf(*values, parameter).isEmpty(),
                             false,
                             false});
    }
}

void SavedEffectData::CorrectOwnAssetFiles(const SavedEffectAssetCorrections& corrections,
                                           std::vector<std::filesystem::path>& changed) {
    for (const auto& parameter : Descriptor().Parameters) {
        EffectValue value = parameter.Get(*values);
        auto* file = std::get_if<EffectAssetFile>(&value);
        if (!file || !SavedEffectHooks::IsFileInUse(*values, parameter))
            continue;
        CorrectReference(*file, corrections, changed);
        // `file` points into the copy `value`, so a correction reaches the record only through
        // this call.
        parameter.Set(*values, value);
    }
}

// The group.

const EffectDescriptor& GroupedSavedEffectData::Descriptor() const {
    return GroupedEffectData::Describe();
}

void GroupedSavedEffectData::LoadFromEffectData(const IEffectData& effect) {
    const auto* group = dynamic_cast<const GroupedEffectData*>(&effect);
    if (!group)
        return;
    LoadBaseFrom(effect);
    Name = group->Name;
    // Cleared so that loading again replaces the children instead of adding to them. A child whose
    // kind has no descriptor gets no record and is left out.
    EffectList.clear();
    for (const auto& child : group->EffectList())
        if (auto record = CreateSavedEffectDataFromEffectData(*child))
            EffectList.push_back(std::move(record));
}

// Children are compared in pairs, so a different order or number makes the groups unequal.
bool GroupedSavedEffectData::IsEqualToEffectData(const IEffectData& effect) const {
    const auto* group = dynamic_cast<const GroupedEffectData*>(&effect);
    return group && IsBaseEqualTo(effect) && Name == group->Name &&
           std::ranges::equal(EffectList, group->EffectList(),
                              [](const SavedEffectPtr& saved, const EffectDataPtr& live) {
                                  return saved->IsEqualToEffectData(*live);
                              });
}

void GroupedSavedEffectData::EnsureValidValues() {
    SavedEffectDataBase::EnsureValidValues();
    // The other methods use each child without a test for null, so empty entries must go before
    // they run.
    std::erase(EffectList, nullptr);
}

SavedEffectPtr GroupedSavedEffectData::Clone() const {
    return CloneGroup();
}

// Does the work of Clone but returns the group type, so the caller needs no cast. Children are
// cloned too and not shared.
GroupedSavedEffectPtr GroupedSavedEffectData::CloneGroup() const {
    auto copy = std::make_shared<GroupedSavedEffectData>();
    CopyBaseTo(*copy);
    copy->Name = Name;
    for (const auto& child : EffectList)
        copy->EffectList.push_back(child->Clone());
    return copy;
}

// Only the name shown is filled in; Name itself stays empty and is stored that way.
QString GroupedSavedEffectData::DisplayName() const {
    return Name.isEmpty() ? QStringLiteral("Unnamed group") : Name;
}

EffectDataPtr GroupedSavedEffectData::Populate(std::vector<SavedEffectAssetRequest>& requests) const {
    auto group = std::make_shared<GroupedEffectData>();
    PopulateBase(*group, requests);
    group->Name = Name;
    std::vector<EffectDataPtr> children;
    children.reserve(EffectList.size());
    // All children append to the one list, so a whole tree of groups is resolved in a single pass.
    for (const auto& child : EffectList)
        children.push_back(child->Populate(requests));
    group->SetEffectList(std::move(children));
    return group;
}

void GroupedSavedEffectData::WriteOwnKeys(Json& object) const {
    object["Name"] = Vistaloom::ToJson(Name);
    Json children = Json::array();
    for (const auto& child : EffectList)
        children.push_back(child->ToJson());
    // Each child is a full object with its own EffectTypeId, and a group in a group nests. An
    // empty group writes an empty array, not null.
    object["EffectList"] = std::move(children);
}

// The factory.

SavedEffectPtr CreateSavedEffectDataFromId(const Guid& typeId) {
    // An id without a descriptor gives null, which callers must expect.
    const EffectDescriptor* descriptor = FindEffectDescriptor(typeId);
    if (!descriptor)
        return nullptr;
    // A group needs a record class of its own, because its children are not parameters of the
    // descriptor.
    if (descriptor == &GroupedEffectData::Describe())
        return std::make_shared<GroupedSavedEffectData>();
    return std::make_shared<SavedEffectData>(*descriptor);
}

SavedEffectPtr CreateSavedEffectDataFromEffectData(const IEffectData& effect) {
    SavedEffectPtr record = CreateSavedEffectDataFromId(effect.EffectTypeId());
    if (record)
        record->LoadFromEffectData(effect);
    return record;
}

// Null when the effect is not a group.
GroupedSavedEffectPtr CreateGroupedSavedEffectData(const IEffectData& group) {
    return std::dynamic_pointer_cast<GroupedSavedEffectData>(CreateSavedEffectDataFromEffectData(group));
}

} // namespace Vistaloom
