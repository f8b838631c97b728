// The list's rows edit their effects through the view models of the effects' kinds.
#include "CoreComponents/TextBox.h"
#include "Imaging/Effects/BuiltIn/AddNoiseEffectData.h"
#include "Panels/Effects/EditorBase/EffectRootViewModel.h"
#include "Panels/Effects/EffectListRow.h"
#include "Panels/Effects/EffectListView.h"
#include "Storage/Effects/GroupedEffectManager.h"

#include <QDragEnterEvent>
#include <QLayout>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>

#include <set>

#include <gmock/gmock.h>

namespace Vistaloom::Testing {
namespace {

TEST(EffectListView, ARenamedGroupIsWrittenThroughItsViewModel) {
    EffectRootViewModel root;
    EffectListView list;
    list.SetRootViewModel(&root);
    auto chain = std::make_shared<GroupedEffectData>();
    auto group = std::make_shared<GroupedEffectData>();
    group->Name = "Group 1";
    chain->SetEffectList({group});
    list.UpdateEffectDataAndProperties(chain);
    QSignalSpy edits(&list, &EffectListView::EffectUpdated);

    ASSERT_TRUE(list.ShowEditName(group.get()));
    auto* editor = list.findChild<TextBox*>();
    ASSERT_TRUE(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "Portraits");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(group->Name, "Portraits");
    ASSERT_EQ(edits.count(), 1);
    EXPECT_FALSE(edits.front().front().toBool());

    // The same name again is no edit, and a name changed in the chain is what the row edits next.
    ASSERT_TRUE(list.ShowEditName(group.get()));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(edits.count(), 1);
    group->Name = "Landscapes";
    list.UpdateEffectDataAndProperties(chain);
    ASSERT_TRUE(list.ShowEditName(group.get()));
    editor->selectAll();
    QTest::keyClicks(editor, "Portraits");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(group->Name, "Portraits");
    EXPECT_EQ(edits.count(), 2);
}

// The rows in the order of the layout, as the effects they show.
std::vector<const IEffectData*> RowOrder(EffectListView& list, std::vector<EffectListRow*>* rows = nullptr) {
    std::vector<const IEffectData*> order;
    for (int i = 0; i < list.layout()->count(); ++i)
        if (auto* row = qobject_cast<EffectListRow*>(list.layout()->itemAt(i)->widget())) {
            order.push_back(row->Effect().get());
            if (rows)
                rows->push_back(row);
        }
    return order;
}

TEST(EffectListView, RowsFollowTheTreeAndSurviveMovesBetweenGroups) {
    EffectListView list;
    const auto chain = std::make_shared<GroupedEffectData>();
    const auto group = std::make_shared<GroupedEffectData>();
    const EffectDataPtr a = std::make_shared<AddNoiseEffectData>();
    const EffectDataPtr b = std::make_shared<AddNoiseEffectData>();
    const EffectDataPtr c = std::make_shared<AddNoiseEffectData>();
    group->SetEffectList({b});
    chain->SetEffectList({a, group, c});
    list.UpdateEffectDataAndProperties(chain);
    std::vector<EffectListRow*> before;
    using Order = std::vector<const IEffectData*>;
    ASSERT_EQ(RowOrder(list, &before), (Order{a.get(), group.get(), b.get(), c.get()}));

    // Out of the group to the end of the chain, then into the emptied group, then away.
    ASSERT_TRUE(GroupedEffectManager::ReorderEffect(b, group.get(), nullptr, chain.get(), false));
    list.UpdateEffectDataAndProperties(chain);
    std::vector<EffectListRow*> after;
    EXPECT_EQ(RowOrder(list, &after), (Order{a.get(), group.get(), c.get(), b.get()}));
    EXPECT_EQ(std::set(before.begin(), before.end()), std::set(after.begin(), after.end())) << "no row is made again";

    ASSERT_TRUE(GroupedEffectManager::ReorderEffect(a, chain.get(), nullptr, group.get(), false));
    list.UpdateEffectDataAndProperties(chain);
    EXPECT_EQ(RowOrder(list), (Order{group.get(), a.get(), c.get(), b.get()}));

    ASSERT_TRUE(GroupedEffectManager::RemoveEffect(chain.get(), c.get()));
    list.UpdateEffectDataAndProperties(chain);
    EXPECT_EQ(RowOrder(list), (Order{group.get(), a.get(), b.get()})) << "a removed row leaves the layout at once";
    EXPECT_EQ(list.RowCount(), 3);
}

TEST(EffectListView, ARowRefusesADragFromElsewhere) {
    EffectListView list;
    const auto chain = std::make_shared<GroupedEffectData>();
    chain->SetEffectList({std::make_shared<AddNoiseEffectData>()});
    list.UpdateEffectDataAndProperties(chain);
    std::vector<EffectListRow*> rows;
    RowOrder(list, &rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0]->acceptDrops());

    QMimeData files;
    files.setText("/tmp/photo.jpg");
    QDragEnterEvent enter(QPoint(2, 2), Qt::MoveAction | Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows[0], &enter);
    EXPECT_FALSE(enter.isAccepted());
}

} // namespace
} // namespace Vistaloom::Testing
