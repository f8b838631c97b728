/*
 * Edits the desktop's shared list of recent files as an XML tree. Edit reads and parses the file,
 * hands the root to the change that Add or RemoveOwnEntries passes in, and writes the tree back
 * only if that returns true. An entry nests as bookmark, info, metadata, applications,
 * application; Add fills that path from the top, and RemoveOwnEntries climbs it from the bottom.
 */
#include "Platform/Desktop/RecentlyUsed.h"

#include "Platform/AppFolders.h"
#include "Platform/FileCommit.h"
#include "Platform/PathText.h"

#include <QDateTime>
#include <QDomDocument>

#include <mutex>

namespace Vistaloom::RecentlyUsed {

namespace {

const QString programName = "Vistaloom";
const QString applicationTag = "bookmark:application";

const QByteArray emptyList = R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks"
      xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info"/>)";

/// `change` gets the list's root, and tells whether it changed anything.
void Edit(const std::function<bool(QDomElement)>& change) {
    // Held from the read to the commit: two threads that started from the same text would each
    // write it back without the other's change.
    static std::mutex mutex;
    const std::scoped_lock lock(mutex);
    try {
        const auto path = AppFolders::UserData() / "recently-used.xbel";
        const QByteArray text = TryGetFileStatus(path) ? ReadFile(path, 32 << 20) : QByteArray();
        QDomDocument document;
        // Text that does not parse ends here, before `change` runs, so the file stays as it was. A
        // missing or empty file starts from `emptyList` instead.
        if (!document.setContent(text.isEmpty() ? emptyList : text) || !change(document.documentElement()))
            return;
        CreatePrivateFolder(path.parent_path());
        CommitFile(path, document.toByteArray(2), NameCollisionOption::ReplaceExisting);
    } catch (const FileError&) {
        // The list is a courtesy to the desktop; nothing here depends on it.
    }
}

/// The child of that name, with that value of an attribute if one is named. It is made if there is none.
QDomElement Ensure(QDomElement parent, const QString& tag, const QString& attribute = {}, const QString& value = {}) {
    for (auto child = parent.firstChildElement(tag); !child.isNull(); child = child.nextSiblingElement(tag)) {
        // With no attribute named, both sides are empty strings, so the first child with the tag
        // matches.
        if (child.attribute(attribute) == value)
            return child;
    }
    // A QDomElement is a handle to a node of the tree, so what callers set on the result lands in
    // the document.
    auto child = parent.appendChild(parent.ownerDocument().createElement(tag)).toElement();
    if (!attribute.isEmpty())
        child.setAttribute(attribute, value);
    return child;
}

} // namespace

void Add(const std::filesystem::path& file, const QString& mimeType) {
    Edit([&](QDomElement root) {
        const auto now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        auto bookmark = Ensure(root, "bookmark", "href", QString::fromLatin1(ToFileUri(file)));
        // Keeps the date of the first Add: `now` is only the fallback for a bookmark without one.
        bookmark.setAttribute("added", bookmark.attribute("added", now));
        bookmark.setAttribute("modified", now);
        bookmark.setAttribute("visited", now);

        const auto metadata = Ensure(Ensure(bookmark, "info"), "metadata", "owner", "http://freedesktop.org");
        Ensure(metadata, "mime:mime-type").setAttribute("type", mimeType);
        auto application = Ensure(Ensure(metadata, "bookmark:applications"), applicationTag, "name", programName);
        application.setAttribute("exec", "'vistaloom %u'");
        application.setAttribute("modified", now);
        // A new element has no count, which reads as 0 and becomes 1; a count of 4 becomes 5.
        application.setAttribute("count", application.attribute("count").toInt() + 1);
        return true;
    });
}

void RemoveOwnEntries() {
    Edit([](QDomElement root) {
        // Gathered first, because the node list is live and would shrink under the loop if
        // elements were removed in it.
        std::vector<QDomElement> own;
        const auto applications = root.elementsByTagName(applicationTag);
        for (int i = 0, count = applications.size(); i < count; ++i) {
            if (const auto application = applications.at(i).toElement(); application.attribute("name") == programName)
                own.push_back(application);
        }
        for (const auto& application : own) {
            auto users = application.parentNode();
            users.removeChild(application);
            // With no program left in the group, the whole bookmark goes: the three parents are
            // metadata, info and bookmark. One that another program also lists stays.
            if (users.firstChildElement(applicationTag).isNull())
                root.removeChild(users.parentNode().parentNode().parentNode());
        }
        return !own.empty();
    });
}

} // namespace Vistaloom::RecentlyUsed
