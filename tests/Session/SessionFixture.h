// A session over a real folder, with its lists spelt as paths relative to that folder.
#pragma once

#include "Session/PhotoSession.h"
#include "Support/TemporaryFolder.h"
#include "Support/Wait.h"

#include <gmock/gmock.h>

namespace Vistaloom::Testing {

using Names = std::vector<std::string>;

// Tests name files by paths such as "sub/x.jpg"; the helpers turn these into items and records,
// and turn lists of records back into names.
class SessionFixture : public testing::Test {
protected:
    void Write(const Names& names) const {
        for (const std::string& name : names)
            folder.Write(name);
    }

    StorageFolderPtr Folder(const std::string& name = {}) const {
        return StorageFolder::FromPath(name.empty() ? folder.Path() : folder / name);
    }
    StorageFilePtr File(const std::string& name) const { return StorageFile::FromPath(folder / name); }
    // Makes a new record on each call, even for a path the session already lists. Record() below
    // gives the listed one instead.
    CustomFilePtr NewRecord(const std::string& name) const { return std::make_shared<CustomFile>(File(name)); }

    /// Writes the files and opens the whole folder.
    void Open(const Names& names, LoadFilesOptions options = {}) {
        // Files written earlier are still in the folder, so Open({}) lists those again.
        Write(names);
        Await(session.LoadStorageItemsFromList({Folder()}, std::move(options)));
    }

    // T is deduced from the member pointer alone, so that the value may be anything that converts
    // to it, such as {} or a literal.
    template <typename T>
    void Set(T SessionSettings::* setting, std::type_identity_t<T> value) {
        SessionSettings settings = session.Settings();
        settings.*setting = std::move(value);
        session.SetCurrentSessionSettings(settings);
    }

    std::string NameOf(const CustomFilePtr& file) const {
        // Cuts off the folder's path and the separator after it. The file must lie inside the
        // folder.
        return file ? file->File()->PathBytes().substr(folder.Path().native().size() + 1) : "";
    }
    Names NamesOf(const CustomFileList& files) const {
        Names names;
        for (const CustomFilePtr& file : files)
            names.push_back(NameOf(file));
        return names;
    }
    Names Shown() const { return NamesOf(session.FilesFiltered()); }
    std::string Current() const { return NameOf(session.CurrentFile()); }

    // The name must be listed, since at(0) needs a match.
    CustomFilePtr Record(const std::string& name) const {
        return session.GetFilesWithMatchingProperties({File(name)}).at(0);
    }
    CustomFileList Records(const Names& names) const {
        CustomFileList files;
        for (const std::string& name : names)
            files.push_back(Record(name));
        return files;
    }

    // Also waits for the ordering to end, so that a list that matches only in passing does not
    // count.
    testing::AssertionResult ComesToShow(const Names& expected) const {
        if (WaitUntil([&] { return Shown() == expected && !session.IsOrderingFiles(); }))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "shows " << testing::PrintToString(Shown());
    }

    /// 0.jpg, 1.jpg and so on.
    static Names Numbered(int count) {
        Names names;
        for (int number = 0; number < count; ++number)
            names.push_back(std::to_string(number) + ".jpg");
        return names;
    }

    // The order matters: members are destroyed in reverse, so the session goes first, while its
    // dispatcher and folder still exist.
    TemporaryFolder folder;
    Dispatcher dispatcher;
    PhotoSession session{dispatcher};
};

} // namespace Vistaloom::Testing
