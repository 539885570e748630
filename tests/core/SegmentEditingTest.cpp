/*
 * Tests of editing a device's segment list. Apply adds a row at its time or replaces the row that
 * has that time, and Delete removes the chosen row. After each change the core stores the list as
 * the focused device's program, one "time flow type note" line per row joined by CR LF. SetUp
 * selects COMY and fills the list from a three-row program.
 */
#include "CoreFixture.h"

#include <gtest/gtest.h>

class SegmentEditing : public TCoreFixture {
protected:
    void SetUp() override {
        Start();
        View.Select({QStringLiteral("COMY")});
        SegmentsToListView(QStringLiteral("1 100 Ramp\r\n2 100 Step my_note\r\n3 50 Step"), Rows);
    }
    // Builds a Step with no note by default; TimeUnitFactor keeps its default.
    TSegmentEdit Edit(double time, double flow, const char* type = "Step", const char* note = "") {
        TSegmentEdit edit;
        edit.Time = time;
        edit.Flow_pct = flow;
        edit.TypeCaption = QLatin1String(type);
        edit.Note = QLatin1String(note);
        return edit;
    }
    QString Program() {
        TDeviceInfo device;
        EXPECT_TRUE(Core.DevicesLocal().GetDeviceByPort(QStringLiteral("COMY"), device));
        return device.SegmentProgram;
    }
    QStringList Captions() const {
        QStringList captions;
        for (const TSegmentListRow& row : Rows)
            captions.append(row.Caption);
        return captions;
    }
    TSegmentList Rows;
};

TEST_F(SegmentEditing, AddsInTimeOrderAndStoresTheProgram) {
    // 2.5 lands between 2 and 3. The note "pre-mix 2" is stored as "premix_2", with its hyphen
    // dropped and its space turned into an underscore.
    EXPECT_TRUE(Core.ButtonSegmentApplyClick(Rows, Edit(2.5, 42.5, "Ramp", "pre-mix 2")));
    EXPECT_EQ(Captions(), (QStringList{"1", "2", "2.5", "3"}));
    EXPECT_EQ(Program(),
              QStringLiteral("1 100 Ramp\r\n2 100 Step my_note\r\n2.5 42.5 Ramp premix_2\r\n3 50 Step"));
    ASSERT_FALSE(View.Shown.isEmpty());
    EXPECT_EQ(View.Shown.last().SegmentProgram, Program());

    Core.ButtonSegmentApplyClick(Rows, Edit(10, 5));
    // Although 10 is added after every row and 0 before them, both still end up in time order.
    Core.ButtonSegmentApplyClick(Rows, Edit(0, 0));
    EXPECT_EQ(Captions(), (QStringList{"0", "1", "2", "2.5", "3", "10"}));
}

TEST_F(SegmentEditing, ATimeThatHasARowReplacesIt) {
    // Time 2 already has a row, so that row is overwritten: its flow and type change, my_note is
    // cleared and the count stays 3.
    Core.ButtonSegmentApplyClick(Rows, Edit(2, 70, "Ramp"));
    ASSERT_EQ(Rows.size(), 3);
    EXPECT_EQ(Rows[1].SubItems, (QStringList{"70", "Ramp", ""}));

    // In hours: 1.5 h is the row at 90 minutes; 0.1 h (6.000000000000001 min, written 6)
    // replaces the row it wrote instead of adding a second "6".
    TSegmentEdit hours = Edit(1.5, 10);
    hours.TimeUnitFactor = 60;
    Core.ButtonSegmentApplyClick(Rows, hours);
    EXPECT_EQ(Captions().last(), QStringLiteral("90"));
    hours.Time = 0.1;
    Core.ButtonSegmentApplyClick(Rows, hours);
    // The same 0.1 h is applied again with flow 20, and the row written "6" is replaced, as its
    // index 3 below shows.
    hours.Flow_pct = 20;
    Core.ButtonSegmentApplyClick(Rows, hours);
    EXPECT_EQ(Captions(), (QStringList{"1", "2", "3", "6", "90"}));
    EXPECT_EQ(Rows[3].SubItems.first(), QStringLiteral("20"));
}

TEST_F(SegmentEditing, WithoutAFocusedDeviceTheListChangesButNoDevice) {
    const QString before = Program();
    View.Focused.clear();
    // Without focus, Apply returns false and reports the problem, yet the row for 7 is still added
    // to the list.
    EXPECT_FALSE(Core.ButtonSegmentApplyClick(Rows, Edit(7, 1)));
    EXPECT_EQ(Rows.size(), 4);
    EXPECT_EQ(Messages.Messages(), QStringList{QStringLiteral("Could not get assigned device.")});
    EXPECT_EQ(View.Log.last(), QStringLiteral("Cannot proceed: No valid device selected."));

    // Delete also fails, with an "Error" message, but still removes row 0. Neither change reaches
    // the stored program.
    EXPECT_FALSE(Core.ButtonSegmentDeleteClick(Rows, 0));
    EXPECT_EQ(Rows.size(), 3);
    EXPECT_EQ(Messages.Messages().last(), QStringLiteral("Error"));
    EXPECT_EQ(Program(), before);
}

TEST_F(SegmentEditing, DeleteRemovesTheSelectedRowOnly) {
    // Index -1 means no row is chosen, so nothing is removed and nothing is shown.
    EXPECT_FALSE(Core.ButtonSegmentDeleteClick(Rows, -1));
    EXPECT_EQ(Rows.size(), 3);
    EXPECT_TRUE(View.Shown.isEmpty());

    EXPECT_TRUE(Core.ButtonSegmentDeleteClick(Rows, 1));
    EXPECT_EQ(Captions(), (QStringList{"1", "3"}));
    EXPECT_EQ(Program(), QStringLiteral("1 100 Ramp\r\n3 50 Step"));
    EXPECT_TRUE(Messages.Messages().isEmpty());
}

TEST(SegmentType, ButtonToggles) {
    // Step and Ramp swap. Lowercase "step" is not matched and gives Step.
    EXPECT_EQ(NextSegmentType(QStringLiteral("Step")), QStringLiteral("Ramp"));
    EXPECT_EQ(NextSegmentType(QStringLiteral("Ramp")), QStringLiteral("Step"));
    EXPECT_EQ(NextSegmentType(QStringLiteral("step")), QStringLiteral("Step"));
}
