/*
 * Checks KVExerciseRowWriter, which builds an INSERT OR REPLACE for one exercise row into a named
 * table. The table name and every value are single-quoted, with inner quotes doubled. write()
 * returns SQLITE_DONE when the row is written and nullopt when it is not. A row may replace a
 * built-in row of its name but not one the person made. When that cannot be checked because a read
 * fails, the row is not written.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/FailingColumnRead.h"
#include "core/KVExerciseRowWriter.h"
#include "core/SQLiteConnection.h"
#include "support/CoreTestSupport.h"

using ::testing::ElementsAre;

namespace {

// The fields follow the EXERCISE column order, ending with the id; '10001' marks a built-in row.
const KVExerciseRow kPress = {"Joe's Press", "Shoulders", "Deltoid",         "Trapezius", "press",
                              "press",       "video",     "Don't lock out.", "skill",     "10001"};

class KVExerciseRowWriterTest : public DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        connection_.open(databaseFile());
    }
    void TearDown() override {
        connection_.close();
        DatabaseTest::TearDown();
    }

    SQLiteConnection connection_;
};

TEST_F(KVExerciseRowWriterTest, TheStatementTextEscapesTheTableNameAndEveryValue) {
    const struct {
        const char* table;
        const char* into;
    } cases[] = {
        {"Exercise", "INSERT OR REPLACE INTO 'Exercise' "},
        {"Ex'ercise", "INSERT OR REPLACE INTO 'Ex''ercise' "},
        {"x' ('name') VALUES ('y'); --", "INSERT OR REPLACE INTO 'x'' (''name'') VALUES (''y''); --' "},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(
            KVExerciseRowWriter(connection_.handle(), entry.table).statementText(kPress),
            std::string(entry.into) +
                "('name', 'musclegroup', 'primary_muscle', 'secondary_muscle', 'icon', 'image', 'video', "
                "'description', 'skill_level', 'id') VALUES ('Joe''s Press', 'Shoulders', 'Deltoid', "
                "'Trapezius', 'press', 'press', 'video', 'Don''t lock out.', 'skill', '10001')")
            << entry.table;
    }
}

TEST_F(KVExerciseRowWriterTest, ATableNameWithAQuoteNamesThatTableAndNoOther) {
    // An empty copy of EXERCISE under a name that contains a quote. The write must go there and
    // leave EXERCISE empty.
    execute("CREATE TABLE \"Ex'ercise\" AS SELECT * FROM EXERCISE WHERE 0");
    KVExerciseRowWriter writer(connection_.handle(), "Ex'ercise");
    EXPECT_EQ(writer.write(kPress), SQLITE_DONE);
    EXPECT_THAT(rows("SELECT name, description, id FROM \"Ex'ercise\""),
                ElementsAre("Joe's Press|Don't lock out.|10001"));
    EXPECT_EQ(value("SELECT count(*) FROM EXERCISE"), "0");
}

TEST_F(KVExerciseRowWriterTest, ARowReplacesABuiltInOfItsNameButNotOneThePersonMade) {
    execute(
        "INSERT INTO EXERCISE (name, musclegroup, id) VALUES ('Joe''s Press', 'Arms', '10001'), "
        "('Row', 'Back', 'id')");
    KVExerciseRowWriter writer(connection_.handle(), "Exercise");
    // The built-in row of the same name is replaced: its muscle group becomes Shoulders.
    EXPECT_EQ(writer.write(kPress), SQLITE_DONE);
    KVExerciseRow row = kPress;
    row.name = "Row";
    // 'Row' belongs to the person (id 'id'), so the write is refused with nullopt and their row
    // keeps 'Back'.
    EXPECT_EQ(writer.write(row), std::nullopt);
    EXPECT_THAT(rows("SELECT name, musclegroup, id FROM EXERCISE ORDER BY name"),
                ElementsAre("Joe's Press|Shoulders|10001", "Row|Back|id"));
}

// Whether the person made the exercise of the name cannot be read (a read fails while writes go
// through): the built-in row is not written over it.
TEST_F(KVExerciseRowWriterTest, ARowWhoseNameCannotBeCheckedIsNotWritten) {
    execute("INSERT INTO EXERCISE (name, musclegroup, id) VALUES ('Joe''s Press', 'Arms', 'id')");
    // Reads of EXERCISE.id fail while this object lives, so the writer cannot tell whose row holds
    // the name.
    const FailingColumnRead failing(databaseFile(), "EXERCISE", "id");
    ASSERT_TRUE(failing.isActive());
    SQLiteConnection shared;
    ASSERT_TRUE(shared.open(databaseFile()));
    // written() turns the write's result into whether the row went in; here it must be false.
    EXPECT_FALSE(
        KVExerciseRowWriter::written(KVExerciseRowWriter(shared.handle(), "Exercise").write(kPress)));
    EXPECT_THAT(rows("SELECT musclegroup, id FROM EXERCISE"), ElementsAre("Arms|id"));
}

}  // namespace
