/*
 * Writes rows through one SQLite connection, closes it and reads them through a second, so the
 * text must come from the file. The folder object outlives both connections, so the database is
 * closed before its file is deleted.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include "TempDir.h"

TEST(Sqlite, TableWrittenAndReadBackFromFile) {
    TempDir dir;
    std::wstring path = dir.File(L"chat.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open16(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE rec(id INTEGER PRIMARY KEY, body TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_stmt* ins = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT INTO rec(body) VALUES(?)", -1, &ins, nullptr), SQLITE_OK);
    const char* bodies[] = {u8"你好", "it's \"quoted\"", ""};
    for (const char* b : bodies) {
        // SQLITE_STATIC makes SQLite use the text without copying it, which suits literals that
        // outlive the statement.
        sqlite3_bind_text(ins, 1, b, -1, SQLITE_STATIC);
        ASSERT_EQ(sqlite3_step(ins), SQLITE_DONE);
        // The statement must be reset before the next value can be bound.
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    sqlite3_close(db);

    ASSERT_EQ(sqlite3_open16(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* sel = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT body FROM rec ORDER BY id", -1, &sel, nullptr), SQLITE_OK);
    int row = 0;
    while (sqlite3_step(sel) == SQLITE_ROW) {
        // Keeps an unexpected extra row from reading past the end of bodies.
        ASSERT_LT(row, 3);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(sel, 0)), bodies[row]);
        ++row;
    }
    EXPECT_EQ(row, 3);
    sqlite3_finalize(sel);
    EXPECT_NE(sqlite3_exec(db, "SELECT * FROM missing", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}
